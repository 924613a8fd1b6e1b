/*
 * Checks the tokens that the scanner makes of C text, the values they carry and the line and file
 * they are placed at. Some tests collect a whole token list with tokens(), others call
 * yyansi_clex() step by step and look at run.value() after each token. Scanner and parser share
 * the global ansi_c_parser, so scopes changed between two calls affect how the next word is
 * classified. Further tests cover preprocessor markers, very long input and failing streams.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/preprocessor_line.h>
#include <util/arith_tools.h>
#include <util/mp_arith.h>

#include "c_parser_test_util.h"

namespace
{

// Token codes of the grammar written out as numbers, as are the bare ones in the tables below,
// such as 284 for struct. A change to the token numbering has to be repeated here. Single
// characters stand for themselves, and 0 is the end of input.
const int LANGUAGE_START = 393, EXPRESSION_START = 394, IDENTIFIER = 314, TYPEDEFNAME = 315,
          INTEGER = 316, FLOATING = 317, CHARACTER = 318, STRING = 319, SCANNER_ERROR = 391,
          GCC_ASM = 387, MSC_ASM = 388;

// The list includes the start token and the closing 0.
std::vector<int> tokens_of(const std::string &text, int grammar = ansi_c_parsert::EXPRESSION,
                           int mode = ansi_c_parsert::GCC)
{
  c_parser_runt run(text, grammar, mode);
  return run.tokens();
}

TEST(Scanner, StartTokensAndEnd)
{
  // The first token is not in the text: it tells the grammar whether an expression or a
  // translation unit follows. Empty input gives the end alone, without a start token.
  EXPECT_EQ(tokens_of("x < 10"), (std::vector<int>{EXPRESSION_START, IDENTIFIER, '<', INTEGER, 0}));
  EXPECT_EQ(tokens_of("x", ansi_c_parsert::LANGUAGE),
            (std::vector<int>{LANGUAGE_START, IDENTIFIER, 0}));
  EXPECT_EQ(tokens_of(""), (std::vector<int>{0}));
}

TEST(Scanner, Words)
{
  const struct
  {
    const char *text;
    // Without the start token and the end, which the loop adds. For the sized integers the code is
    // 319 plus the width: __int1 is 320, __int8 is 327 and __int64 is 383. Widths 0 and 65 and a
    // leading zero fall back to identifiers. Some words yield no token at all, so the row of four
    // that starts with restrict expects a single identifier.
    std::vector<int> tokens;
  } cases[] = {
    {"integer bool _Complex __func__ __restrict__",
     {IDENTIFIER, IDENTIFIER, IDENTIFIER, IDENTIFIER, IDENTIFIER}},
    {"__int0 __int65 __int08", {IDENTIFIER, IDENTIFIER, IDENTIFIER}},
    {"__int8 __int64 __int1", {327, 383, 320}},
    {"restrict __w64 __extension__ x", {IDENTIFIER}},
    {"__const __inline__ __signed __volatile__ __typeof", {263, 275, 281, 290, 386}},
    {"auto while typeof", {258, 291, 386}},
    {"__ptr32 __ptr64 __builtin_va_arg __builtin_offsetof", {384, 385, 389, 390}},
    {"-> ++ -- <<= >>= |= ... ||", {292, 293, 294, 309, 310, 313, 303, 302}},
    {"asm __asm__ __asm", {GCC_ASM, GCC_ASM, GCC_ASM}},
  };
  for(const auto &c : cases)
  {
    std::vector<int> expected{EXPRESSION_START};
    expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
    expected.push_back(0);
    EXPECT_EQ(tokens_of(c.text), expected) << c.text;
  }
}

TEST(Scanner, Constants)
{
  const struct
  {
    const char *text;
    // Decimal constants keep their digits and a u or ul suffix as written. Octal and hexadecimal
    // ones are converted to decimal, so 0x1F is 16 + 15 = 31 and 012LU is 8 + 2 = 10, with the
    // source text saved in #cformat. A suffix such as i128 is cut off and becomes the width.
    const char *value;
    const char *cformat; // "" when absent
    // A lone 0 counts as octal, so it has a #cformat too.
    bool hex_or_oct, is_unsigned;
    const char *width;
  } cases[] = {
    {"10u", "10u", "", false, true, ""},
    {"10ul", "10ul", "", false, true, "long"},
    {"010", "8", "010", true, false, ""},
    {"0x1F", "31", "0x1F", true, false, ""},
    {"0xFFull", "255", "0xFFull", true, true, "longlong"},
    {"012LU", "10", "012LU", true, true, "long"},
    {"1i128", "1", "", false, false, "128"},
    {"7Ui8", "7U", "", false, true, "8"},
    {"0", "0", "0", true, false, ""},
  };
  for(const auto &c : cases)
  {
    c_parser_runt run(c.text, ansi_c_parsert::EXPRESSION);
    // Called directly and not through tokens(), because value() belongs to the token scanned last.
    // The checks on e therefore come before the next call.
    ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
    ASSERT_EQ(yyansi_clex(), INTEGER) << c.text;
    const exprt &e = run.value();
    EXPECT_EQ(e.id(), "constant");
    EXPECT_EQ(e.type().id(), "integer");
    EXPECT_EQ(e.get("value"), c.value) << c.text;
    EXPECT_EQ(e.get("#cformat"), c.cformat) << c.text;
    EXPECT_EQ(e.get_bool("#hex_or_oct"), c.hex_or_oct) << c.text;
    EXPECT_EQ(e.type().get_bool("#unsigned"), c.is_unsigned) << c.text;
    EXPECT_EQ(e.type().get("#width"), c.width) << c.text;
    EXPECT_EQ(e.find("#location").get("line"), "1");
    EXPECT_EQ(yyansi_clex(), 0) << c.text;
  }
}

TEST(Scanner, NumberBoundaries)
{
  // The scanner takes the longest valid piece and starts afresh after it: 8 is no octal digit, so
  // 08 is 0 and 8; 0x without digits is 0 and x; 1f is 1 and f, as that suffix needs a floating
  // constant. A literal with an unsupported escape falls apart into its characters.
  const struct
  {
    const char *text;
    std::vector<int> tokens;
  } cases[] = {
    {"08", {INTEGER, INTEGER}},
    {"0x", {INTEGER, IDENTIFIER}},
    {"1f", {INTEGER, IDENTIFIER}},
    {"1e5f .5 1. 2E-3L", {FLOATING, FLOATING, FLOATING, FLOATING}},
    // a hexadecimal floating constant is refused as one token
    {"0x1p3", {SCANNER_ERROR}},
    {"'a' L'b' \"s\" L\"t\"", {CHARACTER, CHARACTER, STRING, STRING}},
    {"'\\e'", {'\'', '\\', IDENTIFIER, '\''}},
  };
  for(const auto &c : cases)
  {
    std::vector<int> expected{EXPRESSION_START};
    expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
    expected.push_back(0);
    EXPECT_EQ(tokens_of(c.text), expected) << c.text;
  }
}

TEST(Scanner, LiteralValues)
{
  config_guardt guard;
  // The f suffix selects the 32-bit type, two characters in quotes still make one signed integer,
  // and the escape in the string is stored as a real tab.
  c_parser_runt run("1.5f 'ab' \"x\\ty\"", ansi_c_parsert::EXPRESSION);
  ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
  ASSERT_EQ(yyansi_clex(), FLOATING);
  EXPECT_EQ(run.value().type().get("width"), "32");
  EXPECT_EQ(run.value().get("#cformat"), "1.5f");
  EXPECT_TRUE(run.value().find("#location").is_not_nil());
  ASSERT_EQ(yyansi_clex(), CHARACTER);
  EXPECT_EQ(run.value().type().id(), "signedbv");
  ASSERT_EQ(yyansi_clex(), STRING);
  EXPECT_EQ(run.value().id(), "string-constant");
  EXPECT_EQ(run.value().get("value"), "x\ty");

  // Five characters are too many for a character constant. The scanner throws instead of returning
  // an error token, and it does so on the constant, not on the start token.
  c_parser_runt five("'abcde'", ansi_c_parsert::EXPRESSION);
  ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
  EXPECT_THROW(yyansi_clex(), std::string);
}

TEST(Scanner, IdentifiersAreClassifiedThroughTheScopes)
{
  c_parser_runt run("T T struct T struct __attribute__((x)) T struct { S",
                    ansi_c_parsert::EXPRESSION);
  // The typedef is entered in the outer scope before f:: is opened, so the first T is found there
  // and its identifier has no prefix.
  ansi_c_parser.current_scope().name_map["T"].id_class = ID_CLASS_TYPEDEF;
  ansi_c_parser.new_scope("f::");

  ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
  ASSERT_EQ(yyansi_clex(), TYPEDEFNAME);
  EXPECT_EQ(run.value().id(), "symbol");
  EXPECT_EQ(run.value().get("#id_class"), "2");
  EXPECT_EQ(run.value().get("identifier"), "T");
  EXPECT_EQ(run.value().get("#base_name"), "T");

  // Words are classified when they are scanned, so this entry takes effect from the second T on.
  // It hides the outer one, and the identifier becomes f::T.
  ansi_c_parser.current_scope().name_map["T"].id_class = ID_CLASS_TYPEDEF;
  ASSERT_EQ(yyansi_clex(), TYPEDEFNAME);
  EXPECT_EQ(run.value().get("identifier"), "f::T");

  // after "struct" the word is looked up as a tag
  ASSERT_EQ(yyansi_clex(), 284);
  ASSERT_EQ(yyansi_clex(), IDENTIFIER);
  // No tag T exists yet, so the class is 0 and the name stays bare; the typedef of the same name
  // is not considered.
  EXPECT_EQ(run.value().get("#id_class"), "0");
  EXPECT_EQ(run.value().get("identifier"), "T");

  // skipped attributes leave the tag flag alone
  ansi_c_parser.current_scope().name_map["tag-T"].id_class = ID_CLASS_TAG;
  ASSERT_EQ(yyansi_clex(), 284);
  ASSERT_EQ(yyansi_clex(), IDENTIFIER);
  EXPECT_EQ(run.value().get("#id_class"), "3");
  EXPECT_EQ(run.value().get("identifier"), "f::tag-T");

  // a brace clears it
  ASSERT_EQ(yyansi_clex(), 284);
  ASSERT_EQ(yyansi_clex(), '{');
  EXPECT_FALSE(ansi_c_parser.tag_following);
}

TEST(Scanner, CommentsDirectivesAndMarkers)
{
  {
    c_parser_runt run("a /* x /* y */ b // c\n d", ansi_c_parsert::EXPRESSION);
    // A comment ends at the first closing mark, whatever was opened inside it, so b is scanned
    // again. The nested opening gives a message but no error token.
    EXPECT_EQ(run.tokens(),
              (std::vector<int>{EXPRESSION_START, IDENTIFIER, IDENTIFIER, IDENTIFIER, 0}));
    ASSERT_EQ(run.handler.messages.size(), 1u);
    EXPECT_EQ(run.handler.last(), "line 1: Probably nested comments before `/*'");
  }
  {
    c_parser_runt run("a /* open", ansi_c_parsert::EXPRESSION);
    // The error token is followed by the end, so a caller that goes on reading does not loop.
    EXPECT_EQ(run.tokens(), (std::vector<int>{EXPRESSION_START, IDENTIFIER, SCANNER_ERROR, 0}));
    EXPECT_EQ(run.handler.last(), "line 1: Unterminated comment");
  }
  {
    c_parser_runt run("#define X\nx");
    // Index 0 is the start token; the error is the first token of the text.
    EXPECT_EQ(run.tokens()[1], SCANNER_ERROR);
    EXPECT_EQ(run.handler.last(), "line 1: Preprocessor directive found before `#define X'");
  }
  {
    c_parser_runt run("# pragma once\n#pragmatic\nx // open", ansi_c_parsert::EXPRESSION);
    EXPECT_EQ(run.tokens(), (std::vector<int>{EXPRESSION_START, IDENTIFIER, 0}));
    EXPECT_TRUE(run.handler.messages.empty());
  }
  {
    c_parser_runt run("#\nx");
    EXPECT_EQ(run.tokens()[1], SCANNER_ERROR);
  }
  {
    // markers set the line of the next line, also in mid-line, and
    // carriage returns are dropped
    c_parser_runt run("# 12 \"a.c\" 1 3\r\nx\ny #line 7\nz\n#5\nw", ansi_c_parsert::EXPRESSION);
    ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
    ASSERT_EQ(yyansi_clex(), IDENTIFIER);
    EXPECT_EQ(run.value().find("#location").get("file"), "a.c");
    EXPECT_EQ(run.value().find("#location").get("line"), "12");
    ASSERT_EQ(yyansi_clex(), IDENTIFIER);
    EXPECT_EQ(run.value().find("#location").get("line"), "13");
    ASSERT_EQ(yyansi_clex(), IDENTIFIER);
    EXPECT_EQ(run.value().find("#location").get("line"), "7");
    EXPECT_EQ(run.value().find("#location").get("file"), "a.c");
    ASSERT_EQ(yyansi_clex(), IDENTIFIER);
    // the last line has no line feed, and carries its own number
    EXPECT_EQ(run.value().find("#location").get("line"), "5");
  }
}

