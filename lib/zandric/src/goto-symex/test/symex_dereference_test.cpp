// Declarations and dereferencing in the goto executor: new level-1
// names for variables declared again, liveness of objects for
// "valid_object", and dereferences resolved by the path's points-to
// sets.
#include "goto_fixture.h"

using namespace symex_test;

namespace
{

class SymexDereferenceTest: public GotoSymexTest
{
protected:
  exprt x, p, q, arr, parr;

  void SetUp() override
  {
    GotoSymexTest::SetUp();
    x = sym("x");
    p = variable("p", pointer_typet(int_type()));
    q = variable("q", pointer_typet(p.type()));
    arr = variable("arr", array_of(int_type(), 4));
    parr = variable("parr", pointer_typet(int_type()));
    variable("c::__ZANDRIC_alloc", array_of(bool_typet(), 16));
  }

  // main points p at x, q at p and parr at arr[0]
  void point()
  {
    goto_programt &main = body("main");
    add_assign(main, p, address(x));
    add_assign(main, q, address(p));
    add_assign(main, parr, address(index(arr, num(0))));
    add(main, SKIP);
    close(main);
    start(main);
    step(3);
  }

  exprt renamed(exprt e)
  {
    symex.rename(state, e);
    return e;
  }
};

exprt predicate(const char *id, const exprt &pointer)
{
  exprt e(id, bool_typet());
  e.copy_to_operands(pointer);
  return e;
}

TEST_F(SymexDereferenceTest, declaration_met_again_gives_a_new_level1_name)
{
  const exprt y = sym("y");
  goto_programt &main = body("main");
  add_assign(main, x, num(5));
  add_decl(main, x);
  add_assign(main, y, x);
  add_decl(main, x);
  add_assign(main, y, x);
  close(main);

  symex(functions);

  // the first declaration forgets the constant, the second the name
  const auto s = steps();
  ASSERT_EQ(s.size(), 3u) << equation;
  EXPECT_EQ(s[1]->rhs, sym("x#2"));
  EXPECT_EQ(s[2]->rhs, sym("x@1#0"));
}

TEST_F(SymexDereferenceTest, valid_object_of_program_objects_is_decided_by_liveness)
{
  struct_typet record;
  record.components().push_back(struct_typet::componentt("f", int_type()));
  const exprt records = variable("records", array_of(record, 4));
  const exprt f_local = local("c::f::v");
  symbolt dynamic;
  dynamic.name = "symex_dynamic::dynamic_9_value";
  dynamic.type = int_type();
  dynamic.type.set("#dynamic", true);
  new_symbols.add(dynamic);

  goto_programt &main = body("main");
  targett in_scope = add(main, SKIP);
  add(main, SKIP);
  in_scope->local_variables.insert("c::f::v");
  close(main);
  start(main);

  const struct
  {
    exprt pointer;
    const char *result; // "true", "false" or "index" into the allocation array
  } cases[] = {
    {address(x), "true"},
    {address(f_local), "true"}, // in scope at the pc
    {address(member(index(records, num(2)), "f", int_type())), "true"},
    {p, "index"},
    {address(symbol_expr(dynamic)), "index"},
  };

  for(const auto &test : cases)
  {
    exprt e = predicate("valid_object", test.pointer);
    symex.replace_dynamic_allocation(state, e);
    if(std::string(test.result) == "index")
    {
      ASSERT_EQ(e.id(), "index") << e.pretty();
      EXPECT_EQ(e.op0().get("identifier"), "c::__ZANDRIC_alloc");
      EXPECT_EQ(e.op1().id(), "pointer_object");
    }
    else
      EXPECT_EQ(e.id(), "constant") << e.pretty();
    EXPECT_EQ(e.is_true(), std::string(test.result) == "true") << e.pretty();
  }

  // past the local's scope, with no call on the stack that has it
  state.source.pc = at(main, 1);
  exprt gone = predicate("valid_object", address(f_local));
  symex.replace_dynamic_allocation(state, gone);
  EXPECT_TRUE(gone.is_false());

  // but alive in the scope of a call further down the stack
  state.call_stack.push_back(goto_symex_statet::framet());
  state.top().calling_location = symex_targett::sourcet(at(main, 0));
  exprt caller = predicate("valid_object", address(f_local));
  symex.replace_dynamic_allocation(state, caller);
  EXPECT_TRUE(caller.is_true());
}

TEST_F(SymexDereferenceTest, dereferences_follow_the_path_points_to_sets)
{
  point();

  const exprt x_is_3 = renamed(equality_exprt(x, num(3)));
  EXPECT_EQ(x_is_3, equality_exprt(sym("x#0"), num(3)));

  // object_value(p) is *p; in *(*q) the inner pointer is resolved first
  exprt value_of_p = predicate("object_value", p);
  value_of_p.type() = int_type();
  EXPECT_EQ(renamed(equality_exprt(value_of_p, num(3))), x_is_3);
  EXPECT_EQ(renamed(equality_exprt(deref(deref(q)), num(3))), x_is_3);

  // p[i] over a pointer is *(p + i); an array index stays as it is
  const exprt element = renamed(equality_exprt(index(parr, sym("i")), num(3)));
  EXPECT_TRUE(mentions(element, "arr#0")) << element.pretty();
  EXPECT_FALSE(mentions(element, "parr#1")) << element.pretty();
  EXPECT_EQ(renamed(index(arr, sym("i"))), index(sym("arr#0", arr.type()), sym("i#0")));

  // a write through **q assigns x
  goto_programt &write = body("write");
  add_assign(write, deref(deref(q)), num(7));
  close(write);
  state.source.pc = write.instructions.begin();
  step();
  EXPECT_EQ(equation.SSA_steps.back().lhs, sym("x#1"));
  EXPECT_EQ(equation.SSA_steps.back().original_lhs, x);

  // the address of a member of *p reads nothing of the object: it stays
  // the dereference, under which only the pointer is renamed, also where
  // the points-to sets do not know the pointer (a heap struct in the
  // simulator, which keeps none)
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("b", int_type()));
  const exprt h = variable("h", pointer_typet(pair));
  const exprt address_of_b = renamed(address(member(deref(h), "b", int_type())));
  ASSERT_EQ(address_of_b.op0().op0().id(), "dereference") << address_of_b.pretty();
  EXPECT_EQ(address_of_b.op0().op0().op0(), sym("h#0", h.type()));

