// Weakest preconditions and postconditions over the equations of single
// statements.
#include <map>

#include <goto-symex/basic_symex.h>
#include <goto-symex/postcondition.h>
#include <goto-symex/precondition.h>
#include <util/simplify_expr.h>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

// Fixed points-to sets: the objects of a pointer variable wherever it is
// asked.
class fixed_value_setst: public value_setst
{
public:
  std::map<irep_idt, std::list<exprt>> objects;

  void get_values(goto_programt::const_targett, const exprt &expr, valuest &dest) override
  {
    auto it = objects.find(expr.get("identifier"));
    if(it != objects.end())
      dest.insert(dest.end(), it->second.begin(), it->second.end());
  }
};

exprt at_zero(const exprt &object)
{
  object_descriptor_exprt od;
  od.object() = object;
  od.offset() = num(0);
  od.type() = object.type();
  return od;
}

class PreconditionTest: public ExecutorTest
{
protected:
  fixed_value_setst value_sets;
  goto_programt program;
  goto_programt::const_targett target;
  exprt p;

  void SetUp() override
  {
    SymexTest::SetUp();
    p = variable("p", pointer_typet(int_type()));
    target = program.add_instruction(ASSIGN);
  }

  std::string wp(const exprt &predicate)
  {
    exprt dest = predicate;
    precondition(ns, value_sets, target, equation, state, dest);
    return c_text(dest);
  }
};

TEST_F(PreconditionTest, assignments_are_substituted_last_step_first)
{
  symex.executor_options.set_option("simplify", false);
  symex.symex(state, assign(sym("x"), plus(sym("y"), num(1))));
  EXPECT_EQ(wp(gt(sym("x"), num(0))), "y + 1 > 0");

  // x := 1; x := x + 1, kept as written
  equation.SSA_steps.clear();
  symex.propagate_constants = false;
  symex.symex(state, assign(sym("x"), num(1)));
  symex.symex(state, assign(sym("x"), plus(sym("x"), num(1))));
  ASSERT_EQ(assignments(), (std::vector<std::string>{"x#2 := 1", "x#3 := x#2 + 1"}));
  EXPECT_EQ(wp(gt(sym("x"), num(0))), "1 + 1 > 0");

  // a predicate over other variables stays
  EXPECT_EQ(wp(gt(sym("y"), sym("i"))), "y > i");
}

TEST_F(PreconditionTest, other_steps_change_nothing)
{
  const symex_targett::sourcet source;
  equation.assumption(guardt(), gt(sym("x#0"), num(1)), source);
  equation.assertion(guardt(), gt(sym("x#0"), num(2)), "a", source);
  equation.location(guardt(), source);
  EXPECT_EQ(wp(gt(sym("x"), num(0))), "x > 0");
  EXPECT_EQ(wp(deref(p)), "*p");
}

TEST_F(PreconditionTest, addresses_are_not_substituted_but_their_indexes_are)
{
  exprt a = variable("a", array_of(int_type(), 4));
  symex.symex(state, assign(sym("x"), num(3)));
  symex.symex(state, assign(sym("i"), num(2)));

  EXPECT_EQ(wp(address(sym("x"))), "&x");
  EXPECT_EQ(wp(address(index(a, sym("i")))), "&a[2]");
}

TEST_F(PreconditionTest, dereferences_are_resolved_only_where_they_may_read_the_lhs)
{
  value_sets.objects["p"] = {at_zero(sym("y"))};
  symex.symex(state, assign(sym("x"), num(5)));
  EXPECT_EQ(wp(gt(deref(p), num(0))), "*p > 0");

  // the pointer itself is substituted
  equation.SSA_steps.clear();
  exprt q = variable("q", pointer_typet(int_type()));
  symex.symex(state, assign(p, q));
  EXPECT_EQ(wp(gt(deref(p), num(0))), "*q > 0");

  // p may point to x only: *p is x, then 5
  equation.SSA_steps.clear();
  value_sets.objects["p"] = {at_zero(sym("x"))};
  symex.symex(state, assign(sym("x"), num(5)));
  EXPECT_EQ(wp(gt(deref(p), num(0))), "5 > 0");

  // under an address, the pointer of a dereference is still substituted
  equation.SSA_steps.clear();
  symex.symex(state, assign(p, q));
  EXPECT_EQ(wp(address(deref(p))), "&(*q)");
}

