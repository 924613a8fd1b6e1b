// The symbolic state: renaming at both levels, mapping back, constant
// propagation, assignment and placement at main.
#include <sstream>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

// The symbolic state is driven directly, without an executor: assignments create new versions of a
// name and renaming reads the current ones. A full name has up to two suffixes, an @ number from
// the level1 maps of the current frame and a # number from level2, as in y@2#1, and
// get_original_name removes both. Tests that need a frame number fill the level1 maps by hand. The
// value set, the remembered constants and the guard live in the same state, so the order of
// assignments within a test matters.
class StateTest: public SymexTest
{
protected:
  // x := rhs in SSA form, as the executors do it
  exprt assign_x(const exprt &rhs, const char *name = "x")
  {
    exprt lhs = sym(name);
    // The assignment renames lhs in place, which is how the caller gets the SSA name. The last
    // argument allows a constant right-hand side to be remembered.
    state.assignment(lhs, rhs, ns, true);
    return lhs;
  }

  std::string read(const exprt &e)
  {
    // Renaming works in place, so a copy is used. A propagated constant is no longer a symbol and
    // comes back as its text, such as "5".
    exprt tmp = e;
    state.rename(tmp, ns);
    return tmp.id() == "symbol" ? tmp.get_string("identifier") : c_text(tmp);
  }
};

TEST_F(StateTest, versions_of_a_global_and_their_original_names)
{
  exprt x = sym("x");
  EXPECT_EQ(read(x), "x#0");
  EXPECT_EQ(state.get_original_name(irep_idt("x#0")), "x");

  // The right-hand side is a symbol on purpose: a constant would be propagated, and read would
  // give its value and not the version.
  EXPECT_EQ(assign_x(sym("y#0")).get("identifier"), "x#1");
  EXPECT_EQ(assign_x(sym("y#0")).get("identifier"), "x#2");
  EXPECT_EQ(read(x), "x#2");
  EXPECT_EQ(state.level2.current_number("x"), 2u);

  // an SSA name of this state is read as it is
  exprt ssa = sym("x#1");
  state.rename(ssa, ns);
  EXPECT_EQ(ssa.get("identifier"), "x#1");

  EXPECT_EQ(read(sym("y")), "y#0");
  exprt e = plus(sym("x#2"), sym("y#0"));
  state.get_original_name(e);
  EXPECT_EQ(e, plus(sym("x"), sym("y")));
}

TEST_F(StateTest, local_of_a_call_gets_both_suffixes)
{
  // as a call sets it up: y is y@2 in this frame
  state.top().level1.current_names["y"] = 2;
  // current_names leads from y to y@2, and original_identifiers leads back; both entries belong
  // together.
  state.top().level1.original_identifiers["y@2"] = "y";

  // Versions are counted per level1 name, so the first assignment to y@2 gives #1.
  EXPECT_EQ(assign_x(sym("x#0"), "y").get("identifier"), "y@2#1");
  EXPECT_EQ(read(sym("y")), "y@2#1");
  EXPECT_EQ(state.get_original_name(irep_idt("y@2#1")), "y");
  EXPECT_EQ(state.current_name(state.level2, "y"), "y@2#1");
}

TEST_F(StateTest, constants_are_propagated_but_symbols_are_not)
{
  assign_x(num(5));
  EXPECT_EQ(read(sym("x")), "5");

  // An expression containing a symbol is not remembered, and the earlier 5 must be forgotten too,
  // or x would read as a stale value.
  assign_x(plus(sym("y#1"), num(1)));
  EXPECT_EQ(read(sym("x")), "x#2");

  // without the record flag nothing is remembered
  exprt lhs = sym("x");
  // 7 would qualify as a constant, but the flag is false. The version still advances, from x#2 to
  // x#3.
  state.assignment(lhs, num(7), ns, false);
  EXPECT_EQ(read(sym("x")), "x#3");
}

