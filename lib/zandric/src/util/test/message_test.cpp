/*
 * Follows messages from the sender to the output. messaget filters by verbosity, message_streamt
 * composes texts, numbers them and attaches locations, and the handlers write the result as plain
 * text, GUI records or XML. The stream tests use recording_handlert to look at level, text, number
 * and location separately, while the ui_message tests capture std::cout and std::cerr and compare
 * the exact output.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include <util/message.h>
#include <util/message_stream.h>
#include <util/ui_message.h>

#include <testing/capture.h>
#include <testing/recording_handler.h>

namespace
{

// The line is text wrapped in irep_idt, as set_line also takes a number. An empty function stays
// out of the printed prefix.
locationt make_location(const char *file, const char *line, const char *function)
{
  locationt l;
  l.set_file(file);
  l.set_line(irep_idt(line));
  l.set_function(function);
  return l;
}

} // namespace

TEST(message, verbosity_filter)
{
  std::ostringstream out;
  stream_message_handlert handler(out);
  messaget m(handler);
  // A message passes when its level is at most the verbosity: with 10, levels 0 and 10 are printed
  // and 11 is dropped, and with 0 only level 0 is left.
  EXPECT_EQ(m.get_verbosity(), 10u);
  m.print(0, "a");
  m.print(10, "b");
  m.print(11, "c");
  m.set_verbosity(0);
  m.print(0, "d");
  m.print(1, "e");
  EXPECT_EQ(out.str(), "a\nb\nd\n");

  // without a handler everything is dropped
  messaget silent;
  silent.print(1, "x");
}

TEST(message, print_without_level_goes_through_the_virtual_print)
{
  // The using declaration keeps the one-argument print visible, which the override would otherwise
  // hide. last_level starts at 99, so a 1 afterwards can only come from print("oops") reaching the
  // override.
  struct countingt: public messaget
  {
    unsigned last_level = 99;
    using messaget::print;
    void print(unsigned level, const std::string &) override { last_level = level; }
  } m;
  m.print("oops");
  EXPECT_EQ(m.last_level, 1u);
}

TEST(message, located_text)
{
  std::ostringstream out;
  stream_message_handlert handler(out);

  // The number 7 is accepted but does not show up in the text of this handler.
  handler.print(1, "x undefined", 7, make_location("a.c", "12", "main"));

  // A nil location gives no prefix at all, not even the colon.
  locationt nil_location;
  nil_location.make_nil();
  handler.print(1, "bare", 7, nil_location);

  locationt column_only;
  column_only.set_column(4u);
  handler.print(1, "c", 7, column_only);

  EXPECT_EQ(out.str(),
            "file a.c line 12 function main: x undefined\n"
            "bare\n"
            "column 4: c\n");
}

TEST(ui_message, plain_mode_splits_errors_from_the_rest)
{
  capture_stdiot io;
  {
    ui_message_handlert h(ui_message_handlert::UI_PLAIN);
    h.print(1, "bad");
    h.print(2, "careful");
    h.print(1, "where", 3, make_location("a.c", "1", ""));
  }
  // Level 1 goes to std::cerr and level 2 to std::cout, with or without a location.
  EXPECT_EQ(io.err.str(), "bad\nfile a.c line 1: where\n");
  EXPECT_EQ(io.out.str(), "careful\n");
}

TEST(ui_message, gui_mode_records)
{
  capture_stdiot io;
  {
    ui_message_handlert h(ui_message_handlert::UI_GUI);
    h.print(2, "abc\n");
    h.print(6, "two\n\n", 5, make_location("f.c", "9", "g"));
  }
  // One trailing newline of the text is dropped before the record adds its own, so "abc\n" takes
  // one line and "two\n\n" leaves a blank one behind it. Number, file and line follow on a line
  // each, empty when not given, and an empty line ends the record. The function g is not written.
  EXPECT_EQ(io.out.str(),
            "WARNING\nabc\n\n\n\n\n"
            "STATUS-MESSAGE\ntwo\n\n5\nf.c\n9\n\n");
  EXPECT_EQ(io.err.str(), "");
}

TEST(ui_message, xml_mode_framing_and_records)
{
  // The handler must be destroyed before the output is read, because the closing </zandric> is
  // written only when it goes away.
  capture_stdiot io;
  {
    ui_message_handlert h(ui_message_handlert::UI_XML);
    h.print(1, "a<b");
    locationt l;
    l.set_file("m.c");
    l.set_line(3u);
    h.print(2, "w", 1, l);
  }
  // the location's members come in the order of their names' interning,
  // which is the process's: either order is the record
  const std::string file = "    <named_sub name=\"file\">\n"
                           "      <id>m.c</id>\n"
                           "    </named_sub>\n",
                    line = "    <named_sub name=\"line\">\n"
                           "      <id>3</id>\n"
                           "    </named_sub>\n";
  // The '<' in the text is escaped, a message without a location gets no location element, and the
  // number 1 of the second message is not written.
  const std::string before = "<zandric>\n\n"
                             "<message type=\"ERROR\">\n"
                             "  <text>a&lt;b</text>\n"
                             "</message>\n\n"
                             "<message type=\"WARNING\">\n"
                             "  <location>\n"
                             "    <id></id>\n",
                    after = "  </location>\n"
                            "  <text>w</text>\n"
                            "</message>\n\n"
                            "</zandric>\n";
  const std::string out = io.out.str();
  EXPECT_TRUE(out == before + file + line + after || out == before + line + file + after) << out;
}

TEST(message_stream, error_and_numbers)
{
  recording_handlert h;
  message_streamt ms(h);

  // nothing composed: nothing sent, the number still advances
  ms.error();
  EXPECT_TRUE(h.messages.empty());
  EXPECT_FALSE(ms.get_error_found());

  exprt e("symbol");
  e.location() = make_location("a.c", "4", "f");
  ms.err_location(e);
  ms.str << "bad " << 42;
  ms.error();
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].level, 1u);
  EXPECT_EQ(h.messages[0].text, "bad 42");
  // The empty error() above used up number 1.
  EXPECT_EQ(h.messages[0].number, 2);
  EXPECT_EQ(h.messages[0].location.get_file(), "a.c");
  EXPECT_TRUE(ms.get_error_found());
  // Sending clears both the location and the composed text, so neither leaks into the next
  // message.
  EXPECT_TRUE(ms.get_error_location().is_nil());
  EXPECT_EQ(ms.text_stream.str(), "");

  // a warning with a given text touches neither the number nor the flag
  message_streamt ms2(h);
  ms2.warning("w");
  // An empty text is not sent, so the count stays at 2. Both streams share the handler but number
  // their messages separately, which is why ms2 starts at 1 again.
  ms2.send_msg(3, "");
  ASSERT_EQ(h.messages.size(), 2u);
  EXPECT_EQ(h.messages[1].number, 1);
  EXPECT_EQ(ms2.get_message_number(), 1u);
  EXPECT_FALSE(ms2.get_error_found());
  // Level 0 sets the error flag just as level 1 does through error().
  ms2.send_msg(0, "zero");
  EXPECT_TRUE(ms2.get_error_found());
}

TEST(message_stream, error_parse_line_shapes)
{
  struct caset
  {
    const char *line;
    const char *text; // text sent
    bool located;     // whether the location was filled in
    const char *file, *line_no, *column, *function;
  };
  const caset cases[] = {
    {"file a.c line 3 function f: oops", "oops", true, "a.c", "3", "", "f"},
    {"file a.c line 3 column 7:   spaced", "spaced", true, "a.c", "3", "7", ""},
    {"file a.c: :x", ":x", true, "a.c", "", "", ""},
    {"file a::: b", "file a::: b", false, "", "", "", ""},
    {"file a.c line 3", "file a.c line 3", false, "", "", "", ""},
    {"foo.c:12: error: bad", "foo.c:12: error: bad", true, "foo.c", "12", "", ""},
    {"foo.c::", "foo.c::", true, "foo.c", "", "", ""},
    {"foo.c:1a:", "foo.c:1a:", false, "", "", "", ""},
    {"no colon here", "no colon here", false, "", "", "", ""},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.line);
    recording_handlert h;
    message_streamt ms(h);
    ms.error_parse_line(1, c.line);
    ASSERT_EQ(h.messages.size(), 1u);
    const recorded_messaget &r = h.messages[0];
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(ms.get_message_number(), 2u);
    // Parsed lines advance the number but leave the error flag alone, even at level 1.
    EXPECT_FALSE(ms.get_error_found());
    // the id stays nil: only the entries are set
    EXPECT_TRUE(r.location.is_nil());
    if(c.located)
    {
      EXPECT_EQ(r.location.get_file(), c.file);
      EXPECT_EQ(r.location.get_line(), c.line_no);
      EXPECT_EQ(r.location.get_column(), c.column);
      EXPECT_EQ(r.location.get_function(), c.function);
      // A located line gets column and function entries even when their text is empty, so find
      // does not return nil for them.
      EXPECT_TRUE(r.location.find("column").is_not_nil());
      EXPECT_TRUE(r.location.find("function").is_not_nil());
    }
    else
      EXPECT_TRUE(r.location.get_named_sub().empty());
  }
}

TEST(message_stream, error_parse_splits_lines_and_keeps_locations)
{
  recording_handlert h;
  message_streamt ms(h);
  // Only lines ended by a newline are sent, without their carriage return, so the final "b" is
  // held back and three messages arrive, the empty line among them.
  ms.error_parse(1, "x.c:5: one\r\n\nlater\nb");
  ASSERT_EQ(h.messages.size(), 3u);
  EXPECT_EQ(h.messages[0].text, "x.c:5: one");
  EXPECT_EQ(h.messages[1].text, "");
  // the location of the first line stays attached
  EXPECT_EQ(h.messages[2].text, "later");
  EXPECT_EQ(h.messages[2].location.get_line(), "5");
  EXPECT_EQ(h.messages[2].number, 3);

  recording_handlert h2;
  message_streamt ms2(h2);
  ms2.error_parse(1, std::string("a\r\nb", 4));
  ASSERT_EQ(h2.messages.size(), 1u);
  EXPECT_EQ(h2.messages[0].text, "a");

  // a NUL ends the text
  recording_handlert h3;
  message_streamt ms3(h3);
  // The explicit length of 5 is needed, since a string built from the literal alone would already
  // stop at the NUL.
  ms3.error_parse(1, std::string("a\n\0b\n", 5));
  EXPECT_EQ(h3.messages.size(), 1u);
}

TEST(message_stream, xml_handler_leaves_out_a_parsed_location)
{
  capture_stdiot io;
  {
    ui_message_handlert h(ui_message_handlert::UI_XML);
    message_streamt ms(h);
    // The parsed location has its entries but a nil id, and the record then carries no location
    // element. The file and line remain readable in the text.
    ms.error_parse_line(1, "foo.c:12: bad");
  }
  EXPECT_EQ(io.out.str().find("<location>"), std::string::npos);
  EXPECT_NE(io.out.str().find("<text>foo.c:12: bad</text>"), std::string::npos);
}
