// The equations of one instruction with the predicates' from, to and wp
// copies, and the literals of make_pos.
#include <functional>
#include <list>

#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include <cegar/abstractor/predicates/build_equation.h>

#include "predicates_fixture.h"

using namespace predicates_test;

namespace
{

class BuildEquationTest: public PredicatesTest
{
protected:
  concrete_modelt model{ns};
  goto_programt &main_body()
  {
    goto_functionst::goto_functiont &f = model.goto_functions.function_map["main"];
    f.body_available = true;
    return f.body;
  }

  // an assignment of main, followed by the end of main
  goto_programt::const_targett add_assign(const exprt &lhs, const exprt &rhs)
  {
    goto_programt::targett t = main_body().add_instruction(ASSIGN);
    t->code = assign(lhs, rhs);
    return t;
  }

  // an allocation of four bytes for the pointer
  static exprt allocation_for(const exprt &pointer)
  {
    side_effect_exprt allocation("malloc");
    allocation.type() = pointer.type();
    allocation.copy_to_operands(num(4));
    return allocation;
  }

  // main ends, is analysed, and gives the copies of one predicate over t
  void build_one(const exprt &predicate, goto_programt::const_targett t, std::vector<exprt> &from,
                 std::vector<exprt> &to, std::vector<exprt> &wp)
  {
    finish_main();
    model.value_set_analysis(main_body());
    predicatest predicates;
    predicates.lookup(predicate);
    std::list<exprt> constraints;
    qbuild_equation(ns, predicates, model, t, constraints, equation, from, to, wp);
  }

  void finish_main()
  {
    main_body().add_instruction(END_FUNCTION);
    main_body().update();
  }

  static std::vector<std::string> texts(const std::vector<exprt> &copies)
  {
    std::vector<std::string> r;
    for(const exprt &e : copies)
      r.push_back(c_text(e));
    return r;
  }

  typedef std::function<void(const predicatest &, goto_programt::const_targett, std::list<exprt> &,
                             std::vector<exprt> &, std::vector<exprt> &, std::vector<exprt> &)>
    buildert;

