// The SSA equation: recording, conversion into the bit-vector flattening
// on the SAT back end, text output and access by index.
#include <sstream>

#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

// Records steps in an SSA equation, turns them into SAT constraints and asks whether an assertion
// can fail. The helpers append steps to the shared equation without a guard or source, and
// decide() converts whatever it holds at that moment. The order of recording matters, since an
// assertion is judged only under the assumptions before it. Tests that loop over cases clear
// SSA_steps in between. Other tests check the recorded fields, the numbered output symbols, the
// printed text and the order of sources.
class EquationTest: public ExecutorTest
{
protected:
  const guardt no_guard;
  const symex_targett::sourcet no_source;

  // Nothing is renamed here, so lhs and the variables in rhs must already carry their versions.
  // The unversioned name is x whatever lhs is.
  void assign(const char *lhs, const exprt &rhs)
  {
    equation.assignment(no_guard, sym(lhs), sym("x"), rhs, no_source, symex_targett::STATE);
  }

  void assume(const exprt &cond) { equation.assumption(no_guard, cond, no_source); }
  void assert_that(const exprt &cond) { equation.assertion(no_guard, cond, "claim", no_source); }

  // converts the equation and decides it: 1 satisfiable (some assertion
  // can fail), 2 unsatisfiable
  int decide()
  {
    // Each call gets its own solver, so constraints of one case cannot decide the next. The
    // flattening works on sat, which must therefore outlive it.
    satcheckt sat;
    bv_pointerst solver(sat);
    equation.convert(solver);
    return solver.dec_solve();
  }
};

TEST_F(EquationTest, recorders_fill_their_steps)
{
  guardt guard;
  guard.add(sym("c", bool_typet()));
  guard.add(sym("d", bool_typet()));
  equation.assignment(guard, sym("x#1"), sym("x"), num(5), no_source, symex_targett::HIDDEN);
  equation.location(guardt(), no_source);
  equation.output(guardt(), no_source, "%d", {sym("x#1")});
  assume(sym("c", bool_typet()));
  assert_that(gt(sym("x#1"), num(3)));

  auto s = steps();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_TRUE(s[0]->is_assignment());
  // The guard is stored as one expression, the conjunction of c and d; an empty guard becomes
  // true, as in the location step.
  EXPECT_EQ(s[0]->guard_expr, guard.as_expr());
  EXPECT_EQ(s[0]->cond_expr, equality_exprt(sym("x#1"), num(5)));
  EXPECT_EQ(s[0]->original_lhs, sym("x"));
  EXPECT_EQ(s[0]->assignment_type, symex_targett::HIDDEN);
  EXPECT_TRUE(s[1]->is_location());
  EXPECT_TRUE(s[1]->lhs.is_nil());
  EXPECT_TRUE(s[1]->cond_expr.is_nil());
  EXPECT_TRUE(s[1]->guard_expr.is_true());
  EXPECT_TRUE(s[2]->is_output());
  EXPECT_EQ(s[2]->format, "%d");
  EXPECT_EQ(s[2]->io_args.size(), 1u);
  EXPECT_TRUE(s[3]->is_assume());
  EXPECT_TRUE(s[4]->is_assert());
  EXPECT_EQ(s[4]->comment, "claim");

  EXPECT_TRUE(equation.get_SSA_step(0) == equation.SSA_steps.begin());
  EXPECT_TRUE(&*equation.get_SSA_step(3) == s[3]);
  // Five steps have indexes 0 to 4, so 5 gives end().
  EXPECT_TRUE(equation.get_SSA_step(5) == equation.SSA_steps.end());
}

TEST_F(EquationTest, assertions_are_judged_under_earlier_assumptions)
{
  struct
  {
    long bound;
    bool assume_false_before, assume_false_after;
    int result;
  } cases[] = {
    {3, false, false, 2}, // 5 > 3 always holds
    {7, false, false, 1}, // 5 > 7 fails
    {7, false, true, 1},  // a later assumption does not help
    {7, true, false, 2},  // an earlier one does
  };

  for(const auto &c : cases)
  {
    equation.SSA_steps.clear();
    assign("x#1", num(5));
    // The claim is only required where all earlier assumptions hold. After a false one it cannot
    // fail, so even 5 > 7 gives 2.
    if(c.assume_false_before)
      assume(false_exprt());
    assert_that(gt(sym("x#1"), num(c.bound)));
    if(c.assume_false_after)
      assume(false_exprt());
    EXPECT_EQ(decide(), c.result) << c.bound << c.assume_false_before << c.assume_false_after;
  }
}

// executed statements, then the claim in SSA form: 2 when it always holds
TEST_F(EquationTest, executed_statements_decide_their_claims)
{
  struct_typet s;
  s.components().push_back(struct_typet::componentt("f", int_type()));
  exprt a = variable("a", array_of(s, 4));
  exprt p = variable("p", pointer_typet(int_type()));
  // an element in bounds: a write out of bounds constrains nothing
  exprt element_f = member(index(a, num(2)), "f", int_type());

  side_effect_exprt allocation("malloc");
  allocation.type() = pointer_typet(empty_typet());
  allocation.copy_to_operands(num(4, uint_type()));
  allocation.set("#type", int_type());
  allocation.set("#size", num(1, uint_type()));
  constant_exprt null(p.type());
  null.set_value("NULL");
  codet declaration("decl");
  declaration.copy_to_operands(sym("x"));

  // The writes set a[2].f to 7: a claim about a[2].f always holds, while a[0].f keeps an arbitrary
  // value and can differ. A malloc result is never null here, and a declared x has no fixed value.
  // The name symex_test::assign is qualified because the fixture's own assign would hide it.
  struct
  {
    codet code;
    exprt claim;
    int result;
  } cases[] = {
    {symex_test::assign(element_f, num(7)), bin("=", element_f, num(7), bool_typet()), 2},
    {symex_test::assign(element_f, num(7)),
     bin("=", member(index(a, num(0)), "f", int_type()), num(7), bool_typet()), 1},
    {symex_test::assign(p, allocation), bin("notequal", p, null, bool_typet()), 2},
    {declaration, gt(sym("x"), num(0)), 1},
  };

  for(auto &c : cases)
  {
    equation.SSA_steps.clear();
    state = goto_symex_statet();
    run(c.code);
    exprt claim = c.claim;
    // Renaming has to follow the run so that the claim reads the versions just written. It works
    // on a copy, which leaves c.claim readable for the message.
    state.rename(claim, ns);
    assert_that(claim);
    EXPECT_EQ(decide(), c.result) << c.claim.pretty();
  }
}

