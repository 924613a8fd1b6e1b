/*******************************************************************\
 The C language object of the language registry. It prints
 expressions and types as C and parses and type-checks single C
 expressions; reading and checking whole C files is reported as
 unavailable until the front end can link translation units.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_LANGUAGE_H
#define ZANDRIC_ANSI_C_ANSI_C_LANGUAGE_H

#include <langapi/language.h>

class ansi_c_languaget:public languaget
{
public:
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;

  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;

  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  void show_parse(std::ostream &out) override;

  std::string id() const override { return "C"; }
  std::string description() const override { return "ANSI-C 99"; }
  std::set<std::string> extensions() const override { return {"c", "i"}; }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &ns) override;
  bool from_type(const typet &type, std::string &code, const namespacet &ns) override;

  languaget *new_language() override { return new ansi_c_languaget; }
};

// The declarations of the framework's built-in functions and objects,
// parsed ahead of every C file under the file name "<built-in>".
const std::string &ansi_c_builtin_declarations();

// the factory passed to register_language
languaget *new_ansi_c_language();

#endif
