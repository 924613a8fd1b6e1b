// The literal layer of SMT-LIB benchmarks: the header, gate blocks,
// clauses, folding, and the table of model values.
#include <gtest/gtest.h>

#include <sstream>

#include <solvers/smt/smt_prop.h>

#include "smt_test_util.h"

using smt_test::lines;

namespace
{

// Checks what the literal layer writes to its stream, which gates it answers without writing, and
// how model values are looked up. Variables are numbered from 0 and written as B0, B1 and so on;
// the output of a written gate takes the next number, so the expected names depend on the order of
// the calls. The struct pairs a layer with its stream, and take() returns the text written since
// the last call, which lets a test look at one step at a time.
struct layert
{
  // Must stay above prop, which is given a reference to it: members are built in this order and
  // destroyed in reverse, so the stream outlives its user.
  std::ostringstream out;
  smt_propt prop{"b1", "s", "L", out};

  std::string take()
  {
    const std::string s = out.str();
    out.str("");
    return s;
  }
};

} // namespace

TEST(smt_prop, writes_header_predicates_gates_and_clauses)
{
  std::ostringstream out;
  {
    // The inner block ends the life of prop before the text is compared, while the stream lives on
    // outside it.
    smt_propt prop("b1", "s", "L", out);
    const literalt b0 = prop.new_variable();
    const literalt b1 = prop.new_variable();
    // Negation creates no variable; it shows up as (not B1) inside the gate. The gate itself takes
    // B2, which is why three variables are counted below.
    const literalt b2 = prop.land(b0, prop.lnot(b1));
    prop.lcnf(bvt{b2, b0});
    EXPECT_EQ(prop.no_variables(), 3u);
    EXPECT_EQ(prop.prop_solve(), propt::P_ERROR);
  }
  const std::vector<std::string> expected = {"(benchmark b1",
                                             ":source { s }",
                                             ":status unknown",
                                             ":logic L",
                                             ":extrapreds((B0))",
                                             ":extrapreds((B1))",
                                             "",
                                             ":extrapreds((B2))",
                                             ":assumption ; land",
                                             " (iff B2 (and B0 (not B1)))",
                                             "",
                                             ":assumption ; lcnf",
                                             " (or B2 B0)",
                                             ") ; benchmark"};
  EXPECT_EQ(lines(out.str()), expected);
}