TEST(Scanner, NonAsciiBytesAreErrorsOutsideLiterals)
{
  // Each byte outside a literal or comment is an error of its own, so three of them give three
  // error tokens, and scanning goes on with x.
  EXPECT_EQ(tokens_of("\xEF\xBB\xBFx"),
            (std::vector<int>{EXPRESSION_START, SCANNER_ERROR, SCANNER_ERROR, SCANNER_ERROR,
                              IDENTIFIER, 0}));
  EXPECT_EQ(tokens_of("\"\xC3\xA9\" '\xFF' /* \xE2\x82\xAC */ // \xFF\n x"),
            (std::vector<int>{EXPRESSION_START, STRING, CHARACTER, IDENTIFIER, 0}));
  // The length is passed because a string made from a plain pointer would end at the NUL.
  EXPECT_EQ(tokens_of(std::string("a\0b", 3)),
            (std::vector<int>{EXPRESSION_START, IDENTIFIER, SCANNER_ERROR, IDENTIFIER, 0}));

  // a NUL byte inside a literal is part of it
  c_parser_runt run(std::string("\"a\0b\" '\0'", 10), ansi_c_parsert::EXPRESSION);
  ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
  ASSERT_EQ(yyansi_clex(), STRING);
  EXPECT_EQ(run.value().get_string("value"), std::string("a\0b", 3));
  ASSERT_EQ(yyansi_clex(), CHARACTER);
  EXPECT_EQ(run.value().get("value"), std::string(32, '0'));
}

