// A language for the tests whose printer writes a short prefix form of
// expressions: a symbol as its identifier, a Boolean constant as true or
// false, any other node as id(operands) and a statement as its kind with
// its operands.
#ifndef ZANDRIC_GOTO_PROGRAMS_TEST_SHORT_LANGUAGE_H
#define ZANDRIC_GOTO_PROGRAMS_TEST_SHORT_LANGUAGE_H

#include <langapi/mode.h>

class short_languaget:public languaget
{
public:
  static std::string text(const exprt &e)
  {
    if(e.id()=="symbol")
      return e.get("identifier").as_string();
    if(e.is_true())
      return "true";
    if(e.is_false())
      return "false";
    std::string r=e.id()=="code"?e.get("statement").as_string():e.id_string();
    if(e.id()=="constant")
      return e.get("value").as_string();
    r+="(";
    bool first=true;
    for(const exprt &op : e.operands())
    {
      if(!first)
        r+=", ";
      first=false;
      r+=text(op);
    }
    return r+")";
  }

  bool parse(std::istream &, const std::string &, message_handlert &) override { return true; }
  bool typecheck(contextt &, const std::string &, message_handlert &) override { return true; }
  void show_parse(std::ostream &) override { }
  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }
  languaget *new_language() override { return new short_languaget; }
  std::string id() const override { return "C"; }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code=text(expr);
    return false;
  }

  bool from_type(const typet &type, std::string &code, const namespacet &) override
  {
    code=type.id_string();
    return false;
  }
};

inline languaget *new_short_language() { return new short_languaget; }

// registers the language once per test program
inline void use_short_language()
{
  static bool done=false;
  if(!done)
    register_language(new_short_language);
  done=true;
}

#endif