// A cell of the heap keeps the name *p at every location: a write through
// a pointer into the heap is the written value wherever a pointer that
// may point into the heap reads the same cell.
TEST_F(PreconditionTest, writes_into_the_heap_reach_the_cells_they_may_be)
{
  exprt heap_cell("dynamic_object", int_type());
  heap_cell.copy_to_operands(num(1), true_exprt());
  exprt q = variable("q", pointer_typet(int_type()));
  exprt r = variable("r", pointer_typet(int_type()));
  exprt s = variable("s", pointer_typet(int_type()));
  value_sets.objects["p"] = {at_zero(heap_cell)};
  value_sets.objects["q"] = {at_zero(heap_cell)};
  value_sets.objects["r"] = {at_zero(sym("x"))};
  value_sets.objects["s"] = {at_zero(sym("x")), at_zero(heap_cell)};
  const auto eq = [](const exprt &a, const exprt &b) { return bin("=", a, b, bool_typet()); };
  const auto simplified = [&](const exprt &predicate)
  {
    exprt dest = predicate;
    precondition(ns, value_sets, target, equation, state, dest);
    simplify(dest);
    return c_text(dest);
  };

  symex.symex(state, assign(deref(p), num(5)));
  EXPECT_EQ(simplified(eq(deref(p), num(5))), "TRUE");
  EXPECT_EQ(wp(eq(deref(q), num(1))), "(q == p ? 5 : *q) == 1");
  // a pointer that points to no heap cell, or to another heap object only
  EXPECT_EQ(wp(eq(deref(r), num(1))), "*r == 1");
  exprt other_cell("dynamic_object", int_type());
  other_cell.copy_to_operands(num(2), true_exprt());
  exprt o = variable("o", pointer_typet(int_type()));
  value_sets.objects["o"] = {at_zero(other_cell)};
  EXPECT_EQ(wp(eq(deref(o), num(1))), "*o == 1");
  // a char cell inside the int written takes its byte, where the
  // pointers name one object and cp lies in the bytes of *p
  exprt c = variable("cp", pointer_typet(char_type()));
  value_sets.objects["cp"] = {at_zero(heap_cell)};
  EXPECT_EQ(wp(eq(deref(c), num(1, char_type()))),
            "(SAME-OBJECT(p, cp) && POINTER_OFFSET(p) - POINTER_OFFSET(cp) <= 0 && "
            "POINTER_OFFSET(p) - POINTER_OFFSET(cp) >= -3 ? "
            "byte_extract_little_endian(5, -(POINTER_OFFSET(p) - POINTER_OFFSET(cp))) : *cp) == 1");
  // a member of a struct of the heap, of the type written, is the cell
  // written where its address is the pointer
  struct_typet pair;
  for(const char *name : {"a", "b"})
  {
    pair.components().push_back(struct_typet::componentt(name, int_type()));
    pair.components().back().set("pretty_name", name);
  }
  exprt sp = variable("sp", pointer_typet(pair));
  value_sets.objects["sp"] = {at_zero(heap_cell)};
  EXPECT_EQ(wp(eq(member(deref(sp), "b", int_type()), num(1))), "(&sp->b == p ? 5 : sp->b) == 1");

  // a char written into the heap updates the bytes of an int cell that
  // holds it
  equation.SSA_steps.clear();
  symex.symex(state, assign(deref(c), num(1, char_type())));
  EXPECT_EQ(wp(eq(deref(q), num(1))),
            "(SAME-OBJECT(cp, q) && POINTER_OFFSET(cp) - POINTER_OFFSET(q) >= 0 && "
            "POINTER_OFFSET(cp) - POINTER_OFFSET(q) <= 3 ? "
            "byte_update_little_endian(*q, POINTER_OFFSET(cp) - POINTER_OFFSET(q), 1) : *q) == 1");

  // under a condition of the left-hand side the cell keeps its value
  // elsewhere
  equation.SSA_steps.clear();
  symex.symex(state, assign(if_exprt(sym("b", bool_typet()), deref(p), sym("x")), num(7)));
  EXPECT_EQ(wp(eq(deref(q), num(7))), "(q == p ? b ? 7 : *p : *q) == 7");

  // a pointer to the heap or a local: the local is substituted, the heap
  // alternative stays
  equation.SSA_steps.clear();
  symex.symex(state, assign(sym("x"), num(5)));
  EXPECT_EQ(wp(eq(deref(s), num(5))), "(IS_DYNAMIC_OBJECT(s) ? *s : 5) == 5");
}

