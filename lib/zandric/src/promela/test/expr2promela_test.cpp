// The Promela printer prints as the C printer does, at every level of an
// expression; the Promela parse tree.
#include <gtest/gtest.h>

#include <ansi-c/expr2c.h>
#include <promela/expr2promela.h>
#include <promela/promela_parse_tree.h>
#include <testing/expressions.h>
#include <util/context.h>
#include <util/std_expr.h>

using namespace test_expressions;

namespace
{

// Fills a symbol table that both printers read. The context is declared before the namespace
// because members are constructed in that order and the namespace is built from it.
class promela: public ::testing::Test
{
protected:
  promela(): ns(context)
  {
    for(const char *name : {"c::f::x", "c::g::x", "c::y", "c::a", "c::p", "c::s"})
    {
      symbolt s;
      s.name = name;
      // The base name starts after the last "::". In c::f::x that is found at index 4, so the text
      // from index 6, "x", is kept.
      s.base_name = std::string(name).substr(std::string(name).rfind("::") + 2);
      s.mode = "C";
      s.type = sbv(32);
      context.add(s);
    }
  }

  contextt context;
  namespacet ns;
};

TEST_F(promela, same_text_as_c)
{
  const exprt x = sym("c::f::x", sbv(32)), y = sym("c::y", sbv(32));
  const exprt a = sym("c::a", array(sbv(32), 4));
  const exprt p = sym("c::p", pointer_typet(sbv(32)));
  const exprt s = sym("c::s", make_struct({{"f", sbv(32)}}));
  const typet boolean("bool");
  exprt member("member", sbv(32));
  member.copy_to_operands(s);
  member.set("component_name", "f");
  exprt deref("dereference", sbv(32));
  deref.copy_to_operands(p);
  exprt address("address_of", pointer_typet(sbv(32)));
  address.copy_to_operands(x);
  exprt cast = x;
  cast.make_typecast(ubv(8));

  // Several entries nest operators so that a lost parenthesis would change the meaning: "or" under
  // "and", or a difference on the right of a difference. The last entry has an id that is no
  // operator, to cover the fallback.
  const exprt expressions[] = {
    x,
    num(7, sbv(32)),
    true_exprt(),
    op("+", sbv(32), {x, op("*", sbv(32), {y, num(2, sbv(32))})}),
    op("-", sbv(32), {x, op("-", sbv(32), {y, num(1, sbv(32))})}),
    op("and", boolean,
       {op("or", boolean, {eq(x, y), op("<", boolean, {x, y})}),
        op("not", boolean, {op(">=", boolean, {y, num(0, sbv(32))})})}),
    op("index", sbv(32), {a, op("+", sbv(32), {x, num(1, sbv(32))})}),
    member,
    op("=", boolean, {deref, num(1, sbv(32))}),
    address,
    cast,
    op("if", sbv(32), {eq(x, y), x, y}),
    op("bitand", sbv(32), {x, op("shl", sbv(32), {y, num(3, sbv(32))})}),
    exprt("unknown_kind", sbv(32)),
  };
  for(const exprt &e : expressions)
    EXPECT_EQ(expr2promela(e, ns), expr2c(e, ns)) << e.pretty();

  const typet types[] = {sbv(32),
                         ubv(8),
                         pointer_typet(sbv(32)),
                         array(sbv(16), 3),
                         make_struct({{"f", sbv(32)}, {"g", ubv(8)}}),
                         typet("bool")};
  for(const typet &t : types)
    EXPECT_EQ(type2promela(t, ns), type2c(t, ns)) << t.pretty();
}

TEST_F(promela, short_names_unless_shared)
{
  const exprt fx = sym("c::f::x", sbv(32)), gx = sym("c::g::x", sbv(32));
  const exprt y = sym("c::y", sbv(32));
  // Both symbols would shorten to x, so both keep their full names. With y in place of the second
  // there is no clash, and x is short again.
  EXPECT_EQ(expr2promela(op("+", sbv(32), {fx, gx}), ns), "c::f::x + c::g::x");
  EXPECT_EQ(expr2promela(op("+", sbv(32), {fx, y}), ns), "x + y");
}

// a form of its own for symbols, at every depth
class symbol_printert: public expr2promelat
{
public:
  using expr2promelat::expr2promelat;
  std::string convert(const exprt &src, unsigned &precedence) override
  {
    // Everything but a symbol goes back to the inherited printer, which calls this override again
    // for the operands.
    if(src.id() != "symbol")
      return expr2promelat::convert(src, precedence);
    precedence = 16;
    return "S";
  }
  using expr2promelat::convert;
};

TEST_F(promela, overrides_reach_nested_operands)
{
  const exprt x = sym("c::f::x", sbv(32)), y = sym("c::y", sbv(32));
  symbol_printert printer(ns);
  // This call passes one argument. The override hides that overload, and the using-declaration at
  // the end of the class makes it visible again.
  EXPECT_EQ(printer.convert(op("+", sbv(32), {x, op("*", sbv(32), {y, num(2, sbv(32))})})),
            "S + S * 2");
}

TEST(promela_parse_tree, swap_and_clear)
{
  promela_parse_treet filled, empty;
  filled.items.push_back(irept("a"));
  filled.items.push_back(irept("b"));
  // After the swap the two items are in the tree that was empty. The two clears that follow show
  // that clearing an empty tree is allowed.
  empty.swap(filled);
  EXPECT_TRUE(filled.items.empty());
  ASSERT_EQ(empty.items.size(), 2u);
  EXPECT_EQ(empty.items.front().id(), "a");
  empty.clear();
  EXPECT_TRUE(empty.items.empty());
  empty.clear();
  EXPECT_TRUE(empty.items.empty());
}

} // namespace
