/*******************************************************************\
 The checks of the C type checker that are not part of the front end
 yet: types, initializers, statements, casts, sizes, side effects and
 calls. Each raises an error naming the construct.
\*******************************************************************/
#include "c_typecheck_base.h"

// Ends every call by throwing a std::string, so a handler written for const char * or int doesn't
// catch it. The caller's text carries its own verb to agree with the noun: "casts are" gives "C
// type checker: casts are not supported yet", "sizeof is" gives "C type checker: sizeof is not
// supported yet".
static void not_available(const char *what)
{
  throw std::string("C type checker: ")+what+" not supported yet";
}

bool c_typecheck_baset::zero_initializer(exprt &, const typet &) const
{
  not_available("initializers are");
  // Not reached, since the call above throws; it only gives the non-void function a return value,
  // as not_available is a plain void function to the compiler.
  return true;
}

// The throw comes before either argument is touched, so the caller's expression and type stay as
// they were.
void c_typecheck_baset::do_initializer(exprt &, typet &, bool) { not_available("initializers are"); }
exprt c_typecheck_baset::do_initializer_rec(init_statet &, const typet &, bool, bool)
{
  not_available("initializers are");
  // Not reached either: no caller ever receives this empty expression as a converted initializer.
  // The same holds for the other initializer functions below that return an exprt.
  return exprt();
}
exprt c_typecheck_baset::do_initializer_rec(const exprt &, const typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
exprt c_typecheck_baset::do_initializer_union(init_statet &, const union_typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
exprt c_typecheck_baset::do_initializer_struct(init_statet &, const struct_typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
exprt c_typecheck_baset::do_initializer_array(init_statet &, const array_typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
exprt c_typecheck_baset::do_initializer_incomplete_array(init_statet &, const typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
exprt c_typecheck_baset::do_designated_initializer(const exprt &, const struct_typet &, bool)
{
  not_available("initializers are");
  return exprt();
}
void c_typecheck_baset::do_initializer(symbolt &) { not_available("initializers are"); }

// Unlike its neighbours this one completes: it clears all three flags, so that nothing left over
// from code checked earlier still permits a break, continue or case.
void c_typecheck_baset::start_typecheck_code()
{
  break_allowed=continue_allowed=case_allowed=false;
}
// Refuses at once instead of dispatching on the kind of statement, so none of the handlers below
// is reached from here. They share one text, and the message therefore doesn't tell which kind of
// statement was met.
void c_typecheck_baset::typecheck_code(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_assign(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_asm(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_block(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_break(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_continue(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_decl(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_decl_block(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_expression(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_for(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_goto(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_ifthenelse(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_label(code_labelt &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_return(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_switch(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_while(codet &) { not_available("statements are"); }
void c_typecheck_baset::typecheck_start_thread(codet &) { not_available("statements are"); }

void c_typecheck_baset::typecheck_expr_builtin_va_arg(exprt &) { not_available("va_arg is"); }
void c_typecheck_baset::typecheck_expr_builtin_offsetof(exprt &) { not_available("offsetof is"); }
void c_typecheck_baset::typecheck_expr_side_effect(side_effect_exprt &)
{
  not_available("side effects are");
}
// implicit_typecast doesn't come through here: it uses a c_typecastt of its own, so conversions
// requested there aren't stopped by this error.
void c_typecheck_baset::typecheck_expr_typecast(exprt &) { not_available("casts are"); }
void c_typecheck_baset::typecheck_expr_sizeof(exprt &) { not_available("sizeof is"); }
void c_typecheck_baset::typecheck_side_effect_gcc_conditional_expression(side_effect_exprt &)
{
  not_available("side effects are");
}
// Throws without looking at the function or its arguments, and doesn't call
// typecheck_function_call_arguments. Both give the same text, so the message alone doesn't show
// which of the two was entered.
void c_typecheck_baset::typecheck_side_effect_function_call(side_effect_expr_function_callt &)
{
  not_available("function calls are");
}
void c_typecheck_baset::typecheck_side_effect_assignment(exprt &)
{
  not_available("side effects are");
}
void c_typecheck_baset::typecheck_side_effect_statement_expression(side_effect_exprt &)
{
  not_available("side effects are");
}
void c_typecheck_baset::typecheck_function_call_arguments(side_effect_expr_function_callt &)
{
  not_available("function calls are");
}

void c_typecheck_baset::typecheck_type(typet &) { not_available("declared types are"); }
void c_typecheck_baset::adjust_function_argument(typet &) const { not_available("parameters are"); }
