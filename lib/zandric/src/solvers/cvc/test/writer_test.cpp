#include <gtest/gtest.h>

#include <sstream>

#include <solvers/cvc/cvc_prop.h>

#include "text_test_util.h"

namespace
{

using text_test::lines_of;
using text_test::take;

const literalt T = const_literal(true);
const literalt F = const_literal(false);

literalt l(unsigned n)
{
  return literalt(n, false);
}

struct cvc_writer: public ::testing::Test
{
  std::ostringstream out;
  cvc_propt prop{out};

  // hands out l0 to l(n-1)
  void variables(unsigned n)
  {
    for(unsigned k = 0; k < n; k++)
      prop.new_variable();
    take(out);
  }
};

TEST_F(cvc_writer, writes_variables_gates_and_clauses_in_call_order)
{
  EXPECT_EQ(prop.new_variable(), l(0));
  EXPECT_EQ(prop.new_variable(), l(1));
  EXPECT_EQ(prop.land(l(0), !l(1)), l(2));
  prop.lcnf({l(2), l(0)});

  EXPECT_EQ(lines_of(out.str()),
            (std::vector<std::string>{"l0: BOOLEAN;", "l1: BOOLEAN;", "%% land",
                                      "l2: BOOLEAN = l0 AND (NOT l1);", "", "%% lcnf",
                                      "ASSERT l2 OR l0;", ""}));
  EXPECT_EQ(prop.no_variables(), 3u);
  EXPECT_EQ(prop.solver_text(), "CVC");
}

TEST_F(cvc_writer, gates_fold_without_writing)
{
  variables(2);
  const literalt x = l(0), y = l(1);
  struct
  {
    literalt got, expected;
  } cases[] = {
    {prop.land(T, x), x},       {prop.land(x, T), x},       {prop.land(x, F), F},
    {prop.land(F, x), F},       {prop.land(x, x), x},       {prop.lor(x, x), x},
    {prop.lor(F, y), y},        {prop.lor(x, T), T},        {prop.lxor(T, x), !x},
    {prop.lxor(x, F), x},       {prop.lselect(x, y, y), y}, {prop.lselect(T, x, y), x},
    {prop.lselect(F, x, y), y}, {prop.lxor(bvt{}), F},      {prop.lxor(bvt{y}), y},
    {prop.lnand(x, F), T},      {prop.limplies(F, x), T},
  };
  for(const auto &c : cases)
    EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(prop.no_variables(), 2u);
}

TEST_F(cvc_writer, unfolded_gates_define_fresh_names)
{
  variables(3);
  const literalt x = l(0), y = l(1), z = l(2);

  EXPECT_EQ(prop.land(x, !x), l(3));
  EXPECT_EQ(prop.lxor(x, x), l(4));
  EXPECT_EQ(prop.lselect(x, y, !z), l(5));
  EXPECT_EQ(prop.land(bvt{x}), l(6));
  EXPECT_EQ(prop.lor(bvt{x, !y, z}), l(7));
  // derived gates are negations of the gates they build
  EXPECT_EQ(prop.lequal(x, y), !l(8));

  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"%% land", "l3: BOOLEAN = l0 AND (NOT l0);", "", "%% lxor",
                                      "l4: BOOLEAN = l0 XOR l0;", "", "%% lselect",
                                      "l5: BOOLEAN = IF l0 THEN l1 ELSE (NOT l2) ENDIF;", "",
                                      "%% land", "l6: BOOLEAN = l0;", "", "%% lor",
                                      "l7: BOOLEAN = l0 OR (NOT l1) OR l2;", "", "%% lxor",
                                      "l8: BOOLEAN = l0 XOR l1;", ""}));

  // three literals x, y, z: y XOR x, then z XOR that
  EXPECT_EQ(prop.lxor(bvt{x, y, z}), l(10));
  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"%% lxor", "l9: BOOLEAN = l1 XOR l0;", "", "%% lxor",
                                      "l10: BOOLEAN = l2 XOR l9;", ""}));
}

TEST_F(cvc_writer, three_argument_gates_assert_their_output)
{
  variables(3);
  const literalt a = l(0), b = !l(1), o = l(2);
  prop.land(a, b, o);
  prop.lnand(a, b, o);
  prop.lxor(a, T, o);
  prop.limplies(a, b, !o);
  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"%% land", "ASSERT (l0 AND (NOT l1)) <=> l2;", "", "%% lnand",
                                      "ASSERT (NOT (l0 AND (NOT l1))) <=> l2;", "", "%% lxor",
                                      "ASSERT (l0 XOR TRUE) <=> l2;", "", "%% limplies",
                                      "ASSERT (l0 => (NOT l1)) <=> (NOT l2);", ""}));
}

TEST_F(cvc_writer, clauses_are_reduced)
{
  variables(6);
  struct
  {
    bvt clause;
    const char *written;
  } cases[] = {
    {{l(3), l(3), l(5)}, "%% lcnf\nASSERT l3 OR l5;\n\n"},
    {{l(3), !l(3)}, ""},
    {{!l(3), l(4), l(3)}, ""},
    // constants, as the inherited l_set_to makes them: TRUE holds the
    // clause, FALSE adds nothing, and nothing left is a contradiction
    {{l(2), T}, ""},
    {{F, l(2), F}, "%% lcnf\nASSERT l2;\n\n"},
    {{F}, "%% lcnf\nASSERT FALSE;\n\n"},
    {{}, "%% lcnf\nASSERT FALSE;\n\n"},
  };
  for(const auto &c : cases)
  {
    prop.lcnf(c.clause);
    EXPECT_EQ(take(out), c.written);
  }

  prop.l_set_to(l(1), false);
  EXPECT_EQ(take(out), "%% lcnf\nASSERT (NOT l1);\n\n");
}

TEST_F(cvc_writer, values_come_from_the_table)
{
  variables(5);
  EXPECT_TRUE(prop.l_get(l(4)).is_unknown());
  EXPECT_TRUE(prop.l_get(T).is_true());
  EXPECT_TRUE(prop.l_get(F).is_false());

  prop.literal_values.assign(5, tvt::unknown());
  prop.literal_values[4] = tvt(true);
  EXPECT_TRUE(prop.l_get(l(4)).is_true());
  EXPECT_TRUE(prop.l_get(!l(4)).is_false());
  EXPECT_TRUE(prop.l_get(!l(3)).is_unknown());
  EXPECT_TRUE(prop.l_get(l(9)).is_unknown());

  prop.clear();
  EXPECT_TRUE(prop.l_get(l(4)).is_unknown());
  EXPECT_EQ(prop.no_variables(), 5u);
}

TEST_F(cvc_writer, prop_solve_only_writes_the_query)
{
  EXPECT_EQ(prop.prop_solve(), propt::P_ERROR);
  EXPECT_EQ(out.str(), "QUERY FALSE;\n");
}

TEST_F(cvc_writer, literal_texts)
{
  EXPECT_EQ(cvc_propt::cvc_literal(T), "TRUE");
  EXPECT_EQ(cvc_propt::cvc_literal(F), "FALSE");
  EXPECT_EQ(cvc_propt::cvc_literal(l(12)), "l12");
  EXPECT_EQ(cvc_propt::cvc_literal(!l(12)), "(NOT l12)");
  EXPECT_EQ(prop.def_cvc_literal(), l(0));
  EXPECT_EQ(out.str(), "l0: BOOLEAN = ");
}

} // namespace
