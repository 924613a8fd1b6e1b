// Execution of statements: declarations and choice symbols, assignments
// to every shape of left-hand side, and the errors of malformed code.
#include <testing/capture.h>

#include <goto-symex/basic_symex.h>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

// Feeds hand-built statements to the executor and reads back the steps they leave in the equation,
// along with the guard and the sets of chosen variables in the state. In the expected texts x#0 is
// the value x had before the path assigned it, and x#1 is the version made by the first
// assignment. Several tests turn the simplify option off so that the shape built by the executor
// can be compared before it is reduced. The last tests cover statements that must throw and the
// free function that runs one statement.
typedef ExecutorTest BasicSymexTest;

codet decl(const exprt &variable)
{
  codet code("decl");
  code.copy_to_operands(variable);
  return code;
}

// The type is set separately because the constructor takes only the statement; the choice symbol
// that replaces the side effect is expected to have this type.
exprt side_effect(const char *statement, const typet &type)
{
  side_effect_exprt e(statement);
  e.type() = type;
  return e;
}

TEST_F(BasicSymexTest, declarations_get_fresh_nondet_values_numbered_across_executors)
{
  // The counter is a static member shared by all executors, so earlier tests may have advanced it.
  // Expected names are built from its value at the start, not from 0.
  const unsigned n = basic_symext::nondet_count;
  state.guard.add(sym("c", bool_typet()));

  codet d = decl(sym("x"));
  // The line number serves as a marker: the choice symbol that the executor creates must carry the
  // location of the declaration.
  d.location().set_line(3u);
  run(d);

  ASSERT_EQ(equation.SSA_steps.size(), 1u);
  const auto &step = equation.SSA_steps.front();
  EXPECT_EQ(step.assignment_type, symex_targett::STATE);
  EXPECT_EQ(step.lhs.get("identifier"), "x#1");
  EXPECT_EQ(step.original_lhs, sym("x"));
  EXPECT_EQ(step.rhs.id(), "nondet_symbol");
  EXPECT_EQ(step.rhs.get_string("identifier"), "symex::nondet" + std::to_string(n));
  EXPECT_EQ(static_cast<const exprt &>(step.rhs).location().get_line(), "3");
  EXPECT_EQ(step.guard_expr, sym("c", bool_typet()));
  EXPECT_EQ(state.nondet_lhs_set.size(), 1u);

  // another executor goes on with the next number, and counts it as its own
  contextt other_symbols;
  // This executor is built after the first number was handed out, so it reports 1 choice, while
  // the fixture's executor, built before both, reports 2. State and equation are the same for
  // both.
  basic_symext other(ns, other_symbols, equation);
  other.symex(state, assign(sym("y"), side_effect("nondet", int_type())));
  EXPECT_EQ(equation.SSA_steps.back().rhs.get_string("identifier"),
            "symex::nondet" + std::to_string(n + 1));
  EXPECT_EQ(other.nondet_symbols(), 1u);
  EXPECT_EQ(symex.nondet_symbols(), 2u);
}

TEST_F(BasicSymexTest, probabilistic_choice_drops_its_probability)
{
  const unsigned n = basic_symext::prob_count;
  exprt prob = side_effect("prob", bool_typet());
  // The probability is an operand of the side effect. The symbol that replaces it must have no
  // operands left.
  prob.copy_to_operands(constant_exprt("0.3", double_type()));
  run(assign(sym("c", bool_typet()), prob));

  const exprt &rhs = equation.SSA_steps.back().rhs;
  EXPECT_EQ(rhs.id(), "prob_symbol");
  EXPECT_TRUE(rhs.operands().empty());
  EXPECT_EQ(rhs.type(), bool_typet());
  EXPECT_EQ(rhs.get_string("identifier"), "symex::prob" + std::to_string(n));
  EXPECT_EQ(state.prob_lhs_set, std::set<exprt>{equation.SSA_steps.back().lhs});
  EXPECT_EQ(symex.prob_symbols(), 1u);

  // several choices in one expression are numbered left to right
  run(assign(sym("x"), plus(side_effect("nondet", int_type()), side_effect("nondet", int_type()))));
  const exprt &sum = equation.SSA_steps.back().rhs;
  ASSERT_EQ(sum.id(), "+");
  const std::string first = sum.op0().get_string("identifier");
  const std::string second = sum.op1().get_string("identifier");
  // The prefix symex::nondet has 13 characters, so substr(13) leaves the number: symex::nondet7
  // gives 7. Only the difference is checked, since the start depends on the shared counter.
  EXPECT_EQ(std::stoul(second.substr(13)), std::stoul(first.substr(13)) + 1);
}

