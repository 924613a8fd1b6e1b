/*
 * Checks the printing of expressions and types as SMV text against exact strings. The helpers
 * build trees by hand, so no parser or symbol table takes part, and print turns a tree into text
 * while checking that the conversion reported success, which is a false return. Tables pin down
 * operator precedence, grouping and the spelling of each form; further tests cover very deep
 * chains, trees that have no SMV syntax, and types that cannot be printed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <smvlang/expr2smv.h>
#include <testing/expressions.h>
#include <util/std_expr.h>

namespace
{

exprt sym(const char *identifier)
{
  return symbol_exprt(identifier, typet("bool"));
}

// Gives every node the type bool, even sums and quotients, because the expected texts depend on
// the operators and their nesting. Operands are appended in order as copies, so one leaf can serve
// in many trees.
exprt make(const char *id, const std::vector<exprt> &operands)
{
  exprt e(id, typet("bool"));
  for(const exprt &op : operands)
    e.copy_to_operands(op);
  return e;
}

// EXPECT is used because an ASSERT macro returns without a value and would not compile in a
// function that returns a string. After a failed conversion the text is still returned and
// compared.
std::string print(const exprt &expr)
{
  std::string text;
  EXPECT_FALSE(expr2smv(expr, text));
  return text;
}

struct print_caset
{
  const char *name;
  exprt expr;
  const char *expected;
};

TEST(expr2smv, table)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d");

  // Changing only the id keeps the identifier smv::x, so the printer has to both drop the prefix
  // and wrap the name, giving next(x).
  exprt next = sym("smv::x");
  next.id("next_symbol");

  exprt number("constant", typet("range"));
  number.set("value", "5");

  // Parentheses must appear exactly where dropping them would change the grouping that matters.
  // With a=5, b=3, c=1, a - (b - c) is 3 but a - b - c is 1, so they stay; a + (b - c) and a + b -
  // c are both 7, so they go. Implication and equality keep them on either side.
  const std::vector<print_caset> cases = {
    {"right-nested sum", make("+", {a, make("+", {b, c})}), "a + b + c"},
    {"difference in a sum", make("+", {a, make("-", {b, c})}), "a + b - c"},
    {"left-nested difference", make("-", {make("-", {a, b}), c}), "a - b - c"},
    {"right-nested difference", make("-", {a, make("-", {b, c})}), "a - (b - c)"},
    {"sum in a difference", make("-", {a, make("+", {b, c})}), "a - (b + c)"},
    {"product in a quotient", make("/", {a, make("*", {b, c})}), "a / (b * c)"},
    // a chain's operands are parenthesised by their place in the whole chain
    {"quotient in a right-nested product", make("*", {a, make("*", {make("/", {b, c}), d})}),
     "a * (b / c) * d"},
    {"sum in a left-nested or", make("or", {make("or", {make("+", {a, b}), c}), d}),
     "a + b | c | d"},
    {"or in and", make("and", {make("or", {a, b}), c}), "(a | b) & c"},
    {"and in or", make("or", {make("and", {a, b}), c}), "a & b | c"},
    {"right-nested and", make("and", {a, make("and", {b, c})}), "a & b & c"},
    {"negated conjunction", make("not", {make("and", {a, b})}), "!(a & b)"},
    {"negated symbol", make("not", {a}), "!a"},
    {"negated comparison", make("not", {make("=", {a, b})}), "!a = b"},
    {"left-nested implication", make("=>", {make("=>", {a, b}), c}), "(a -> b) -> c"},
    {"right-nested implication", make("=>", {a, make("=>", {b, c})}), "a -> (b -> c)"},
    {"right-nested equality", make("=", {a, make("=", {b, c})}), "a = (b = c)"},
    {"equivalence", make("<=>", {a, make("<=>", {b, c})}), "a <-> b <-> c"},
    {"inequality", make("notequal", {a, b}), "a ~= b"},
    {"unary minus of a sum", make("unary-", {make("+", {a, b})}), "-(a + b)"},
    {"temporal", make("AG", {make("or", {a, b})}), "AG (a | b)"},
    {"index of a sum", make("index", {make("+", {a, b}), make("+", {c, d})}), "(a + b)[c + d]"},
    {"prefix removed", sym("smv::x"), "x"},
    {"other identifier", sym("c::x"), "c::x"},
    {"next state", next, "next(x)"},
    {"choice", make("smv_nondet_choice", {a, make("or", {b, c})}), "{ a, b | c }"},
    {"empty choice", make("smv_nondet_choice", {}), "{  }"},
    {"case", make("cond", {c, a, d, b}), "case c: a; d: b; esac"},
    {"true", true_exprt(), "1"},
    {"false", false_exprt(), "0"},
    {"number", number, "5"},
  };

  for(const print_caset &t : cases)
    EXPECT_EQ(print(t.expr), t.expected) << t.name;
}

// A chain of an associative operator tens of thousands of levels deep, as
// the disjunction of an image's cubes can be, prints without recursion per
// level; other chains stay parenthesised as before.
TEST(expr2smv, deep_chains)
{
  // Both nestings must give the same flat text, since the operators are associative; the loop runs
  // the left-nested chain first, then the right-nested one.
  const unsigned n = 30000;
  for(bool left : {true, false})
  {
    EXPECT_EQ(print(test_expressions::deep_chain("or", n, left)),
              test_expressions::joined_leaves(n, " | "))
      << left;
    EXPECT_EQ(print(test_expressions::deep_chain("and", n, left)),
              test_expressions::joined_leaves(n, " & "))
      << left;
    EXPECT_EQ(print(test_expressions::deep_chain("+", n, left)),
              test_expressions::joined_leaves(n, " + "))
      << left;
  }
  // The left-nested counterpart of the table's equivalence row: grouping does not change the truth
  // value, so both print flat.
  EXPECT_EQ(print(make("<=>", {make("<=>", {sym("a"), sym("b")}), sym("c")})), "a <-> b <-> c");
}

TEST(expr2smv, forms_without_smv_syntax_print_the_tree)
{
  expr2smvt printer;

  // A sum with one operand has no infix form, so convert succeeds with the tree's own dump as
  // text. The precedence starts at 0 to show that the 15 comes from the call.
  exprt one_operand_sum = make("+", {sym("a")});
  std::string text;
  unsigned precedence = 0;
  EXPECT_FALSE(printer.convert(one_operand_sum, text, precedence));
  EXPECT_EQ(text, one_operand_sum.to_string());
  EXPECT_EQ(precedence, 15u);

  exprt string_constant("constant", typet("string"));
  string_constant.set("value", "x");
  EXPECT_EQ(print(string_constant), string_constant.to_string());
  EXPECT_EQ(print(make("xor", {sym("a"), sym("b")})),
            make("xor", {sym("a"), sym("b")}).to_string());
}

TEST(type2smv, table)
{
  typet range("range");
  range.set("from", "0");
  range.set("to", "7");

  typet enumeration("enum");
  enumeration.add("elements").get_sub().push_back(irept("a"));
  enumeration.add("elements").get_sub().push_back(irept("b"));

  typet submodule("submodule");
  submodule.set("identifier", "m");
  // The instance's arguments are stored as expression operands in the type's tree. The cast goes
  // through irept, the base that typet and exprt share, as neither derives from the other.
  static_cast<exprt &>(static_cast<irept &>(submodule)).copy_to_operands(sym("smv::x"));

  // The printed bounds come from offset and size: the first index is 2 and the last is 2 + 4 - 1 =
  // 5.
  typet array("array");
  array.set("offset", "2");
  array.set("size", "4");
  array.subtype() = typet("bool");

  const std::vector<std::pair<typet, std::string>> cases = {
    {typet("bool"), "boolean"},       {range, "0..7"},
    {enumeration, "{ a, b }"},        {submodule, "m(x)"},
    {array, "array 2..5 of boolean"},
  };

  for(const auto &t : cases)
  {
    std::string text;
    EXPECT_FALSE(type2smv(t.first, text));
    EXPECT_EQ(text, t.second);
  }

  // A type without SMV syntax returns true and must leave the caller's string as it was. The array
  // below checks the same when only the element type is unprintable, so no partial "array" text
  // may leak out.
  std::string text = "kept";
  EXPECT_TRUE(type2smv(typet("signedbv"), text));
  EXPECT_EQ(text, "kept");

  typet array_of_int("array");
  array_of_int.subtype() = typet("signedbv");
  EXPECT_TRUE(type2smv(array_of_int, text));
  EXPECT_EQ(text, "kept");
}

} // namespace
