// Languages of the registry and front-end tests besides the shared stub
// language (<testing/stub_language.h>): one with modules and dependencies,
// and a second language with the id "C".
#ifndef ZANDRIC_LANGAPI_TEST_MODULE_LANGUAGE_H
#define ZANDRIC_LANGAPI_TEST_MODULE_LANGUAGE_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include <langapi/language.h>

#include <testing/stub_language.h>

// id "MOD", extension "mod": a file of lines "provide M", "M needs N"
// and "M fails"; a line "syntax error" makes the parse fail
class stub_module_languaget: public languaget
{
public:
  bool parse(std::istream &in, const std::string &path, message_handlert &) override;
  void dependencies(const std::string &module, std::set<std::string> &modules) override;
  void modules_provided(std::set<std::string> &modules) override;
  bool interfaces(contextt &, message_handlert &) override;
  bool typecheck(contextt &, const std::string &module, message_handlert &) override;
  bool final(contextt &, message_handlert &) override;

  std::string id() const override { return "MOD"; }
  std::set<std::string> extensions() const override { return {"mod"}; }

  void show_parse(std::ostream &) override { }

  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }

  languaget *new_language() override { return new stub_module_languaget; }

  std::string path;
  std::set<std::string> provided, failing;
  std::map<std::string, std::set<std::string>> needs;
};

languaget *new_stub_module_language();

// id "C" and extensions "c" and "x", registered after the stub language
class second_c_languaget: public stub_languaget
{
public:
  std::string description() const override { return "second C"; }
  std::set<std::string> extensions() const override { return {"c", "x"}; }
};

languaget *new_second_c_language();

#endif
