#include <gtest/gtest.h>

#include <util/namespace.h>
#include <util/rename.h>
#include <util/replace_expr.h>
#include <util/replace_symbol.h>
#include <util/std_expr.h>

namespace
{

const typet int_type = signedbv_typet(32);

exprt sym(const char *name, const typet &type = int_type)
{
  return symbol_exprt(name, type);
}

exprt plus(const exprt &a, const exprt &b)
{
  exprt e("+", int_type);
  e.copy_to_operands(a, b);
  return e;
}

}

TEST(replace_expr, outermost_occurrences_and_self_containing_replacement)
{
  // x -> x+1 must terminate and replace each x once
  exprt x = sym("x");
  exprt by = plus(x, sym("one"));
  exprt dest = plus(x, plus(sym("y"), x));

  EXPECT_FALSE(replace_expr(x, by, dest));
  EXPECT_EQ(dest, plus(by, plus(sym("y"), by)));

  exprt untouched = plus(sym("a"), sym("b"));
  EXPECT_TRUE(replace_expr(x, by, untouched));
}

TEST(replace_expr, ignores_locations_and_types)
{
  exprt what = sym("x");
  exprt dest = sym("x");
  dest.location().set_line(7);
  EXPECT_FALSE(replace_expr(what, sym("z"), dest));
  EXPECT_EQ(dest.get("identifier"), "z");

  // the type is never searched
  exprt in_type("cast", typet("t"));
  in_type.type().add("size") = sym("x");
  EXPECT_TRUE(replace_expr(what, sym("z"), in_type));
  EXPECT_EQ(in_type.type().find("size").get("identifier"), "x");
}

TEST(replace_expr, map_replaces_every_key)
{
  replace_mapt map;
  map[sym("a")] = sym("b");
  map[sym("b")] = sym("a");
  exprt dest = plus(sym("a"), sym("b"));
  EXPECT_FALSE(replace_expr(map, dest));
  EXPECT_EQ(dest, plus(sym("b"), sym("a")));
}

TEST(replace_expr, deep_tree_is_safe)
{
  exprt dest = sym("x");
  for(int i = 0; i < 200000; i++)
  {
    exprt n("unary-", int_type);
    n.move_to_operands(dest);
    dest.swap(n);
  }
  EXPECT_FALSE(replace_expr(sym("x"), sym("y"), dest));
  EXPECT_TRUE(rename(dest, "x", "z"));
  EXPECT_FALSE(rename(dest, "y", "z"));
}

TEST(replace_symbol, expressions_and_types)
{
  replace_symbolt r;
  r.expr_map["x"] = constant_exprt("00000001", unsignedbv_typet(8));
  r.type_map["t"] = signedbv_typet(16);

  // the replaced symbol keeps nothing of its old type
  exprt e = sym("x", symbol_typet("t"));
  EXPECT_FALSE(r.replace(e));
  EXPECT_EQ(e.type(), unsignedbv_typet(8));

  // the type of an expression is visited
  exprt y = sym("y", symbol_typet("t"));
  EXPECT_FALSE(r.replace(y));
  EXPECT_EQ(y.type(), signedbv_typet(16));

  // a component type is rewritten, yet the struct reports no change
  struct_typet s;
  s.components().push_back(struct_union_typet::componentt("f", symbol_typet("t")));
  EXPECT_TRUE(r.replace(s));
  EXPECT_EQ(s.components()[0].type(), signedbv_typet(16));

  typet p = pointer_typet(symbol_typet("t"));
  EXPECT_TRUE(r.replace(p));
  EXPECT_EQ(p.subtype(), signedbv_typet(16));

  // the return type of a code type is left alone
  code_typet c;
  c.return_type() = symbol_typet("t");
  EXPECT_TRUE(r.replace(c));
  EXPECT_EQ(c.return_type().id(), "symbol");

  exprt z = sym("z");
  EXPECT_TRUE(r.replace(z));
}

TEST(replace_symbol, actual_map)
{
  replace_symbolt r;
  exprt actuals("actuals");
  exprt a1("actual");
  a1.set("identifier", "n");
  a1.copy_to_operands(sym("v"));
  exprt a2("actual");
  a2.set("identifier", "T");
  a2.copy_to_operands(exprt("type", signedbv_typet(8)));
  exprt a3("actual");
  a3.set("identifier", "n");
  a3.copy_to_operands(sym("w"));
  actuals.copy_to_operands(a1, a2, a3);

  get_actual_map(actuals, r);
  EXPECT_EQ(r.expr_map.at("n"), sym("v")); // the first value is kept
  EXPECT_EQ(r.type_map.at("T"), signedbv_typet(8));

  exprt bad("actuals");
  exprt a4("actual");
  a4.set("identifier", "m");
  a4.copy_to_operands(sym("p"), sym("q"));
  bad.copy_to_operands(a4);
  try
  {
    get_actual_map(bad, r);
    FAIL();
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "expected actual");
  }

  exprt empty("actuals");
  EXPECT_NO_THROW(get_actual_map(empty, r));
}

