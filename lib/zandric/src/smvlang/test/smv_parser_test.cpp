/*
 * Tests the SMV scanner and parser on short texts. Both work through the one global smv_parser, so
 * state can carry over between tests. Scanner tests pull tokens one at a time through scan, while
 * parser tests mostly go through smv_runt and inspect the resulting parse tree or the recorded
 * messages. Code that drives the global parser directly must clear it, set its input and handler
 * and initialise the scanner before reading, and detach both pointers afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <smvlang/smv_parser.h>

#include "parser.hpp"
#include "smv_test_util.h"

namespace
{

// the tokens of a text with their values, through the global parser
struct tokent
{
  int token;
  // The id of the value the scanner pushed for this token; it stays empty when the token pushed
  // none.
  std::string text;
  // Taken from the pushed value's location, or from the parser's current line when there is no
  // value.
  unsigned line;
};

// Reads until the scanner returns 0, its end of input. The handler may be null when a test expects
// no messages.
std::vector<tokent> scan(const std::string &text, recording_handlert *handler = nullptr)
{
  std::istringstream in(text);
  smv_parser.clear();
  smv_parser.in = &in;
  smv_parser.set_message_handler(handler);
  smv_scanner_init();

  std::vector<tokent> result;
  while(true)
  {
    // Emptied before each token, so anything on the stack after yysmvlex belongs to that token and
    // not to an earlier one.
    smv_parser.stack.clear();
    int t = yysmvlex();
    if(t == 0)
      break;
    tokent token{t, "", smv_parser.line_no};
    if(!smv_parser.stack.empty())
    {
      const exprt &value = smv_parser.stack.back();
      token.text = value.id_string();
      // The leading 0 lets a missing line read as 0, where std::stoul would throw on an empty
      // string; a line of 3 becomes "03", which is still 3 in base ten.
      token.line = static_cast<unsigned>(std::stoul("0" + value.location().get_string("line")));
    }
    result.push_back(token);
  }

  // The stream is local and the handler belongs to the caller, so the global parser must not keep
  // pointers to them after the return.
  smv_parser.clear();
  smv_parser.in = nullptr;
  smv_parser.set_message_handler(nullptr);
  return result;
}

std::vector<int> codes(const std::string &text)
{
  std::vector<int> result;
  for(const tokent &t : scan(text))
    result.push_back(t.token);
  return result;
}

TEST(smv_scanner, tokens)
{
  struct caset
  {
    const char *text;
    std::vector<int> tokens;
  };

  // A minus sign or # continues an identifier already begun, so a-b is one token and a->b splits
  // into a- and >, while a leading # or -- opens a comment. Keywords match only as whole words in
  // exact case: INITx and xor are identifiers, INIT and XOR are not. A number stops at the first
  // character that is no digit, so 0x12 gives 0 and x12.
  const std::vector<caset> cases = {
    {"a-b", {IDENTIFIER}},
    {"a - b", {IDENTIFIER, MINUS, IDENTIFIER}},
    {"a->b", {IDENTIFIER, GT, IDENTIFIER}},
    {"a -> b", {IDENTIFIER, IMPLIES, IDENTIFIER}},
    {"0x12", {NUMBER, IDENTIFIER}},
    {"1..5", {NUMBER, DOTDOT, NUMBER}},
    {"x#y", {IDENTIFIER}},
    {"# x\ny", {IDENTIFIER}},
    {"--x\ny", {IDENTIFIER}},
    {"// x\ny", {IDENTIFIER}},
    {"/* a ** b */ y", {IDENTIFIER}},
    {"INIT INITx VAR1 xor XOR EX TRUE",
     {INIT, IDENTIFIER, IDENTIFIER, IDENTIFIER, XOR, IDENTIFIER, IDENTIFIER}},
    {"\\a.b", {QUOTED_IDENTIFIER, DOT, IDENTIFIER}},
    {"<- <-> != ! ~ := =", {LT, MINUS, EQUIV, NOTEQUAL, NOT, NOT, BECOMES, EQUAL}},
    {"next init case esac union ; @", {NEXT, INIT_FN, CASE, ESAC, UNION, ';', '@'}},
  };

  for(const caset &c : cases)
    EXPECT_EQ(codes(c.text), c.tokens) << c.text;
}

