/*******************************************************************\
 The entry points of the C type checker.
\*******************************************************************/
#include "ansi_c_typecheck.h"

void ansi_c_typecheckt::typecheck()
{
  // Items are checked in list order, because a C declaration may refer only to names declared
  // before it.
  for(const auto &declaration : parse_tree.items)
  {
    // A fresh symbol for each declaration keeps anything set for the previous one from carrying
    // over.
    symbolt symbol;
    declaration.to_symbol(symbol);
    typecheck_symbol(symbol);
  }
}

bool ansi_c_typecheck(ansi_c_parse_treet &parse_tree, contextt &context, const std::string &module,
                      message_handlert &message_handler)
{
  ansi_c_typecheckt checker(parse_tree, context, module, message_handler);
  return checker.typecheck_main();
}

namespace
{

// checks one expression in place of the declarations of a parse tree
class ansi_c_expr_typecheckt: public ansi_c_typecheckt
{
public:
  ansi_c_expr_typecheckt(exprt &_expr, ansi_c_parse_treet &_parse_tree, contextt &_context,
                         const contextt &_outer_context, const std::string &_module,
                         message_handlert &_message_handler):
      ansi_c_typecheckt(_parse_tree, _context, _outer_context, _module, _message_handler),
      expr(_expr)
  {
  }

  // Replaces the walk over the declarations, so the parse tree handed to the base class is not
  // read here; the result is written into the caller's expression.
  void typecheck() override { typecheck_expr(expr); }

private:
  exprt &expr;
};

} // namespace

bool ansi_c_typecheck(exprt &expr, message_handlert &message_handler, const namespacet &ns)
{
  contextt context;
  // Stays empty and only satisfies the base class, which keeps a reference to it, so it must be
  // declared before the checker.
  ansi_c_parse_treet parse_tree;
  const std::string module;
  // The namespace's table goes in as the const outer context, while new symbols have the local one
  // to go to.
  ansi_c_expr_typecheckt checker(expr, parse_tree, context, ns.get_context(), module,
                                 message_handler);
  return checker.typecheck_main();
}