  exprt malformed = deref(p);
  malformed.copy_to_operands(p);
  EXPECT_EQ(thrown([&] { renamed(malformed); }), "dereference takes one operand");
}

TEST_F(SymexDereferenceTest, points_to_sets_of_both_paths_survive_a_join)
{
  // if(!c) p = &x; else y = 1; *p = 7;
  goto_programt &main = body("main");
  targett branch = add_goto(main, sym("c", bool_typet()));
  add_assign(main, p, address(x));
  targett skip_else = add_goto(main, true_exprt());
  targett else_part = add_assign(main, sym("y"), num(1));
  targett join = add_assign(main, deref(p), num(7));
  branch->targets.push_back(else_part);
  skip_else->targets.push_back(join);
  close(main);

  start(main);
  step(5);

  EXPECT_EQ(equation.SSA_steps.back().original_lhs, x) << equation;
}

TEST_F(SymexDereferenceTest, pointer_without_targets_reads_its_failed_symbol)
{
  typet pointer_type = pointer_typet(int_type());
  pointer_type.set("#failed_symbol", "fp$object");
  const exprt fp = variable("fp", pointer_type);
  variable("fp$object", int_type());

  const exprt pfp = variable("pfp", pointer_typet(pointer_type));

  goto_programt &main = body("main");
  add_assign(main, pfp, address(fp));
  close(main);
  start(main);
  step();

  const exprt value = renamed(deref(fp));
  EXPECT_EQ(value.id(), "symbol") << value.pretty();
  EXPECT_EQ(value.get("identifier"), "fp$object#0");

  // the inner pointer is resolved first, so the outer one is fp itself
  EXPECT_EQ(renamed(deref(deref(pfp))), value);
}

} // namespace