TEST(smv_scanner, values_and_lines)
{
  std::vector<tokent> tokens = scan("a-\n\"x\ny\" \\ 0x12\nVAR");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].text, "a-");
  EXPECT_EQ(tokens[1].token, STRING);
  EXPECT_EQ(tokens[1].text, "x\ny");
  EXPECT_EQ(tokens[2].token, QUOTED_IDENTIFIER);
  EXPECT_EQ(tokens[2].text, "\\");
  EXPECT_EQ(tokens[3].text, "0");
  EXPECT_EQ(tokens[4].text, "x12");
  // a section keyword carries its line; the last line has no newline,
  // so it keeps the number of the line before
  EXPECT_EQ(tokens[5].token, VAR);
  // VAR stands on the fourth line, but only three line ends precede it, counting the one inside
  // the string, so the counter is at 3.
  EXPECT_EQ(tokens[5].line, 3u);

  EXPECT_EQ(scan("VAR\n")[0].line, 1u);
  EXPECT_EQ(scan("VAR")[0].line, 0u);

  // carriage returns never reach the scanner
  std::vector<tokent> crlf = scan("a\r\n-- c\r\nVAR\r\n");
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(crlf[0].text, "a");
  EXPECT_EQ(crlf[1].line, 3u);
}

TEST(smv_scanner, unterminated_comment_and_nul)
{
  recording_handlert handler;
  // The x before the comment is still delivered; the open comment then swallows the rest and ends
  // the input with a single message.
  EXPECT_EQ(scan("x /* a", &handler).size(), 1u);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "EOF in comment");

  // The explicit length of 3 keeps the NUL and the b in the string, which a plain literal would
  // cut off. Scanning ends at the NUL, so only a is returned.
  EXPECT_EQ(codes(std::string("a\0b", 3)), std::vector<int>{IDENTIFIER});
}

TEST(smv_parser, show_parse)
{
  smv_runt run;
  ASSERT_FALSE(run.parse("MODULE main VAR x : boolean; ASSIGN init(x) := 0; next(x) := !x;"));

  const smv_parse_treet::modulet &m = run.module();
  ASSERT_EQ(m.items.size(), 2u);
  // Each assignment becomes an item of its own kind: init(x) := 0 an INIT item, and next(x) := !x
  // a TRANS item whose operands are smv_next and the right-hand side. Neither ASSIGN item carries
  // a location.
  const auto &init = m.items.front();
  const auto &trans = m.items.back();
  EXPECT_EQ(init.item_type, smv_parse_treet::modulet::itemt::INIT);
  EXPECT_TRUE(init.location.is_nil());
  EXPECT_EQ(trans.item_type, smv_parse_treet::modulet::itemt::TRANS);
  EXPECT_EQ(trans.expr.op0().id(), "smv_next");
  EXPECT_EQ(trans.expr.op1().id(), "not");

  // The expression dumps are taken from the parsed items, so this fixes the layout and order of
  // the listing and not the dump format.
  const std::string expected = "Module: smv::main\n"
                               "\n"
                               "  VARIABLES:\n"
                               "    x: boolean;\n"
                               "\n"
                               "  SUBMODULES:\n"
                               "\n"
                               "  ITEMS:\n"
                               "    TYPE: INIT\n"
                               "    EXPR: " +
    init.expr.to_string() +
    "\n"
    "\n"
    "    TYPE: TRANS\n"
    "    EXPR: " +
    trans.expr.to_string() +
    "\n"
    "\n";
  EXPECT_EQ(run.show_parse(), expected);
}

TEST(smv_parser, modules_of_a_file)
{
  smv_runt run;
  // A bare formula without a MODULE header is accepted and stored as the only SPEC item of a
  // module that is marked as used.
  ASSERT_FALSE(run.parse("AG p"));
  ASSERT_EQ(run.language.parse_tree.modules.size(), 1u);
  const smv_parse_treet::modulet &m = run.module();
  EXPECT_TRUE(m.used);
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(m.items.front().item_type, smv_parse_treet::modulet::itemt::SPEC);
  EXPECT_TRUE(m.items.front().location.is_nil());

  // a second parse replaces the modules of the first
  ASSERT_FALSE(run.parse("MODULE counter"));
  std::set<std::string> provided;
  run.language.modules_provided(provided);
  EXPECT_EQ(provided, std::set<std::string>{"smv::counter"});

  // two headers of one name continue one module
  ASSERT_FALSE(run.parse("MODULE m VAR a : boolean; MODULE m VAR b : 0..3; INIT a"));
  EXPECT_EQ(run.module("smv::m").vars.size(), 2u);
  EXPECT_EQ(run.module("smv::m").items.size(), 1u);
  // a one-line file: its line end is never read
  EXPECT_EQ(run.module("smv::m").items.front().location.get_line().as_string(), "0");
}