TEST_F(BasicSymexTest, conditional_lhs_assigns_both_sides_under_their_conditions)
{
  exprt a = variable("a", int_type());
  exprt b = variable("b", int_type());
  exprt c = sym("c", bool_typet());
  state.guard.add(sym("g", bool_typet()));

  // The left-hand side is c ? a : b. Which variable is written depends on c, so both get a new
  // version, and each keeps its old value where its side is not the chosen one.
  exprt choice("if", int_type());
  choice.copy_to_operands(c, a, b);
  symex.executor_options.set_option("simplify", false);
  run(assign(choice, sym("y")));

  EXPECT_EQ(assignments(),
            (std::vector<std::string>{"a#1 := c#0 ? y#0 : a#0", "b#1 := !c#0 ? y#0 : b#0"}));
  auto s = steps();
  // Each step is recorded under the guard of the path extended by its own side of the condition.
  EXPECT_EQ(s[0]->guard_expr, gen_and(sym("g", bool_typet()), c));
  exprt not_c = c;
  not_c.make_not();
  EXPECT_EQ(s[1]->guard_expr, gen_and(sym("g", bool_typet()), not_c));
  // The extension must be gone afterwards: the path is left with g alone.
  EXPECT_EQ(state.guard.conjuncts.size(), 1u);
}

TEST_F(BasicSymexTest, element_and_member_become_updates_of_the_whole_symbol)
{
  struct_typet s;
  s.components().push_back(struct_typet::componentt("f", int_type()));
  s.components().push_back(struct_typet::componentt("g", int_type()));
  exprt a = variable("a", array_of(s, 4));

  symex.executor_options.set_option("simplify", false);
  // The statement is a[i].f := 7. SSA versions belong to whole symbols, so the write turns into a
  // new value for all of a, built from the inside out.
  run(assign(member(index(a, sym("i")), "f", int_type()), num(7)));

  const auto &step = equation.SSA_steps.back();
  EXPECT_EQ(step.lhs.get("identifier"), "a#1");
  // The original left-hand side is the whole symbol as well, without index and member.
  EXPECT_EQ(step.original_lhs, a);
  // a WITH [i := a[i] WITH [.f := 7]]
  const exprt &outer = step.rhs;
  ASSERT_EQ(outer.id(), "with");
  EXPECT_EQ(outer.type(), a.type());
  EXPECT_EQ(outer.op0().get("identifier"), "a#0");
  EXPECT_EQ(outer.op1().get("identifier"), "i#0");
  const exprt &inner = outer.op2();
  ASSERT_EQ(inner.id(), "with");
  EXPECT_EQ(inner.type(), s);
  // The inner update starts from the old element a[i], so that the other member g keeps its value.
  EXPECT_EQ(inner.op0().id(), "index");
  EXPECT_EQ(inner.op1().id(), "member_name");
  EXPECT_EQ(inner.op1().get("component_name"), "f");
  EXPECT_EQ(inner.op2(), num(7));
}

TEST_F(BasicSymexTest, symbolic_array_type_is_followed)
{
  symbolt t;
  t.name = "tag-arr";
  t.is_type = true;
  t.type = array_of(int_type(), 3);
  context.add(t);
  // The array type is given only by the name of a type symbol in the context. The update must have
  // the array type behind that name.
  typet symbolic("symbol");
  symbolic.set("identifier", "tag-arr");
  exprt a = variable("a", symbolic);

  symex.executor_options.set_option("simplify", false);
  run(assign(index_exprt(a, num(1), int_type()), num(2)));
  EXPECT_EQ(equation.SSA_steps.back().rhs.type(), t.type);
}

TEST_F(BasicSymexTest, casts_and_byte_extraction_move_to_the_right_hand_side)
{
  symex.executor_options.set_option("simplify", false);

  // An assignment to (unsigned)x becomes one to x, with the value 1 cast back to int, the type of
  // x.
  run(assign(typecast_exprt(sym("x"), uint_type()), num(1, uint_type())));
  EXPECT_EQ(equation.SSA_steps.back().rhs, typecast_exprt(num(1, uint_type()), int_type()));

  // Writing byte 1 of x becomes an update of the whole int. The byte order in the name of the
  // extraction must reappear in the name of the update.
  exprt extract("byte_extract_big_endian", char_type());
  extract.copy_to_operands(sym("x"), num(1));
  run(assign(extract, num(9, char_type())));
  const exprt &update = equation.SSA_steps.back().rhs;
  EXPECT_EQ(update.id(), "byte_update_big_endian");
  EXPECT_EQ(update.type(), int_type());
  EXPECT_EQ(update.op2(), num(9, char_type()));

  // the member of a cast object is the member of the object
  struct_typet s;
  s.components().push_back(struct_typet::componentt("f", int_type()));
  exprt object = variable("o", s);
  run(assign(member(typecast_exprt(object, s), "f", int_type()), num(3)));
  EXPECT_EQ(equation.SSA_steps.back().lhs.get("identifier"), "o#1");
}

TEST_F(BasicSymexTest, simplified_right_hand_sides_and_dropped_assignments)
{
  // The simplify option is left alone here, so 1 + 2 is folded to 3 before the step is recorded.
  run(assign(sym("x"), plus(num(1), num(2))));
  EXPECT_EQ(equation.SSA_steps.back().rhs, num(3));

  // Assignments to these three kinds of object must leave no step, and neither must the statements
  // in the next loop. The single step counted afterwards is the assignment of 3 to x.
  for(const char *id : {"string-constant", "NULL-object", "zero_string"})
    run(assign(exprt(id, int_type()), num(1)));
  for(const char *statement : {"expression", "cost", "free", "nondet"})
    run(codet(statement));
  EXPECT_EQ(equation.SSA_steps.size(), 1u);

  codet block("block");
  // The block runs its statements in order on one state, so the second sees the value that the
  // first gave to x.
  block.copy_to_operands(assign(sym("x"), num(1)), assign(sym("y"), sym("x")));
  run(block);
  // x is known to be 1
  EXPECT_EQ(assignments().back(), "y#1 := 1");
}