TEST(rename, symbols_outside_addresses)
{
  exprt addr("address_of", pointer_typet(int_type));
  addr.copy_to_operands(sym("x"));
  exprt implicit("implicit_address_of", pointer_typet(int_type));
  implicit.copy_to_operands(sym("x"));
  exprt e("f", int_type);
  e.copy_to_operands(sym("x"), addr, implicit);

  EXPECT_FALSE(rename(e, "x", "y"));
  EXPECT_EQ(e.op0().get("identifier"), "y");
  EXPECT_EQ(e.op1().op0().get("identifier"), "x");
  EXPECT_EQ(e.op2().op0().get("identifier"), "x");
  EXPECT_TRUE(rename(e, "q", "y"));
}

TEST(rename, new_names)
{
  contextt context;
  for(const char *n : {"x", "x_3", "x_12", "y_5"})
  {
    symbolt s;
    s.name = n;
    s.base_name = "keep";
    context.add(s);
  }
  namespacet ns(context);

  irep_idt taken = "x";
  get_new_name(taken, ns);
  EXPECT_EQ(taken, "x_13");

  irep_idt free_name = "y";
  get_new_name(free_name, ns);
  EXPECT_EQ(free_name, "y");

  symbolt s;
  s.name = "x";
  s.base_name = "b";
  get_new_name(s, ns);
  EXPECT_EQ(s.name, "x_13");
  EXPECT_EQ(s.base_name, "b");

  contextt small;
  symbolt z;
  z.name = "z";
  small.add(z);
  namespacet ns2(small);
  irep_idt zn = "z";
  get_new_name(zn, ns2);
  EXPECT_EQ(zn, "z_1");
}

TEST(replace_symbol, adds_no_children)
{
  replace_symbolt r;
  r.type_map["t"] = signedbv_typet(16);
  exprt untyped("actual");
  untyped.copy_to_operands(exprt("leaf"));
  exprt copy = untyped;
  EXPECT_TRUE(r.replace(untyped));
  EXPECT_TRUE(full_eq(untyped, copy));
}

// A symbol at the bottom of a sum of 200,000 terms is replaced; the walk
// keeps its own stack.
TEST(replace_symbol, deep_expression)
{
  replace_symbolt r;
  r.expr_map["x"] = sym("y");
  exprt dest = sym("x");
  for(int i = 0; i < 200000; i++)
    dest = plus(dest, sym("z"));

  EXPECT_FALSE(r.replace(dest));
  const exprt *level = &dest;
  while(level->id() == "+")
    level = &level->op0();
  EXPECT_EQ(*level, sym("y"));
}

// The zero value of int a[1]...[1]: every level of the value has as its
// type the subtype of the level above, shared. Replacing only where
// something changes keeps the sharing: nothing is copied when nothing
// is replaced, and a replaced element type leaves one copy of each level.
TEST(replace_symbol, shares_what_does_not_change)
{
  const int levels = 10000;
  const exprt one = constant_exprt("1", int_type);
  std::vector<typet> types(levels + 1);
  types[levels] = symbol_typet("t");
  for(int i = levels; i > 0; i--)
    types[i - 1] = array_typet(types[i], one);
  exprt value("zero", types[levels]);
  for(int i = levels; i > 0; i--)
  {
    exprt level("array_of", types[i - 1]);
    level.move_to_operands(value);
    value.swap(level);
  }

  replace_symbolt r;
  r.type_map["u"] = int_type;
  const exprt before = value;
  EXPECT_TRUE(r.replace(value));
  EXPECT_EQ(&value.read(), &before.read()); // not even the top was copied

  r.type_map["t"] = int_type;
  EXPECT_FALSE(r.replace(value));
  const exprt *level = &value;
  for(int i = 0; i < levels; i++)
  {
    ASSERT_EQ(level->id(), "array_of");
    // the operand's type is the same node as the subtype of this type
    ASSERT_EQ(&level->op0().type().read(), &level->type().subtype().read()) << i;
    level = &level->op0();
  }
  EXPECT_EQ(level->type(), int_type);
  EXPECT_EQ(before.op0().op0().type().subtype().subtype().id(), "array"); // left alone
}