TEST(smv_parser, declarations)
{
  smv_runt run;
  ASSERT_FALSE(run.parse("MODULE main\n"
                         "VAR r : 5..2; a : array 0..3 of boolean; c : {red, green}; i : m(a, c);\n"
                         "DEFINE d := 1;\n"
                         "VAR x : boolean;\n"
                         "DEFINE x := 1;\n"
                         "ASSIGN y := 1; init(a) := c = red;\n"
                         "EXTERN x = \"ext\";\n"));
  const smv_parse_treet::modulet &m = run.module();

  // Reversed bounds such as 5..2 are accepted for a range and kept as written, while an array with
  // the same bounds is an error.
  EXPECT_EQ(m.vars.at("r").type.get("from"), "5");
  const typet &array = m.vars.at("a").type;
  // The size is the count of indices, 3 - 0 + 1 = 4, and the lower bound is kept apart as the
  // offset.
  EXPECT_EQ(array.get("size"), "4");
  EXPECT_EQ(array.get("offset"), "0");
  EXPECT_EQ(array.subtype().id(), "bool");
  EXPECT_EQ(m.vars.at("i").type.id(), "submodule");
  EXPECT_EQ(m.vars.at("i").type.get("identifier"), "smv::m");
  EXPECT_EQ(
    static_cast<const exprt &>(static_cast<const irept &>(m.vars.at("i").type)).operands().size(),
    2u);

  EXPECT_EQ(m.vars.at("d").var_class, smv_parse_treet::mc_vart::DEFINED);
  EXPECT_TRUE(m.vars.at("d").type.is_nil());
  // A DEFINE after a VAR of the same name turns the variable into a definition but keeps its
  // declared type. The opposite order is refused, as the errors test shows. EXTERN replaces only
  // the identifier.
  EXPECT_EQ(m.vars.at("x").var_class, smv_parse_treet::mc_vart::DEFINED);
  EXPECT_EQ(m.vars.at("x").type.id(), "bool");
  EXPECT_EQ(m.vars.at("x").identifier, "ext");
  // a plain assignment is a definition
  EXPECT_EQ(m.vars.at("y").var_class, smv_parse_treet::mc_vart::DEFINED);

  // The last item is init(a) := c = red, so its second operand is the comparison c = red, and that
  // one's second operand is red, resolved to a constant because an earlier enumeration lists it.
  const exprt &init = m.items.back().expr;
  EXPECT_EQ(init.op1().op1().id(), "enum_constant");
  EXPECT_EQ(init.op1().op1().type().id(), "enum");
  EXPECT_EQ(init.op1().op1().get("value"), "red");

  // Dependencies come from the submodule instances, here i : m(a, c). An unknown module name adds
  // nothing to the set.
  std::set<std::string> dependencies;
  run.language.dependencies("smv::main", dependencies);
  EXPECT_EQ(dependencies, std::set<std::string>{"smv::m"});
  dependencies.clear();
  run.language.dependencies("smv::unknown", dependencies);
  EXPECT_TRUE(dependencies.empty());
}

TEST(smv_parser, operator_chains)
{
  struct caset
  {
    const char *text;
    const char *id;
    std::vector<std::string> operands;
  };

  // operands by their identifier, or by their id when they have none
  const std::vector<caset> cases = {
    {"a + b + c", "+", {"a", "b", "c"}},
    {"(a + b) + c", "+", {"a", "b", "c"}},
    {"a + (b + c)", "+", {"b", "c", "a"}},
    {"a - b - c", "-", {"a", "b", "c"}},
    {"a - (b - c)", "-", {"a", "-"}},
    {"a -> b -> c", "=>", {"a", "=>"}},
    {"!a = b", "not", {"="}},
    {"!a & b", "and", {"not", "b"}},
    {"a union b <-> c", "smv_union", {"a", "="}},
    {"\\x.y", "symbol", {}},
  };

  for(const caset &c : cases)
  {
    smv_runt run;
    ASSERT_FALSE(run.parse(c.text)) << c.text;
    const exprt &e = run.module().items.front().expr;
    EXPECT_EQ(e.id(), c.id) << c.text;
    std::vector<std::string> operands;
    // A symbol such as the one in the last row may have no operands, and the expected list is then
    // empty.
    if(e.has_operands())
      for(const exprt &op : e.operands())
        operands.push_back(op.id() == "symbol" ? op.get_string("identifier") : op.id_string());
    EXPECT_EQ(operands, c.operands) << c.text;
  }

  // The scanner splits this text at the dot, yet the parser joins it into one symbol and drops the
  // backslash.
  smv_runt run;
  ASSERT_FALSE(run.parse("\\x.y"));
  EXPECT_EQ(run.module().items.front().expr.get("identifier"), "x.y");
}