TEST_F(StateTest, what_stands_under_an_address_keeps_its_level1_name)
{
  state.top().level1.current_names["x"] = 1;
  state.top().level1.original_identifiers["x@1"] = "x";
  // Gives x a version above 0, so a wrongly applied level2 renaming under the address would show
  // up as x@1#1.
  assign_x(sym("y#0"));
  assign_x(sym("y#0"), "i");

  exprt a = variable("a", array_of(int_type(), 4));
  exprt e = address(sym("x"));
  state.rename(e, ns);
  EXPECT_EQ(e.op0().get("identifier"), "x@1");

  e = address(index(a, sym("i")));
  state.rename(e, ns);
  // The array names an object and keeps its name, while the index is a value read now and takes
  // its version: &a[i] becomes &a[i#1].
  EXPECT_EQ(e.op0().op0().get("identifier"), "a");
  EXPECT_EQ(e.op0().op1().get("identifier"), "i#1");

  // of a choice of objects, the condition is a value of now: the
  // address of c ? x : a[0] renames c fully and leaves the objects
  assign_x(sym("y#0"), "c");
  exprt choice("if", int_type());
  choice.copy_to_operands(sym("c"), sym("x"), index(a, num(0)));
  e = address(choice);
  state.rename(e, ns);
  EXPECT_EQ(e.op0().op0().get("identifier"), "c#1");
  EXPECT_EQ(e.op0().op1().get("identifier"), "x@1");
  EXPECT_EQ(e.op0().op2().op0().get("identifier"), "a");
}

TEST_F(StateTest, symbolic_types_are_replaced_and_missing_ones_reported)
{
  symbolt t;
  t.name = "tag-s";
  t.is_type = true;
  t.type = array_of(int_type(), 3);
  context.add(t);

  typet symbolic("symbol");
  symbolic.set("identifier", "tag-s");
  exprt e = sym("z", symbolic);
  state.rename(e, ns);
  EXPECT_EQ(e.type().id(), "array");

  symbolic.set("identifier", "tag-missing");
  // The expression is built afresh, as the first renaming has already replaced its type.
  e = sym("z", symbolic);
  try
  {
    state.rename(e, ns);
    FAIL();
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "identifier tag-missing not found");
  }
}

TEST_F(StateTest, renaming_adds_no_missing_parts)
{
  // a designator has no type, an incomplete array no size
  exprt designator("member_name");
  designator.set("component_name", "f");
  typet incomplete("array");
  incomplete.subtype() = int_type();
  // This is z with member f set to 1, where the array type of both the whole and z lacks a size.
  exprt e("with", incomplete);
  e.copy_to_operands(sym("z", incomplete), designator, num(1));
  const exprt original = e;

  state.rename(e, ns);
  EXPECT_TRUE(full_eq(e.op1(), designator));
  EXPECT_TRUE(full_eq(e.type(), incomplete));
  EXPECT_TRUE(full_eq(e.op0().type(), incomplete));
  // The renaming did take place, so the unchanged parts above are not the result of an early
  // return.
  EXPECT_EQ(e.op0().get("identifier"), "z#0");

  e = original;
  // Level1 has no entry for z, so this renaming alone must leave the whole expression as it was,
  // without any suffix.
  state.top().level1.rename(e);
  EXPECT_TRUE(full_eq(e, original));
}

TEST_F(StateTest, constant_propagation_rules)
{
  exprt x = sym("x");
  exprt cast = x;
  cast.make_typecast(uint_type());
  exprt with("with", int_type());
  with.copy_to_operands(num(1), num(2), num(3));

  // Operators are constant when their operands are: 1 + 2 is, 1 + x is not. The address of a
  // variable is constant whatever its value, but &a[x] moves with x and so is not.
  struct
  {
    exprt e;
    bool constant;
  } cases[] = {
    {num(5), true},
    {x, false},
    {plus(num(1), num(2)), true},
    {plus(num(1), x), false},
    {with, true},
    {exprt("struct"), true},
    {typecast_exprt(num(1), uint_type()), true},
    {cast, false},
    {address(x), true},
    {address(index(sym("a", array_of(int_type(), 2)), num(1))), true},
    {address(index(sym("a", array_of(int_type(), 2)), x)), false},
    {address(member(x, "f", int_type())), true},
    {address(plus(x, num(1))), false},
  };
  for(const auto &c : cases)
    EXPECT_EQ(state.constant_propagation(c.e), c.constant) << c.e.pretty();

  // These expressions lack operands; the index has one of its two.
  exprt bad_address("address_of");
  exprt bad_index("index");
  bad_index.copy_to_operands(x);
  exprt bad_member("member");
  const std::pair<exprt, const char *> errors[] = {
    {bad_address, "address_of expects one operand"},
    {exprt("typecast"), "typecast expects one operand"},
    {address(bad_index), "index expects two operands"},
    {address(bad_member), "member expects one operand"},
  };
  for(const auto &e : errors)
  {
    try
    {
      state.constant_propagation(e.first);
      ADD_FAILURE() << e.second;
    }
    catch(const char *s)
    {
      EXPECT_STREQ(s, e.second);
    }
  }
}

