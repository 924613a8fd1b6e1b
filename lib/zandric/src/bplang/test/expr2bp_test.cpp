/*
 * Checks the Boolean program text that expr2bp and type2bp print for hand-built trees. The helpers
 * sym, make and code build the inputs, and tables of print_caset pair each tree with its exact
 * expected text, so a change in spacing or parentheses fails a case. Expressions and statements go
 * through the same expr2bp call; a separate test feeds it very deep chains, whose expected text
 * comes from test_expressions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <bplang/expr2bp.h>
#include <testing/expressions.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{

exprt sym(const char *identifier)
{
  return symbol_exprt(identifier, typet("bool"));
}

// Every node gets type bool, even sums and differences, so the expected texts below depend on ids
// and operands and not on realistic types.
exprt make(const char *id, const std::vector<exprt> &operands)
{
  exprt e(id, typet("bool"));
  for(const exprt &op : operands)
    e.copy_to_operands(op);
  return e;
}

codet code(const char *statement, const std::vector<exprt> &operands)
{
  codet c(statement);
  for(const exprt &op : operands)
    c.copy_to_operands(op);
  return c;
}

// One row of a table. The statements test stores codet values in expr through their exprt base,
// and name is shown when the row fails.
struct print_caset
{
  const char *name;
  exprt expr;
  std::string expected;
};

TEST(expr2bp, expressions)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d"), x = sym("x"), y = sym("y");

  exprt predicate("predicate_symbol", typet("bool"));
  predicate.set("identifier", "3");
  // Changing only the id keeps the identifier, so the case expects the same stripped name as the
  // global x, with a leading quote.
  exprt next = sym("bp::var::x");
  next.id("next_symbol");
  const exprt not_equal = make("notequal", {a, b});

  // Parentheses are expected where dropping them would change the value: with 5, 3 and 1, a - (b -
  // c) is 3 but a - b - c is 1. An implication is expected as a disjunction with its premise
  // negated. A notequal node is expected to come out as its to_string() dump.
  const std::vector<print_caset> cases = {
    {"or in and", make("and", {make("or", {a, b}), c}), "(a | b) & c"},
    {"comparison in and", make("and", {a, make("<", {x, y})}), "a & x < y"},
    {"implication", make("=>", {make("and", {a, b}), make("and", {c, d})}), "!(a & b) | c & d"},
    {"nested conclusion", make("=>", {a, make("=>", {b, c})}), "!(a) | !(b) | c"},
    {"implication in and", make("and", {a, make("=>", {b, c})}), "a & (!(b) | c)"},
    {"right-nested and", make("and", {a, make("and", {b, c})}), "a & b & c"},
    {"right-nested difference", make("-", {a, make("-", {b, c})}), "a - (b - c)"},
    {"left-nested difference", make("-", {make("-", {a, b}), c}), "a - b - c"},
    {"difference in a sum", make("+", {a, make("-", {b, c})}), "a + b - c"},
    {"product in a quotient", make("/", {a, make("*", {b, c})}), "a / (b * c)"},
    // a chain's operands are parenthesised by their place in the whole
    // chain: + and * bind alike here
    {"product in a right-nested sum", make("+", {a, make("+", {make("*", {b, c}), d})}),
     "a + (b * c) + d"},
    {"product in a left-nested sum", make("+", {make("+", {make("*", {a, b}), c}), d}),
     "a * b + c + d"},
    {"right-nested equality", make("=", {a, make("=", {b, c})}), "a = (b = c)"},
    {"negation", make("not", {make("or", {a, b})}), "!(a | b)"},
    {"index", make("index", {make("and", {a, b}), c}), "(a & b)[c]"},
    {"predicate", predicate, "P3"},
    {"next state", next, "'x"},
    {"global", sym("bp::var::x"), "x"},
    {"local", sym("bp::local_var::y"), "y"},
    {"argument", sym("bp::argument::y"), "argument::y"},
    {"other identifier", sym("c::y"), "c::y"},
    {"unused", exprt("bp_unused"), "_"},
    {"nondet", exprt("nondet_bool", typet("bool")), "*"},
    {"true", true_exprt(), "1"},
    {"false", false_exprt(), "0"},
    {"list", make("bool-vector", {a, make("and", {b, c})}), "a, b & c"},
    {"not equal", not_equal, not_equal.to_string()},
  };

  for(const print_caset &t : cases)
    EXPECT_EQ(expr2bp(t.expr), t.expected) << t.name;
}

// A chain of an associative operator tens of thousands of levels deep, as
// the disjunction of an image's cubes can be, prints without recursion per
// level.
TEST(expr2bp, deep_chains)
{
  const unsigned n = 30000;
  // Both nestings must give the same flat text, since the operators are associative; the streamed
  // flag tells which one failed.
  for(bool left : {true, false})
  {
    EXPECT_EQ(expr2bp(test_expressions::deep_chain("or", n, left)),
              test_expressions::joined_leaves(n, " | "))
      << left;
    EXPECT_EQ(expr2bp(test_expressions::deep_chain("and", n, left)),
              test_expressions::joined_leaves(n, " & "))
      << left;
    EXPECT_EQ(expr2bp(test_expressions::deep_chain("*", n, left)),
              test_expressions::joined_leaves(n, " * "))
      << left;
  }
}

TEST(expr2bp, statements)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d"), x = sym("x"), y = sym("y");

  exprt p0("predicate_symbol", typet("bool"));
  p0.set("identifier", "0");

  code_function_callt call;
  call.function() = sym("f");
  // Copied before the result and arguments are added, so call keeps covering the bare form f();.
  code_function_callt assigned_call = call;
  assigned_call.lhs() = x;
  assigned_call.arguments().push_back(a);
  assigned_call.arguments().push_back(b);

  const codet two_returns = code("return", {x, y});

  // Constraining anything but an assignment is expected to print just the constrain part, with its
  // leading space. A return of two separate operands is expected as its raw dump, while goto and
  // ifthenelse give only their keyword and a space.
  const std::vector<print_caset> cases = {
    {"parallel assignment",
     code("assign", {make("bool-vector", {a, b}), make("bool-vector", {c, d})}), "a, b:=c, d;"},
    {"constrained assignment", code("bp_constrain", {code("assign", {x, y}), p0}),
     "x:=y constrain P0;"},
    {"constrained other", code("bp_constrain", {code("skip", {}), p0}), " constrain P0;"},
    {"call", call, "f();"},
    {"assigned call", assigned_call, "x:=f(a, b);"},
    {"decl", code("decl", {x}), "decl x;"},
    {"return", code("return", {}), "return;"},
    {"return value", code("return", {make("or", {x, y})}), "return x | y;"},
    {"two returns", two_returns, two_returns.to_string()},
    {"goto", code("goto", {}), "goto "},
    {"if", code("ifthenelse", {x, code("block", {})}), "if "},
  };

  for(const print_caset &t : cases)
    EXPECT_EQ(expr2bp(t.expr), t.expected) << t.name;
}

TEST(type2bp, table)
{
  // The width is stored as a string attribute and ends up between the angle brackets; a type
  // without a spelling of its own, such as signedbv, gives unknown-type.
  typet vector("bool-vector");
  vector.set("width", "3");

  EXPECT_EQ(type2bp(vector), "bool<3>");
  EXPECT_EQ(type2bp(typet("empty")), "void");
  EXPECT_EQ(type2bp(typet("bool")), "bool");
  EXPECT_EQ(type2bp(typet("signedbv")), "unknown-type");
}

} // namespace
