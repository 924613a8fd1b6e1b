// Predicate discovery and the lifting of conditionals out of atoms.
#include <set>
#include <utility>
#include <vector>

#include <cegar/abstractor/predicates/discover_predicates.h>
#include <testing/small_stack.h>

#include "predicates_fixture.h"

using namespace predicates_test;

namespace
{

class DiscoverTest: public PredicatesTest
{
protected:
  std::set<std::string> discover(const exprt &e)
  {
    std::set<exprt> found;
    discover_predicates(e, found, ns);
    std::set<std::string> texts;
    for(const exprt &p : found)
      texts.insert(c_text(p));
    return texts;
  }
};

TEST_F(DiscoverTest, AtomsOfExpressions)
{
  const exprt x = sym("x"), y = sym("y"), c = boolean("c");
  exprt nondet("nondet_symbol", int_type());
  nondet.set("identifier", "symex::nondet0");
  exprt prob("prob_symbol", int_type());
  prob.set("identifier", "symex::prob0");
  const exprt dynamic = sym("symex_dynamic::dynamic_1_value");
  typet flagged = int_type();
  flagged.set("#dynamic", true);
  const exprt flagged_dynamic = sym("heap", flagged);
  exprt ag("AG", bool_typet());
  ag.copy_to_operands(gt(x, num(0)));

  struct caset
  {
    const char *name;
    exprt input;
    std::set<std::string> predicates;
  };
  const caset cases[] = {
    {"x < 3 && !(y != 4)", b("and", {lt(x, num(3)), lnot(ne(y, num(4)))}), {"x < 3", "y == 4"}},
    {"b1 == b2", eq(boolean("b1"), boolean("b2")), {"b1", "b2"}},
    {"(x = 1) => (y > 0 || true)",
     b("=>", {eq(x, num(1)), b("or", {gt(y, num(0)), true_exprt()})}),
     {"x == 1", "y > 0"}},
    {"x = (c ? 1 : y)", eq(x, ite(c, num(1), y)), {"c", "x == 1", "x == y"}},
    {"two conditionals",
     eq(x, ite(c, num(1), ite(boolean("d"), num(2), y))),
     {"c", "d", "x == 1", "x == 2", "x == y"}},
    {"Boolean conditional", ite(c, lt(x, num(3)), ne(x, y)), {"c", "x < 3", "x == y"}},
    {"x != y and x = y", b("or", {ne(x, y), eq(x, y)}), {"x == y"}},
    {"1 < 2", lt(num(1), num(2)), {}},
    {"nondet", lt(x, nondet), {}},
    {"prob", lt(x, prob), {}},
    {"symex_dynamic::", lt(x, dynamic), {}},
    {"#dynamic", lt(x, flagged_dynamic), {}},
    {"AG (x > 0)", ag, {"x > 0"}},
  };
  for(const caset &k : cases)
    EXPECT_EQ(discover(k.input), k.predicates) << k.name;
}

// A constant array: its elements as an "array" (or, as the front end
// writes an initialiser, a "constant") of the given values.
exprt table(std::vector<long> values, const typet &element = int_type(), const char *id = "array")
{
  exprt t(id, array_of(element, long(values.size())));
  for(long v : values)
    t.copy_to_operands(num(v, element));
  return t;
}

// Reads of constant arrays at a variable position are case splits over
// the position: the atoms speak about the position, not the table, and a
// finite table gives finitely many of them. Outside the array a read is
// zero (the flattening makes every bit of it false).
TEST_F(DiscoverTest, ReadsOfConstantTablesBecomeConditionsOnThePosition)
{
  const exprt s = sym("s"), i = sym("i"), j = sym("j");
  const exprt u = sym("u", unsignedbv_typet(32));

  // struct step { int heads; int tails; } next[4] = {{1, 2}, {-1, 0}, {3, -2}, {-3, 1}}
  struct_typet step;
  step.components().resize(2);
  step.components()[0].set_name("heads");
  step.components()[0].type() = int_type();
  step.components()[1].set_name("tails");
  step.components()[1].type() = int_type();
  exprt next("constant", array_of(step, 4));
  for(auto [h, t] : {std::pair{1, 2}, {-1, 0}, {3, -2}, {-3, 1}})
  {
    exprt element("struct", step);
    element.copy_to_operands(num(h), num(t));
    next.move_to_operands(element);
  }
  auto heads = [&](const exprt &position)
  { return member(index(next, position), "heads", int_type()); };

  // int m[2][3] = {{0, 1, 2}, {2, 0, 1}}
  exprt m("array", array_of(array_of(int_type(), 3), 2));
  m.copy_to_operands(table({0, 1, 2}), table({2, 0, 1}));

  const exprt ramp = table({0, 0, 0, 1, 1, 1});

  struct caset
  {
    const char *name;
    exprt input;
    std::set<std::string> predicates;
  };
  const caset cases[] = {
    {"member of a struct table", eq(heads(s), num(-3)), {"s == 3"}},
    {"value at no position", eq(member(index(next, s), "tails", int_type()), num(-3)), {}},
    {"read of a read", eq(heads(heads(s)), num(-1)), {"s == 0"}},
    {"element of a row",
     eq(index(index(m, i), j), num(2)),
     {"i == 0", "i == 1", "j == 0", "j == 2"}},
    {"positions in a range", eq(index(ramp, s), num(1)), {"s >= 3", "s <= 5"}},
    // a read outside the table is zero: s < 0 or s >= 6 too
    {"zero outside", eq(index(ramp, s), num(0)), {"s <= 2", "s >= 6"}},
    {"unsigned position", eq(index(ramp, u), num(0)), {"u <= 2", "u >= 6"}},
    {"one value everywhere", lt(index(table({7, 7}, int_type(), "constant"), s), num(9)), {}},
    {"table beside a variable",
     lt(plus(index(ramp, s), sym("x")), num(1)),
     {"s >= 3", "s <= 5", "s <= 2", "s >= 6", "x < 1", "1 + x < 1"}},
  };
  for(const caset &k : cases)
    EXPECT_EQ(discover(k.input), k.predicates) << k.name;

  // a table too large to split stays in its atom
  const exprt big = eq(index(table(std::vector<long>(5000, 1)), s), num(1));
  std::set<exprt> found;
  discover_predicates(big, found, ns);
  EXPECT_EQ(found, std::set<exprt>{big});
}

TEST_F(DiscoverTest, LiftedConditionIsNotCanonicalisedAgain)
{
  // the condition of a lifted conditional goes in as written
  const exprt x = sym("x"), y = sym("y");
  const exprt cond = ne(y, num(0));
  std::set<exprt> found;
  discover_predicates_rec(eq(x, ite(cond, num(1), y)), found, true, ns);
  EXPECT_EQ(found.count(cond), 1u);
  EXPECT_EQ(found.size(), 3u);
}

// x == (c ? 1 : y) + (c ? 2 : y) + ... with 40 conditionals on one
// condition: one split on c gives the condition and two atoms, where
// lifting one conditional at a time split 2^40 ways.
TEST_F(DiscoverTest, OneConditionRepeatedIsLiftedOnce)
{
  const exprt x = sym("x"), y = sym("y");
  const exprt cond = ne(y, num(0));
  exprt sum = ite(cond, num(1), y);
  exprt on_true = num(1), on_false = y;
  for(int k = 2; k <= 40; k++)
  {
    sum = op("+", sum.type(), {sum, ite(cond, num(k), y)});
    on_true = op("+", sum.type(), {on_true, num(k)});
    on_false = op("+", sum.type(), {on_false, y});
  }
  std::set<exprt> found;
  discover_predicates_rec(eq(x, sum), found, true, ns);
  EXPECT_EQ(found, (std::set<exprt>{cond, eq(x, on_true), eq(x, on_false)}));
}

// Chains of conditionals give their conditions and one atom per value,
// whether the chain runs down the false or the true branches, beside
// another chain, or meets a condition twice (which is lifted at both
// places at once). The expected sets are the atoms written out by hand.
TEST_F(DiscoverTest, ChainsOfConditionalsGiveTheirConditionsAndValues)
{
  const exprt x = sym("x"), y = sym("y");
  const exprt c = boolean("c"), d = boolean("d"), e = boolean("e");
  const exprt plus =
    op("+", int_type(), {ite(c, num(1), ite(d, num(2), y)), ite(e, num(3), ite(c, num(4), x))});
  struct caset
  {
    const char *name;
    exprt input;
    std::set<std::string> predicates;
  };
  const caset cases[] = {
    {"down the false branches",
     eq(x, ite(c, num(1), ite(d, num(2), ite(e, num(3), y)))),
     {"c", "d", "e", "x == 1", "x == 2", "x == 3", "x == y"}},
    {"down the true branches",
     eq(x, ite(c, ite(d, ite(e, num(3), y), num(2)), num(1))),
     {"c", "d", "e", "x == 1", "x == 2", "x == 3", "x == y"}},
    {"a condition met twice",
     eq(x, ite(c, num(1), ite(d, num(2), ite(c, num(3), y)))),
     {"c", "d", "x == 1", "x == 2", "x == y"}},
    // c ? 1 + (e ? 3 : 4) : (d ? 2 : y) + (e ? 3 : x)
    {"two chains in a sum",
     eq(y, plus),
     {"c", "d", "e", "y == 1 + 3", "y == 1 + 4", "y == 2 + 3", "y == 2 + x", "y == y + 3",
      "y == y + x"}},
  };
  for(const caset &k : cases)
    EXPECT_EQ(discover(k.input), k.predicates) << k.name;
}

// x == (x == 0 ? 1 : x == 1 ? 2 : ... : y) 2,500 deep, as the precondition
// of a deep ?: chain reads: the conditions x == k, the one value x == 2500
// that no condition names, and x == y. Walking the rest of the chain to
// lift each condition took some 20 s at this depth.
TEST_F(DiscoverTest, DeepChainOfConditionalsIsTakenApartInOneWalk)
{
  const exprt x = sym("x");
  const long depth = 2500;
  exprt chain = sym("y");
  for(long k = depth; k-- > 0;)
    chain = ite(eq(x, num(k)), num(k + 1), chain);
  std::set<exprt> found;
  EXPECT_TRUE(
    run_on_small_stack(256 * 1024, [&] { discover_predicates(eq(x, chain), found, ns); }));
  EXPECT_EQ(found.size(), std::size_t(depth + 2));
  for(long k : {0L, 1L, depth / 2, depth})
    EXPECT_EQ(found.count(eq(x, num(k))), 1u) << k;
  EXPECT_EQ(found.count(eq(x, sym("y"))), 1u);
}

TEST_F(DiscoverTest, LiftIfLiftsFirstNonBooleanConditional)
{
  const exprt x = sym("x"), y = sym("y"), c = boolean("c"), d = boolean("d");

  // c ? x = 1 : x = y
  exprt e = eq(x, ite(c, num(1), y));
  lift_if(e);
  EXPECT_EQ(e, ite(c, eq(x, num(1)), eq(x, y)));

  // the first condition in pre-order is lifted, at every conditional that
  // has it (in a kept branch too); other conditions stay for a later call
  e = b(
    "and",
    {eq(x, ite(d, num(1), y)), eq(y, ite(c, num(2), x)), eq(x, ite(d, num(3), ite(d, num(4), y)))});
  lift_if(e);
  EXPECT_EQ(e,
            ite(d, b("and", {eq(x, num(1)), eq(y, ite(c, num(2), x)), eq(x, num(3))}),
                b("and", {eq(x, y), eq(y, ite(c, num(2), x)), eq(x, y)})));

  // a Boolean conditional is no reason to lift
  const exprt boolean_if = ite(c, lt(x, num(3)), eq(x, y));
  e = boolean_if;
  lift_if(e);
  EXPECT_EQ(e, boolean_if);

  exprt cond;
  EXPECT_FALSE(has_non_boolean_if(boolean_if, cond));
  EXPECT_TRUE(has_non_boolean_if(eq(x, ite(d, num(1), ite(c, num(2), y))), cond));
  EXPECT_EQ(cond, d);
}

// The cells of an array written at position i, read at 0 and at 1: once
// i == 0 is taken, i == 1 is false (and where i != 0 is false, the same).
// Each combination of cases would give x == u + u too, which no state has.
TEST_F(DiscoverTest, LiftingDecidesOtherValuesOfTheSameExpression)
{
  const exprt x = sym("x"), i = sym("i"), u = sym("u"), a0 = sym("a0"), a1 = sym("a1");
  auto plus = [](const exprt &l, const exprt &r) { return op("+", l.type(), {l, r}); };
  const std::set<exprt> expected{eq(i, num(0)), eq(i, num(1)), eq(x, plus(u, a1)),
                                 eq(x, plus(a0, u)), eq(x, plus(a0, a1))};
  // the condition as lifted, and the atom discovery takes from it
  const std::vector<std::pair<exprt, exprt>> conditions{{eq(i, num(0)), eq(i, num(0))},
                                                        {lnot(ne(i, num(0))), ne(i, num(0))},
                                                        {eq(num(0), i), eq(num(0), i)}};
  for(const auto &[first, atom] : conditions)
  {
    SCOPED_TRACE(c_text(first));
    std::set<exprt> found;
    discover_predicates_rec(eq(x, plus(ite(first, u, a0), ite(eq(i, num(1)), u, a1))), found, true,
                            ns);
    ASSERT_EQ(found.erase(atom), 1u);
    found.insert(eq(i, num(0)));
    EXPECT_EQ(found, expected);
  }

  // what the condition does not decide stays: a comparison of another
  // expression, or one that is no equality
  for(const exprt &other : {eq(sym("j"), num(1)), lt(i, num(1))})
  {
    SCOPED_TRACE(c_text(other));
    exprt e = eq(x, plus(ite(eq(i, num(0)), u, a0), ite(other, u, a1)));
    lift_if(e);
    EXPECT_EQ(e.op1(), eq(x, plus(u, ite(other, u, a1))));
  }
}

TEST_F(DiscoverTest, OlderFamilyLiftsAnyConditional)
{
  const exprt x = sym("x"), y = sym("y"), c = boolean("c");
  const exprt e = b("and", {ite(c, lt(x, num(3)), eq(x, y)), lt(y, ite(c, num(1), x))});
  EXPECT_TRUE(has_if(e));
  EXPECT_FALSE(has_if(lt(x, y)));

  exprt cond, t, f;
  ASSERT_TRUE(lift_if(e, cond, t, f));
  EXPECT_EQ(cond, c);
  EXPECT_EQ(t, b("and", {lt(x, num(3)), lt(y, ite(c, num(1), x))}));
  EXPECT_EQ(f, b("and", {eq(x, y), lt(y, ite(c, num(1), x))}));

  EXPECT_FALSE(lift_if(lt(x, y), cond, t, f));
  EXPECT_EQ(t, lt(x, y));
}

// x == ((c ? 1 : y) + 1) + ... + 1 nested 20,000 deep, with the conditional
// at the bottom: replacing and lifting it walk the whole depth, on a stack
// of 128 KiB that a walk recursing once per level (some 48 bytes a frame or
// more) would overflow.
TEST_F(DiscoverTest, DeepConditionalIsReplacedAndLifted)
{
  const exprt x = sym("x"), y = sym("y"), c = boolean("c");
  const std::size_t depth = 20000;
  auto chain = [&](const exprt &bottom)
  {
    exprt e = bottom;
    for(std::size_t k = 0; k < depth; k++)
      e = op("+", bottom.type(), {e, num(1)});
    return eq(x, e);
  };
  // the bottom of a chain, and whether it lies `depth` levels down
  auto bottom = [&](const exprt &e)
  {
    const exprt *p = &e.op1();
    for(std::size_t k = 0; k < depth; k++)
    {
      if(p->id() != "+")
        return exprt();
      p = &p->op0();
    }
    return *p;
  };
  const exprt deep = chain(ite(c, num(1), y));

  EXPECT_TRUE(run_on_small_stack(128 * 1024,
                                 [&]
                                 {
                                   exprt e = deep;
                                   EXPECT_TRUE(replace_if(c, false, e));
                                   EXPECT_EQ(bottom(e), y);
                                   EXPECT_FALSE(replace_if(c, false, e));

                                   exprt cond, t, f;
                                   ASSERT_TRUE(lift_if(deep, cond, t, f));
                                   EXPECT_EQ(cond, c);
                                   EXPECT_EQ(bottom(t), num(1));
                                   EXPECT_EQ(bottom(f), y);

                                   e = deep;
                                   lift_if(e);
                                   ASSERT_EQ(e.id(), "if");
                                   EXPECT_EQ(e.op0(), c);
                                   EXPECT_EQ(bottom(e.op1()), num(1));
                                   EXPECT_EQ(bottom(e.op2()), y);
                                 }));
}

} // namespace