  // the nine-argument entry and the CEGAR mode's builder
  std::vector<std::pair<const char *, buildert>> builders()
  {
    return {{"qbuild_equation",
             [&](const predicatest &p, goto_programt::const_targett t, std::list<exprt> &c,
                 std::vector<exprt> &from, std::vector<exprt> &to, std::vector<exprt> &wp)
             { qbuild_equation(ns, p, model, t, c, equation, from, to, wp); }},
            {"build_equation",
             [&](const predicatest &p, goto_programt::const_targett t, std::list<exprt> &c,
                 std::vector<exprt> &from, std::vector<exprt> &to, std::vector<exprt> &wp)
             { build_equation(ns, p, model, t, c, equation, from, to, wp); }}};
  }
};

TEST_F(BuildEquationTest, CopiesBeforeAndAfterAnAssignment)
{
  goto_programt::const_targett t = add_assign(sym("x"), plus(sym("x"), num(1)));
  finish_main();
  predicatest predicates;
  predicates.lookup(gt(sym("x"), num(0)));
  predicates.lookup(gt(sym("y"), num(0)));

  for(const auto &[name, build] : builders())
  {
    equation.SSA_steps.clear();
    const std::list<exprt> given{gt(sym("i"), num(2)), true_exprt()};
    std::list<exprt> constraints = given;
    // stale contents are replaced
    std::vector<exprt> from(5, true_exprt()), to, wp(1);
    build(predicates, t, constraints, from, to, wp);

    EXPECT_EQ(texts(from), (std::vector<std::string>{"x#0 > 0", "y#0 > 0"})) << name;
    EXPECT_EQ(texts(to), (std::vector<std::string>{"x#1 > 0", "y#0 > 0"})) << name;
    // the executor's simplifier puts the constant first
    EXPECT_EQ(texts(wp), (std::vector<std::string>{"1 + x > 0", "y > 0"})) << name;
    EXPECT_EQ(assignments(), (std::vector<std::string>{"x#1 := 1 + x#0"})) << name;
    EXPECT_EQ(constraints, given) << name;
  }
}

TEST_F(BuildEquationTest, NoPredicatesStillRecordTheInstruction)
{
  goto_programt::const_targett t = add_assign(sym("y"), num(4));
  finish_main();
  std::list<exprt> constraints;
  std::vector<exprt> from(2), to(2), wp(2);
  qbuild_equation(ns, predicatest(), model, t, constraints, equation, from, to, wp);
  EXPECT_TRUE(from.empty() && to.empty() && wp.empty());
  EXPECT_EQ(assignments(), (std::vector<std::string>{"y#1 := 4"}));

  std::vector<exprt> only_wp(3);
  qbuild_wp(ns, predicatest(), model, t, only_wp);
  EXPECT_TRUE(only_wp.empty());
}

TEST_F(BuildEquationTest, WeakestPreconditionsAlone)
{
  goto_programt::const_targett t = add_assign(sym("x"), plus(sym("y"), num(1)));
  finish_main();
  predicatest predicates;
  predicates.lookup(gt(sym("x"), num(0)));
  std::vector<exprt> wp;
  qbuild_wp(ns, predicates, model, t, wp);
  EXPECT_EQ(texts(wp), (std::vector<std::string>{"1 + y > 0"}));
}

TEST_F(BuildEquationTest, ChoicesGiveChoiceMajorToCopies)
{
  goto_programt::const_targett t = add_assign(sym("c", bool_typet()), exprt("nondet_symbol"));
  finish_main();
  predicatest predicates;
  predicates.lookup(sym("c", bool_typet()));
  predicates.lookup(gt(sym("x"), num(0)));

  contextt new_symbols;
  basic_symext executor(ns, new_symbols, equation);
  executor.propagate_constants = false;
  std::list<exprt> constraints;
  std::vector<exprt> from, to;
  qbuild_explicit_quant_equation(ns, predicates, model, t, {false_exprt(), true_exprt()},
                                 constraints, equation, from, to, executor, state);

  EXPECT_EQ(texts(from), (std::vector<std::string>{"c#0", "x#0 > 0"}));
  // predicate 0 after false, predicate 1 after false, then after true
  EXPECT_EQ(texts(to), (std::vector<std::string>{"c#1", "x#0 > 0", "c#2", "x#0 > 0"}));
  // the right-hand side itself is never executed
  EXPECT_EQ(assignments(), (std::vector<std::string>{"c#1 := FALSE", "c#2 := TRUE"}));
}

// A dereference left in the code reads or writes the heap.
TEST_F(BuildEquationTest, DereferencesAreSplitInFromAndToOnly)
{
  const exprt p = variable("p", pointer_typet(int_type()));
  const exprt q = variable("q", pointer_typet(int_type()));
  add_assign(p, allocation_for(p));
  add_assign(q, p);
  goto_programt::const_targett t = add_assign(deref(q), num(1));
  std::vector<exprt> from, to, wp;
  build_one(gt(deref(p), num(0)), t, from, to, wp);

  // the printer shows tembix::dynamic_objectN as dynamic_objectN
  ASSERT_EQ(from.size(), 1u);
  EXPECT_NE(c_text(from[0]).find("dynamic_object"), std::string::npos) << c_text(from[0]);
  EXPECT_NE(c_text(to[0]).find("dynamic_object"), std::string::npos) << c_text(to[0]);
  // *q = 1 went to the abstract objects as well, so the two differ
  EXPECT_NE(from[0], to[0]);
  EXPECT_EQ(c_text(wp[0]).find("dynamic_object"), std::string::npos) << c_text(wp[0]);
  EXPECT_NE(c_text(wp[0]).find("*p"), std::string::npos) << c_text(wp[0]);
}

// The abstract objects of pointers of two types are two objects: after a
// write into the heap a predicate takes the value that its precondition
// has before, over the objects, so a char written into a heap int reaches
// the int.
TEST_F(BuildEquationTest, HeapWritesOfAnotherTypeReachTheCells)
{
  const exprt h = variable("h", pointer_typet(int_type()));
  const exprt cp = variable("cp", pointer_typet(signedbv_typet(8)));
  add_assign(h, allocation_for(h));
  add_assign(cp, typecast_exprt(h, cp.type()));
  goto_programt::const_targett t = add_assign(deref(cp), from_integer(1, cp.type().subtype()));
  std::vector<exprt> from, to, wp;
  build_one(bin("=", deref(h), num(0), bool_typet()), t, from, to, wp);

  ASSERT_EQ(to.size(), 1u);
  EXPECT_NE(c_text(wp[0]).find("byte_update_little_endian(*h"), std::string::npos) << c_text(wp[0]);
  // the same precondition over the objects of the state before
  EXPECT_NE(c_text(to[0]).find("byte_update_little_endian(dynamic_object"), std::string::npos)
    << c_text(to[0]);
  EXPECT_NE(c_text(to[0]).find("cp#0"), std::string::npos) << c_text(to[0]);
}

// An abstract object stands for the cell that its pointer names, so after
// an assignment that changes the pointer a predicate takes the value of
// its precondition before it: *p after p = q is the cell of q before.
TEST_F(BuildEquationTest, AssignmentsToDereferencedPointersTakeThePreconditions)
{
  const exprt p = variable("p", pointer_typet(int_type()));
  const exprt q = variable("q", pointer_typet(int_type()));
  add_assign(q, allocation_for(q));
  goto_programt::const_targett t = add_assign(p, q);
  std::vector<exprt> from, to, wp;
  build_one(bin("=", deref(p), num(0), bool_typet()), t, from, to, wp);

  EXPECT_EQ(texts(wp), (std::vector<std::string>{"*q == 0"}));
  ASSERT_EQ(to.size(), 1u);
  EXPECT_NE(c_text(to[0]).find("q#0"), std::string::npos) << c_text(to[0]);
  EXPECT_EQ(c_text(to[0]).find("p#1"), std::string::npos) << c_text(to[0]);
}

// The weakest preconditions name a heap cell as the program does (*h), not
// by the abstract object of one instruction, and see the writes into it.
TEST_F(BuildEquationTest, WeakestPreconditionsSeeTheHeap)
{
  const exprt h = variable("h", pointer_typet(int_type()));
  add_assign(h, allocation_for(h));
  goto_programt::const_targett write = add_assign(deref(h), num(5));
  goto_programt::const_targett read = add_assign(sym("x"), deref(h));
  finish_main();
  model.value_set_analysis(main_body());

  predicatest predicates;
  predicates.lookup(bin("=", deref(h), num(5), bool_typet()));
  predicates.lookup(bin("=", sym("x"), num(5), bool_typet()));
  std::vector<exprt> wp;
  qbuild_wp(ns, predicates, model, write, wp);
  EXPECT_EQ(texts(wp), (std::vector<std::string>{"TRUE", "x == 5"}));
  qbuild_wp(ns, predicates, model, read, wp);
  EXPECT_EQ(texts(wp), (std::vector<std::string>{"*h == 5", "*h == 5"}));

  for(const auto &[name, build] : builders())
  {
    std::list<exprt> constraints;
    std::vector<exprt> from, to;
    build(predicates, write, constraints, from, to, wp);
    EXPECT_EQ(texts(wp), (std::vector<std::string>{"TRUE", "x == 5"})) << name;
  }
}

// A write into an array at a position outside it changes nothing, and a
// read there gives zero, as the decision procedure reads them: after
// a[i] = 5 the predicate a[i] == 5 holds only where i lies inside.
TEST_F(BuildEquationTest, PreconditionsOfArrayWritesKeepTheBounds)
{
  const struct
  {
    long position; // -1: the variable i
    const char *wp;
  } cases[] = {
    {-1, "(i < 3 && i >= 0 ? 5 : a[i]) == 5"},
    {1, "TRUE"},      // inside: the simplifier's reading is exact
    {3, "a[3] == 5"}, // past the end: the write does not reach it
  };
  const exprt a = variable("a", array_of(int_type(), 3));
  const exprt i = variable("i", int_type());
  for(const auto &c : cases)
  {
    equation.SSA_steps.clear();
    main_body().instructions.clear();
    // the analysis keys its states by instruction: a new body needs new ones
    model.value_set_analysis.clear();
    const exprt position = c.position < 0 ? i : num(c.position);
    goto_programt::const_targett t = add_assign(index(a, position), num(5));
    std::vector<exprt> from, to, wp;
    build_one(eq(index(a, position), num(5)), t, from, to, wp);
    EXPECT_EQ(texts(wp), (std::vector<std::string>{c.wp})) << c.position;
  }
}

// An allocation takes its predicates over by precondition: no pointer of
// the state before names the new object, the cell read through another
// pointer stays the cell it was (its abstract object over the state
// before), and the new cell is the object that the equation allocates.
TEST_F(BuildEquationTest, AllocationsTakeThePreconditions)
{
  const exprt p = variable("p", pointer_typet(int_type()));
  const exprt q = variable("q", pointer_typet(int_type()));
  add_assign(q, allocation_for(q));
  goto_programt::const_targett t = add_assign(p, allocation_for(p));
  finish_main();
  model.value_set_analysis(main_body());
  predicatest predicates;
  predicates.lookup(eq(q, p));
  predicates.lookup(eq(plus(deref(q), deref(p)), num(1)));
  std::list<exprt> constraints;
  std::vector<exprt> from, to, wp;
  qbuild_equation(ns, predicates, model, t, constraints, equation, from, to, wp);

  ASSERT_EQ(to.size(), 2u);
  EXPECT_TRUE(to[0].is_false()) << c_text(to[0]);
  const std::string sum = c_text(to[1]);
  // *q over the state before, *p the new object's cell
  EXPECT_NE(sum.find("q#0"), std::string::npos) << sum;
  EXPECT_EQ(sum.find("p#1"), std::string::npos) << sum;
  const std::size_t cell = sum.find("&dynamic_");
  ASSERT_NE(cell, std::string::npos) << sum;
  const std::string object = sum.substr(cell, sum.find("_value", cell) + 6 - cell);
  bool allocated = false;
  for(const std::string &step : assignments())
    allocated =
      allocated || (step.rfind("p#1 := ", 0) == 0 && step.find(object) != std::string::npos);
  EXPECT_TRUE(allocated) << object;
}

TEST_F(BuildEquationTest, MakePosGivesFreshPositiveLiterals)
{
  satcheckt solver;
  bv_pointerst conv(solver);
  const exprt e = gt(sym("x"), num(0));
  literalt a = make_pos(ns, conv, e);
  literalt b = make_pos(ns, conv, e);
  EXPECT_FALSE(a.sign());
  EXPECT_FALSE(b.sign());
  EXPECT_NE(a.var_no(), b.var_no());

  // each stands for the expression: it cannot differ from x > 0
  conv.set_to(e, true);
  solver.l_set_to(b, false);
  EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

TEST(UsesSymbolTest, FindsIdentifiersAnywhere)
{
  const std::set<irep_idt> ids{"y", "z"};
  EXPECT_TRUE(uses_symbol(gt(plus(symbol_exprt("x", int_type()), symbol_exprt("y", int_type())),
                             from_integer(0, int_type())),
                          ids));
  EXPECT_FALSE(uses_symbol(gt(symbol_exprt("x", int_type()), from_integer(0, int_type())), ids));
  EXPECT_TRUE(uses_symbol(symbol_exprt("z", int_type()), ids));
}

TEST_F(BuildEquationTest, FinalPredicatesAreRenamed)
{
  contextt new_symbols;
  basic_symext executor(ns, new_symbols, equation);
  executor.symex(state, assign(sym("x"), plus(sym("y"), num(1))));
  std::vector<exprt> out(4);
  get_final_predicates({gt(sym("x"), num(0)), gt(sym("y"), num(0))}, state, out, ns);
  EXPECT_EQ(texts(out), (std::vector<std::string>{"x#1 > 0", "y#0 > 0"}));
}

} // namespace
