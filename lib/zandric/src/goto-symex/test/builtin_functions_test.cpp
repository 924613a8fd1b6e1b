// The built-ins (malloc, new, printf, the trace call, macros) and the
// dynamic-memory predicates.
#include <goto-symex/basic_symex.h>
#include <goto-symex/dynamic_allocation.h>

#include "symex_fixture.h"

using namespace symex_test;

namespace
{

// Statements built by hand go through the basic executor, and the checks then read back the
// recorded steps in equation and the objects created in new_symbols. Some tests use run() on an
// assignment or code statement, others call symex_malloc, symex_trace, symex_macro or symex_fkt
// directly. Object names carry a number from the static basic_symext::dynamic_counter, which
// outlives a single test, so expected names are computed from its current value. The derived
// fixture adds a pointer and, on request, the allocation arrays; whether these exist decides if
// malloc also records an assumption and if the predicates can be replaced.
class BuiltinTest: public ExecutorTest
{
protected:
  static exprt malloc_of(const typet &type, const exprt &count)
  {
    // The operand stays at 4 whatever the count is, so what the tests see of type and count comes
    // from #type and #size. A count of 2 yields an array although the operand is unchanged.
    side_effect_exprt e("malloc");
    e.type() = pointer_typet(empty_typet());
    e.copy_to_operands(num(4, uint_type()));
    e.set("#type", type);
    e.set("#size", count);
    return e;
  }

  // the object whose address the last assignment took, and that address
  const exprt &allocated_address() const
  {
    // The result refers into the last recorded step, so equation must hold at least one step and
    // must not be cleared while the reference is in use.
    const exprt *rhs = &equation.SSA_steps.back().rhs;
    // For a void * target the right-hand side is a cast around the address; for int * there is no
    // cast and the loop does not run.
    while(rhs->id() == "typecast")
      rhs = &rhs->op0();
    return *rhs;
  }

  static exprt string_literal_address(const char *text)
  {
    // The array length of 8 does not follow the text, which is held in the value attribute alone.
    // The result has the shape &"text"[0], a char pointer to the first character.
    exprt s("string-constant", array_of(char_type(), 8));
    s.set("value", text);
    return address(index(s, num(0)));
  }

