/*
 * Checks the scanner's token codes, the trees the parser builds and the messages it gives on bad
 * input. Most tests go through bp_runt, which parses a text into the language object's parse tree;
 * the token and stack tests drive the global bp_parser directly. That object keeps pointers to the
 * input stream and the message handler between calls, so those tests set them up before scanning
 * and reset them before the local objects die. The trees are those before type checking, so names
 * are still bare and several constructs have a different form from the checked one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <bplang/bp_parser.h>

#include "bp_test_util.h"
#include "parser.hpp"

namespace
{

// the token codes of a text, through the global parser
std::vector<int> codes(const std::string &text)
{
  std::istringstream in(text);
  // State left by an earlier run is cleared before the new stream is attached and the scanner
  // restarted.
  bp_parser.clear();
  bp_parser.in = &in;
  bp_scanner_init();

  std::vector<int> result;
  // The scanner returns 0 at the end of the input, which ends the loop and is not stored.
  while(int t = yybplex())
    result.push_back(t);

  bp_parser.clear();
  // The stream is local to this function, so the global parser must not keep its address.
  bp_parser.in = nullptr;
  return result;
}

// the statements of main's body in "void main() begin <text> end"
const exprt &body_statement(bp_runt &run, const std::string &text, std::size_t i = 0)
{
  EXPECT_FALSE(run.parse("void main() begin " + text + " end")) << text << run.errors();
  // The reference points into run's parse tree, so it is good only while run lives and parses
  // nothing else. at throws when the body has fewer than i + 1 statements.
  return static_cast<const exprt &>(run.declaration(0).find("body")).operands().at(i);
}

TEST(bp_scanner, tokens)
{
  const int id = TOK_IDENTIFIER, number = TOK_NUMBER;
  struct caset
  {
    const char *text;
    std::vector<int> tokens;
  };

  const std::vector<caset> cases = {
    {"beginning begin do", {id, 258, 271}},
    {"x-1", {id}},
    {"x - 1", {id, '-', number}},
    {"a&&b a&b", {id, 293, id, id, 293, id}},
    {"a||b a|b", {id, 292, id, id, 292, id}},
    {"x:=y", {id, 285, id}},
    {"x: =y", {id, ':', 288, id}},
    {"/* a ** b **/ x", {id}},
    {"/* /* */ x", {id}},
    {"// c\r\nx\r\n", {id}},
    {"'x != y => z ^ w", {294, id, 287, id, 289, id, 291, id}},
    {"# - ; ~ !", {'#', '-', ';', '~', '!'}},
  };

  for(const caset &c : cases)
    EXPECT_EQ(codes(c.text), c.tokens) << c.text;

  // a NUL character ends the input
  EXPECT_EQ(codes(std::string("a\0b", 3)), std::vector<int>{id});
}

TEST(bp_parser, declarations)
{
  bp_runt run;
  ASSERT_FALSE(run.parse("decl x;\nvoid main() begin skip end\n"));
  // Declarations are kept in the order of the text, variables and functions in one list.
  ASSERT_EQ(run.language.parse_tree.declarations.size(), 2u);

  const exprt &variable = run.declaration(0);
  EXPECT_EQ(variable.id(), "variable");
  ASSERT_EQ(variable.operands().size(), 1u);
  EXPECT_EQ(variable.op0().get("identifier"), "x");

  const exprt &function = run.declaration(1);
  EXPECT_EQ(function.id(), "function");
  EXPECT_EQ(function.get("identifier"), "main");
  EXPECT_EQ(function.find("return_type").id(), "empty");
  EXPECT_TRUE(function.find("arguments").get_sub().empty());
  const exprt &body = static_cast<const exprt &>(function.find("body"));
  EXPECT_EQ(body.get("statement"), "block");
  ASSERT_EQ(body.operands().size(), 1u);
  EXPECT_EQ(body.op0().get("statement"), "skip");

  // Each declaration is printed behind its kind and followed by an empty line.
  EXPECT_EQ(run.show_parse(),
            "VARIABLE: " + variable.to_string() + "\n\n" + "FUNCTION: " + function.to_string() +
              "\n\n");

  // a function's arguments and body carry its name, the function node not
  ASSERT_FALSE(run.parse("dfs bool<3> f(a, b) begin skip; end"));
  // The second parse replaced the earlier declarations, so index 0 is now f. The dfs in front of
  // it leaves the return type as it is.
  const exprt &f = run.declaration(0);
  EXPECT_EQ(f.find("return_type").id(), "bool-vector");
  EXPECT_EQ(f.find("return_type").get("width"), "3");
  ASSERT_EQ(f.find("arguments").get_sub().size(), 2u);
  EXPECT_EQ(f.find("arguments").get_sub()[1].find("#location").get("function"), "f");
  EXPECT_EQ(static_cast<const exprt &>(f.find("body")).op0().location().get_function(), "f");
  EXPECT_TRUE(f.location().get_function().empty());
}

