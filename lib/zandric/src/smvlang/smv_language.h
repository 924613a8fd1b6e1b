/*******************************************************************\
 SMV models as an input language: parsing into modules, the modules a
 file provides and instantiates, type checking one module at a time,
 and SMV text of expressions and types.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_SMV_LANGUAGE_H
#define ZANDRIC_SMVLANG_SMV_LANGUAGE_H

#include <langapi/language.h>

#include "smv_parse_tree.h"

class smv_languaget: public languaget
{
public:
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;

  // the modules that the module instantiates
  void dependencies(const std::string &module, std::set<std::string> &modules) override;

  void modules_provided(std::set<std::string> &modules) override;

  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;

  std::string id() const override { return "SMV"; }
  std::string description() const override { return "SMV"; }
  std::set<std::string> extensions() const override { return {"smv"}; }

  void show_parse(std::ostream &out) override;

  bool from_expr(const exprt &expr, std::string &code, const namespacet &ns) override;
  bool from_type(const typet &type, std::string &code, const namespacet &ns) override;

  // not supported: reports "not yet implemented"
  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  languaget *new_language() override { return new smv_languaget; }

  ~smv_languaget() override { }

  smv_parse_treet parse_tree;
};

languaget *new_smv_language();

#endif