TEST(smt_prop, gates_fold_without_writing)
{
  layert l;
  const literalt x = l.prop.new_variable(), c = l.prop.new_variable();
  // Drops the header and the two declarations, so that the check for empty text below sees the
  // gates alone.
  l.take();
  const literalt t = const_literal(true), f = const_literal(false);

  // The gates run while the table is filled. An empty list gives the neutral value of its
  // operation: true for land, false for lor and lxor. The first argument of lselect is the
  // condition.
  const struct
  {
    literalt got, expected;
  } cases[] = {
    {l.prop.land(t, x), x},       {l.prop.land(x, f), f},       {l.prop.land(x, x), x},
    {l.prop.lor(x, x), x},        {l.prop.lor(t, x), t},        {l.prop.lor(f, x), x},
    {l.prop.lxor(t, x), !x},      {l.prop.lxor(x, f), x},       {l.prop.lselect(c, x, x), x},
    {l.prop.lselect(t, x, c), x}, {l.prop.lselect(f, x, c), c}, {l.prop.lxor(bvt{}), f},
    {l.prop.lxor(bvt{x}), x},     {l.prop.lequal(x, t), x},     {l.prop.limplies(f, x), t},
    {l.prop.lnand(x, t), !x},     {l.prop.lnor(x, f), !x},      {l.prop.land(bvt{}), t},
    {l.prop.lor(bvt{}), f},
  };
  for(std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  EXPECT_EQ(l.take(), "");
  // A folded gate must not use up a variable either: only x and c are counted.
  EXPECT_EQ(l.prop.no_variables(), 2u);
}

TEST(smt_prop, gate_blocks_that_do_not_fold)
{
  layert l;
  const literalt x = l.prop.new_variable(), c = l.prop.new_variable();
  l.take();

  // Equal operands do not fold here as they do for land and lor: a gate is written and its output
  // takes the next number, 2.
  EXPECT_EQ(l.prop.lxor(x, x), literalt(2, false));
  EXPECT_EQ(l.take(), "\n:extrapreds((B2))\n:assumption ; lxor\n (iff B2 (xor B0 B0))\n");

  // no blank between the output literal and if_then_else
  l.prop.lselect(c, const_literal(false), x);
  EXPECT_EQ(lines(l.take()).back(), " (iff B3(if_then_else B1 false B0))");

  // The list form writes a gate even for a single operand, and the lor below keeps its constant
  // true, though lor of two literals would fold it.
  l.prop.land(bvt{x});
  EXPECT_EQ(lines(l.take()).back(), " (iff B4 (and B0))");
  l.prop.lor(bvt{x, !c, const_literal(true)});
  EXPECT_EQ(lines(l.take()).back(), " (iff B5 (or B0 (not B1) true))");
  l.prop.lxor(bvt{x, c, x});
  EXPECT_EQ(lines(l.take()).back(), " (iff B6 (xor B0 B1 B0))");

  const literalt b3(3, false);
  // Clauses are written as given: the repeated literal stays, and so does the pair B3 and (not B3)
  // that makes the clause hold in every model.
  l.prop.lcnf(bvt{b3, b3, !b3});
  EXPECT_EQ(l.take(), "\n:assumption ; lcnf\n (or B3 B3 (not B3))\n");
  // A clause without literals cannot be satisfied, so it becomes false rather than an or with no
  // operands.
  l.prop.lcnf(bvt{});
  EXPECT_EQ(lines(l.take()).back(), " false ; the empty clause");
  l.prop.lcnf(bvt{!x});
  EXPECT_EQ(lines(l.take()).back(), " (not B0)");

  // Equality with a constant is stated as two clauses. For true, the first reduces to B1 and the
  // second holds anyway.
  l.prop.l_set_to(literalt(1, false), true);
  EXPECT_EQ(lines(l.take()),
            (std::vector<std::string>{"", ":assumption ; lcnf", " (or B1 false)", "",
                                      ":assumption ; lcnf", " (or (not B1) true)"}));
}

TEST(smt_prop, values_come_from_the_table)
{
  layert l;
  for(int i = 0; i < 5; i++)
    l.prop.new_variable();
  const literalt b4(4, false);

  // Without a table a variable has no value, while constants answer by themselves.
  EXPECT_TRUE(l.prop.l_get(b4).is_unknown());
  EXPECT_TRUE(l.prop.l_get(const_literal(true)).is_true());
  EXPECT_TRUE(l.prop.l_get(const_literal(false)).is_false());

  // Gives the table one entry for each of the five variables, unknown until set. It has to come
  // before the values are stored.
  l.prop.reset_assignment();
  EXPECT_EQ(l.prop.assignment.size(), 5u);
  l.prop.set_assignment(!b4, true);                  // the sign is not looked at
  l.prop.set_assignment(const_literal(false), true); // ignored
  EXPECT_TRUE(l.prop.l_get(b4).is_true());
  // Reading does apply the sign: B4 was stored as true, so its negation is false.
  EXPECT_TRUE(l.prop.l_get(!b4).is_false());
  EXPECT_TRUE(l.prop.l_get(literalt(3, true)).is_unknown());
  // Number 9 lies beyond the five entries and reads as unknown.
  EXPECT_TRUE(l.prop.l_get(literalt(9, false)).is_unknown());

  // Drops the values but not the variables: the count stays at 5.
  l.prop.clear();
  EXPECT_TRUE(l.prop.l_get(b4).is_unknown());
  EXPECT_EQ(l.prop.no_variables(), 5u);
  EXPECT_EQ(l.prop.solver_text(), "SMT");
}
