/*
 * Drives nudex_dect end to end: constraints go into a query file, an external solver runs on it,
 * and its answer is read back as a result and a model. Each test states its constraints first,
 * calls dec_solve, and only then looks at literals, values or files. The suite puts the tool's
 * directory on the PATH once before its first test, and the fixture selects the 32-bit
 * configuration before each one. The two files live only as long as the decision procedure that
 * made them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <util/i2string.h>

#include <solvers/nudex/nudex_dec.h>

#include <solvers/cvc/test/text_test_util.h>
#include <testing/capture.h>
#include <testing/recording_handler.h>

namespace
{

using namespace text_test;

struct nudex_run: public ::testing::Test
{
  recording_handlert handler;

  static void SetUpTestSuite()
  {
    // the test tool goes first on the PATH
    put_first_on_path(NUDEXL_DIR);
  }

  void SetUp() override { config.ansi_c.set_32(); }
};

TEST_F(nudex_run, contradiction)
{
  const exprt x = sym("c::x", ubv(4)), y = sym("c::y", ubv(4));
  nudex_dect dec;
  // Each call adds a clause of one literal, so both orders are asserted together and no pair of
  // values can meet them.
  dec.nudex_prop.lcnf({dec.convert(rel("<", x, y))});
  dec.nudex_prop.lcnf({dec.convert(rel("<", y, x))});
  EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

TEST_F(nudex_run, model_reaches_the_highest_literal)
{
  const exprt x = sym("c::x", ubv(4)), y = sym("c::y", ubv(4));
  const std::string pid = i2string(static_cast<long>(getpid()));
  // Declared outside the block so that the file names outlive dec.
  std::string query, answer;
  {
    nudex_dect dec;
    dec.set_message_handler(&handler);
    const exprt less = rel("<", x, y);
    const literalt l = dec.convert(less);
    dec.nudex_prop.lcnf({l});
    // l is the only name, so the highest
    EXPECT_EQ(l.var_no(), dec.nudex_prop.no_variables());

    capture_stdiot capture; // the values of x and y
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    EXPECT_TRUE(dec.nudex_prop.l_get(l).is_true());
    EXPECT_EQ(dec.get(less), true_exprt());
    EXPECT_EQ(handler.count(6, "Reading result from CVCL"), 1u);

    query = dec.query_file_name;
    answer = dec.answer_file_name;
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // test.
    EXPECT_EQ(query.rfind("nudex_dec_out_" + pid, 0), 0u);
    EXPECT_EQ(answer.rfind("nudex_dec_result_" + pid, 0), 0u);
    EXPECT_TRUE(exists(answer));
    const std::vector<std::string> lines = lines_of(contents(query));
    // Stops the test here on a short file, since size() - 2 would otherwise wrap around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "QUERY FALSE;");
    EXPECT_EQ(lines.back(), "COUNTERMODEL;");
  }
  // dec has been destroyed by now, and both files must have gone with it.
  EXPECT_FALSE(exists(query));
  EXPECT_FALSE(exists(answer));
}

TEST_F(nudex_run, facts_and_values)
{
  // x + 3 = 5 and not (x < 1): x is 2, printed as a value
  const exprt x = sym("c::x", ubv(4));
  nudex_dect dec;
  // In four bits only x = 2 gives 5, so the printed model can be compared as exact text.
  dec.set_to(rel("=", op("+", ubv(4), {x, num(3, ubv(4))}), num(5, ubv(4))), true);
  dec.set_to(rel("<", x, num(1, ubv(4))), false);
  capture_stdiot capture;
  EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(capture.out.str(), ">c__x< = >0bin0010<\n");
}

TEST_F(nudex_run, unreadable_query_is_an_error)
{
  nudex_dect dec;
  dec.set_message_handler(&handler);
  dec.set_to(rel("=", sym("c::a", array_typet(ubv(4), num(2, sbv(32)))),
                 sym("c::b", array_typet(ubv(4), num(2, sbv(32))))),
             true);
  EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_ERROR);
  EXPECT_EQ(handler.count(1, "Unexpected result from CVC-Lite"), 1u);
  // dec is still alive, so its answer file can be read for the tool's own message.
  EXPECT_NE(contents(dec.answer_file_name).find("nudexl: "), std::string::npos);
}

} // namespace
