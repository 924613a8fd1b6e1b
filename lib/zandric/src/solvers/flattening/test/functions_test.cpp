#include <gtest/gtest.h>

#include <solvers/flattening/functions.h>
#include <solvers/prop/cnf_clause_list.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// A converter of equalities over function applications, as a theory
// layer on functionst would be: applications are recorded, equalities
// of two constants are decided, other equalities left to equalityt.
class application_convt: public functionst
{
public:
  using functionst::functionst;

protected:
  literalt convert_rest(const exprt &expr) override
  {
    if(expr.id() != "=" || expr.operands().size() != 2)
      return functionst::convert_rest(expr);

    for(const exprt &op : expr.operands())
      if(op.id() == "function_application")
        record_function_application(op);

    if(expr.op0().is_constant() && expr.op1().is_constant())
      return const_literal(expr.op0() == expr.op1());
    return equality(expr.op0(), expr.op1());
  }
};

exprt apply(const char *function, const exprt &argument)
{
  const typet function_type("mathematical_function");
  return op("function_application", ubv(8), {sym(function, function_type), argument});
}

} // namespace

TEST(FunctionsTest, EqualArgumentsGiveEqualValues)
{
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  const exprt fx = apply("f", x), fy = apply("f", y), gy = apply("g", y);

  // f(x) = f(y) fails only where x = y holds
  for(bool args_equal : {false, true})
  {
    satcheckt sat;
    application_convt conv(sat);
    if(args_equal)
      conv.set_to(eq(x, y), true);
    conv.set_to(eq(fx, fy), false);
    EXPECT_EQ(conv.dec_solve(),
              args_equal ? decision_proceduret::D_UNSATISFIABLE
                         : decision_proceduret::D_SATISFIABLE);
  }

  // applications of different functions are not related
  satcheckt sat;
  application_convt conv(sat);
  conv.set_to(eq(x, y), true);
  conv.set_to(eq(fx, gy), false);
  EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(conv.get_functions().size(), 2u);
}

TEST(FunctionsTest, PairsThatNeedNoClause)
{
  const exprt x = sym("x", ubv(8));

  // one application, and two applications to different constants
  for(const std::vector<exprt> &applications :
      {std::vector<exprt>{apply("f", x), apply("f", x)},
       std::vector<exprt>{apply("f", num(1, ubv(8))), apply("f", num(2, ubv(8)))}})
  {
    cnf_clause_listt cnf;
    application_convt conv(cnf);
    for(const exprt &a : applications)
      conv.record_function_application(a);
    conv.dec_solve();
    EXPECT_EQ(cnf.no_clauses(), 0u);
    EXPECT_EQ(cnf.no_variables(), 1u);
  }

  // arguments of different types are compared after a typecast; the
  // repeated application is recorded once
  cnf_clause_listt cnf;
  application_convt conv(cnf);
  conv.record_function_application(apply("f", x));
  conv.record_function_application(apply("f", sym("w", ubv(16))));
  conv.record_function_application(apply("f", x));
  EXPECT_EQ(conv.get_functions().begin()->second.applications.size(), 2u);
  conv.dec_solve();
  EXPECT_EQ(cnf.no_clauses() >= 1, true);

  const exprt malformed = op("function_application", ubv(8), {x});
  EXPECT_EQ(thrown([&] { conv.record_function_application(malformed); }),
            "function application expected to have two operands");
  EXPECT_EQ(conv.get_functions().size(), 1u);
}
