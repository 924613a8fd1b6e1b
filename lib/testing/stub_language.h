// The language of the tests, standing in for the C front end in the layers
// below it: id "C", description "stub C", extensions "c" and "i". It reads
// and checks nothing but writes down what it is asked to do (log()), and
// counts its objects. Its printer writes a short prefix form: a symbol as its
// identifier, a Boolean constant as true or false, another constant as its
// value, a statement as its kind and any other node as its id, the last two
// followed by their operands in parentheses; a type as its id.
#ifndef VELMIRA_TESTING_STUB_LANGUAGE_H
#define VELMIRA_TESTING_STUB_LANGUAGE_H

#include <set>
#include <string>
#include <vector>

#include <langapi/language.h>
#include <langapi/mode.h>

class stub_languaget: public languaget
{
public:
  stub_languaget() { created++; }
  ~stub_languaget() override { destroyed++; }

  // what the stub languages were asked to do, in order
  static std::vector<std::string> &log()
  {
    static std::vector<std::string> entries;
    return entries;
  }

  // objects made and destroyed so far
  static inline unsigned created = 0, destroyed = 0;

  static std::string text(const exprt &e)
  {
    if(e.id() == "symbol")
      return e.get("identifier").as_string();
    if(e.is_true())
      return "true";
    if(e.is_false())
      return "false";
    if(e.id() == "constant")
      return e.get("value").as_string();
    std::string r = e.id() == "code" ? e.get("statement").as_string() : e.id_string();
    r += "(";
    bool first = true;
    for(const exprt &op : e.operands())
    {
      if(!first)
        r += ", ";
      first = false;
      r += text(op);
    }
    return r + ")";
  }

  bool parse(std::istream &, const std::string &file, message_handlert &) override
  {
    std::size_t slash = file.rfind('/');
    path = slash == std::string::npos ? file : file.substr(slash + 1);
    log().push_back("parse " + path);
    return false;
  }

  bool typecheck(contextt &, const std::string &module, message_handlert &) override
  {
    log().push_back("check " + path + ":" + module);
    return false;
  }

  bool final(contextt &, message_handlert &) override
  {
    log().push_back("final C " + path);
    return false;
  }

  std::string id() const override { return "C"; }
  std::string description() const override { return "stub C"; }
  std::set<std::string> extensions() const override { return {"c", "i"}; }

  void show_parse(std::ostream &) override { }

  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code = text(expr);
    return false;
  }

  bool from_type(const typet &type, std::string &code, const namespacet &) override
  {
    code = type.id_string();
    return false;
  }

  languaget *new_language() override { return new stub_languaget; }

  std::string path; // the base name of the file parsed last
};

inline languaget *new_stub_language()
{
  return new stub_languaget;
}

// The stub language in the registry while the object lives (a fixture's
// member, or a test's local); the registry is as it was when it ends.
class stub_language_registrationt: public language_registrationt
{
public:
  stub_language_registrationt(): language_registrationt(new_stub_language) { }
};

#endif
