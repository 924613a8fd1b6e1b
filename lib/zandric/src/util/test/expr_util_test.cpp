/*
 * Tests the helper functions that build common expressions: zero and one for a type, logical
 * connectives, addresses, symbols, and the rewriting of operand lists. The gen_ functions that
 * take a type or operands return a new expression, while gen_and and gen_or with a single
 * argument, like make_next_state, change that argument. A type without a suitable constant gives
 * nil, which callers have to expect.
 */
#include <gtest/gtest.h>

#include <util/expr_util.h>
#include <util/std_expr.h>
#include <util/symbol.h>

TEST(expr_util, zero_and_one)
{
  struct caset
  {
    typet type;
    const char *zero, *one; // nullptr for nil
  };
  // With 23 fraction bits in 32, the pattern for 1.0 is a 0 sign bit, the biased exponent 127 as
  // 01111111, and 23 zeros.
  floatbv_typet single;
  single.set_width(32);
  single.set_f(23);
  fixedbv_typet fixed;
  // Four fraction bits remain, so one is 1 shifted left by four: 00010000.
  fixed.set_width(8);
  fixed.set_integer_bits(4);
  // Bit-vector values are padded to the width of the type; without a width, zero is the empty text
  // and one is "1". Pointers and enumerations have a zero but no one, and a struct has neither.
  const caset cases[] = {
    {unsignedbv_typet(8), "00000000", "00000001"},
    {signedbv_typet(1), "0", "1"},
    {typet("signedbv"), "", "1"},
    {single, "00000000000000000000000000000000", "00111111100000000000000000000000"},
    {fixed, "00000000", "00010000"},
    {typet("integer"), "0", "1"},
    {typet("rational"), "0", "1"},
    {typet("pointer"), "NULL", nullptr},
    {typet("c_enum"), "", nullptr},
    {typet("struct"), nullptr, nullptr},
  };
  for(const auto &c : cases)
  {
    exprt zero = gen_zero(c.type), one = gen_one(c.type);
    if(c.zero)
    {
      EXPECT_EQ(zero.id(), "constant") << c.type.id();
      EXPECT_EQ(zero.get("value"), c.zero) << c.type.id();
      EXPECT_EQ(zero.type(), c.type);
    }
    else
      EXPECT_TRUE(zero.is_nil()) << c.type.id();
    if(c.one)
      EXPECT_EQ(one.get("value"), c.one) << c.type.id();
    else
      EXPECT_TRUE(one.is_nil()) << c.type.id();
  }

  typet b("bool");
  // The extra attribute shows that gen_zero returns the plain "bool" type and not a copy of the
  // type passed in.
  b.set("width", "1");
  EXPECT_TRUE(gen_zero(b).is_false());
  EXPECT_EQ(gen_zero(b).type(), typet("bool"));
  EXPECT_EQ(gen_one(b).get("value"), "1");
  EXPECT_TRUE(gen_one(b).is_true());
}

TEST(expr_util, builders)
{
  symbol_exprt a("a", typet("bool")), b("b", typet("bool")), c("c", typet("bool"));

  exprt n = gen_not(a);
  EXPECT_EQ(n.id(), "not");
  EXPECT_EQ(n.type(), typet("bool"));
  EXPECT_EQ(n.op0(), a);

  exprt i = gen_implies(a, b);
  EXPECT_EQ(i.id(), "=>");
  EXPECT_EQ(i.operands().size(), 2u);
  exprt three = gen_or(a, b, c);
  EXPECT_EQ(three.id(), "or");
  EXPECT_EQ(three.op2(), c);

  exprt addr = gen_address_of(symbol_exprt("x", signedbv_typet(8)));
  EXPECT_EQ(addr.id(), "address_of");
  EXPECT_EQ(addr.type().id(), "pointer");
  EXPECT_EQ(addr.type().subtype(), signedbv_typet(8));
  // An operand without a type still gives a pointer, whose subtype is nil.
  EXPECT_TRUE(gen_address_of(exprt("foo")).type().subtype().is_nil());

  symbolt s;
  s.name = "main::x";
  s.type = signedbv_typet(32);
  exprt se = symbol_expr(s);
  EXPECT_EQ(se.id(), "symbol");
  EXPECT_EQ(se.get("identifier"), "main::x");
  EXPECT_EQ(se.type(), signedbv_typet(32));
}

TEST(expr_util, binary_forms)
{
  symbol_exprt a("a", typet("integer")), b("b", typet("integer")), c("c", typet("integer")),
    d("d", typet("integer"));
  exprt sum("+", typet("integer"));
  sum.copy_to_operands(a, b);
  EXPECT_EQ(make_binary(sum), sum);

  sum.copy_to_operands(c);
  sum.copy_to_operands(d);
  sum.location().set("line", "7");
  // Nesting goes to the left: a + b + c + d becomes ((a + b) + c) + d. The new inner sums take
  // over the type and the location of the original node.
  exprt nested = make_binary(sum);
  ASSERT_EQ(nested.operands().size(), 2u);
  EXPECT_EQ(nested.op1(), d);
  EXPECT_EQ(nested.op0().op1(), c);
  EXPECT_EQ(nested.op0().op0().op0(), a);
  EXPECT_EQ(nested.op0().op0().op1(), b);
  EXPECT_EQ(nested.op0().location().get("line"), "7");
  EXPECT_EQ(nested.op0().type(), typet("integer"));

  exprt none("list");
  none.location().set("line", "3");
  // An empty conjunction is true and an empty disjunction is false, their neutral elements. The
  // node is replaced as a whole, so its location is dropped.
  gen_and(none);
  EXPECT_TRUE(none.is_true());
  EXPECT_TRUE(none.location().get("line").empty());
  exprt none2("list");
  gen_or(none2);
  EXPECT_TRUE(none2.is_false());

  exprt one("list");
  one.copy_to_operands(a);
  // A single operand takes the place of the list, with no "or" around it.
  gen_or(one);
  EXPECT_EQ(one, a);

  exprt two("list", typet("integer"));
  two.copy_to_operands(a, b);
  // Both the id and the type are overwritten: the "integer" given above becomes "bool".
  gen_and(two);
  EXPECT_EQ(two.id(), "and");
  EXPECT_EQ(two.type(), typet("bool"));
  EXPECT_EQ(two.operands().size(), 2u);
}

TEST(expr_util, next_state)
{
  exprt e("+", typet("integer"));
  e.copy_to_operands(symbol_exprt("x", typet("integer")));
  exprt inner("*", typet("integer"));
  inner.copy_to_operands(symbol_exprt("y", typet("integer")),
                         constant_exprt("2", typet("integer")));
  e.copy_to_operands(inner);
  const exprt original = e; // shares the tree with e

  // Walks the whole tree and renames only the symbols; operators, constants and identifiers stay
  // as they are. The nested product shows that deeper levels are reached.
  make_next_state(e);
  EXPECT_EQ(e.id(), "+");
  EXPECT_EQ(e.op0().id(), "next_symbol");
  EXPECT_EQ(e.op0().get("identifier"), "x");
  EXPECT_EQ(e.op1().id(), "*");
  EXPECT_EQ(e.op1().op0().id(), "next_symbol");
  EXPECT_EQ(e.op1().op1().id(), "constant");
  // the shared copy is untouched
  EXPECT_EQ(original.op0().id(), "symbol");
  EXPECT_EQ(original.op1().op0().id(), "symbol");
}
