// The slicers of SSA equations: after the last assertion, by the
// dependencies of guards, assumptions and assertions, and by those of
// given expressions.
#include <goto-symex/slice.h>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

class SliceTest: public SymexTest
{
protected:
  const symex_targett::sourcet no_source;

  void assign(const char *lhs, const exprt &rhs, const guardt &guard = guardt())
  {
    equation.assignment(guard, sym(lhs, rhs.type()), sym(lhs, rhs.type()), rhs, no_source,
                        symex_targett::STATE);
  }

  void assert_that(const exprt &cond) { equation.assertion(guardt(), cond, "claim", no_source); }

  std::vector<bool> flags() const
  {
    std::vector<bool> r;
    for(const auto &s : equation.SSA_steps)
      r.push_back(s.ignore);
    return r;
  }

  void preflag(unsigned n) { equation.get_SSA_step(n)->ignore = true; }
};

TEST_F(SliceTest, simple_slice_flags_what_follows_the_last_assertion)
{
  // nothing to do without assertions
  assign("x#1", num(1));
  equation.location(guardt(), no_source);
  preflag(1);
  simple_slice(equation);
  EXPECT_EQ(flags(), (std::vector<bool>{false, true}));

  assert_that(gt(sym("x#1"), num(0)));
  assign("y#1", num(2));
  assert_that(gt(sym("y#1"), num(0)));
  simple_slice(equation); // the last step is the assertion
  EXPECT_EQ(flags(), (std::vector<bool>{false, true, false, false, false}));

  assign("y#2", num(3));
  equation.assumption(guardt(), gt(sym("y#2"), num(0)), no_source);
  equation.location(guardt(), no_source);
  equation.output(guardt(), no_source, "%d", {sym("y#2")});
  simple_slice(equation);
  EXPECT_EQ(flags(), (std::vector<bool>{false, true, false, false, false, true, true, true, true}));
}

TEST_F(SliceTest, slice_keeps_what_guards_assumptions_and_assertions_depend_on)
{
  const exprt b = sym("b#1", bool_typet());
  guardt under_b;
  under_b.add(b);

  assign("a#1", num(5));                                    // 0: feeds b#1
  assign("b#1", gt(sym("a#1"), num(3)));                    // 1: only in the guard of step 3
  assign("o#1", num(7));                                    // 2: only printed
  assign("u#1", num(1), under_b);                           // 3: unused
  equation.output(guardt(), no_source, "%d", {sym("o#1")}); // 4
  assign("f#1", num(4));                                    // 5: feeds the flagged e#1
  assign("e#1", plus(sym("f#1"), num(1)));                  // 6: flagged before slicing
  preflag(6);
  assign("d#1", num(2));                                            // 7
  equation.assumption(guardt(), gt(sym("n#1"), num(0)), no_source); // 8
  assign("n#1", num(9));                                            // 9: after the assumption
  assert_that(gt(plus(sym("d#1"), sym("e#1")), num(0)));            // 10
  equation.location(guardt(), no_source);                           // 11

  const std::vector<bool> expected = {false, false, true,  true, false, false,
                                      true,  false, false, true, false, false};
  slice(equation);
  EXPECT_EQ(flags(), expected);
  slice(equation);
  EXPECT_EQ(flags(), expected);

  // the slicer object empties its set for every equation
  symex_target_equationt other(ns);
  other.assignment(guardt(), sym("a#1"), sym("a"), num(1), no_source, symex_targett::STATE);
  symex_slicet slicer;
  slicer.slice(equation);
  slicer.slice(other);
  EXPECT_TRUE(other.SSA_steps.front().ignore);
}

TEST_F(SliceTest, slice_for_expressions_keeps_only_the_assignments_they_need)
{
  const exprt b = sym("b#1", bool_typet());
  guardt under_b;
  under_b.add(b);

  assign("a#1", num(5));                                            // 0: feeds x#1
  assign("b#1", gt(sym("g#1"), num(3)));                            // 1: the guard of step 3
  assign("u#1", num(1));                                            // 2: unused
  assign("x#1", plus(sym("a#1"), num(1)), under_b);                 // 3: needed
  equation.assumption(guardt(), gt(sym("u#1"), num(0)), no_source); // 4: no seed
  assign("y#1", sym("x#1"));                                        // 5: needed
  assign("z#1", sym("y#1"));                                        // 6: after the need

  slice(equation, {gt(sym("y#1"), num(0))});
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, true, false, false, false, true}));
}

} // namespace
