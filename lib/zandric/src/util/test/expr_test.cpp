/*
 * Tests the basic expression node and the typed views on top of it. A node has an id, named
 * attributes and an operand list that exists only once something creates it, and several tests
 * turn on the difference between nil, an empty id and an absent list. Further tests cover in-place
 * rewriting, the search for a location, visiting, and the casts that check a node's shape.
 */
#include <gtest/gtest.h>

#include <util/std_expr.h>

static exprt sym(const char *name)
{
  return symbol_exprt(name, typet("bool"));
}

TEST(expr, layout)
{
  exprt e("+", typet("integer"));
  EXPECT_FALSE(e.has_operands());
  e.copy_to_operands(sym("a"), sym("b"));
  EXPECT_TRUE(e.has_operands());
  EXPECT_EQ(e.operands().size(), 2u);
  // The list is itself a named child, with an empty id.
  EXPECT_EQ(e.find("operands").id(), "");
  EXPECT_EQ(e.type().id(), "integer");

  const exprt &c = e;
  // Read through a const reference, a type that was not set is nil.
  EXPECT_TRUE(static_cast<const exprt &>(exprt("x")).type().is_nil());
  EXPECT_EQ(c.op1().get("identifier"), "b");
}

TEST(expr, move_to_operands_leaves_nil)
{
  exprt e("and");
  exprt a = sym("a"), b = sym("b"), c = sym("c");
  // The arguments are emptied, so a caller that still needs them has to use copy_to_operands.
  e.move_to_operands(a, b, c);
  EXPECT_TRUE(a.is_nil());
  EXPECT_TRUE(b.is_nil());
  EXPECT_TRUE(c.is_nil());
  EXPECT_EQ(e.operands().size(), 3u);
  EXPECT_EQ(e.op2().get("identifier"), "c");
}

TEST(expr, booleans)
{
  exprt e = sym("x");
  e.location().set_line(3);
  // Replaces the whole node, so the location set above goes too.
  e.make_true();
  EXPECT_TRUE(e.is_true());
  EXPECT_TRUE(static_cast<const exprt &>(e).location().is_nil());

  exprt one("constant", typet("bool"));
  one.set("value", "1");
  EXPECT_TRUE(one.is_true());
  // A Boolean constant is flipped to the opposite constant; no "not" is put around it.
  one.make_not();
  EXPECT_TRUE(one.is_false());
}

TEST(expr, make_not)
{
  exprt x = sym("x");
  exprt e = x;
  e.make_not();
  EXPECT_EQ(e.id(), "not");
  EXPECT_EQ(e.type().id(), "bool");
  e.make_not();
  EXPECT_EQ(e, x);

  exprt two("not");
  two.copy_to_operands(sym("a"), sym("b"));
  exprt w = two;
  // Only a "not" with exactly one operand can be unwrapped. With two operands the node is kept
  // whole and gets a new "not" around it.
  w.make_not();
  EXPECT_EQ(w.id(), "not");
  EXPECT_EQ(w.operands().size(), 1u);
  EXPECT_EQ(w.op0(), two);
}

TEST(expr, make_typecast)
{
  exprt e = sym("x");
  e.location().set_line(1);
  e.make_typecast(typet("signedbv"));
  EXPECT_EQ(e.id(), "typecast");
  // The new cast node has no location of its own; the old one stays with the operand.
  EXPECT_TRUE(static_cast<const exprt &>(e).location().is_nil());
  EXPECT_FALSE(e.op0().location().is_nil());
}

TEST(expr, find_location)
{
  exprt e("+");
  exprt a = sym("a"), b = sym("b");
  b.location().set_line(9);
  e.copy_to_operands(a, b);
  EXPECT_EQ(e.find_location().get_line(), "9");
  EXPECT_TRUE(a.find_location().is_nil());
}

TEST(expr, visit_order)
{
  exprt a = sym("a"), b = sym("b"), c = sym("c");
  exprt product("*");
  product.copy_to_operands(b, c);
  exprt sum("+");
  sum.copy_to_operands(a, product);

  struct recordt: public const_expr_visitort
  {
    std::vector<std::string> seen;
    void operator()(const exprt &expr) override
    {
      seen.push_back(expr.id() == "symbol" ? expr.get("identifier").as_string() : expr.id_string());
    }
  } record;

  sum.visit(record);
  // A parent comes before its operands, and operands are taken from last to first: "+", then the
  // product with c and b, and a at the end.
  EXPECT_EQ(record.seen, (std::vector<std::string>{"+", "*", "c", "b", "a"}));

  // a changing visitor can rewrite the operands it is about to visit
  struct renamet: public expr_visitort
  {
    void operator()(exprt &expr) override
    {
      if(expr.id() == "symbol")
        expr.set("identifier", "z");
    }
  } rename;
  exprt copy = sum;
  copy.visit(rename);
  EXPECT_EQ(copy.op0().get("identifier"), "z");
  EXPECT_EQ(sum.op0().get("identifier"), "a");
}

TEST(std_expr, views)
{
  symbol_exprt s("x", typet("bool"));
  EXPECT_FALSE(s.has_operands());
  to_symbol_expr(s);

  equality_exprt eq;
  // The default constructor already creates both operands; they have an empty id, which is not the
  // same as nil.
  EXPECT_EQ(eq.operands().size(), 2u);
  EXPECT_EQ(eq.op0().id(), "");
  EXPECT_FALSE(eq.op0().is_nil());
  index_exprt ix;
  EXPECT_EQ(ix.op1().id(), "");
  EXPECT_TRUE(static_cast<const exprt &>(ix).type().is_nil());

  dynamic_object_exprt d(typet("int"));
  EXPECT_EQ(d.op0().id(), "unknown");
  EXPECT_EQ(d.op1().id(), "unknown");

  address_of_exprt untyped(exprt("x"));
  EXPECT_EQ(untyped.type().id(), "pointer");
  EXPECT_TRUE(untyped.type().subtype().is_nil());

  exprt member("member");
  // Accepts a "member" without operands, so passing the cast does not mean that op0 exists.
  to_member_expr(member);

  object_descriptor_exprt od;
  index_exprt inner(member_exprt(s, "f", typet("int")), exprt("constant"), typet("int"));
  od.object() = inner;
  // The index and the member access are both peeled off: s.f[constant] leads back to s.
  EXPECT_EQ(od.root_object(), s);
}

TEST(std_expr_death, checked_casts)
{
  exprt s = symbol_exprt("x");
  // The call creates an empty operand list, which is enough for the symbol cast to abort.
  s.operands();
  EXPECT_DEATH(to_symbol_expr(static_cast<const exprt &>(s)), "has_operands");

  side_effect_exprt se("assign");
  EXPECT_DEATH(to_side_effect_expr_function_call(se), "function_call");
  // Has no statement at all, as opposed to the wrong one above; both are rejected.
  exprt bare("sideeffect");
  EXPECT_DEATH(to_side_effect_expr_function_call(bare), "function_call");
}

TEST(std_expr, trans)
{
  transt t;
  // Comparing addresses shows that the cast and the accessor refer to the stored operand and do
  // not return a copy.
  EXPECT_EQ(&to_trans(static_cast<const exprt &>(t)).trans(),
            &static_cast<const transt &>(t).trans());
  EXPECT_DEATH(to_trans(exprt("trans")), "trans");
}
