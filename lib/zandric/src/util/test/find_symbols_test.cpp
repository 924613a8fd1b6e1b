/*
 * Pins down how symbols are collected from expression trees: as names, as whole expressions, as a
 * membership query and as the macros an expression depends on. The helpers build small trees by
 * hand, and sample() is the shared input for most of the searches without macros. The macro tests
 * use a fixture that fills a context with definitions, some of which refer to each other, and look
 * names up through a namespace over that context. The callee adds its results to a set owned by
 * the test.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/find_symbols.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{

exprt next_symbol(const char *identifier)
{
  exprt e("next_symbol", bool_typet());
  e.set("identifier", identifier);
  return e;
}

exprt binary(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, bool_typet());
  e.copy_to_operands(a, b);
  return e;
}

// x + next(y), with z only in the type (an array size)
exprt sample()
{
  exprt e = binary("+", symbol_exprt("x", bool_typet()), next_symbol("y"));
  e.type() = array_typet(bool_typet(), symbol_exprt("z"));
  return e;
}

} // namespace

TEST(find_symbols, identifiers_by_kind)
{
  struct caset
  {
    bool current, next;
    find_symbols_sett expected;
  };

  const caset cases[] = {
    {true, true, {"x", "y"}},
    {true, false, {"x"}},
    {false, true, {"y"}},
    {false, false, {}},
  };

  for(const caset &c : cases)
  {
    find_symbols_sett found;
    find_symbols(sample(), found, c.current, c.next);
    EXPECT_EQ(found, c.expected) << c.current << c.next;
  }

  // The set starts with w, which must survive because the search adds to the set without clearing
  // it. With both flags left out, x and y are both collected.
  find_symbols_sett found{"w"};
  find_symbols(sample(), found);
  EXPECT_EQ(found, (find_symbols_sett{"w", "x", "y"}));
}

TEST(find_symbols, whole_expressions)
{
  std::set<exprt> found;
  // The name x occurs with two types. Whole expressions are compared here, so the bool x and the
  // signedbv x are two separate elements.
  exprt e = binary("+", sample(), symbol_exprt("x", signedbv_typet(8)));
  // a symbol with operands is taken whole
  exprt with_operand = symbol_exprt("s", bool_typet());
  with_operand.copy_to_operands(symbol_exprt("inner"));
  e.copy_to_operands(with_operand);
  find_symbols(e, found);

  EXPECT_EQ(found,
            (std::set<exprt>{symbol_exprt("x", bool_typet()), next_symbol("y"),
                             symbol_exprt("x", signedbv_typet(8)), with_operand}));
}

TEST(find_symbols, has_symbol)
{
  EXPECT_TRUE(has_symbol(sample(), {"y"}));
  EXPECT_FALSE(has_symbol(sample(), {"y"}, true, false));
  EXPECT_FALSE(has_symbol(sample(), {"z"}));

  // found below the first operand
  exprt e = binary("and", binary("=", symbol_exprt("x"), symbol_exprt("q")), symbol_exprt("x"));
  // q is the second operand of the inner "=", so the search must go down a level and also look
  // past the first child there.
  EXPECT_TRUE(has_symbol(e, {"q"}));
}

namespace
{

class find_macros_test: public ::testing::Test
{
protected:
  contextt context;
  // Must stay below context: members are initialised in order of declaration, and ns is built from
  // context.
  namespacet ns{context};

  void add(const char *name, const exprt &value, bool is_macro)
  {
    symbolt s;
    s.name = name;
    s.value = value;
    s.is_macro = is_macro;
    context.add(s);
  }

  void SetUp() override
  {
    // A and B refer to each other, so expansion has to remember what it has visited in order to
    // end. C is reached only through a next_symbol, D names a symbol that is not added, and v is
    // present but is no macro.
    add("A", binary("+", symbol_exprt("B"), symbol_exprt("v")), true);
    add("B", binary("*", symbol_exprt("A"), next_symbol("C")), true);
    add("C", exprt("constant"), true);
    add("D", symbol_exprt("unknown"), true);
    add("v", exprt(), false);
  }
};

} // namespace

TEST_F(find_macros_test, transitive_and_cycle_safe)
{
  find_symbols_sett found;
  find_macros(binary("=", symbol_exprt("A"), symbol_exprt("v")), ns, found);
  // v is found in the namespace but left out, because its is_macro is false.
  EXPECT_EQ(found, (find_symbols_sett{"A", "B", "C"}));

  // a macro already known is not expanded again
  find_symbols_sett known{"A"};
  find_macros(symbol_exprt("A"), ns, known);
  EXPECT_EQ(known, (find_symbols_sett{"A"}));
}

TEST_F(find_macros_test, unknown_symbols_throw)
{
  find_symbols_sett found;
  try
  {
    find_macros(symbol_exprt("D"), ns, found);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier unknown not found");
  }
  // D was recorded before its value was expanded, so it stays in the set after the throw.
  EXPECT_EQ(found, (find_symbols_sett{"D"}));
}

TEST_F(find_macros_test, long_chains_do_not_use_the_call_stack)
{
  // m0 uses m1 uses ... m99999, each through a deep expression
  const unsigned n = 100000;
  for(unsigned i = 0; i < n; i++)
  {
    std::string name = "m" + std::to_string(i);
    exprt value = i + 1 < n ? symbol_exprt("m" + std::to_string(i + 1)) : exprt("constant");
    exprt wrapped("unary-", bool_typet());
    wrapped.move_to_operands(value);
    add(name.c_str(), wrapped, true);
  }
  find_symbols_sett found;
  find_macros(symbol_exprt("m0"), ns, found);
  EXPECT_EQ(found.size(), n);
}