TEST(Scanner, SkippedExtensions)
{
  // Skipping counts parentheses without regard to quotes: after __attribute__ three are opened,
  // and the quoted one is among the three that close, so c is the next token. The square bracket
  // form ends at the first ], the one of x[1], which leaves ), d and ] to be scanned as ordinary
  // tokens.
  EXPECT_EQ(tokens_of("a __declspec(x(y)) b __attribute__((p(\")\")) c [SA_Pre(x[1]) d] e"),
            (std::vector<int>{EXPRESSION_START, IDENTIFIER, IDENTIFIER, IDENTIFIER, ')', IDENTIFIER,
                              ']', IDENTIFIER, 0}));
  // a ")" before any "(" never brings the depth back to 0
  EXPECT_EQ(tokens_of("a __declspec ) (x) b"), (std::vector<int>{EXPRESSION_START, IDENTIFIER, 0}));
}

TEST(Scanner, MscAssembler)
{
  {
    c_parser_runt run("__asm mov eax, 1\nx", ansi_c_parsert::EXPRESSION, ansi_c_parsert::MSC);
    ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
    ASSERT_EQ(yyansi_clex(), MSC_ASM);
    ASSERT_EQ(yyansi_clex(), STRING);
    EXPECT_EQ(run.value().get("value"), " mov eax, 1");
    // The assembler text hangs on a value whose id is nil, unlike a string literal, which is a
    // string-constant.
    EXPECT_TRUE(run.value().is_nil());
    EXPECT_EQ(yyansi_clex(), IDENTIFIER);
  }
  {
    c_parser_runt run("__asm {\n mov eax, 1\n nop\n}x", ansi_c_parsert::EXPRESSION,
                      ansi_c_parsert::MSC);
    ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
    ASSERT_EQ(yyansi_clex(), MSC_ASM);
    // With a line feed after the brace, the braces are tokens of their own and the text between
    // them is one string, line feeds included.
    ASSERT_EQ(yyansi_clex(), '{');
    ASSERT_EQ(yyansi_clex(), STRING);
    EXPECT_EQ(run.value().get("value"), "\n mov eax, 1\n nop\n");
    ASSERT_EQ(yyansi_clex(), '}');
    EXPECT_EQ(yyansi_clex(), IDENTIFIER);
  }
  {
    c_parser_runt run("__asm { nop }\n", ansi_c_parsert::EXPRESSION, ansi_c_parsert::MSC);
    ASSERT_EQ(yyansi_clex(), EXPRESSION_START);
    ASSERT_EQ(yyansi_clex(), MSC_ASM);
    // When the block closes on its first line there are no brace tokens; the rest of the line,
    // braces included, is the string.
    ASSERT_EQ(yyansi_clex(), STRING);
    EXPECT_EQ(run.value().get("value"), " { nop }");
  }
}

