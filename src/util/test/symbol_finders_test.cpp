// Collecting the symbols and array accesses of expressions.
#include <gtest/gtest.h>

#include <util/std_expr.h>
#include <util/std_types.h>
#include <util/symbol_finders.h>

namespace
{

exprt node(const char *id, const char *identifier, const typet &type = bool_typet())
{
  exprt e(id, type);
  e.set("identifier", identifier);
  return e;
}

exprt op(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, bool_typet());
  e.copy_to_operands(a, b);
  return e;
}

std::set<std::string> names(const find_symbols_sett &s)
{
  std::set<std::string> r;
  for(const irep_idt &id : s)
    r.insert(id.as_string());
  return r;
}

}

TEST(SymbolFinders, CurrentAndNextState)
{
  // (x and b0) or (x' and b0') or x, with a constant beside them
  exprt e = op("or", op("and", node("symbol", "x"), node("predicate_symbol", "b0")),
               op("or", op("and", node("next_symbol", "x"), node("predicate_next_symbol", "b0'")),
                  op("=", node("symbol", "x"), true_exprt())));

  struct caset
  {
    bool current, next;
    std::set<std::string> expected;
  } cases[] = {
    {true, true, {"x", "b0", "b0'"}},
    {true, false, {"x", "b0"}},
    {false, true, {"x", "b0'"}},
    {false, false, {}},
  };
  for(const caset &c : cases)
  {
    find_symbols_sett found;
    find_any_nonconst_symbols(e, found, c.current, c.next);
    EXPECT_EQ(names(found), c.expected) << c.current << c.next;
  }

  // the set form keeps each distinct node once: x, b0, x', b0'
  std::set<exprt> nodes;
  find_any_nonconst_symbols(e, nodes);
  EXPECT_EQ(nodes.size(), 4u);

  // nothing is removed from a filled container
  find_symbols_sett filled{"y"};
  find_any_nonconst_symbols(node("symbol", "z"), filled);
  EXPECT_EQ(names(filled), (std::set<std::string>{"y", "z"}));
}

TEST(SymbolFinders, CollectedNodesAreNotEntered)
{
  // a symbol node that has operands of its own: they are not searched
  exprt s = node("symbol", "outer");
  s.copy_to_operands(node("symbol", "inner"));
  find_symbols_sett found;
  find_any_nonconst_symbols(s, found);
  EXPECT_EQ(names(found), (std::set<std::string>{"outer"}));
}

TEST(SymbolFinders, ArrayAccesses)
{
  typet array("array");
  array.subtype() = signedbv_typet(32);
  exprt a = node("symbol", "a", array);
  exprt b = node("symbol", "b", array);
  exprt i = node("symbol", "i", signedbv_typet(32));

  exprt inner("index", signedbv_typet(32));
  inner.copy_to_operands(b, i);
  exprt outer("index", signedbv_typet(32));
  outer.copy_to_operands(a, inner);

  std::set<exprt> accesses;
  find_array_symbols(op("=", outer, i), accesses);
  ASSERT_EQ(accesses.size(), 1u);
  EXPECT_EQ(*accesses.begin(), outer);

  // the identifiers of symbols of array type, current or next state
  exprt a_next = node("next_symbol", "a", array);
  find_symbols_sett found;
  find_array_symbols(op("=", op("=", a, i), a_next), found, false, true);
  EXPECT_EQ(names(found), (std::set<std::string>{"a"}));
  found.clear();
  find_array_symbols(op("=", a, i), found);
  EXPECT_EQ(names(found), (std::set<std::string>{"a"}));
}
