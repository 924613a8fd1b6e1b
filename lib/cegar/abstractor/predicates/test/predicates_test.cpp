// The predicate set (numbering, identity of sets, printing) and the
// canonical form of atoms.
#include <sstream>

#include <cegar/abstractor/predicates/build_equation.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <testing/small_stack.h>

#include "predicates_fixture.h"

using namespace predicates_test;

namespace
{

class CanonicalizeTest: public PredicatesTest
{
};

TEST_F(CanonicalizeTest, FormsAndNegationFlag)
{
  const exprt x = sym("x"), y = sym("y");
  struct caset
  {
    const char *name;
    exprt input;
    exprt canonical;
    bool negation;
  };
  const caset cases[] = {
    {"!(x < 3)", lnot(lt(x, num(3))), lt(x, num(3)), true},
    {"!!(x < 3)", lnot(lnot(lt(x, num(3)))), lt(x, num(3)), false},
    {"x != y", ne(x, y), eq(x, y), true},
    {"!(x != y)", lnot(ne(x, y)), eq(x, y), false},
    {"x < 3", lt(x, num(3)), lt(x, num(3)), false},
    // the simplifier moves the constant to the right before the
    // structural step, which keeps relations as they are
    {"3 > x", gt(num(3), x), lt(x, num(3)), false},
  };
  for(const caset &c : cases)
  {
    exprt e = c.input;
    bool negation = !c.negation;
    canonicalize(e, negation, ns);
    EXPECT_EQ(e, c.canonical) << c.name << ": " << c_text(e);
    EXPECT_EQ(negation, c.negation) << c.name;

    // the two-argument form keeps the meaning
    exprt kept = c.input;
    canonicalize(kept, ns);
    EXPECT_EQ(kept, c.negation ? lnot(c.canonical) : c.canonical) << c.name;
  }
}

// 20,000 negations over x != 3, and y at the bottom of a sum 20,000 deep:
// walked on a stack of 64 KiB, which a call per level would overflow.
TEST_F(CanonicalizeTest, DeepExpressionsOnASmallStack)
{
  const exprt x = sym("x"), y = sym("y");
  exprt negations = ne(x, num(3)), sum = y;
  for(unsigned k = 0; k < 20000; k++)
  {
    negations = lnot(negations);
    sum = op("+", sum.type(), {sum, num(1)});
  }
  EXPECT_TRUE(run_on_small_stack(64 * 1024,
                                 [&]
                                 {
                                   bool negation = false;
                                   canonicalize_rec(negations, negation);
                                   EXPECT_EQ(negations, eq(x, num(3)));
                                   EXPECT_TRUE(negation); // an even count, and the !=
                                   EXPECT_TRUE(uses_symbol(sum, {"y"}));
                                   EXPECT_FALSE(uses_symbol(sum, {"x"}));
                                 }));
}

TEST_F(CanonicalizeTest, RecursiveStepFlipsAndKeepsRelations)
{
  const exprt x = sym("x");

  // flips rather than sets
  exprt e = lnot(lt(x, num(3)));
  bool negation = true;
  canonicalize_rec(e, negation);
  EXPECT_EQ(e, lt(x, num(3)));
  EXPECT_FALSE(negation);

  // a relation keeps its operator and operand order
  const exprt relation = gt(num(3), x);
  e = relation;
  negation = false;
  canonicalize_rec(e, negation);
  EXPECT_EQ(e, relation);
  EXPECT_FALSE(negation);

  // "not" and "notequal" of another arity stay
  const exprt odd = b("notequal", {x, x, x});
  e = odd;
  canonicalize_rec(e, negation);
  EXPECT_EQ(e, odd);
  EXPECT_FALSE(negation);
}

TEST_F(CanonicalizeTest, RefusesNonBoolean)
{
  exprt e = op("+", int_type(), {sym("x"), num(1)});
  bool negation;
  try
  {
    canonicalize(e, negation, ns);
    FAIL() << "no exception";
  }
  catch(const char *msg)
  {
    EXPECT_STREQ(msg, "canonicalize expects expression of Boolean type");
  }
}

class PredicateSetTest: public PredicatesTest
{
};

TEST_F(PredicateSetTest, LookupNumbersInOrderOfFirstLookup)
{
  predicatest p;
  const exprt a = lt(sym("x"), num(3)), c = eq(sym("x"), sym("y"));
  EXPECT_EQ(p.lookup(a), 0u);
  EXPECT_EQ(p.lookup(c), 1u);
  EXPECT_EQ(p.lookup(a), 0u);
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], a);
  EXPECT_EQ(p[1], c);

  unsigned nr = 7;
  EXPECT_TRUE(p.find(c, nr));
  EXPECT_EQ(nr, 1u);
  EXPECT_FALSE(p.find(gt(sym("x"), num(3)), nr));
  EXPECT_EQ(p.size(), 2u);
}

TEST_F(PredicateSetTest, EqualityIsIdentityOfEntries)
{
  const exprt a = lt(sym("x"), num(3));
  predicatest empty1, empty2;
  EXPECT_TRUE(empty1 == empty2);

  predicatest p;
  p.lookup(a);
  EXPECT_TRUE(p == p);
  EXPECT_FALSE(p == empty1);

  predicatest copy(p);
  EXPECT_TRUE(copy == p);
  predicatest assigned;
  assigned = p;
  EXPECT_TRUE(assigned == p);

  predicatest apart;
  apart.lookup(a);
  EXPECT_FALSE(apart == p);

  // a copy stands on its own: it outlives its source and grows apart
  predicatest *source = new predicatest;
  source->lookup(a);
  predicatest kept(*source);
  delete source;
  EXPECT_EQ(kept[0], a);
  EXPECT_EQ(kept.lookup(a), 0u);
  predicatest grown(kept);
  grown.lookup(eq(sym("x"), sym("y")));
  EXPECT_FALSE(grown == kept);
  EXPECT_EQ(grown.size(), 2u);
  EXPECT_EQ(kept.size(), 1u);
}

TEST_F(PredicateSetTest, PrintsOneLinePerPredicate)
{
  predicatest p;
  p.lookup(lt(sym("x"), num(3)));
  p.lookup(eq(sym("x"), sym("y")));
  std::ostringstream out;
  out << p;
  EXPECT_EQ(out.str(), "b0 <=> x < 3\nb1 <=> x == y\n");
}

} // namespace
