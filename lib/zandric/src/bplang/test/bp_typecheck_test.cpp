/*
 * Checks what type checking makes of a parsed program: the symbols entered in the context, the
 * rewritten function bodies and the error messages. Each checkt parses and checks its program in
 * the constructor, so options that influence the check must be set before one is made. Tests then
 * look up symbols by their full names, or take statements from a checked body by position.
 * Positions count the statements after rewriting, which can split, merge or wrap those of the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <bplang/bp_typecheck.h>
#include <bplang/expr2bp.h>
#include <util/config.h>

#include "bp_test_util.h"

namespace
{

// A program parsed and checked on construction. A parse error fails the test at once, while the
// result of type checking is kept in failed, since some tests expect it to be true.
struct checkt: public bp_runt
{
  bool failed = false;

  explicit checkt(const std::string &text)
  {
    EXPECT_FALSE(parse(text)) << text << errors();
    failed = typecheck();
  }

  // The last message is enough for tests that expect a single error.
  std::string error() const { return last(); }

  // statement i of a function's checked body
  const exprt &statement(const std::string &function, std::size_t i) const
  {
    // Throws when the checked body has no statement i, for instance because an enforce has taken
    // it in.
    return body(function).operands().at(i);
  }
};

// sets the option "reachability-label" while it lives
struct reachability_labelt
{
  // The old value is copied before the body overwrites the option, and the destructor puts it back
  // even when a failed ASSERT leaves the test early.
  explicit reachability_labelt(const char *label):
      saved(config.extra_options.get_option("reachability-label"))
  {
    config.extra_options.set_option("reachability-label", label);
  }
  ~reachability_labelt() { config.extra_options.set_option("reachability-label", saved.c_str()); }
  std::string saved;
};

TEST(bp_typecheck, symbols)
{
  checkt run("decl a, b;\n"
             "bool f(x, y) begin return x end\n"
             "bool<1> g() begin return T end\n"
             "bool<2> h() begin return a, b end\n"
             "void k() begin skip end\n"
             "decl a;\n");
  ASSERT_FALSE(run.failed) << run.error();

  for(const char *name : {"a", "b"})
  {
    const symbolt &v = run.symbol(std::string("bp::var::") + name);
    EXPECT_EQ(v.type.id(), "bool");
    EXPECT_EQ(v.pretty_name, name);
    EXPECT_EQ(v.mode, "bp");
    EXPECT_TRUE(v.is_statevar && v.static_lifetime && v.lvalue);
  }
  // the first declaration of a stays
  EXPECT_EQ(run.symbol("bp::var::a").location.get_line().as_string(), "1");

  const symbolt &f = run.symbol("bp::fkt::f");
  EXPECT_EQ(f.type.id(), "code");
  const irept::subt &arguments = f.type.find("arguments").get_sub();
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[1].id(), "argument");
  // The argument in the function's type names its symbol in #identifier, which links the type to
  // the entry in the context.
  EXPECT_EQ(arguments[1].get("#identifier"), "bp::argument::f::y");
  EXPECT_EQ(arguments[1].get("#base_name"), "y");
  EXPECT_EQ(run.symbol("bp::argument::f::x").type.id(), "bool");
  EXPECT_EQ(run.symbol("bp::argument::f::y").base_name, "y");
  // the checked body is the value, typed with the function's type
  EXPECT_EQ(f.value.type(), f.type);

  // bool<1> is reduced to plain bool, while bool<2> stays a vector.
  EXPECT_EQ(run.symbol("bp::fkt::g").type.find("return_type").id(), "bool");
  EXPECT_EQ(run.symbol("bp::fkt::h").type.find("return_type").get("width"), "2");
  EXPECT_EQ(run.symbol("bp::fkt::k").type.find("return_type").id(), "empty");
}

TEST(bp_typecheck, names)
{
  // The globals are declared last, so they must be known before the function bodies are checked.
  checkt run("void f(x) begin decl x; x := T; y := x end\n"
             "void g(x) begin y := x; y := _ end\n"
             "void h() begin y := x; y := 'x; y := * end\n"
             "decl x, y;\n");
  ASSERT_FALSE(run.failed) << run.error();

  // a local hides the argument, which hides the global
  EXPECT_EQ(run.statement("f", 2).op1().get("identifier"), "bp::local_var::f::x");
  // The readable name keeps the function, as x alone would also fit the global and the argument.
  EXPECT_EQ(run.symbol("bp::local_var::f::x").pretty_name, "f::x");
  EXPECT_TRUE(run.statement("f", 1).op1().is_true());
  EXPECT_EQ(run.statement("g", 0).op1().get("identifier"), "bp::argument::g::x");
  EXPECT_EQ(run.statement("g", 1).op1().id(), "bp_unused");
  EXPECT_EQ(run.statement("h", 0).op1().get("identifier"), "bp::var::x");
  // 'x keeps the identifier of the variable; the node's id alone tells the next value from the
  // current one.
  EXPECT_EQ(run.statement("h", 1).op1().id(), "next_symbol");
  EXPECT_EQ(run.statement("h", 1).op1().get("identifier"), "bp::var::x");
  EXPECT_EQ(run.statement("h", 2).op1().id(), "nondet_bool");
  EXPECT_EQ(run.statement("h", 2).op1().type().id(), "bool");
}

TEST(bp_typecheck, schoose)
{
  struct caset
  {
    const char *arguments;
    const char *result;
  };

  // The general result is * & !b | a: true when a holds, false when b holds without a, and open
  // otherwise. Constants are simplified away: for a, F the term !b is 1, leaving * | a. For a, !a
  // the term is * & a | a, which is just a.
  const std::vector<caset> cases = {
    {"T, b", "1"},     {"a, T", "a"},  {"F, F", "*"},
    {"a, F", "* | a"}, {"a, !a", "a"}, {"a, b", "* & !b | a"},
  };

  for(const caset &c : cases)
  {
    checkt run(std::string("decl a, b, x; void main() begin x := schoose [") + c.arguments +
               "] end");
    ASSERT_FALSE(run.failed) << c.arguments << ": " << run.error();
    EXPECT_EQ(expr2bp(run.statement("main", 0).op1()), c.result) << c.arguments;
  }
}

TEST(bp_typecheck, errors)
{
  struct caset
  {
    const char *text;
    const char *message;
  };

  // The globals x, y and z are put in front of each text, so q is the one undeclared variable. The
  // last two cases show both sides' types in the message: _ has none that can be printed, hence
  // unknown-type.
  const std::vector<caset> cases = {
    {"bool<2> f() begin return x end", "wrong number of return values"},
    {"void f() begin return x end", "wrong number of return values"},
    {"void f() begin x := y, z end",
     "lhs and rhs of assignment must have same number of arguments"},
    {"void f() begin y := assert(x) end", "assert must not have LHS"},
    {"void f() begin assume(x, y) end", "assume takes one argument"},
    {"void f() begin g() end", "function bp::fkt::g not found"},
    {"void f() begin x := q end", "variable `q' not found"},
    {"void f() begin x := 2 end", "Invalid constant: 2"},
    {"void f() begin x := 'T end", "tick operator expects a symbol as operand"},
    {"void f() begin x := ''x end", "tick operator expects a symbol as operand"},
    {"void f() begin x := schoose [x] end", "schoose takes two arguments"},
    {"bool<2> g() begin return x, y end void f() begin x := g() end",
     "type mismatch in assignment:\nLHS: bool\nRHS: bool<2>"},
    {"void g() begin skip end void f() begin _ := g() end",
     "type mismatch in assignment:\nLHS: unknown-type\nRHS: void"},
  };

  for(const caset &c : cases)
  {
    checkt run(std::string("decl x, y, z;\n") + c.text);
    EXPECT_TRUE(run.failed) << c.text;
    // One mistake must give exactly one message, with no further errors following from it.
    ASSERT_EQ(run.handler.messages.size(), 1u) << c.text;
    EXPECT_EQ(run.handler.messages[0].level, 1u);
    EXPECT_EQ(run.error(), c.message) << c.text;
  }

  // messages carry the location of the construct
  checkt run("decl x;\nvoid f()\nbegin\n  x := q;\n  skip\nend\n");
  // x := q stands on the fourth line of the text, behind decl, the function header and begin.
  EXPECT_EQ(run.handler.messages.back().location.get_line().as_string(), "4");
  EXPECT_EQ(run.handler.messages.back().location.get_function().as_string(), "f");
}

TEST(bp_typecheck, statement_rewrites)
{
  checkt run("decl x, y, z;\n"
             "bool<2> f() begin decl a, b, c; a := b; return x, y end\n"
             "void g() begin enforce x; y := z; skip end\n"
             "void h() begin skip; enforce x end\n"
             "void k() begin ASYNC_1: skip; x, y := y, x; assert(x) end\n");
  ASSERT_FALSE(run.failed) << run.error();

  std::vector<std::string> f;
  for(const exprt &s : run.body("f").operands())
    f.push_back(expr2bp(s));
  // decl a, b, c becomes three statements in reverse order. Locals print with the function's name
  // because only the bp::local_var:: part is removed.
  EXPECT_EQ(f,
            (std::vector<std::string>{"decl f::c;", "decl f::b;", "decl f::a;", "f::a:=f::b;",
                                      "return x, y;"}));
  // The three declarations and the assignment take positions 0 to 3. The two returned values are
  // packed into one operand.
  const exprt &returned = run.statement("f", 4).op0();
  EXPECT_EQ(returned.id(), "bool-vector");
  EXPECT_EQ(returned.type().get("width"), "2");
  EXPECT_EQ(run.context.symbols.count("bp::local_var::f::c"), 1u);

  // The enforce takes in all statements behind it, so g is left with one statement, whose second
  // operand holds the assignment and the skip.
  ASSERT_EQ(run.body("g").operands().size(), 1u);
  const exprt &enforce = run.statement("g", 0);
  EXPECT_EQ(enforce.get("statement"), "bp_enforce");
  ASSERT_EQ(enforce.op1().operands().size(), 2u);
  EXPECT_EQ(expr2bp(enforce.op1().op0()), "y:=z;");
  EXPECT_EQ(enforce.op1().op1().get("statement"), "skip");

  // With nothing behind the enforce, the block is there but empty; the skip before it stays
  // outside.
  EXPECT_EQ(run.statement("h", 1).op1().get("statement"), "block");
  EXPECT_TRUE(run.statement("h", 1).op1().operands().empty());

  const exprt &label = run.statement("k", 0);
  // The label ASYNC_1 makes its statement the body of a new thread.
  EXPECT_EQ(label.op0().get("statement"), "start_thread");
  EXPECT_EQ(label.op0().op0().get("statement"), "skip");
  const exprt &swap = run.statement("k", 1);
  // Both sides become vectors of width 2, so the swap stays one assignment and is not split into
  // two that would follow each other.
  EXPECT_EQ(swap.op0().id(), "bool-vector");
  EXPECT_EQ(swap.op1().type().get("width"), "2");
  const exprt &assertion = run.statement("k", 2);
  // assert(x) is written like a call but becomes a statement of its own, with the condition as its
  // single operand.
  EXPECT_EQ(assertion.get("statement"), "assert");
  ASSERT_EQ(assertion.operands().size(), 1u);
  EXPECT_EQ(assertion.op0().get("identifier"), "bp::var::x");
}

TEST(bp_typecheck, reachability_label)
{
  const char *program = "void main() begin ERR: skip; OK: skip end";
  {
    // Set before the program is built, because the checkt constructor already does the checking.
    reachability_labelt option("ERR");
    checkt run(program);
    ASSERT_FALSE(run.failed) << run.error();
    const exprt &block = run.statement("main", 0).op0();
    EXPECT_EQ(block.get("statement"), "block");
    // The labelled skip is wrapped in a block behind an assertion of false, so reaching ERR
    // violates that assertion.
    ASSERT_EQ(block.operands().size(), 2u);
    EXPECT_EQ(block.op0().get("statement"), "assert");
    EXPECT_TRUE(block.op0().op0().is_false());
    EXPECT_EQ(block.op1().get("statement"), "skip");
    // A label other than the one in the option keeps its statement unchanged.
    EXPECT_EQ(run.statement("main", 1).op0().get("statement"), "skip");
  }

  // The option went back to its former value at the closing brace, so ERR gets no assertion here.
  checkt unset(program);
  EXPECT_EQ(unset.statement("main", 0).op0().get("statement"), "skip");
}

TEST(bp_typecheck, a_second_definition_is_dropped)
{
  checkt run("decl x;\n"
             "void f(a) begin x := a end\n"
             "void f(b) begin x := b end\n");
  EXPECT_FALSE(run.failed) << run.error();
  // The second f is dropped without any message, and neither its body nor its argument b may leave
  // a trace.
  EXPECT_TRUE(run.handler.messages.empty());
  EXPECT_EQ(run.statement("f", 0).op1().get("identifier"), "bp::argument::f::a");
  EXPECT_EQ(run.context.symbols.count("bp::argument::f::b"), 0u);
}

TEST(bp_typecheck, declarations_and_enforce_under_labels_and_threads)
{
  checkt run("decl x, y, z;\n"
             "void main() begin L: enforce x; y := z; start_thread decl a, b; M: decl c end\n");
  ASSERT_FALSE(run.failed) << run.error();

  const exprt &enforce = run.statement("main", 0).op0();
  EXPECT_EQ(enforce.get("statement"), "bp_enforce");
  EXPECT_EQ(enforce.op1().get("statement"), "block");
  // Under a label the enforce does not take in what follows: y := z stays a statement of main, at
  // position 1.
  EXPECT_EQ(run.statement("main", 1).get("statement"), "assign");

  const exprt &thread = run.statement("main", 2).op0();
  // The declaration splits into two statements where the thread holds one, so they are wrapped in
  // a block, again in reverse order.
  EXPECT_EQ(thread.get("statement"), "block");
  EXPECT_EQ(expr2bp(thread.op0()), "decl main::b;");
  EXPECT_EQ(run.context.symbols.count("bp::local_var::main::a"), 1u);
  // A declaration of one variable stays a single statement and needs no block.
  EXPECT_EQ(run.statement("main", 3).op0().get("statement"), "decl");
}

TEST(bp_typecheck, deep_nesting)
{
  // expressions as deep as the parser allows are checked
  checkt negations("decl x, y; void main() begin x := " + std::string(150000, '!') + "y end");
  EXPECT_FALSE(negations.failed) << negations.error();

  // statements nested past the bound are reported
  std::string ifs;
  // The ifs alone reach max_nesting, and the skip inside them sits one level deeper still.
  for(unsigned i = 0; i < bp_typecheckt::max_nesting; i++)
    ifs += "if x then ";
  ifs += "skip";
  for(unsigned i = 0; i < bp_typecheckt::max_nesting; i++)
    ifs += " fi";
  checkt statements("decl x; void main() begin " + ifs + " end");
  EXPECT_TRUE(statements.failed);
  // Only the start of the message is compared, so the text behind it may vary.
  EXPECT_EQ(statements.error().rfind("statements nested too deeply", 0), 0u) << statements.error();
}

} // namespace
