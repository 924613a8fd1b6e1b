/*
 * Tests the application of a lambda to an argument, where the parameters in the body are replaced
 * in place, and the two helpers for tuple components and for turning a mapping type into a lambda.
 * Builders create the trees. Errors are thrown as plain character pointers, so the tests catch
 * const char * and not a standard exception.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/expand_map.h>
#include <util/std_expr.h>

namespace
{

const typet int_type("integer");

exprt var(const char *name)
{
  return symbol_exprt(name, int_type);
}

exprt number(const char *value)
{
  return constant_exprt(value, int_type);
}

exprt node(const char *id, std::initializer_list<exprt> operands)
{
  exprt e(id);
  e.operands().assign(operands);
  return e;
}

exprt plus(const exprt &a, const exprt &b)
{
  exprt e("+", int_type);
  e.copy_to_operands(a, b);
  return e;
}

// Builds the form that expand_map accepts: a "map" node with the lambda first and its argument
// second.
exprt apply(const exprt &parameter, const exprt &body, const exprt &argument)
{
  return node("map", {node("lambda", {parameter, body}), argument});
}

exprt member(const exprt &value, const char *component)
{
  exprt e("member");
  e.set("component", component);
  e.copy_to_operands(value);
  return e;
}

// Takes the expression by reference so that the caller can inspect it after a throw. The fallback
// text matches no expected message, so a missing exception fails the comparison.
std::string message_of(exprt &expr)
{
  try
  {
    expand_map(expr);
  }
  catch(const char *e)
  {
    return e;
  }
  return "no exception";
}

const exprt x = var("x"), y = var("y");

} // namespace

TEST(expand_map, single_parameter)
{
  exprt e = apply(x, plus(x, number("1")), number("5"));
  expand_map(e);
  // Substitution only: the sum stays 5 + 1 and is not folded to 6.
  EXPECT_EQ(e, plus(number("5"), number("1")));

  // the replacement is not searched again
  e = apply(x, plus(x, number("1")), plus(x, x));
  expand_map(e);
  EXPECT_EQ(e, plus(plus(x, x), number("1")));

  // a parameter that differs only in its location is still replaced
  exprt located = x;
  located.location().set_line(7);
  e = apply(x, plus(located, number("1")), number("5"));
  expand_map(e);
  EXPECT_EQ(e, plus(number("5"), number("1")));
}

TEST(expand_map, tuple_parameter)
{
  const exprt parameter = node("tuple", {x, y});

  exprt e = apply(parameter, plus(x, y), node("tuple", {number("1"), number("2")}));
  expand_map(e);
  EXPECT_EQ(e, plus(number("1"), number("2")));

  const exprt t = var("t");
  // The argument is no tuple, so there are no components to pick out; each parameter is replaced
  // by a "member" expression on t that carries its position.
  e = apply(parameter, plus(x, y), t);
  expand_map(e);
  EXPECT_EQ(e, plus(member(t, "0"), member(t, "1")));

  // of a repeated parameter the first component wins
  e = apply(node("tuple", {x, x}), x, node("tuple", {number("1"), number("2")}));
  expand_map(e);
  EXPECT_EQ(e, number("1"));
}

TEST(expand_map, errors_leave_the_expression_untouched)
{
  struct caset
  {
    exprt expr;
    const char *message;
  };

  const exprt lambda = node("lambda", {x, x});

  // The last case fails although the body uses only x: the number of components is checked against
  // the whole parameter tuple, not against the parameters in use.
  const caset cases[] = {
    {node("tuple", {lambda, x}), "expected mapping"},
    {node("map", {lambda}), "mapping takes two operands"},
    {node("map", {x, x}), "expected lambda expression as first operand"},
    {node("map", {node("lambda", {x}), x}), "lambda takes two operands"},
    {apply(node("tuple", {x, y, var("z")}), x, node("tuple", {number("1"), number("2")})),
     "tuple has not enough components"},
  };

  for(const caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(message_of(e), c.message);
    EXPECT_TRUE(full_eq(e, c.expr)) << c.message;
  }
}

TEST(expand_map, tuple_component)
{
  exprt dest = var("old");
  tuple_component(node("tuple", {x, y}), 1, dest);
  EXPECT_EQ(dest, y);

  // A value that is not a tuple accepts an index without a range check and yields an untyped
  // "member".
  tuple_component(x, 3, dest);
  EXPECT_TRUE(full_eq(dest, member(x, "3")));
  EXPECT_TRUE(dest.find("type").is_nil());

  // the source may live inside the destination
  dest = node("tuple", {x, y});
  // The operand is x, so the result wraps x; it has to be secured before dest is overwritten, or
  // it would vanish with the old tuple.
  tuple_component(dest.op0(), 0, dest);
  EXPECT_TRUE(full_eq(dest, member(x, "0")));

  dest = var("old");
  EXPECT_THROW(tuple_component(node("tuple", {x}), 1, dest), const char *);
  // On failure the old value of dest is already gone, unlike with expand_map, which leaves its
  // argument as it was.
  EXPECT_EQ(dest, exprt());
}

TEST(expand_map, mapping_to_lambda)
{
  typet domain("tuple");
  domain.copy_to_subtypes(int_type);
  domain.copy_to_subtypes(typet("bool"));
  typet mapping("mapping");
  mapping.copy_to_subtypes(domain);
  mapping.copy_to_subtypes(typet("real"));

  exprt dest = var("old");
  mapping_to_lambda(mapping, dest);

  // A tuple domain gives one "quant_symbol" per subtype, gathered in a tuple that has the domain
  // as its type. The body is a placeholder with an empty id and the type of the range.
  exprt parameter =
    node("tuple", {exprt("quant_symbol", int_type), exprt("quant_symbol", typet("bool"))});
  parameter.type() = domain;
  exprt expected("lambda", mapping);
  expected.copy_to_operands(parameter, exprt("", typet("real")));
  EXPECT_TRUE(full_eq(dest, expected)) << dest.pretty();

  typet simple("mapping");
  simple.copy_to_subtypes(int_type);
  simple.copy_to_subtypes(typet("bool"));
  mapping_to_lambda(simple, dest);
  // A domain that is no tuple becomes the parameter directly, without a one-element tuple around
  // it.
  EXPECT_TRUE(full_eq(dest.op0(), exprt("quant_symbol", int_type)));

  EXPECT_THROW(mapping_to_lambda(int_type, dest), const char *);
  // Has the right id but only a domain, which reaches the second error check.
  typet short_mapping("mapping");
  short_mapping.copy_to_subtypes(int_type);
  try
  {
    mapping_to_lambda(short_mapping, dest);
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "mapping type expected to have two subtypes");
  }
}
