/*******************************************************************\
 The C language object of the language registry: preprocessing,
 parsing, type checking and linking of whole C files, the library of
 C models and the entry point after the last file, printing of
 expressions and types as C, and parsing and checking of single C
 expressions.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_LANGUAGE_H
#define ZANDRIC_ANSI_C_ANSI_C_LANGUAGE_H

#include <langapi/language.h>

#include "ansi_c_parse_tree.h"

class ansi_c_languaget: public languaget
{
public:
  // a file ending in ".i" is taken as preprocessed already
  bool preprocess(std::istream &instream, const std::string &path, std::ostream &outstream,
                  message_handlert &message_handler) override;

  // the built-in declarations, then the preprocessed file
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;

  // the module of the last parsed file
  void modules_provided(std::set<std::string> &modules) override;

  // the library of C models, then the entry point
  bool final(contextt &context, message_handlert &message_handler) override;

  // checks the parse tree into a table of its own and links that into
  // context
  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;

  bool merge_context(contextt &dest, contextt &src, message_handlert &message_handler,
                     const std::string &module) const override;

  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  void show_parse(std::ostream &out) override;

  std::string id() const override { return "C"; }
  std::string description() const override { return "ANSI-C 99"; }
  std::set<std::string> extensions() const override { return {"c", "i"}; }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &ns) override;
  bool from_type(const typet &type, std::string &code, const namespacet &ns) override;

  languaget *new_language() override { return new ansi_c_languaget; }

protected:
  ansi_c_parse_treet parse_tree;
  std::string parse_path;
};

// The declarations of the framework's built-in functions and objects,
// parsed ahead of every C file under the file name "<built-in>".
const std::string &ansi_c_builtin_declarations();

// the factory passed to register_language
languaget *new_ansi_c_language();

#endif