TEST_F(BasicSymexTest, prepared_assignment_takes_its_rhs_as_it_is)
{
  state.guard.add(sym("c", bool_typet()));
  // With y#4 + 0 both omissions show: renaming would change the version of y, and simplification
  // would drop the 0. Only the left-hand side gets a new version.
  exprt rhs = plus(sym("y#4"), num(0));
  symex.assignment(state, sym("x"), rhs);
  EXPECT_EQ(assignments(), std::vector<std::string>{"x#1 := y#4 + 0"});
  EXPECT_EQ(equation.SSA_steps.back().guard_expr, sym("c", bool_typet()));
}

TEST_F(BasicSymexTest, malformed_statements)
{
  codet three = assign(sym("x"), num(1));
  three.copy_to_operands(num(2));
  side_effect_expr_function_callt call;
  call.function() = sym("c::f", code_typet());
  side_effect_expr_function_callt pointer_call;
  pointer_call.function() = deref(sym("fp", pointer_typet(code_typet())));
  exprt bad_index("index", int_type());
  // One operand is missing here, while not_array below has both but indexes an int, so each
  // reaches a different check.
  bad_index.copy_to_operands(sym("x"));
  exprt not_array = index_exprt(sym("x"), num(0), int_type());
  // The member, conditional and byte extraction expressions are left without operands to fail the
  // operand counts.
  exprt bad_member("member", int_type());
  exprt bad_if("if", int_type());
  exprt bad_extract("byte_extract_little_endian", int_type());
  codet two_decl = decl(sym("x"));
  two_decl.copy_to_operands(num(0));

  // The errors come in two tables because a handler for const char * does not catch a std::string.
  // Fixed messages are thrown as the former, those with an inserted name or type as the latter.
  const std::pair<codet, const char *> c_strings[] = {
    {two_decl, "decl expected to have one operand"},
    {three, "assignment expects two operands"},
    {assign(sym("x"), pointer_call), "symex_assign: expected symbol as function"},
    {assign(bad_index, num(1)), "index must have two operands"},
    {assign(not_array, num(1)), "index must take array type operand"},
    {assign(bad_member, num(1)), "member must have one operand"},
    {assign(bad_if, num(1)), "if must have three operands"},
    {assign(bad_extract, num(1)), "byte_extract must have two operands"},
  };
  for(const auto &c : c_strings)
  {
    try
    {
      run(c.first);
      // Reached only if run returns without throwing. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << c.second;
    }
    catch(const char *s)
    {
      EXPECT_STREQ(s, c.second);
    }
  }

  const std::pair<codet, std::string> strings[] = {
    {codet("skip"), "unexpected statement: skip"},
    {assign(plus(sym("x"), num(1)), num(1)), "assignment to + not handled"},
    {assign(sym("x"), call), "symex_assign: unexpected function call: c::f"},
    {assign(sym("x"), side_effect("postincrement", int_type())),
     "symex_assign: unexpected sideeffect: postincrement"},
    {assign(member(sym("x"), "f", int_type()), num(1)),
     "member must take struct/union type operand but got " + int_type().pretty(0)},
  };
  for(const auto &c : strings)
  {
    // A new capture for each case keeps the error output of one case out of the check of the next.
    capture_stdiot capture;
    try
    {
      run(c.first);
      ADD_FAILURE() << c.second;
    }
    catch(const std::string &s)
    {
      EXPECT_EQ(s, c.second);
      // an unexpected statement is shown as a tree first
      if(c.second == "unexpected statement: skip")
      {
        EXPECT_NE(capture.err.str().find("skip"), std::string::npos);
      }
    }
  }
  // A statement that throws must not leave a step behind, not even for a part handled before the
  // error.
  EXPECT_TRUE(equation.SSA_steps.empty());
}

TEST_F(BasicSymexTest, free_function_runs_a_statement_on_a_state)
{
  basic_symex(assign(sym("x"), num(4)), ns, equation, state);
  // The same state is passed again, so x is known to be 4 and the value appears in place of x#1.
  basic_symex(assign(sym("y"), sym("x")), ns, equation, state);
  EXPECT_EQ(assignments(), (std::vector<std::string>{"x#1 := 4", "y#1 := 4"}));

  // on a fresh state
  basic_symex(assign(sym("y"), sym("x")), ns, equation);
  // Versions come from the state and not from the equation: the fresh state knows no value for x,
  // hence x#0, and numbers y from 1 again although the equation already holds a y#1.
  EXPECT_EQ(assignments().back(), "y#1 := x#0");
}

} // namespace