TEST(smv_parser, errors)
{
  struct caset
  {
    const char *text;
    const char *message;
  };

  // Each text must stop at its first error with one message. The message quotes the token the
  // parser had reached, often the semicolon after the faulty declaration; the empty text has no
  // token to quote.
  const std::vector<caset> cases = {
    {"MODULE main VAR x : array 5..2 of boolean;",
     "array must end with number >= `5' before `boolean'"},
    {"MODULE main VAR red : boolean; c : {red, green}; INIT c = red;",
     "identifier `red' is ambiguous before `;'"},
    {"MODULE m(a) VAR a : boolean;", "variable `a' already declared as argument before `;'"},
    {"MODULE main VAR x : boolean; x : boolean;",
     "variable `x' already declared as variable before `;'"},
    {"MODULE main DEFINE x := 1; VAR x : boolean;", "variable `x' already defined before `;'"},
    {"MODULE main EXTERN x = \"a\"; EXTERN x = \"b\";",
     "variable `x' already declared extern before `\"b\"'"},
    {"MODULE main VAR x : boolean; AG x", "syntax error before `AG'"},
    {"", "syntax error"},
  };

  for(const caset &c : cases)
  {
    smv_runt run;
    EXPECT_TRUE(run.parse(c.text)) << c.text;
    ASSERT_EQ(run.handler.messages.size(), 1u) << c.text;
    EXPECT_EQ(run.handler.messages[0].level, 1u);
    EXPECT_EQ(run.handler.messages[0].text, c.message) << c.text;
    EXPECT_EQ(run.handler.messages[0].location.get_file().as_string(), "t.smv");
  }

  // the comment error alone does not fail a parse that may end there
  smv_runt run;
  // The module header is complete before the comment opens, so the parse succeeds although the
  // message is still recorded.
  EXPECT_FALSE(run.parse("MODULE main\n/* a"));
  ASSERT_EQ(run.handler.messages.size(), 1u);
  EXPECT_EQ(run.handler.messages[0].text, "EOF in comment");
}

TEST(smv_parser, a_failed_parse_leaves_nothing_for_the_next)
{
  smv_runt run;
  EXPECT_TRUE(run.parse("MODULE m VAR x : boolean; x : boolean; y : boolean;\n"));
  // the scanner holds the rest of the failed line; the next parse must
  // not see it
  ASSERT_FALSE(run.parse("MODULE n VAR z : boolean;"));
  // Only n with its z may remain: neither the unread y of the failed text nor the module m
  // survives.
  EXPECT_EQ(run.module("smv::n").vars.size(), 1u);
  EXPECT_EQ(run.language.parse_tree.modules.size(), 1u);
}

TEST(smv_parser, state_stack_limit)
{
  // 150000 nested negations fit; 250000 open parentheses do not
  smv_runt deep;
  EXPECT_FALSE(deep.parse(std::string(150000, '!') + "a"));

  // yysmvparse is called directly to see its exact result: 2 is the parser's code for an exhausted
  // stack, distinct from the 1 of a syntax error.
  std::istringstream in(std::string(250000, '(') + "a");
  recording_handlert handler;
  smv_parser.clear();
  // The text has no MODULE header to select a module, so one is set by hand before parsing.
  smv_parser.module = &smv_parser.parse_tree.modules["smv::main"];
  smv_parser.in = &in;
  smv_parser.set_message_handler(&handler);
  smv_scanner_init();
  EXPECT_EQ(yysmvparse(), 2);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "nested deeper than the parser's limit of levels before `('");
  smv_parser.clear();
  smv_parser.in = nullptr;
  smv_parser.set_message_handler(nullptr);
}

} // namespace
