/*
 * Checks the in-place rewriting of Boolean expression trees towards conjunctive normal form:
 * negations are pushed down to the atoms, nested nodes of one operator are merged, and a last test
 * runs the whole rewrite. Small builders assemble both the input and the expected tree, and a test
 * then rewrites its own expression and compares the two. The table-driven tests print the input of
 * a failing case.
 */
#include <gtest/gtest.h>

#include <util/cnf_simplify.h>
#include <util/std_expr.h>

namespace
{

// Must stay above the atoms: namespace-scope objects are initialised in order of definition, and
// atom() reads this type.
const typet b = typet("bool");

exprt atom(const char *name)
{
  return symbol_exprt(name, b);
}

exprt node(const char *id, std::initializer_list<exprt> operands, const typet &type = b)
{
  exprt e(id, type);
  e.operands().assign(operands);
  return e;
}

exprt no(const exprt &e)
{
  return node("not", {e});
}

const exprt a = atom("a"), c = atom("c"), d = atom("d");
// The underscore keeps the atom apart from the type b, which node() takes as its default argument.
const exprt b_ = atom("b");

} // namespace

TEST(cnf_simplify, negations_are_pushed_to_the_atoms)
{
  struct caset
  {
    exprt input, expected;
  };

  // In the first case the outer negation turns "and" into "or" and moves inwards: not (a and (b or
  // not c)) gives not a or not (b or not c), then not a or (not b and c). An "xor" has no such
  // dual here and keeps its "not".
  const caset cases[] = {
    {no(node("and", {a, node("or", {b_, no(c)})})), node("or", {no(a), node("and", {no(b_), c})})},
    {no(no(a)), a},
    {no(node("=", {a, b_})), node("notequal", {a, b_})},
    {no(node("notequal", {a, b_})), node("=", {a, b_})},
    {node("nor", {a, b_}), node("and", {no(a), no(b_)})},
    {node("nand", {a, b_}), node("or", {no(a), no(b_)})},
    {node("=>", {a, b_}), node("or", {no(a), b_})},
    // the negation of "=>" is a "not" around it; the "=>" below is
    // rewritten when the operands are visited
    {no(node("=>", {a, b_})), no(node("or", {no(a), b_}))},
    {no(node("xor", {a, b_})), no(node("xor", {a, b_}))},
    {no(node("nor", {no(a), b_})), node("or", {no(a), b_})},
    {no(node("nand", {a, b_})), node("and", {a, b_})},
    // malformed forms are left alone at their level
    {node("=>", {a}), node("=>", {a})},
    {node("not", {a, b_}), node("not", {a, b_})},
  };

  for(const caset &t : cases)
  {
    exprt e = t.input;
    cnf_propagate_not(e);
    EXPECT_EQ(e, t.expected) << t.input.pretty();
  }
}

TEST(cnf_simplify, propagate_not)
{
  exprt e = node("or", {a, node("nor", {b_, c})});
  // Negates the expression it is given, which need not start with a "not". The inner "nor" loses
  // its negation and becomes a plain "or".
  propagate_not(e);
  EXPECT_EQ(e, node("and", {no(a), node("or", {b_, c})}));

  // the type of the negated atom is kept
  exprt bits = symbol_exprt("v", typet("unsignedbv"));
  propagate_not(bits);
  EXPECT_EQ(bits, node("not", {symbol_exprt("v", typet("unsignedbv"))}, typet("unsignedbv")));
}

TEST(cnf_simplify_death, negated_not_needs_one_operand)
{
  // The same two-operand "not" is tolerated by cnf_propagate_not when no negation reaches it; here
  // the negated "and" hands one down.
  exprt e = node("and", {node("not", {a, b_})});
  EXPECT_DEATH(propagate_not(e), "expr.operands\\(\\).size\\(\\) ?== ?1");
}

TEST(cnf_simplify, joining)
{
  struct caset
  {
    exprt input, expected;
  };

  const typet bv("unsignedbv");

  // Merging keeps the operands in their left-to-right order and needs both id and type to match. A
  // node with a single operand is replaced by that operand.
  const caset cases[] = {
    {node("and", {node("and", {a, node("and", {b_, c})}), d}), node("and", {a, b_, c, d})},
    {node("or", {node("and", {a, b_}), node("and", {c, d})}),
     node("or", {node("and", {a, b_}), node("and", {c, d})})},
    // joined at every level
    {node("not", {node("xor", {node("xor", {a, b_}), c})}), node("not", {node("xor", {a, b_, c})})},
    // another type or another id stays a node of its own
    {node("and", {a, node("and", {b_, c}, bv)}), node("and", {a, node("and", {b_, c}, bv)})},
    {node("and", {a, node("bitand", {b_, c})}), node("and", {a, node("bitand", {b_, c})})},
    {node("bitor", {node("bitor", {a, b_}, bv), c}, bv), node("bitor", {a, b_, c}, bv)},
    {node("or", {a}), a},
  };

  for(const caset &t : cases)
  {
    exprt e = t.input;
    cnf_join_binary(e);
    EXPECT_EQ(e, t.expected) << t.input.pretty();
  }

  // With no operand to take its place the node stays, but it now owns an empty operand list.
  exprt empty("and", b);
  cnf_join_binary(empty);
  EXPECT_TRUE(empty.has_operands());
  EXPECT_TRUE(empty.operands().empty());
}

TEST(cnf_simplify, collect_moves_the_leaves)
{
  exprt e = node("and", {a, node("and", {b_, c}), node("or", {d})});
  exprt::operandst leaves;
  cnf_join_binary_collect(e, leaves);
  // The one-operand "or" arrives unchanged, since collecting does not simplify the leaves.
  // Moved-out operands are left as default expressions, so e is not usable as a formula
  // afterwards.
  EXPECT_EQ(leaves, (exprt::operandst{a, b_, c, node("or", {d})}));
  EXPECT_EQ(e.op0(), exprt());
  EXPECT_EQ(e.op2(), exprt());
}

TEST(cnf_simplify, whole_rewrite_leaves_other_holders_alone)
{
  const exprt input = node("nand", {node("and", {a, b_}), node("=>", {c, d})});
  exprt e = input;
  cnf_simplify(e);
  // The "nand" becomes an "or" of two negations; the negated "and" turns into a nested "or", which
  // is then joined into the outer one.
  EXPECT_EQ(e, node("or", {no(a), no(b_), no(node("or", {no(c), d}))}));
  EXPECT_EQ(input, node("nand", {node("and", {a, b_}), node("=>", {c, d})}));
}
