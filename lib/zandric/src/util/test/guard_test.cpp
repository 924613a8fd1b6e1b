/*
 * Checks guards, which are lists of conjuncts that together stand for one condition. Small helpers
 * build variables and guards, and conjuncts() copies a list into a vector so that its order and
 * content can be compared in one step. The tests start with adding and moving conjuncts, go on to
 * turning a guard or its tail into an expression, and end with the operators on two guards, where
 * -= strips a shared prefix and |= forms a disjunction.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/guard.h>
#include <util/std_expr.h>

namespace
{

exprt var(const char *name)
{
  return symbol_exprt(name, typet("bool"));
}

exprt not_of(const exprt &e)
{
  // make_not changes the expression in place, so the negation is made on a copy.
  exprt n = e;
  n.make_not();
  return n;
}

exprt binary(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, typet("bool"));
  e.copy_to_operands(a, b);
  return e;
}

guardt guard_of(std::initializer_list<exprt> conjuncts)
{
  guardt g;
  for(const exprt &c : conjuncts)
    g.add(c);
  return g;
}

std::vector<exprt> conjuncts(const guardt &g)
{
  return std::vector<exprt>(g.conjuncts.begin(), g.conjuncts.end());
}

const exprt a = var("a"), b = var("b"), c = var("c"), d = var("d");

} // namespace

TEST(guard, add_flattens_boolean_conjunctions_and_drops_true)
{
  guardt g;
  g.add(true_exprt());
  EXPECT_TRUE(g.conjuncts.empty());

  // A conjunction without operands is true, the neutral element, so it adds no conjunct.
  g.add(exprt("and", typet("bool")));
  EXPECT_TRUE(g.conjuncts.empty());

  g.add(binary("and", a, binary("and", b, c)));
  EXPECT_EQ(conjuncts(g), (std::vector<exprt>{a, b, c}));

  // a conjunction that is not Boolean is one conjunct
  exprt bitwise("and", typet("unsignedbv"));
  bitwise.copy_to_operands(a, b);
  g.add(bitwise);
  EXPECT_EQ(g.conjuncts.size(), 4u);
  EXPECT_EQ(g.conjuncts.back(), bitwise);
}

TEST(guard, move_leaves_the_source_empty_but_keeps_true)
{
  guardt g;
  exprt t = true_exprt();
  g.move(t);
  EXPECT_TRUE(g.conjuncts.empty());
  EXPECT_TRUE(t.is_true());

  exprt e = binary("and", a, b);
  g.move(e);
  EXPECT_EQ(e, exprt());
  // Unlike add, move takes the conjunction as one conjunct and does not split it into a and b.
  ASSERT_EQ(g.conjuncts.size(), 1u);
  EXPECT_EQ(g.conjuncts.front(), binary("and", a, b));

  g.add(false_exprt());
  EXPECT_TRUE(g.is_false());
}

TEST(guard, as_expr)
{
  guardt g;
  EXPECT_TRUE(g.as_expr(g.conjuncts.begin()).is_true());

  exprt number("constant", typet("signedbv"));
  g.conjuncts.push_back(number);
  // A single conjunct is returned as it stands, even when it is not Boolean. The type matters once
  // several conjuncts are joined, as the throw further down shows.
  EXPECT_EQ(g.as_expr(g.conjuncts.begin()), number);

  g = guard_of({a, b, c});
  EXPECT_EQ(g.as_expr(std::next(g.conjuncts.begin())), binary("and", b, c));

  g.conjuncts.push_back(number);
  try
  {
    g.as_expr(g.conjuncts.begin());
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "guard is expected to be Boolean");
  }
  EXPECT_EQ(g.conjuncts.size(), 4u);
}

TEST(guard, whole_conjunction_and_make_false)
{
  guardt g = guard_of({a, b});
  EXPECT_EQ(g.as_expr(), binary("and", a, b));
  EXPECT_TRUE(guardt().as_expr().is_true());

  g.make_false();
  ASSERT_EQ(g.conjuncts.size(), 1u);
  EXPECT_TRUE(g.conjuncts.front().is_false());
  EXPECT_TRUE(g.is_false());
  EXPECT_TRUE(g.as_expr().is_false());
}

TEST(guard, guard_expr)
{
  exprt dest = var("x");
  // An empty guard is true, so no implication is built and dest stays as it is.
  guardt().guard_expr(dest);
  EXPECT_EQ(dest, var("x"));

  guard_of({a, b}).guard_expr(dest);
  EXPECT_EQ(dest, binary("=>", binary("and", a, b), var("x")));
}

TEST(guard, remove_common_prefix)
{
  guardt g = guard_of({a, b, c});
  g -= guard_of({a, b, d});
  // a and b match and are removed. The match stops at c against d, so c stays and d has no effect.
  EXPECT_EQ(conjuncts(g), (std::vector<exprt>{c}));

  g = guard_of({a});
  g -= guardt();
  EXPECT_EQ(conjuncts(g), (std::vector<exprt>{a}));

  g = guard_of({a, b});
  g -= guard_of({a, b, c});
  EXPECT_TRUE(g.conjuncts.empty());
}

TEST(guard, disjunction)
{
  struct caset
  {
    std::vector<exprt> g1, g2, expected;
  };

  // the rest of a guard becomes one "and" over all its conjuncts
  exprt abc("and", typet("bool"));
  abc.copy_to_operands(a, b, c);

  // The common prefix is kept and the two rests are joined by "or". {a, b} with {a, c} gives a and
  // (b or c). Rests b and not b cancel out, and when one list is used up its rest is true, so just
  // the prefix remains. A false guard yields the other one.
  const caset cases[] = {
    {{a, b}, {a, not_of(b)}, {a}},
    {{a, not_of(b)}, {a, b}, {a}},
    {{a, b}, {a, c}, {a, binary("or", b, c)}},
    {{a, b}, {a}, {a}},
    {{a}, {a, b}, {a}},
    {{a, b}, {a, b}, {a, b}},
    {{false_exprt()}, {c}, {c}},
    {{c}, {false_exprt()}, {c}},
    {{a, b, c}, {d}, {binary("or", abc, d)}},
    {{a}, {}, {}},
  };

  for(const caset &t : cases)
  {
    guardt g1, g2;
    // The lists are assigned directly instead of through add, so the operator sees the rows
    // exactly as written.
    g1.conjuncts.assign(t.g1.begin(), t.g1.end());
    g2.conjuncts.assign(t.g2.begin(), t.g2.end());
    g1 |= g2;
    EXPECT_EQ(conjuncts(g1), t.expected) << g1;
  }
}

TEST(guard, disjunction_with_non_boolean_rest_fails_without_change)
{
  exprt number("constant", typet("signedbv"));
  guardt g1 = guard_of({a, b});
  g1.conjuncts.push_back(number);
  guardt g2 = guard_of({c});

  // The guards share no prefix, so all of g1 would have to become one "and", which the number
  // prevents. The throw must come before g1 is changed.
  EXPECT_THROW(g1 |= g2, const char *);
  EXPECT_EQ(g1.conjuncts.size(), 3u);
}

TEST(guard, printing)
{
  std::ostringstream empty;
  empty << guardt();
  EXPECT_EQ(empty.str(), "");

  std::ostringstream out;
  out << guard_of({a, b});
  EXPECT_EQ(out.str(), "*** " + a.pretty(0) + "\n*** " + b.pretty(0) + "\n");
}
