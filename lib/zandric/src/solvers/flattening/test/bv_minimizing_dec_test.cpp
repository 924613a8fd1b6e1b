/*
 * Checks that minimizing drives unsigned symbols to their smallest values after a satisfiable
 * solve, one symbol after another in set order. The messages of the minimizer and of its SAT back
 * end are recorded separately, so a test can compare the report and also count the solves.
 */
#include <gtest/gtest.h>

#include <testing/recording_handler.h>

#include <solvers/flattening/bv_minimizing_dec.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

struct minimizert
{
  minimizert()
  {
    dec.set_message_handler(&handler);
    dec.satcheck.set_message_handler(&solver_handler);
  }

  mp_integer value(const exprt &e) const
  {
    mp_integer v;
    // to_integer returns true when the expression is not a number.
    EXPECT_FALSE(to_integer(dec.get(e), v)) << e.pretty();
    return v;
  }

  // a satisfiable solve; its messages are dropped
  void solve()
  {
    ASSERT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    handler.messages.clear();
    solver_handler.messages.clear();
  }

  // the solves of the back end since the last call
  unsigned solves()
  {
    // One back-end message is taken as one solve; clearing them makes the next call start from
    // zero.
    const unsigned n = solver_handler.messages.size();
    solver_handler.messages.clear();
    return n;
  }

  bv_minimizing_dect dec;
  recording_handlert handler, solver_handler;
};

exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return op(id, bool_typet(), {a, b});
}

} // namespace

TEST(BvMinimizingDecTest, SmallestValues)
{
  const exprt x = sym("x", ubv(4)), y = sym("y", ubv(4));

  {
    minimizert m;
    EXPECT_EQ(m.dec.description(), "Bit vector miminizing SAT");
    m.dec.set_to(rel(">=", x, num(5, ubv(4))), true);
    m.dec.set_to(rel("<=", x, num(13, ubv(4))), true);
    m.solve();
    EXPECT_TRUE(m.dec.minimize({x}));
    EXPECT_EQ(m.value(x), 5);
    EXPECT_EQ(m.handler.lines(), (std::vector<std::string>{"Minimizing... ", "x = 5"}));
    EXPECT_EQ(m.handler.count(6, "Minimizing... ") + m.handler.count(6, "x = 5"), 2u);

    // the assumptions stay: a later solve keeps the value
    ASSERT_EQ(m.dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    EXPECT_EQ(m.value(x), 5);
  }

  // the first symbol of the set first
  {
    minimizert m;
    m.dec.set_to(eq(op("+", ubv(4), {x, y}), num(4, ubv(4))), true);
    m.dec.set_to(rel("<=", x, num(4, ubv(4))), true);
    m.solve();
    // The order decides the result: with x + y = 4, minimizing x first gives 0 and 4, while y
    // first would give 4 and 0. The set sorts its elements, so listing y first changes nothing.
    const std::set<exprt> symbols{y, x};
    ASSERT_EQ(*symbols.begin(), x);
    m.dec.minimize(symbols);
    EXPECT_EQ(m.value(x), 0);
    EXPECT_EQ(m.value(y), 4);
  }
}

TEST(BvMinimizingDecTest, BitsThatNeedNoSolve)
{
  const exprt x = sym("x", ubv(4)), z = sym("z", ubv(8)), w = sym("w", ubv(40));

  minimizert m;
  m.dec.set_to(rel("<=", x, num(0, ubv(4))), true);
  // The two bounds pin w to 2^36 + 1, so its set bits 0 and 36 cannot be cleared.
  m.dec.set_to(rel(">=", w, num(power(2, 36) + 1, ubv(40))), true);
  m.dec.set_to(rel("<=", w, num(power(2, 36) + 1, ubv(40))), true);
  m.solve();

  // every bit already 0: no solve; z never converted: skipped
  m.dec.minimize({x, z});
  EXPECT_EQ(m.solves(), 0u);
  EXPECT_EQ(m.handler.lines(),
            (std::vector<std::string>{"Minimizing... ", "x = 0", "Minimizing... ", "z = 0"}));

  // wider than 32 bits, the value is exact
  m.dec.minimize({w});
  EXPECT_EQ(m.handler.last(), "w = 68719476737");
  EXPECT_EQ(m.value(w), power(2, 36) + 1);

  // A signed symbol ends the process instead of throwing, so it needs a death test.
  EXPECT_DEATH(m.dec.minimize({sym("s", sbv(4))}), "unsignedbv");
}
