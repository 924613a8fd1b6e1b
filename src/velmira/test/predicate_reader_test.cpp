// The predicate file: comments and empty lines, predicates in canonical
// form numbered once, and the errors of lines that are no Boolean C
// expression over the program.
#include <gtest/gtest.h>

#include <sstream>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <langapi/mode.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <util/config.h>
#include <velmira/base/velmira.h>

namespace
{

class PredicateReaderTest: public ::testing::Test
{
protected:
  c_language_registrationt c_language;
  const char *argv[3] = {"velmira", "-v", "0"};
  velmira::velmirat driver{3, argv};
  predicatest table;

  void SetUp() override
  {
    config.ansi_c.set_32();

    symbolt x;
    x.name = "c::x";
    x.base_name = "x";
    x.mode = "C";
    x.type = signedbv_typet(32);
    x.lvalue = true;
    x.static_lifetime = true;
    driver.context.add(x);

    symbolt flip;
    flip.name = "c::prob_flip";
    flip.base_name = "prob_flip";
    flip.mode = "C";
    code_typet flip_type;
    flip_type.return_type() = bool_typet();
    flip_type.arguments().push_back(code_typet::argumentt(double_type()));
    flip.type = flip_type;
    driver.context.add(flip);
  }

  // the error of reading text, "" when there is none
  std::string read(const std::string &text)
  {
    std::istringstream in(text);
    try
    {
      driver.read_predicates(in, table);
    }
    catch(const std::runtime_error &e)
    {
      return e.what();
    }
    return "";
  }
};

TEST_F(PredicateReaderTest, CommentsAndEmptyLinesAreSkippedAndEqualPredicatesShareANumber)
{
  EXPECT_EQ(read("# c\n// c\n\n"), "");
  EXPECT_TRUE(table.empty());

  // the same atom after the canonical form; the last line has no line end
  EXPECT_EQ(read("x == 1\r\n!(x != 1)\n# x + 1\nx < 5"), "");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(from_expr(driver.ns, "", table[0]), "x == 1");
  EXPECT_EQ(from_expr(driver.ns, "", table[1]), "x < 5");
}

TEST_F(PredicateReaderTest, LinesThatAreNoBooleanExpressionEndTheRead)
{
  const std::pair<const char *, const char *> cases[] = {
    {"x + 1\n", "predicate 'x + 1' has type int, not bool: it is no condition"},
    {"(x == 1, 1)\n", "predicate '(x == 1, 1)' has type int, not bool: it is no condition"},
    {" #c\n", "failed to parse predicate ' #c'"},
    {"   \n", "failed to parse predicate '   '"},
    {"z == 1\n", "failed to parse predicate 'z == 1'"},
  };
  for(const auto &[text, error] : cases)
    EXPECT_EQ(read(text), error) << text;

  // the predicates before the bad line are in the table
  EXPECT_EQ(read("x > 2\nx +\nx < 1\n"), "failed to parse predicate 'x +'");
  EXPECT_EQ(table.size(), 1u);

  // a line nested deeper than the parser goes is told so
  std::ostringstream messages;
  driver.message_handler.set_stream(&messages);
  driver.message_handler.set_verbosity(1);
  const std::string deep = std::string(100000, '(') + "x == 1" + std::string(100000, ')');
  EXPECT_EQ(read(deep + "\n"), "failed to parse predicate '" + deep + "'");
  driver.message_handler.set_stream(nullptr);
  EXPECT_NE(messages.str().find("nested deeper than the parser's limit of levels"),
            std::string::npos)
    << messages.str().substr(0, 200);
}

}

namespace
{

// Lines that are Boolean but no condition on a state: a call or another
// side effect would change the state, a division by zero has no value, a
// constant address is no object of the program, a function no value of
// the state, and the C scanner would drop what follows a NUL byte.
TEST_F(PredicateReaderTest, LinesThatAreNoConditionOnTheStateEndTheRead)
{
  const std::pair<std::string, const char *> cases[] = {
    {"x / 0 == 1\n", "predicate 'x / 0 == 1' divides by zero"},
    {"x % (2 - 2) != 1\n", "predicate 'x % (2 - 2) != 1' divides by zero"},
    {"prob_flip(0.5)\n", "predicate 'prob_flip(0.5)' calls a function"},
    {"x < 1 && prob_flip(0.5)\n", "predicate 'x < 1 && prob_flip(0.5)' calls a function"},
    {"(x = 1) == 1\n", "predicate '(x = 1) == 1' has a side effect"},
    {"*(int*)0 == 1\n", "predicate '*(int*)0 == 1' dereferences the constant address NULL"},
    {"*(int*)8 == x\n", "predicate '*(int*)8 == x' dereferences the constant address (int *)8"},
    {"prob_flip == 0\n",
     "predicate 'prob_flip == 0' names the function prob_flip, which is no value of the state"},
    {std::string("x == 1\0 || x == 2\n", 18), "predicate 'x == 1\\0 || x == 2' holds a NUL byte"},
  };
  for(const auto &[text, error] : cases)
    EXPECT_EQ(read(text), error) << text;
  EXPECT_TRUE(table.empty());

  // a divisor that is not zero is a predicate
  EXPECT_EQ(read("x / 2 == 1\n"), "");
  EXPECT_EQ(table.size(), 1u);
}

// A line that simplifies to a constant tells no states apart: it is
// dropped, with a warning that names it.
TEST_F(PredicateReaderTest, ConstantLinesAreDroppedWithAWarning)
{
  std::ostringstream messages;
  driver.message_handler.set_stream(&messages);
  driver.message_handler.set_verbosity(2);
  EXPECT_EQ(read("x == x\nx < 5\nx != x\n"), "");
  driver.message_handler.set_stream(nullptr);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(from_expr(driver.ns, "", table[0]), "x < 5");
  EXPECT_EQ(messages.str(),
            "[0] predicate 'x == x' simplifies to true and is dropped\n"
            "[0] predicate 'x != x' simplifies to false and is dropped\n");
}

} // namespace