TEST(bp_parser, statements_and_expressions)
{
  {
    bp_runt run;
    const exprt &s = body_statement(run, "x := a & (b & c)");
    EXPECT_EQ(s.get("statement"), "assign");
    // The sides of an assignment are lists even when they hold one element, hence the extra op0.
    const exprt &rhs = s.op1().op0();
    EXPECT_EQ(rhs.id(), "and");
    // The nested conjunctions are merged into one node with three operands. Those from the
    // parentheses come first, so the order is b, c, a and not that of the text.
    ASSERT_EQ(rhs.operands().size(), 3u);
    EXPECT_EQ(rhs.op0().get("identifier"), "b");
    EXPECT_EQ(rhs.op1().get("identifier"), "c");
    EXPECT_EQ(rhs.op2().get("identifier"), "a");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "x := (a | b) & c; y := a = b => c");
    EXPECT_EQ(s.op1().op0().op0().id(), "or");
    // The second statement is taken from the tree already parsed, as body_statement would parse
    // again. In it => binds tighter than =, giving a = (b => c).
    const exprt &t = static_cast<const exprt &>(run.declaration(0).find("body")).op1();
    EXPECT_EQ(t.op1().op0().id(), "=");
    EXPECT_EQ(t.op1().op0().op1().id(), "=>");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "goto L1, L2");
    // Two or more labels make a different statement from one: the names become the ids of a
    // destinations list, while a single label is stored in the destination attribute.
    EXPECT_EQ(s.get("statement"), "non-deterministic-goto");
    ASSERT_EQ(s.find("destinations").get_sub().size(), 2u);
    EXPECT_EQ(s.find("destinations").get_sub()[1].id(), "L2");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "goto L1");
    EXPECT_EQ(s.get("statement"), "goto");
    EXPECT_EQ(s.get("destination"), "L1");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "x := y constrain 'x != y");
    EXPECT_EQ(s.get("statement"), "bp_constrain");
    EXPECT_EQ(s.op0().get("statement"), "assign");
    EXPECT_EQ(s.op1().id(), "notequal");
    // The tick is still an operator around its operand here; type checking turns it into a
    // next_symbol.
    EXPECT_EQ(s.op1().op0().id(), "tick");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "x, y := f(a, *)");
    EXPECT_EQ(s.get("statement"), "function_call");
    // The operands are the list of left sides, the function and the arguments, in that order.
    EXPECT_EQ(s.op0().operands().size(), 2u);
    EXPECT_EQ(s.op1().get("identifier"), "f");
    EXPECT_EQ(s.op2().id(), "arguments");
    EXPECT_EQ(s.op2().op1().id(), "nondet_bool");
  }
  {
    bp_runt run;
    const exprt &s = body_statement(run, "L: if x then skip else enforce y fi");
    EXPECT_EQ(s.get("statement"), "label");
    EXPECT_EQ(s.get("label"), "L");
    const exprt &ifthenelse = s.op0();
    // Condition, then branch and else branch. The branches are blocks, so op0 leads to the first
    // statement inside.
    ASSERT_EQ(ifthenelse.operands().size(), 3u);
    EXPECT_EQ(ifthenelse.op2().op0().get("statement"), "bp_enforce");
    // The enforce has its second operand from the start; type checking puts the statements it
    // covers there.
    EXPECT_EQ(ifthenelse.op2().op0().operands().size(), 2u);
  }
}

TEST(bp_parser, syntax_errors)
{
  // An empty program, a statement outside a function and an assignment without a right side must
  // each give exactly one message. rfind from position 0 tests for the prefix alone.
  for(const char *text : {"", "while x do skip od", "void main() begin x := end"})
  {
    bp_runt run;
    EXPECT_TRUE(run.parse(text)) << text;
    ASSERT_EQ(run.handler.messages.size(), 1u) << text;
    EXPECT_EQ(run.handler.messages[0].text.rfind("syntax error", 0), 0u) << text;
  }

  bp_runt run;
  EXPECT_TRUE(run.parse("decl x;\ndecl y\nvoid\n"));
  EXPECT_EQ(run.handler.messages[0].text, "syntax error before `void'");
  EXPECT_EQ(run.handler.messages[0].location.get_line().as_string(), "3");
  // what was complete before the error stays
  EXPECT_EQ(run.language.parse_tree.declarations.size(), 1u);
}

TEST(bp_parser, a_failed_parse_leaves_nothing_for_the_next)
{
  bp_runt run;
  // The error comes inside f with more text still unread, so both the function's name and the rest
  // of the input could leak into the next parse.
  EXPECT_TRUE(run.parse("void f() begin x := ; y := z; w := v\nend"));
  ASSERT_FALSE(run.parse("decl a;\nvoid g() begin skip end\ndecl b;\n"));
  ASSERT_EQ(run.language.parse_tree.declarations.size(), 3u);
  EXPECT_EQ(run.declaration(0).op0().get("identifier"), "a");
  // a stands before g and b behind it, so neither location may name a function, be it the f of the
  // failed parse or the g just finished.
  EXPECT_TRUE(run.declaration(0).op0().location().get_function().empty());
  EXPECT_TRUE(run.declaration(2).op0().location().get_function().empty());
}

TEST(bp_parser, state_stack_limit)
{
  bp_runt deep;
  // Each ! waits on the parser's stack until y is read, so this needs about 150000 levels, which
  // must be within the limit.
  EXPECT_FALSE(deep.parse("void main() begin x := " + std::string(150000, '!') + "y end"));

  std::istringstream in("void main() begin x := " + std::string(250000, '(') + "y");
  recording_handlert handler;
  bp_parser.clear();
  bp_parser.in = &in;
  bp_parser.set_message_handler(&handler);
  bp_scanner_init();
  // The generated parser returns 2 when its stack cannot grow, as opposed to 1 for a syntax error.
  // It is called directly because parse reports no more than true or false.
  EXPECT_EQ(yybpparse(), 2);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "nested deeper than the parser's limit of levels before `('");
  // The handler and the stream are local, so the global parser is detached from both before the
  // test ends.
  bp_parser.clear();
  bp_parser.in = nullptr;
  bp_parser.set_message_handler(nullptr);
}

} // namespace
