/*******************************************************************\
 Boolean programs as an input language: parsing, type checking into
 "bp::" symbols, the entry point "main", and boolean-program text of
 expressions and types.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_BP_LANGUAGE_H
#define ZANDRIC_BPLANG_BP_LANGUAGE_H

#include <langapi/language.h>

#include "bp_parse_tree.h"

class bp_languaget: public languaget
{
public:
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;

  // a boolean program provides no modules
  void modules_provided(std::set<std::string> &) override { }

  // the symbol "main", calling the program's function main
  bool final(contextt &context, message_handlert &message_handler) override;

  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;

  std::string id() const override { return "BP"; }
  std::string description() const override { return "Boolean Programs"; }
  std::set<std::string> extensions() const override { return {"bp"}; }

  void show_parse(std::ostream &out) override;

  bool from_expr(const exprt &expr, std::string &code, const namespacet &ns) override;
  bool from_type(const typet &type, std::string &code, const namespacet &ns) override;

  // not supported: reports "not yet implemented"
  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  languaget *new_language() override { return new bp_languaget; }

  ~bp_languaget() override { }

  bp_parse_treet parse_tree;
};

languaget *new_bp_language();

#endif