TEST_F(EquationTest, ignored_steps)
{
  // an ignored assignment adds no equality: x#1 is free
  assign("x#1", num(5));
  equation.SSA_steps.back().ignore = true;
  assert_that(gt(sym("x#1"), num(3)));
  EXPECT_EQ(decide(), 1);

  // an ignored assumption contributes true, an ignored step's guard is false
  equation.SSA_steps.clear();
  assume(false_exprt());
  equation.SSA_steps.back().ignore = true;
  assert_that(false_exprt());
  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);
  EXPECT_TRUE(equation.SSA_steps.front().cond_literal.is_true());
  EXPECT_TRUE(equation.SSA_steps.front().guard_literal.is_false());
  // The claim is false and the ignored assumption no longer shields it, so a failing run exists.
  EXPECT_EQ(solver.dec_solve(), 1);
}

TEST_F(EquationTest, empty_equation_and_equation_without_assertions_add_no_clause)
{
  {
    satcheckt sat;
    bv_pointerst solver(sat);
    equation.convert(solver);
    EXPECT_EQ(sat.no_clauses(), 0u);
  }

  // with only an assumption, the constraints are satisfiable: no clause
  // demands a failing assertion
  assume(false_exprt());
  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);
  EXPECT_EQ(sat.no_clauses(), 0u);
  // The false assumption becomes a literal for later assertions to use, not a clause, so the
  // solver still finds a solution.
  EXPECT_EQ(solver.dec_solve(), 1);
}

TEST_F(EquationTest, outputs_bind_variable_arguments_to_numbered_symbols)
{
  exprt text("string-constant", array_of(char_type(), 3));
  text.set("value", "ab");
  equation.output(no_guard, no_source, "%d", {num(1), sym("x#1")});
  // Only the variable arguments take a number, and the counting runs on across steps: x#1 gets 0,
  // y#1 gets 1, while the constant 1 and the string stay as they are.
  equation.output(no_guard, no_source, "%s%d", {text, sym("y#1")});

  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);

  auto s = steps();
  std::vector<exprt> first(s[0]->converted_io_args.begin(), s[0]->converted_io_args.end());
  std::vector<exprt> second(s[1]->converted_io_args.begin(), s[1]->converted_io_args.end());
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[0], num(1));
  EXPECT_EQ(first[1], sym("symex::output::0"));
  EXPECT_EQ(second[0], text);
  EXPECT_EQ(second[1], sym("symex::output::1"));
}

TEST_F(EquationTest, text_of_steps)
{
  goto_programt program;
  goto_programt::targett instruction = program.add_instruction(ASSIGN);
  instruction->location = locationt();
  instruction->location.set_file("prog.c");
  instruction->location.set_line(12u);
  instruction->location.set_function("main");

  equation.assignment(no_guard, sym("x#1"), sym("x"), num(5), symex_targett::sourcet(instruction),
                      symex_targett::STATE);
  guardt guard;
  guard.add(sym("c", bool_typet()));
  equation.location(guard, no_source);
  equation.assertion(no_guard, gt(sym("x#1"), num(3)), "x positive",
                     symex_targett::sourcet(program.add_instruction(ASSERT)));

  std::ostringstream out;
  out << equation;
  // The headers differ by source: a full location is printed after the thread, an instruction
  // without one gives the thread alone, and an unset source gives no header line.
  EXPECT_EQ(out.str(),
            "Thread 0 file prog.c line 12 function main\n"
            "ASSIGNMENT (STATE)\n"
            "x#1 == 5\n"
            "Guard: TRUE\n"
            "--------------\n"
            "LOCATION\n"
            "Guard: c\n"
            "--------------\n"
            "Thread 0\n"
            "ASSERT\n"
            "x#1 > 3\n"
            "x positive\n"
            "Guard: TRUE\n"
            "--------------\n");

  std::ostringstream empty;
  symex_target_equationt(ns).output(empty);
  EXPECT_EQ(empty.str(), "");
}

TEST_F(EquationTest, sources_are_ordered_by_thread_then_instruction)
{
  goto_programt program;
  symex_targett::sourcet a(program.add_instruction(SKIP));
  symex_targett::sourcet b(program.add_instruction(SKIP));
  symex_targett::sourcet unset;

  // Exactly one of the two must hold, but which instruction comes first is left open.
  EXPECT_NE(a < b, b < a);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(unset < a);
  EXPECT_FALSE(a < unset);
  symex_targett::sourcet other_thread = a;
  other_thread.thread_nr = 1;
  // Both a and b must come before the copy in thread 1. Whichever of them is smaller, this can
  // hold only if the thread number is compared first.
  EXPECT_TRUE(b < other_thread);
  EXPECT_TRUE(a < other_thread);
}

} // namespace
