/*
 * Checks the parser base class and the way typecheck_main turns exceptions into errors. A parsert
 * reads characters from the stream behind in, builds locations and error messages from line_no,
 * filename and function, and keeps expressions on a stack that _newstack extends. The typechecker
 * tests throw different values from typecheck and look at the result and the messages that follow.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include <util/parser.h>
#include <util/typecheck.h>

#include <testing/recording_handler.h>

TEST(parser, peek_read_and_eof)
{
  std::istringstream input("a\nb");
  parsert p;
  p.in = &input;

  char c = 0;
  ASSERT_TRUE(p.peek(c));
  EXPECT_EQ(c, 'a');
  ASSERT_TRUE(p.peek(c));
  EXPECT_EQ(c, 'a');
  ASSERT_TRUE(p.read(c));
  EXPECT_EQ(c, 'a');
  EXPECT_EQ(p.last_line, "a");
  ASSERT_TRUE(p.read(c));
  EXPECT_EQ(c, '\n');
  // Reading a newline empties last_line but does not advance line_no, which stays at 0.
  EXPECT_EQ(p.last_line, "");
  EXPECT_EQ(p.line_no, 0u);

  // a peek at the last character: not at the end until a read fails
  ASSERT_TRUE(p.peek(c));
  EXPECT_EQ(c, 'b');
  EXPECT_FALSE(p.eof());
  ASSERT_TRUE(p.read(c));
  EXPECT_FALSE(p.eof());
  EXPECT_FALSE(p.read(c));
  EXPECT_FALSE(p.peek(c));
  EXPECT_TRUE(p.eof());
  EXPECT_EQ(p.last_line, "b");
  EXPECT_TRUE(p.parse());
}

TEST(parser, set_location)
{
  parsert p;
  p.line_no = 7;
  exprt e("symbol");
  e.location().set_file("kept.c");
  // Empty filename and function are skipped, so the file set earlier is kept and no function entry
  // appears.
  p.set_location(e);
  EXPECT_EQ(e.location().get_line(), "7");
  EXPECT_EQ(e.location().get_file(), "kept.c");
  EXPECT_TRUE(e.location().find("function").is_nil());

  p.filename = "x.c";
  p.function = "f";
  p.set_location(e);
  EXPECT_EQ(e.location().get_file(), "x.c");
  EXPECT_EQ(e.location().get_function(), "f");
}

TEST(parser, current_location)
{
  parsert p;
  p.line_no = 3;
  exprt a("symbol"), b("symbol");
  a.location() = p.current_location();
  b.location() = p.current_location();
  EXPECT_EQ(a.location().get_line(), "3");
  EXPECT_TRUE(a.location().find("file").is_nil());
  // one tree for the position, copied on write
  EXPECT_EQ(&a.location().read(), &b.location().read());
  // Writing to b detaches it from the shared tree, so a gets no column.
  b.location().set_column(5);
  EXPECT_TRUE(a.location().get_column().empty());

  p.line_no = 4;
  p.filename = "x.c";
  p.function = "f";
  const locationt &l = p.current_location();
  EXPECT_EQ(l.get_line(), "4");
  EXPECT_EQ(l.get_file(), "x.c");
  EXPECT_EQ(l.get_function(), "f");
  EXPECT_EQ(a.location().get_line(), "3");
}

TEST(parser, parse_error)
{
  recording_handlert h;
  parsert p;
  p.set_message_handler(&h);
  p.filename = "in.c";
  p.line_no = 3;
  p.parse_error("syntax error", "");
  // The second argument is the token quoted after "before", and an empty one leaves that part out.
  p.parse_error("syntax error", "x");
  p.filename = "";
  p.parse_error("e", "");
  EXPECT_EQ(h.lines(),
            (std::vector<std::string>{"file in.c line 3: syntax error",
                                      "file in.c line 3: syntax error before `x'", "line 3: e"}));
}

TEST(parser, clear_and_newstack)
{
  parsert p;
  unsigned i = 99;
  _newstack(p, i);
  EXPECT_EQ(i, 0u);
  for(unsigned k = 1; k < 40; k++)
  {
    exprt &e = _newstack(p, i);
    EXPECT_EQ(i, k);
    EXPECT_TRUE(e.is_nil());
    e.id("filled");
  }
  // The entry filled at index 5 has to survive the stack growing to 40 entries.
  EXPECT_EQ(p.stack[5].id(), "filled");

  p.function = "keep";
  p.filename = "drop";
  p.line_no = 4;
  p.last_line = "partial";
  // Only the stack, line_no and filename are reset; function and last_line carry over.
  p.clear();
  EXPECT_TRUE(p.stack.empty());
  EXPECT_EQ(p.line_no, 0u);
  EXPECT_EQ(p.filename, "");
  EXPECT_EQ(p.function, "keep");
  EXPECT_EQ(p.last_line, "partial");
}

namespace
{

// kind selects how typecheck ends: a plain return, a throw of 0 with or without composed text, a
// literal, a filled or empty string, or a double.
class throwing_checkert: public typecheckt
{
public:
  int kind = 0;
  explicit throwing_checkert(message_handlert &h): typecheckt(h) { }
  void typecheck() override
  {
    switch(kind)
    {
    case 0: return;
    case 1: text_stream << "composed"; throw 0;
    case 2: throw 0;
    case 3: throw "literal";
    case 4: throw std::string("text");
    case 5: throw std::string();
    default: throw 1.5;
    }
  }
};

} // namespace

TEST(typecheck, exceptions_become_errors)
{
  recording_handlert h;
  throwing_checkert c(h);

  EXPECT_FALSE(c.typecheck_main());
  c.kind = 5;
  // An empty string, or a 0 with no text composed, counts as no error and sends nothing.
  EXPECT_FALSE(c.typecheck_main());
  c.kind = 2;
  EXPECT_FALSE(c.typecheck_main());
  EXPECT_EQ(c.get_message_number(), 2u);
  EXPECT_TRUE(h.lines().empty());

  c.kind = 1;
  EXPECT_TRUE(c.typecheck_main());
  c.kind = 3;
  EXPECT_TRUE(c.typecheck_main());
  c.kind = 4;
  EXPECT_TRUE(c.typecheck_main());
  // The result stays true once kind 1 has failed, so it is these lines that prove kinds 3 and 4
  // were reported too.
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"composed", "literal", "text"}));

  // an error reported earlier keeps the result true
  c.kind = 0;
  EXPECT_TRUE(c.typecheck_main());

  c.kind = 6;
  // A double is not among the types turned into errors and passes through to the caller.
  EXPECT_THROW(c.typecheck_main(), double);
}
