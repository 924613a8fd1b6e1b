// File-name, label, colour and statistics helpers, and the one-line text
// of each kind of instruction.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/string_helpers.h>

TEST(StringHelpers, Escape)
{
  struct caset
  {
    std::string in, out;
  } cases[] = {
    {"plain text", "plain text"},
    {"\\\"", "\\\\\\\""}, // a backslash and a quote: four
                          // characters
    {"a|b{c}<d>", "a\\|b\\{c\\}\\<d\\>"},
    {"x\ny", "x\\ny"},
    {"\n\n", "\\n\\n"},
  };
  for(caset &c : cases)
  {
    // Works on a copy because escape changes its argument in place; the address check pins that it
    // returns that same object.
    std::string s = c.in;
    EXPECT_EQ(&escape(s), &s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(StringHelpers, FileNames)
{
  EXPECT_EQ(change_extension("a.dot", "png"), "a.png");
  EXPECT_EQ(change_extension("a", "png"), "a.png");
  EXPECT_EQ(change_extension("a.", "png"), "a.png");
  EXPECT_EQ(change_extension("x.tar.dot", "pdf"), "x.tar.pdf");

  EXPECT_EQ(insert_iteration("game.dot", 3), "game.3.dot");
  EXPECT_EQ(insert_iteration("game", 3), "game.3");
  // The number goes before the last dot of the whole string, even when that dot is in a directory
  // name.
  EXPECT_EQ(insert_iteration("out.d/game", 2), "out.2.d/game");
}

TEST(StringHelpers, Colours)
{
  // A value is scaled by 255, cut towards zero and reduced to its low byte: 0.75 gives 191.25, so
  // 191 or BF; -0.5 gives -127, so 81. Values that are not finite or far out of range give 00.
  struct caset
  {
    double v;
    const char *hex;
  } cases[] = {
    {1.0, "FF"},
    {0.75, "BF"},
    {0.5, "7F"},
    {0.0, "00"},
    {2.0, "FE"},  // the low byte of 510
    {-0.5, "81"}, // the low byte of -127
    {0.5 * 0.25 + 0.75, "DF"},
    {NAN, "00"},
    {INFINITY, "00"},
    {-INFINITY, "00"},
    {1e300, "00"},
  };
  for(const caset &c : cases)
    EXPECT_EQ(double_to_hex(c.v), c.hex) << c.v;

  EXPECT_EQ(get_hex(0), "0");
  EXPECT_EQ(get_hex(15), "F");
  // get_hex writes a single digit, 0 to 15. ADD_FAILURE is reached only if 16 is accepted.
  try
  {
    get_hex(16);
    ADD_FAILURE() << "no exception";
  }
  catch(const std::runtime_error &e)
  {
    EXPECT_STREQ(e.what(), "unknown color");
  }
}

TEST(StringHelpers, StatisticsLines)
{
  EXPECT_EQ(concat("states: ", 42), "states: 42");
  EXPECT_EQ(concat("d: ", -7), "d: -7");
  // Six significant digits, as with a default stream, so 1048576 is rounded and gets an exponent.
  EXPECT_EQ(concat_dbl("mtbdd_initial_states_minterms: ", 1048576),
            "mtbdd_initial_states_minterms: 1.04858e+06");
  EXPECT_EQ(concat_dbl("p: ", 0.25), "p: 0.25");
}

TEST(StringHelpers, LocationTexts)
{
  c_language_registrationt c_language;
  config.ansi_c.set_32();

  symbol_exprt x("c::x", int_type());
  exprt less("<", bool_typet());
  less.copy_to_operands(x, from_integer(5, int_type()));
  exprt shift("shl", int_type());
  shift.copy_to_operands(x, from_integer(1, int_type()));
  exprt greater(">", bool_typet());
  greater.copy_to_operands(shift, from_integer(2, int_type()));

  contextt context;
  const namespacet ns(context);
  goto_programt p;
  // Appends an instruction and returns a const iterator to it; the default guard gives the
  // GOTO(true) below.
  auto add = [&p](goto_program_instruction_typet type, const exprt &guard = true_exprt())
  {
    goto_programt::targett t = p.add_instruction(type);
    t->guard = guard;
    return goto_programt::const_targett(t);
  };

  EXPECT_EQ(pc_string(add(GOTO), ns), "GOTO(true)");
  // Comparison and shift operators come out escaped, one backslash per character, as in the Escape
  // test.
  EXPECT_EQ(pc_string(add(GOTO, less), ns), "GOTO(x \\< 5)");
  EXPECT_EQ(pc_string(add(ASSUME, greater), ns), "ASSUME(x \\<\\< 1 \\> 2)");
  // An assertion is shown by its negated condition: the guard is x < 5, the text !(x < 5).
  EXPECT_EQ(pc_string(add(ASSERT, less), ns), "TARGET(!(x \\< 5))");

  // Built without add, since the text of an assignment comes from its code and not from its guard.
  goto_programt::targett assign = p.add_instruction(ASSIGN);
  assign->code = code_assignt(x, from_integer(1, int_type()));
  EXPECT_EQ(pc_string(assign, ns), "  x = 1;");

  // These texts are fixed per type. The value 99 is no listed type and gives a single blank, like
  // NO_INSTRUCTION_TYPE.
  struct caset
  {
    goto_program_instruction_typet type;
    const char *text;
  } fixed[] = {
    {SYNC, "sync"},
    {SKIP, "SKIP"},
    {START_THREAD, "Start of Thread"},
    {END_THREAD, "End of Thread"},
    {LOCATION, "LOCATION"},
    {END_FUNCTION, "END"},
    {ATOMIC_BEGIN, "atomic begin"},
    {ATOMIC_END, "atomic end"},
    {NO_INSTRUCTION_TYPE, " "},
    {goto_program_instruction_typet(99), " "},
  };
  for(const caset &c : fixed)
    EXPECT_EQ(pc_string(add(c.type), ns), c.text) << unsigned(c.type);
}