// Before an allocation no pointer points into the object it creates.
// A write into the heap that the value sets rule out for a read is left
// out of its precondition, and what that relies on is collected: the two
// pointers name different objects (over the state before the write). A
// read that the write may reach relies on nothing.
TEST_F(PreconditionTest, writes_left_out_give_their_facts)
{
  exprt heap_cell("dynamic_object", int_type());
  heap_cell.copy_to_operands(num(1), true_exprt());
  exprt other_cell("dynamic_object", int_type());
  other_cell.copy_to_operands(num(2), true_exprt());
  exprt q = variable("q", pointer_typet(int_type()));
  exprt o = variable("o", pointer_typet(int_type()));
  value_sets.objects["p"] = {at_zero(heap_cell)};
  value_sets.objects["q"] = {at_zero(heap_cell)};
  value_sets.objects["o"] = {at_zero(other_cell)};
  const auto eq = [](const exprt &a, const exprt &b) { return bin("=", a, b, bool_typet()); };
  symex.symex(state, assign(deref(p), num(5)));

  std::vector<exprt> facts;
  exprt dest = eq(deref(o), num(1));
  precondition(ns, value_sets, target, equation, state, dest, facts);
  EXPECT_EQ(c_text(dest), "*o == 1");
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(c_text(facts[0]), "!(SAME-OBJECT(o, p))");

  facts.clear();
  dest = eq(deref(q), num(1));
  precondition(ns, value_sets, target, equation, state, dest, facts);
  EXPECT_EQ(c_text(dest), "(q == p ? 5 : *q) == 1");
  EXPECT_TRUE(facts.empty());
}

TEST_F(PreconditionTest, no_pointer_points_into_a_new_object_before_its_allocation)
{
  exprt q = variable("q", pointer_typet(int_type()));
  exprt allocation("sideeffect", pointer_typet(int_type()));
  allocation.set("statement", "malloc");
  allocation.set("#type", int_type());
  allocation.copy_to_operands(num(4, uint_type()));
  symex.symex(state, assign(p, allocation));
  const auto eq = [](const char *id, const exprt &a, const exprt &b)
  { return bin(id, a, b, bool_typet()); };

  EXPECT_EQ(wp(eq("=", q, p)), "FALSE");
  EXPECT_EQ(wp(eq("notequal", p, q)), "TRUE");
  // the address of a part of the new object through its pointer
  EXPECT_EQ(wp(eq("=", q, address(deref(p)))), "FALSE");
  // the new object's own address stays
  EXPECT_NE(wp(eq("=", p, p)), "FALSE");
}

TEST_F(PreconditionTest, postconditions_weaken_and_add_the_assignment)
{
  value_sett value_set;
  auto sp = [&](const exprt &condition)
  {
    exprt dest = condition;
    postcondition(ns, value_set, equation, state, dest);
    return c_text(dest);
  };

  symex.symex(state, assign(sym("x"), num(5)));
  EXPECT_EQ(sp(true_exprt()), "x == 5");
  EXPECT_EQ(sp(gt(sym("x"), num(0))), "x == 5");
  EXPECT_EQ(sp(gen_and(gt(sym("y"), num(0)), gt(sym("x"), num(0)))), "y > 0 && TRUE && x == 5");

  equation.SSA_steps.clear();
  state = goto_symex_statet();
  symex.symex(state, assign(sym("x"), plus(sym("x"), num(1))));
  EXPECT_EQ(sp(true_exprt()), "TRUE");
}

} // namespace
