/*******************************************************************\
 Uninterpreted functions: functional consistency.
\*******************************************************************/
#include "functions.h"

#include <util/std_expr.h>

// Groups applications by function expression and, for each pair in a group, adds a clause making
// equal arguments force equal values. Applications are kept in a set, so recording one twice adds
// no pair. Constraints cover only what is recorded when they are built, and they come before the
// equality layer's own post-processing so that equalities requested here can still be tied to
// codes.
void functionst::record_function_application(const exprt &expr)
{
  if(expr.operands().size() != 2)
    throw "function application expected to have two operands";

  functions[expr.op0()].applications.insert(expr);
}

void functionst::add_function_constraints()
{
  for(const auto &entry : functions)
    add_function_constraints(entry.second);
}

void functionst::add_function_constraints(const function_infot &info)
{
  // every unordered pair once: each application with those before it
  for(auto a1 = info.applications.begin(); a1 != info.applications.end(); a1++)
    for(auto a2 = info.applications.begin(); a2 != a1; a2++)
    {
      const exprt &arg1 = a1->op1();
      exprt arg2 = a2->op1();
      if(arg2.type() != arg1.type())
        arg2.make_typecast(arg1.type());

      const literalt arguments_equal = convert(equality_exprt(arg1, arg2));

      // arguments that differ anyway (two different constants) need
      // nothing
      if(arguments_equal.is_false())
        continue;

      // The clause reads "arguments differ or results equal": for f(x) and f(y), x = y rules out
      // different values, while x != y satisfies it at once.
      bvt clause(2);
      clause[0] = prop.lnot(arguments_equal);
      clause[1] = convert(equality_exprt(*a1, *a2));
      prop.lcnf(clause);
    }
}
