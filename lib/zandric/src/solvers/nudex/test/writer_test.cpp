/*
 * Checks the exact text nudex_propt writes, without running a solver. A gate call returns a new
 * literal and writes its definition straight away, while a constraint call writes an AXIOM line
 * and returns no name. Names are numbered in the order of the calls, so the expected text depends
 * on that order. Both tests read the same stream the writer was built on.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <solvers/nudex/nudex_prop.h>

#include <solvers/cvc/test/text_test_util.h>

namespace
{

using text_test::lines_of;
using text_test::take;

literalt l(unsigned n)
{
  return literalt(n, false);
}

struct nudex_writer: public ::testing::Test
{
  // Declared before prop because members are built in order: the stream must exist when the writer
  // receives it, and it is destroyed after the writer.
  std::ostringstream out;
  nudex_propt prop{out};
};

TEST_F(nudex_writer, names_begin_at_l2)
{
  // The count starts at 1 with no name given out, so it equals the highest number in use: after l2
  // it is 2.
  EXPECT_EQ(prop.no_variables(), 1u);
  EXPECT_EQ(prop.new_variable(), l(2));
  EXPECT_EQ(prop.no_variables(), 2u);
  EXPECT_EQ(prop.new_variable(), l(3));
  EXPECT_EQ(prop.land(l(2), !l(3)), l(4));
  prop.lcnf({l(4), l(2)});

  EXPECT_EQ(
    lines_of(out.str()),
    (std::vector<std::string>{"l2: boolean;", "l3: boolean;", "l4: boolean = l2 & (NOT l3);", "",
                              "// lcnf", "AXIOM l4 | l2;", ""}));
  EXPECT_EQ(prop.no_variables(), 4u);
  EXPECT_EQ(prop.variable_limit(), 5u);
  EXPECT_EQ(prop.solver_text(), "NUDEX");
}

TEST_F(nudex_writer, spellings)
{
  for(int k = 0; k < 3; k++)
    prop.new_variable();
  // Drops the three declarations, so the comparison below starts at l5.
  take(out);
  const literalt x = l(2), y = l(3), z = l(4);

  EXPECT_EQ(prop.lor(x, y), l(5));
  // A negated operand is spelled (NOT l3), while the gate's own negation is a leading exclamation
  // mark.
  EXPECT_EQ(prop.lxor(x, !y), l(6));
  EXPECT_EQ(prop.lor(bvt{x, y, z}), l(7));
  EXPECT_EQ(prop.lselect(x, y, z), l(8));
  // The forms with three literals tie an existing literal to the gate's value instead of making a
  // name, so l8 stays the highest.
  prop.lxor(x, y, z);
  prop.lnor(x, y, !z);
  prop.lequal(x, y, z);
  // the highest name is the count
  prop.lcnf({l(8), !x});
  // The false constant is written out as FALSE rather than left out of the clause.
  prop.lcnf({const_literal(false)});

  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"l5: boolean = l2 | l3;",
                                      "",
                                      "l6: boolean = !(l2 <-> (NOT l3));",
                                      "",
                                      "// lor",
                                      "l7: boolean = l2 | l3 | l4;",
                                      "",
                                      "// lselect",
                                      "l8: boolean = IF l2 THEN l3 ELSE l4 ENDIF;",
                                      "",
                                      "// lxor",
                                      "AXIOM (l2 <=> l3) <=> !l4;",
                                      "",
                                      "// lnor",
                                      "AXIOM (l2 | l3) <=> !(NOT l4);",
                                      "",
                                      "// lequal",
                                      "AXIOM (l2 <=> l3) <=> l4;",
                                      "",
                                      "// lcnf",
                                      "AXIOM l8 | (NOT l2);",
                                      "",
                                      "// lcnf",
                                      "AXIOM FALSE;",
                                      ""}));

  EXPECT_EQ(prop.prop_solve(), propt::P_ERROR);
  prop.finish();
  EXPECT_EQ(take(out), "THEOREM false;\nTHEOREM false;\n");
}

} // namespace