  static code_function_callt call(const char *function, const exprt::operandst &arguments)
  {
    code_function_callt c;
    c.function() = sym(function, code_typet());
    c.arguments() = arguments;
    return c;
  }
};

TEST_F(BuiltinTest, malloc_of_one_object)
{
  // The counter is raised before the name is formed: if it stands at 6, the next object is
  // dynamic_7_value. Reading it here keeps the test independent of the allocations of earlier
  // tests.
  const unsigned n = basic_symext::dynamic_counter + 1;
  const std::string name = "symex_dynamic::dynamic_" + std::to_string(n) + "_value";
  exprt p = variable("p", pointer_typet(int_type()));
  run(assign(p, malloc_of(int_type(), num(1, uint_type()))));

  const symbolt &object = new_symbols.symbols.at(name);
  EXPECT_EQ(object.base_name, "dynamic_" + std::to_string(n) + "_value");
  EXPECT_EQ(object.type, int_type());
  EXPECT_TRUE(object.type.get_bool("#dynamic"));
  EXPECT_EQ(object.mode, "C");
  EXPECT_TRUE(object.lvalue);
  EXPECT_FALSE(object.static_lifetime);

  // p is int *: no cast
  const exprt &rhs = equation.SSA_steps.back().rhs;
  // A single object is addressed directly, as &dynamic_N_value, with no index in between.
  ASSERT_EQ(rhs.id(), "address_of");
  EXPECT_EQ(rhs.op0().get_string("identifier"), name);

  // a void * left-hand side takes a cast
  exprt v = variable("v", pointer_typet(empty_typet()));
  // A nil count is treated like a count of 1: the object is again a plain value, its name ending
  // in _value, with the next number.
  run(assign(v, malloc_of(int_type(), static_cast<const exprt &>(get_nil_irep()))));
  EXPECT_EQ(equation.SSA_steps.back().rhs.id(), "typecast");
  EXPECT_EQ(allocated_address().op0().get_string("identifier"),
            "symex_dynamic::dynamic_" + std::to_string(n + 1) + "_value");
}

TEST_F(BuiltinTest, malloc_of_several_objects_gives_the_first_element)
{
  exprt p = variable("p", pointer_typet(int_type()));
  // One constant above 1 and one symbolic count: both must give an array, since a count that is
  // not known to be 1 cannot become a single value.
  for(const exprt &count : {num(2, uint_type()), sym("n", uint_type())})
  {
    // Taken anew in each pass, because the malloc of the previous pass used up a number.
    const unsigned n = basic_symext::dynamic_counter + 1;
    const std::string name = "symex_dynamic::dynamic_" + std::to_string(n) + "_array";
    run(assign(p, malloc_of(int_type(), count)));

    const symbolt &object = new_symbols.symbols.at(name);
    EXPECT_EQ(object.type.id(), "array");
    EXPECT_EQ(object.type.subtype(), int_type());
    EXPECT_TRUE(object.type.get_bool("#dynamic"));

    // The address is that of element 0, &dynamic_N_array[0], which has the type int * that p
    // needs; the address of the whole array would be a pointer to an array.
    const exprt &element = allocated_address().op0();
    ASSERT_EQ(element.id(), "index");
    EXPECT_EQ(element.op0().get_string("identifier"), name);
    EXPECT_TRUE(element.op1().is_zero());
  }
  // the count is read in the state
  const symbolt &last = new_symbols.symbols.at(
    "symex_dynamic::dynamic_" + std::to_string(basic_symext::dynamic_counter) + "_array");
  // The second pass ran last, so the counter still names the array of size n. The size reads n#0,
  // version 0, because n was never assigned.
  EXPECT_EQ(static_cast<const exprt &>(last.type.find("size")).get("identifier"), "n#0");
}

TEST_F(BuiltinTest, new_shares_the_counter_and_unused_mallocs_take_no_number)
{
  // No 1 is added here: n is the number already used up, against which the unused malloc is
  // checked.
  const unsigned n = basic_symext::dynamic_counter;
  exprt p = variable("p", pointer_typet(int_type()));

  // A nil left-hand side means the result is dropped. The call then leaves both the counter and
  // the equation untouched.
  symex.symex_malloc(state, static_cast<const exprt &>(get_nil_irep()),
                     malloc_of(int_type(), num(1, uint_type())));
  EXPECT_EQ(basic_symext::dynamic_counter, n);
  EXPECT_TRUE(equation.SSA_steps.empty());

  run(assign(p, malloc_of(int_type(), num(1, uint_type()))));
  side_effect_exprt cpp_new("cpp_new[]");
  // For new[] the element type comes from the pointer type of the expression, and the count stands
  // under size, not under #size as for malloc.
  cpp_new.type() = pointer_typet(int_type());
  cpp_new.set("size", num(3));
  run(assign(p, cpp_new));

  // The malloc above took n + 1, so the array from new[] is n + 2. A separate counter for new
  // would make this lookup fail.
  const symbolt &object =
    new_symbols.symbols.at("symex_dynamic::dynamic_" + std::to_string(n + 2) + "_array");
  EXPECT_EQ(object.mode, "C++");
  EXPECT_EQ(static_cast<const exprt &>(object.type.find("size")), num(3));
  EXPECT_EQ(allocated_address().op0().id(), "index");

  side_effect_exprt bad_new("cpp_new");
  bad_new.type() = int_type();
  exprt two_operands = malloc_of(int_type(), num(1, uint_type()));
  // malloc_of already supplies one operand; this second one makes the expression malformed.
  two_operands.copy_to_operands(num(1));
  const std::pair<exprt, const char *> errors[] = {
    {bad_new, "new expected to return pointer"},
    {two_operands, "malloc expected to have one operand"},
  };
  for(const auto &e : errors)
  {
    try
    {
      run(assign(p, e.first));
      // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test at the
      // first one that does not throw.
      ADD_FAILURE() << e.second;
    }
    catch(const char *s)
    {
      EXPECT_STREQ(s, e.second);
    }
  }
}

TEST_F(BuiltinTest, printf_with_a_literal_format_records_an_output)
{
  // A guard other than true shows that the output step carries the path condition, as checked
  // below on guard_expr.
  state.guard.add(sym("c", bool_typet()));
  codet printf_code("printf");
  printf_code.copy_to_operands(string_literal_address("x=%d"), sym("x"));
  run(printf_code);

  ASSERT_EQ(equation.SSA_steps.size(), 1u);
  const auto &step = equation.SSA_steps.front();
  EXPECT_TRUE(step.is_output());
  EXPECT_EQ(step.format, "x=%d");
  // The arguments are renamed to their current versions, x to x#0, and the format operand is not
  // repeated among them.
  EXPECT_EQ(step.io_args, std::list<exprt>{sym("x#0")});
  EXPECT_EQ(step.guard_expr, sym("c", bool_typet()));

  // a printf side effect in an assignment records the same
  side_effect_exprt effect("printf");
  effect.type() = int_type();
  effect.copy_to_operands(string_literal_address("hi"));
  run(assign(sym("y"), effect));
  // One step more than before, and that is the output: the assignment to y adds no step of its
  // own.
  EXPECT_EQ(equation.SSA_steps.size(), 2u);

  // any other format is dropped
  codet variable_format("printf");
  // A pointer variable has no text that can be read here, so the statement neither adds a step nor
  // throws.
  variable_format.copy_to_operands(sym("fmt", pointer_typet(char_type())), sym("x"));
  run(variable_format);
  EXPECT_EQ(equation.SSA_steps.size(), 2u);

  try
  {
    run(codet("printf"));
    FAIL();
  }
  catch(const char *s)
  {
    EXPECT_STREQ(s, "printf expected to have at least one operand");
  }
}

TEST_F(BuiltinTest, trace_events_up_to_the_debug_level)
{
  exprt text("string-constant", array_of(char_type(), 4));
  text.set("value", "ev");
  // Here the address is taken of the literal itself, not of its element 0 as in
  // string_literal_address.
  exprt event_text("implicit_address_of", pointer_typet(char_type()));
  event_text.copy_to_operands(text);

  // Level 0 is recorded although debug-level has not been set yet.
  symex.symex_trace(state, call("c::WEXA_trace", {num(0), event_text, sym("x")}));
  ASSERT_EQ(equation.SSA_steps.size(), 1u);
  const auto &step = equation.SSA_steps.front();
  EXPECT_EQ(step.format, "");
  // The level is not kept: the list starts with the event, whose text is in its event attribute,
  // followed by the remaining arguments in renamed form.
  ASSERT_EQ(step.io_args.size(), 2u);
  EXPECT_EQ(step.io_args.front().id(), "trace_event");
  EXPECT_EQ(step.io_args.front().get("event"), "ev");
  EXPECT_EQ(step.io_args.back(), sym("x#0"));

  // Level 1 lies above the level in force without the option, so nothing is added. Once
  // debug-level is 1, the same call is recorded, so the bound is inclusive.
  symex.symex_trace(state, call("c::WEXA_trace", {num(1), event_text}));
  EXPECT_EQ(equation.SSA_steps.size(), 1u);
  symex.executor_options.set_option("debug-level", "1");
  symex.symex_trace(state, call("c::WEXA_trace", {num(1), event_text}));
  EXPECT_EQ(equation.SSA_steps.size(), 2u);

  // In turn: a call without the event text, a level that is a variable, and a literal passed
  // without the address around it.
  const std::pair<code_function_callt, const char *> errors[] = {
    {call("c::WEXA_trace", {num(0)}), "WEXA_trace expects at least two arguments"},
    {call("c::WEXA_trace", {sym("x"), event_text}),
     "WEXA_trace expects constant as first argument"},
    {call("c::WEXA_trace", {num(0), text}),
     "WEXA_trace expects string constant as second argument"},
  };
  for(const auto &e : errors)
  {
    try
    {
      symex.symex_trace(state, e.first);
      ADD_FAILURE() << e.second;
    }
    catch(const char *s)
    {
      EXPECT_STREQ(s, e.second);
    }
  }
}

TEST_F(BuiltinTest, macros)
{
  // Both calls are accepted without recording a step or throwing.
  symex.symex_macro(state, call("c::__ZANDRIC_macro_waitfor", {}));
  symex.symex_fkt(state, call("c::__ZANDRIC_fkt_x", {}));
  EXPECT_TRUE(equation.SSA_steps.empty());

  try
  {
    symex.symex_macro(state, call("c::__ZANDRIC_macro_foo", {}));
    FAIL();
  }
  catch(const std::string &s)
  {
    // This error is a std::string, not a const char *, since it contains the name of the macro;
    // the handler type has to match.
    EXPECT_EQ(s, "unknown macro: c::__ZANDRIC_macro_foo");
  }
}

// SetUp declares p but not the allocation arrays, so that a test can look at the behaviour without
// them first and add them when it needs them.
class DynamicAllocationTest: public BuiltinTest
{
protected:
  exprt p;

