#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <util/i2string.h>
#include <util/std_expr.h>

#include <solvers/cvc/cvc_dec.h>
#include <solvers/cvc/text_dec.h>

#include <testing/capture.h>
#include <testing/recording_handler.h>

#include "text_test_util.h"

namespace
{

using namespace text_test;

struct cvc_run: public ::testing::Test
{
  recording_handlert handler;

  static void SetUpTestSuite()
  {
    // the tool stand-in, test/cvcl, goes first on the PATH
    put_first_on_path(CVCL_DIR);
  }

  void SetUp() override { config.ansi_c.set_32(); }
};

// ---- the answer reader, on canned answers

struct cvc_answer: public cvc_run
{
  std::ostringstream query;
  cvc_propt prop{query};
  messaget message{handler};
  const std::string file = "cvc_answer_test_" + i2string(static_cast<long>(getpid())) + ".txt";

  void SetUp() override
  {
    for(int k = 0; k < 5; k++)
      prop.new_variable();
  }

  void TearDown() override { std::remove(file.c_str()); }

  decision_proceduret::resultt read(const std::string &answer)
  {
    std::ofstream(file) << answer;
    return read_text_answer(file, prop, message);
  }

  tvt value(unsigned n) const { return prop.l_get(literalt(n, false)); }
};

TEST_F(cvc_answer, counter_model_sets_the_named_literals)
{
  EXPECT_EQ(read("Invalid.\nASSERT l3;\nASSERT NOT l0;\nother line\n"),
            decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(prop.literal_values.size(), 5u);
  EXPECT_TRUE(value(3).is_true());
  EXPECT_TRUE(value(0).is_false());
  EXPECT_TRUE(value(1).is_unknown());
  EXPECT_TRUE(value(4).is_unknown());
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(cvc_answer, verdicts)
{
  struct
  {
    const char *answer;
    decision_proceduret::resultt result;
  } cases[] = {
    {"Valid.\n", decision_proceduret::D_UNSATISFIABLE},
    {"CVC Lite 2.0\nsome banner\nValid.\n", decision_proceduret::D_UNSATISFIABLE},
    {"Invalid. and more\n", decision_proceduret::D_SATISFIABLE},
    {"Invalid!\n", decision_proceduret::D_ERROR},
    {"", decision_proceduret::D_ERROR},
    {"Valid.", decision_proceduret::D_ERROR}, // no line feed: no line
  };
  for(const auto &c : cases)
    EXPECT_EQ(read(c.answer), c.result) << c.answer;

  EXPECT_EQ(handler.count(1, "Unexpected result from CVC-Lite"), 3u);
}

TEST_F(cvc_answer, valid_leaves_the_table_alone)
{
  read("Invalid.\nASSERT l2;\n");
  EXPECT_EQ(read("Valid.\n"), decision_proceduret::D_UNSATISFIABLE);
  EXPECT_TRUE(value(2).is_true());
}

TEST_F(cvc_answer, lines_that_name_no_literal_of_ours_change_nothing)
{
  capture_stdiot capture;
  // numbers beyond the count, one that wraps to 3 in 32 bits, a name that
  // begins with "l", a last line without its line feed
  EXPECT_EQ(read("Invalid.\nASSERT l5;\nASSERT l4294967299;\nASSERT lock;\nASSERT l;\n"
                 "ASSERT foo;\nASSERT \nASSERT l1"),
            decision_proceduret::D_SATISFIABLE);
  for(unsigned n = 0; n < 5; n++)
    EXPECT_TRUE(value(n).is_unknown()) << n;
  EXPECT_EQ(handler.count(2, "warning: ignoring the counter-model value of unknown literal l5"),
            1u);
  EXPECT_EQ(handler.count(2,
                          "warning: ignoring the counter-model value of unknown literal "
                          "l4294967299"),
            1u);
  EXPECT_EQ(capture.out.str(), "");
}

TEST_F(cvc_answer, values_of_other_names_are_printed)
{
  capture_stdiot capture;
  EXPECT_EQ(read("Invalid.\nASSERT (x = \n  5);\nASSERT (y = \n"),
            decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(capture.out.str(), ">x< = >5<\n");
  // the value line is not read as a counter-model line
  EXPECT_EQ(read("Invalid.\nASSERT (z = \nASSERT l2;\n"), decision_proceduret::D_SATISFIABLE);
  EXPECT_TRUE(value(2).is_unknown());
}

// ---- runs of the tool

TEST_F(cvc_run, contradiction_and_model)
{
  const exprt x = sym("c::x", ubv(32)), y = sym("c::y", ubv(32));
  {
    cvc_dect dec;
    dec.set_to(rel("<", x, y), true);
    dec.set_to(rel("<", y, x), true);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
  }
  {
    cvc_dect dec;
    dec.set_message_handler(&handler);
    const exprt less = rel("<", x, y);
    const literalt l = dec.convert(less);
    dec.cvc_prop.lcnf({l});
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    EXPECT_TRUE(dec.cvc_prop.l_get(l).is_true());
    EXPECT_EQ(dec.get(less), true_exprt());
    EXPECT_EQ(handler.count(6, "Reading result from CVCL"), 1u);
  }
}

TEST_F(cvc_run, boolean_symbols_are_one_variable)
{
  // the fact names the symbol, the clause its literal
  cvc_dect dec;
  const exprt b = sym("c::b", bool_typet());
  dec.set_to(b, true);
  dec.cvc_prop.lcnf({!dec.convert(b)});
  EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

TEST_F(cvc_run, element_addresses_count_bytes)
{
  // a: an array of 8 structs of two 4-byte members
  const struct_typet st = make_struct({{"x", ubv(32)}, {"y", ubv(32)}});
  const exprt a = sym("c::a", array_typet(st, num(8, sbv(32))));
  auto field = [&](long i, const char *name)
  { return address_of(member(index(a, num(i, sbv(32))), name, ubv(32))); };
  {
    cvc_dect dec;
    dec.set_to(rel("=", field(4, "x"), field(0, "y")), true);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
  }
  {
    // one element further than a[0].y's address plus one member
    cvc_dect dec;
    const exprt next = op("+", pointer_typet(ubv(32)), {field(0, "y"), num(1, sbv(32))});
    dec.set_to(rel("=", field(1, "x"), next), true);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
  }
}

TEST_F(cvc_run, files_of_their_own_that_go_with_the_procedure)
{
  const exprt x = sym("c::x", ubv(8));
  const std::string pid = i2string(static_cast<long>(getpid()));
  std::string query, answer;
  {
    cvc_dect sat, unsat;
    sat.set_to(rel("=", x, num(5, ubv(8))), true);
    unsat.set_to(rel("<", x, x), true);
    EXPECT_EQ(sat.query_file_name.rfind("cvc_dec_out_" + pid, 0), 0u);
    EXPECT_NE(sat.query_file_name, unsat.query_file_name);

    EXPECT_EQ(unsat.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
    EXPECT_EQ(sat.dec_solve(), decision_proceduret::D_SATISFIABLE);
    query = sat.query_file_name;
    answer = sat.answer_file_name;
    EXPECT_EQ(answer.rfind("cvc_dec_result_" + pid, 0), 0u);
    EXPECT_TRUE(exists(query));
    EXPECT_TRUE(exists(answer));

    const std::vector<std::string> lines = lines_of(contents(query));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "QUERY FALSE;");
    EXPECT_EQ(lines.back(), "COUNTERMODEL;");
  }
  EXPECT_FALSE(exists(query));
  EXPECT_FALSE(exists(answer));
}

} // namespace