TEST(PreprocessorLine, Markers)
{
  const struct
  {
    const char *text;
    unsigned line;
    const char *file;
  } cases[] = {
    {"# 12 \"a.c\"\n", 12, "a.c"},
    {"#line 7\n", 7, "old.c"},
    {"#5\n", 5, "old.c"},
    {"#line7\n", 0, "old.c"},
    {"# 3 \"\"\n", 3, ""},
    {"# 3 \"a\\tb.c\" 1 2\n", 3, "a\tb.c"},
    {"# 3 \"a\\\"b.c\"\n", 3, "a\\"},
    {"# 4\v\"x.c\"", 4, "x.c"},
    {"# 99999999999999999999\n", 4294967295u, "old.c"},
  };
  for(const auto &c : cases)
  {
    unsigned line = 100;
    irep_idt file = "old.c";
    preprocessor_line(c.text, line, file);
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(file, c.file) << c.text;
  }

  unsigned line = 100;
  irep_idt file = "old.c";
  // A backspace is not white space to be skipped, so this is no marker and the line number stays
  // at 100.
  preprocessor_line("\b# 5\n", line, file);
  EXPECT_EQ(line, 100u);
}

// The input hook's refill rule (a line, at most 8 KB) must not change
// what the tokens carry, nor cost time that grows faster than the input.
TEST(Scanner, LongLinesAndTokens)
{
  {
    // an error at the end of a line longer than a refill carries the
    // number of that line
    c_parser_runt run("int x;\nint y = " + std::string(20000, ' ') + "$;\n");
    ansi_c_parser.filename = "a.c";
    EXPECT_TRUE(run.parse());
    // The message holds the bare text; last() adds the file and the line in front.
    EXPECT_EQ(run.handler.messages.back().text, "syntax error before `$'");
    EXPECT_EQ(run.handler.last(), "file a.c line 2: syntax error before `$'");
  }
  {
    // a 10 MB string literal, a token over many refills
    const std::string text(10000000, 'a');
    c_parser_runt run("\"" + text + "\"", ansi_c_parsert::EXPRESSION);
    ASSERT_FALSE(run.parse()) << run.handler.last();
    EXPECT_EQ(run.expression().get("value"), text);
  }
  {
    // the widest constant that is converted, and wider ones, which no
    // type holds
    c_parser_runt run("0x" + std::string(1024, 'f'), ansi_c_parsert::EXPRESSION);
    ASSERT_FALSE(run.parse()) << run.handler.last();
    EXPECT_EQ(run.expression().get_string("value"),
              integer2string(power(BigInt(2), BigInt(4096)) - BigInt(1), 10));
    // a decimal constant of 1234 digits may be below 2^4096: it is kept
    const std::string decimal = "1" + std::string(1233, '0');
    c_parser_runt kept(decimal, ansi_c_parsert::EXPRESSION);
    ASSERT_FALSE(kept.parse()) << kept.handler.last();
    EXPECT_EQ(kept.expression().get("value"), decimal);
  }
  // The nearest misses on both sides: 1 followed by 1024 hexadecimal zeros is 2^4096 and needs
  // 4097 bits, and a decimal of 1235 digits is larger than that power, which has 1234. The texts
  // of a million digits must be refused as well, with one message each.
  for(const std::string &text : {"0x1" + std::string(1024, '0'), "0" + std::string(1000000, '7'),
                                 "1" + std::string(1234, '0'), "9" + std::string(1000000, '9')})
  {
    c_parser_runt run(text, ansi_c_parsert::EXPRESSION);
    EXPECT_TRUE(run.parse());
    ASSERT_EQ(run.handler.messages.size(), 1u);
    EXPECT_EQ(run.handler.last(), "line 1: integer constant too large (more than 4096 bits)");
  }
}

TEST(Scanner, ReadErrorsAndReset)
{
  // a directory opens as a stream, and reading it fails
  c_parser_runt run("");
  std::ifstream directory(".");
  ansi_c_parser.in = &directory;
  ansi_c_parser.filename = "dir.c";
  EXPECT_TRUE(run.parse());
  ASSERT_EQ(run.handler.messages.size(), 1u);
  EXPECT_EQ(run.handler.last(), "file dir.c line 0: failed to read dir.c");
  // The parser holds a plain pointer. The stream directory is destroyed before run, so the pointer
  // goes back to the stream of the run.
  ansi_c_parser.in = &run.in;

  // the text of the current line goes with the rest of a parse
  c_parser_runt line("int x; int", ansi_c_parsert::LANGUAGE);
  // The text breaks off after int so that part of a line is left over; the result of the parse
  // does not matter here.
  line.parse();
  EXPECT_FALSE(ansi_c_parser.last_line.empty());
  ansi_c_parser.clear();
  EXPECT_TRUE(ansi_c_parser.last_line.empty());
}

} // namespace