  void SetUp() override
  {
    BuiltinTest::SetUp();
    p = variable("p", pointer_typet(int_type()));
  }

  void add_allocation_arrays()
  {
    // The names must be the ones the replacement looks up. The arrays are unbounded because they
    // are indexed by the object number of a pointer, for which no upper limit is given.
    variable("c::__ZANDRIC_alloc", array_typet(bool_typet(), exprt("infinity")));
    variable("c::__ZANDRIC_alloc_size", array_typet(uint_type(), exprt("infinity")));
  }

  static exprt predicate(const char *id, const typet &type, const exprt &pointer)
  {
    exprt e(id, type);
    e.copy_to_operands(pointer);
    return e;
  }
};

TEST_F(DynamicAllocationTest, predicates_become_reads_of_the_allocation_arrays)
{
  add_allocation_arrays();

  // valid_object(p) turns into __ZANDRIC_alloc[pointer_object(p)], with the pointer kept under its
  // program name, not an SSA version.
  exprt valid = predicate("valid_object", bool_typet(), p);
  replace_dynamic_allocation(ns, valid);
  ASSERT_EQ(valid.id(), "index");
  EXPECT_EQ(valid.type(), bool_typet());
  EXPECT_EQ(valid.op0().get("identifier"), "c::__ZANDRIC_alloc");
  EXPECT_EQ(valid.op1().id(), "pointer_object");
  EXPECT_EQ(valid.op1().type(), uint_type());
  EXPECT_EQ(valid.op1().op0(), p);

  // replaced in place, inside a condition
  exprt condition = gt(predicate("dynamic_size", uint_type(), p), num(2, uint_type()));
  replace_dynamic_allocation(ns, condition);
  EXPECT_EQ(condition.id(), ">");
  // dynamic_size(p) > 2 is now __ZANDRIC_alloc_size[pointer_object(p)] > 2: op0 is the array read
  // and its op0 the array symbol.
  EXPECT_EQ(condition.op0().op0().get("identifier"), "c::__ZANDRIC_alloc_size");
  EXPECT_EQ(condition.op0().type(), uint_type());
  EXPECT_EQ(condition.op1(), num(2, uint_type()));

  // This predicate has no allocation array to read from and must come through unchanged.
  exprt has_type = predicate("pointer_object_has_type", bool_typet(), p);
  exprt unchanged = has_type;
  replace_dynamic_allocation(ns, has_type);
  EXPECT_EQ(has_type, unchanged);

  // the basic executor applies it to both sides of an assignment
  run(assign(sym("c", bool_typet()), predicate("valid_object", bool_typet(), p)));
  EXPECT_EQ(equation.SSA_steps.back().rhs.id(), "index");
}

// With the allocation record of the C model, the new object is assumed not
// to be allocated yet: an abstraction of the allocation knows the
// model's assumption after it holds.
TEST_F(DynamicAllocationTest, a_new_object_is_not_allocated_yet)
{
  run(assign(p, malloc_of(int_type(), num(1, uint_type()))));
  for(const auto &step : equation.SSA_steps)
    EXPECT_FALSE(step.is_assume());

  add_allocation_arrays();
  // The steps of the first malloc are removed, so the front and back below belong to the second
  // one.
  equation.SSA_steps.clear();
  run(assign(p, malloc_of(int_type(), num(1, uint_type()))));
  // The assumption comes before the assignment to p. The array is read as version 0, as nothing
  // has assigned it.
  ASSERT_EQ(equation.SSA_steps.size(), 2u);
  const auto &assumption = equation.SSA_steps.front();
  ASSERT_TRUE(assumption.is_assume());
  EXPECT_EQ(c_text(assumption.cond_expr),
            "!__ZANDRIC_alloc#0[POINTER_OBJECT(&" + c_text(equation.SSA_steps.back().rhs.op0()) +
              ")]");
}

TEST_F(DynamicAllocationTest, missing_allocation_array)
{
  // add_allocation_arrays is not called here, so the lookup of the array symbol throws.
  exprt valid = predicate("valid_object", bool_typet(), p);
  try
  {
    replace_dynamic_allocation(ns, valid);
    FAIL();
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "identifier c::__ZANDRIC_alloc not found");
  }
}

TEST_F(DynamicAllocationTest, root_object_of_member_and_index_chains)
{
  struct_typet s;
  s.components().push_back(struct_typet::componentt("f", int_type()));
  exprt a = sym("a", array_of(s, 4));

  // The search goes down through op0: a[2].f leads to a[2] and then to a.
  EXPECT_EQ(get_object(member(index(a, num(2)), "f", int_type())), "a");
  EXPECT_EQ(get_object(a), "a");
  // Behind a dereference there is no named object, so the result is empty, also when a member
  // access lies on top.
  EXPECT_EQ(get_object(deref(p)), "");
  EXPECT_EQ(get_object(member(deref(sym("q", pointer_typet(s))), "f", int_type())), "");
}

} // namespace
