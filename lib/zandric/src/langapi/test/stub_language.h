// Small languages for the tests of the registry and the front end,
// standing in for the real front ends.
#ifndef ZANDRIC_LANGAPI_TEST_STUB_LANGUAGE_H
#define ZANDRIC_LANGAPI_TEST_STUB_LANGUAGE_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include <langapi/language.h>

// what the stub languages did, in order
std::vector<std::string> &stub_log();

// objects of stub_c_languaget made and destroyed so far
extern unsigned stub_created, stub_destroyed;

// id "C", extensions "c" and "i"; from_expr writes the tree dump
class stub_c_languaget:public languaget
{
public:
  stub_c_languaget() { stub_created++; }
  ~stub_c_languaget() override { stub_destroyed++; }

  bool parse(std::istream &, const std::string &path, message_handlert &) override;
  bool typecheck(contextt &, const std::string &module, message_handlert &) override;
  bool final(contextt &, message_handlert &) override;

  std::string id() const override { return "C"; }
  std::string description() const override { return "stub C"; }
  std::set<std::string> extensions() const override { return { "c", "i" }; }

  void show_parse(std::ostream &) override { }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code=expr.pretty();
    return false;
  }

  bool from_type(const typet &type, std::string &code, const namespacet &) override
  {
    code="type:"+type.id_string();
    return false;
  }

  bool to_expr(const std::string &, const std::string &, exprt &,
               message_handlert &, const namespacet &) override
  {
    return true;
  }

  languaget *new_language() override { return new stub_c_languaget; }

  std::string path;
};

languaget *new_stub_c_language();

// id "MOD", extension "mod": a file of lines "provide M", "M needs N"
// and "M fails"; a line "syntax error" makes the parse fail
class stub_module_languaget:public languaget
{
public:
  bool parse(std::istream &in, const std::string &path, message_handlert &) override;
  void dependencies(const std::string &module, std::set<std::string> &modules) override;
  void modules_provided(std::set<std::string> &modules) override;
  bool interfaces(contextt &, message_handlert &) override;
  bool typecheck(contextt &, const std::string &module, message_handlert &) override;
  bool final(contextt &, message_handlert &) override;

  std::string id() const override { return "MOD"; }
  std::set<std::string> extensions() const override { return { "mod" }; }

  void show_parse(std::ostream &) override { }

  bool to_expr(const std::string &, const std::string &, exprt &,
               message_handlert &, const namespacet &) override
  {
    return true;
  }

  languaget *new_language() override { return new stub_module_languaget; }

  std::string path;
  std::set<std::string> provided, failing;
  std::map<std::string, std::set<std::string>> needs;
};

languaget *new_stub_module_language();

// id "C" and extensions "c" and "x", registered after the stub C
class second_c_languaget:public stub_c_languaget
{
public:
  std::string description() const override { return "second C"; }
  std::set<std::string> extensions() const override { return { "c", "x" }; }
};

languaget *new_second_c_language();

#endif