TEST_F(StateTest, choice_values_are_noted_and_the_value_set_follows_assignments)
{
  exprt p = variable("p", pointer_typet(int_type()));
  // The assignment overwrites its left-hand side with the SSA name, so p itself stays usable for
  // the queries below.
  exprt lhs = p;
  state.assignment(lhs, address(sym("x")), ns, true);
  value_sett::expr_listt objects;
  state.value_set.get_value_set(p, objects, ns);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects.front().op0(), sym("x"));

  exprt choice("nondet_symbol", int_type());
  choice.set("identifier", "symex::nondet7");
  exprt y = assign_x(choice, "y");
  // What is noted is the renamed left-hand side, not the choice symbol; a prob_symbol goes to a
  // separate set.
  EXPECT_EQ(state.nondet_lhs_set, std::set<exprt>{y});
  choice.id("prob_symbol");
  exprt x = assign_x(choice);
  EXPECT_EQ(state.prob_lhs_set, std::set<exprt>{x});

  // without value-set tracking the sets stay as they are
  state.use_value_set = false;
  lhs = p;
  state.assignment(lhs, address(sym("y")), ns, true);
  objects.clear();
  state.value_set.get_value_set(p, objects, ns);
  EXPECT_EQ(objects.size(), 1u);
}

TEST_F(StateTest, printing_of_the_levels)
{
  assign_x(sym("y#0"));
  assign_x(sym("y#0"));
  assign_x(sym("y#0"));
  std::ostringstream out;
  state.level2.print(out);
  // One line per name, showing its latest version alone: three assignments, but just x#3.
  EXPECT_EQ(out.str(), "x --> x#3\n");

  state.top().level1.current_names["y"] = 2;
  out.str("");
  state.top().level1.print(out);
  EXPECT_EQ(out.str(), "y --> y@2\n");
}

TEST_F(StateTest, initialize_places_the_state_at_main)
{
  goto_functionst functions;
  try
  {
    state.initialize(functions);
    FAIL();
  }
  catch(const char *s)
  {
    EXPECT_STREQ(s, "main symbol not found; please set an entry point");
  }
  // The failed call has not placed the state anywhere, so the same state can be initialized again
  // below.
  EXPECT_FALSE(state.source.is_set);

  goto_programt &body = functions.function_map["main"].body;
  goto_programt::targett first = body.add_instruction(SKIP);
  goto_programt::targett last = body.add_instruction(END_FUNCTION);
  state.initialize(functions);

  EXPECT_TRUE(state.source.is_set);
  EXPECT_TRUE(state.source.pc == first);
  // The end of the function and the calling location are both the last instruction of main, as no
  // caller exists to return to.
  EXPECT_TRUE(state.top().end_of_function == last);
  EXPECT_TRUE(state.top().calling_location.is_set);
  EXPECT_TRUE(state.top().calling_location.pc == last);
  EXPECT_EQ(state.call_stack.size(), 1u);
}

TEST_F(StateTest, saved_states_copy_versions_value_set_and_guard)
{
  assign_x(num(1));
  state.guard.add(sym("c", bool_typet()));
  state.depth = 4;
  // Taken while x is at version 1. The assignment that follows raises the live state to 2 and must
  // not reach the saved one.
  goto_symex_statet::goto_statet saved(state);
  assign_x(num(2));
  EXPECT_EQ(saved.depth, 4u);
  EXPECT_EQ(saved.level2.current_number("x"), 1u);
  EXPECT_EQ(saved.guard.conjuncts.size(), 1u);

  // A copy of the whole state is independent in the same way: it stays at version 2 while the
  // original goes on to 3.
  goto_symex_statet copy(state);
  assign_x(num(3));
  EXPECT_EQ(copy.level2.current_number("x"), 2u);
}

} // namespace
