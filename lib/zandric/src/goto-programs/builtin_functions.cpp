/*******************************************************************\
 The goto converter's library and framework functions with a meaning
 of their own: allocation and release (the assignment of the object
 and the facts about it: not valid before, its size, valid after),
 formatted output, exit and abort, events, atomic sections, threads,
 whole-array assignment and the objects allocated with new.
\*******************************************************************/
#include <cassert>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"

namespace
{

// The pointer becomes the sole operand, the shape that about() in allocation_sites.cpp matches
// when it looks for facts about a pointer.
exprt memory_predicate(const char *id, const typet &type, const exprt &pointer)
{
  exprt e(id, type);
  e.copy_to_operands(pointer);
  return e;
}

} // namespace

// Splits a malloc size into an element type and the factors of the count. An operand marked
// #c_sizeof_type sets the type and is no factor; any other leaf is one. So n * sizeof(int) gives
// int and {n}, and sizeof(int) alone gives int and no factors. Only products are descended into: n
// * sizeof(int) + 4 is a single factor and leaves type as the caller passed it.
void get_alloc_type_rec(const exprt &src, typet &type, exprt::operandst &factors)
{
  const irept &sizeof_type = src.find("#c_sizeof_type");

  if(sizeof_type.is_not_nil())
    type = static_cast<const typet &>(sizeof_type);
  else if(src.id() == "*")
  {
    for(const exprt &op : src.operands())
      get_alloc_type_rec(op, type, factors);
  }
  else
    factors.push_back(src);
}

// Throws the bare const char *, so message must outlive the unwinding; the callers here pass
// string literals. The location is reported before the throw.
void goto_convertt::require(bool condition, const exprt &where, const char *message)
{
  if(!condition)
  {
    err_location(where);
    throw message;
  }
}

// For p = malloc(n * sizeof(int)) this emits, in order: the assignment of a malloc side effect to
// p, an assumption that p is not valid, is dynamic and has offset 0, then dynamic_size(p) = n and
// valid_object(p) = true.
void goto_convertt::do_malloc(const exprt &lhs, const exprt &function,
                              const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.size() == 1, function, "malloc expected to have one argument");

  // Without a place for the pointer there is nothing to state the facts about, so no instruction
  // is made.
  if(lhs.is_nil())
    return;

  const locationt &location = function.location();

  typet type;
  exprt::operandst factors;
  get_alloc_type_rec(arguments.front(), type, factors);

  // No sizeof was found, so the argument counts chars: malloc(10) makes 10 elements of char type.
  if(type.is_nil() || type.id().empty())
    type = char_type();

  // Counts elements, not bytes. No factors means one element; several, as in 2 * n * sizeof(int),
  // are multiplied together again in the type of the first.
  exprt count;
  if(factors.size() == 1)
    count = factors.front();
  else if(factors.size() > 1)
  {
    count = exprt("*", factors.front().type());
    count.operands() = factors;
  }
  else
    count = from_integer(1, uint_type());

  if(count.type() != uint_type())
  {
    count.make_typecast(uint_type());
    simplify(count);
  }

  side_effect_exprt allocation("malloc");
  allocation.type() = lhs.type();
  allocation.copy_to_operands(arguments.front());
  // element_count in allocation_sites.cpp reads #size and #type to decide whether the site can
  // become a variable of its own.
  allocation.set("#size", count);
  allocation.set("#type", type);
  allocation.location() = location;

  code_assignt assignment(lhs, allocation);
  assignment.location() = location;
  copy(assignment, ASSIGN, dest);

  exprt pointer = lhs;
  // The memory predicates need a pointer operand, so an lhs of another type is viewed as a void
  // pointer.
  if(pointer.type().id() != "pointer")
    pointer.make_typecast(pointer_typet(empty_typet()));

  exprt valid = memory_predicate("valid_object", bool_typet(), pointer);
  valid.location() = location;
  exprt not_valid = gen_not(valid);

  exprt is_dynamic = memory_predicate("is_dynamic_object", bool_typet(), pointer);
  is_dynamic.location() = location;

  exprt offset = memory_predicate("pointer_offset", int_type(), pointer);
  offset.location() = location;

  // Must come after the assignment, when lhs holds the new pointer, and before valid_object is set
  // to true: assumed after that write, it would contradict it and cut off the run.
  // propagate_address finds this conjunction by its is_dynamic_object operand.
  exprt facts("and", bool_typet());
  facts.copy_to_operands(not_valid, is_dynamic, equality_exprt(offset, gen_zero(int_type())));
  dest.add_instruction()->make_assumption(facts);

  exprt size = memory_predicate("dynamic_size", uint_type(), pointer);
  code_assignt size_assignment(size, count);
  size_assignment.location() = location;
  copy(size_assignment, ASSIGN, dest);

  code_assignt valid_assignment(valid, true_exprt());
  valid_assignment.location() = location;
  copy(valid_assignment, ASSIGN, dest);
}

// The free statement goes before the write to valid_object, so at that instruction the predicate
// still has its value from before the release. The object is only marked invalid; its recorded
// size is left as it is.
void goto_convertt::do_free(const exprt &lhs, const exprt &function,
                            const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.size() == 1, function, "free expected to have one argument");

  require(lhs.is_nil(), function, "free is expected not to have LHS");

  codet release("free");
  release.copy_to_operands(arguments.front());
  release.location() = function.location();
  copy(release, OTHER, dest);

  code_assignt invalidate(memory_predicate("valid_object", bool_typet(), arguments.front()),
                          false_exprt());
  invalidate.location() = function.location();
  copy(invalidate, ASSIGN, dest);
}

// Only the two identifiers tested below produce a printf instruction. Other functions sent here
// leave no trace except an arbitrary value in a result that is used.
void goto_convertt::do_printf(const exprt &lhs, const exprt &function,
                              const exprt::operandst &arguments, goto_programt &dest)
{
  const irep_idt &identifier = function.get("identifier");

  if(identifier != "c::__ZANDRIC_printf" && identifier != "c::printf")
  {
    // The output to a stream or into a buffer is not modelled, but a
    // result that is used must not keep a stale value.
    if(lhs.is_not_nil())
    {
      side_effect_exprt unknown("nondet");
      unknown.type() = lhs.type();
      unknown.location() = function.location();
      assign_choice(lhs, unknown, dest);
    }
    return;
  }

  side_effect_exprt output("printf");
  output.type() = to_code_type(function.type()).return_type();
  output.operands() = arguments;
  output.location() = function.location();

  if(lhs.is_not_nil())
  {
    code_assignt assignment(lhs, output);
    assignment.location() = function.location();
    copy(assignment, ASSIGN, dest);
  }
  else
  {
    // With no result to assign, the same expression is turned from a side effect into a statement,
    // keeping its operands and location.
    output.id("code");
    output.type() = typet("code");
    copy(to_code(output), OTHER, dest);
  }
}

// The exit status is required but not used: the run simply ends.
void goto_convertt::do_exit(const exprt &, const exprt &function, const exprt::operandst &arguments,
                            goto_programt &dest)
{
  require(arguments.size() == 1, function, "exit expected to have one argument");

  end_of_run(function, dest);
}

void goto_convertt::do_abort(const exprt &, const exprt &function,
                             const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.empty(), function, "abort expected to have no arguments");

  end_of_run(function, dest);
}

// Assuming false lets no run continue past this point, so whatever follows in dest is unreachable
// through it.
void goto_convertt::end_of_run(const exprt &function, goto_programt &dest)
{
  goto_programt::targett t = dest.add_instruction();
  t->make_assumption(false_exprt());
  t->location = function.location();
}

// The event name must be a string constant, because it is stored in the instruction itself and not
// evaluated at run time.
void goto_convertt::do_event(const exprt &lhs, const exprt &function,
                             const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.size() == 1, function, "event expected to have one argument");

  goto_programt::targett t = dest.add_instruction(SYNC);
  t->location = function.location();
  t->event = get_string_constant(arguments.front());

  require(lhs.is_nil(), function, "event expected not to have LHS");
}

void goto_convertt::do_atomic_begin(const exprt &lhs, const exprt &function,
                                    const exprt::operandst &arguments, goto_programt &dest)
{
  atomic_section(lhs, function, arguments, "atomic_begin does not expect an LHS",
                 "atomic_begin takes no arguments", ATOMIC_BEGIN, dest);
}

void goto_convertt::do_atomic_end(const exprt &lhs, const exprt &function,
                                  const exprt::operandst &arguments, goto_programt &dest)
{
  atomic_section(lhs, function, arguments, "atomic_end does not expect an LHS",
                 "atomic_end takes no arguments", ATOMIC_END, dest);
}

// Shared by the begin and end markers, which differ only in instruction type and messages; it does
// not check that they are paired.
void goto_convertt::atomic_section(const exprt &lhs, const exprt &function,
                                   const exprt::operandst &arguments, const char *lhs_error,
                                   const char *arguments_error, goto_program_instruction_typet type,
                                   goto_programt &dest)
{
  require(lhs.is_nil(), lhs, lhs_error);
  require(arguments.empty(), function, arguments_error);

  dest.add_instruction(type)->location = function.location();
}

void goto_convertt::do_pthread_exit(const exprt &lhs, const exprt &function,
                                    const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.size() == 1, lhs, "phread_exit takes one argument");

  dest.add_instruction(END_THREAD)->location = function.location();
}

// Emits up to three steps: an arbitrary value for the handle, a start_thread statement wrapping
// the call of the start routine, and a zero result. The second argument, the attributes, is
// ignored.
void goto_convertt::do_pthread_create(const exprt &lhs, const exprt &function,
                                      const exprt::operandst &arguments, goto_programt &dest)
{
  const locationt &location = function.location();

  require(arguments.size() == 4, lhs, "phread_create takes four arguments");

  const exprt &handle = arguments[0];
  require(handle.type().id() == "pointer", handle,
          "first argument of pthread_create is expected to be of a pointer type");

  // the handle receives an unspecified value
  if(handle.type().subtype().id() != "empty")
  {
    exprt target("dereference", handle.type().subtype());
    target.copy_to_operands(handle);
    target.location() = handle.location();

    side_effect_exprt value("nondet");
    value.type() = target.type();
    value.location() = location;

    code_assignt assignment(target, value);
    assignment.location() = location;
    convert(assignment, dest);
  }

  code_function_callt call;
  call.lhs().make_nil();
  call.function() = arguments[2];
  call.arguments().push_back(arguments[3]);
  call.location() = location;

  exprt &callee = call.function();
  require(callee.type().id() == "pointer", function,
          "create_thread expects function pointer as third argument");

  // A routine passed as some other pointer, such as void *, is cast to a function taking a void
  // pointer and returning nothing. The cast hides any address_of beneath it, so such a callee
  // takes the dereference branch below.
  if(callee.type().subtype().id() != "code")
  {
    code_typet start_routine;
    start_routine.return_type() = empty_typet();
    start_routine.arguments().push_back(code_typet::argumentt(pointer_typet(empty_typet())));
    callee.make_typecast(pointer_typet(start_routine));
  }

  // A call names a function, not a pointer to it: &f becomes f, and any other pointer value p
  // becomes *p.
  if(callee.id() == "address_of" || callee.id() == "implicit_address_of")
  {
    assert(callee.operands().size() == 1);
    exprt routine;
    // The operand is lifted out first because callee is its parent and is about to be replaced.
    routine.swap(callee.op0());
    callee.swap(routine);
  }
  else
  {
    exprt routine("dereference", callee.type().subtype());
    routine.location() = location;
    routine.move_to_operands(callee);
    callee.swap(routine);
  }

  codet start("start_thread");
  start.location() = location;
  start.move_to_operands(call);
  convert(start, dest);

  // Creation is modelled as succeeding, so a result that is used gets zero, provided its type has
  // a zero value.
  if(lhs.is_not_nil())
  {
    const exprt zero = gen_zero(lhs.type());
    if(zero.is_not_nil())
    {
      code_assignt result(lhs, zero);
      result.location() = location;
      convert(result, dest);
    }
  }
}

// Assigns the value to every element at once through array_of. The first argument must be an array
// that decayed to a pointer, since only then can the whole array, with its size, be recovered from
// under the implicit address; a plain pointer is rejected.
void goto_convertt::do_array_set(const exprt &, const exprt &, const exprt::operandst &arguments,
                                 goto_programt &dest)
{
  if(arguments.size() != 2)
    throw "array_set expects two arguments";

  if(arguments[0].id() != "implicit_address_of")
    throw "array_set expects array-pointer as first argument";

  const exprt &array = arguments[0].op0();
  if(array.type().id() != "array")
    throw "array_set expects array as first argument";

  exprt value("array_of", array.type());
  value.copy_to_operands(arguments[1]);

  convert(code_assignt(array, value), dest);
}

// Built as a conditional expression in a single assignment, so no branch is added: for x = -5 the
// test x >= 0 fails and the value is -x, that is 5.
void goto_convertt::do_abs(const exprt &lhs, const exprt &function,
                           const exprt::operandst &arguments, goto_programt &dest)
{
  if(lhs.is_nil())
    return;

  require(arguments.size() == 1, function, "abs expected to have one argument");

  const exprt &x = arguments.front();
  const typet &type = x.type();

  exprt negative("uminus", type);
  negative.copy_to_operands(x);

  exprt non_negative(">=", bool_typet());
  non_negative.copy_to_operands(x, gen_zero(type));

  exprt value("if", type);
  value.copy_to_operands(non_negative, x, negative);

  code_assignt assignment(lhs, value);
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}

// Moves the initialiser out of rhs and converts it into dest, with the placeholder for the new
// object replaced by *lhs. dest stays empty when there is no initialiser.
void goto_convertt::cpp_new_initializer(const exprt &lhs, exprt &rhs, goto_programt &dest)
{
  // A copy is needed, because the next statement clears the attribute it is read from.
  exprt initializer = static_cast<const exprt &>(rhs.find("initializer"));
  rhs.add("initializer").make_nil();

  // the initialiser of an array new is dropped
  if(initializer.is_nil() || rhs.get("statement") == "cpp_new[]")
    return;

  exprt object("dereference", rhs.type().subtype());
  object.copy_to_operands(lhs);
  replace_new_object(object, initializer);

  convert(to_code(initializer), dest);
}

// Follows the pattern of do_malloc: assignment, assumption, size, validity, and then the
// initialiser. Here the assumption only says that the object is not valid yet.
void goto_convertt::do_cpp_new(exprt &lhs, exprt &rhs, goto_programt &dest)
{
  assert(lhs.is_not_nil());

  // Converted ahead of the allocation so that rhs has lost its initialiser by the time it is
  // copied into the assignment, but held aside until the object exists.
  goto_programt tmp_initializer;
  cpp_new_initializer(lhs, rhs, tmp_initializer);

  const locationt &location = rhs.find_location();

  code_assignt allocation(lhs, rhs);
  allocation.location() = location;
  copy(allocation, ASSIGN, dest);

  exprt valid("valid_object", bool_typet());
  valid.copy_to_operands(lhs);

  exprt not_valid = valid;
  not_valid.make_not();
  dest.add_instruction()->make_assumption(not_valid);

  exprt count;
  if(rhs.get("statement") == "cpp_new[]")
  {
    // An array new records its number of elements, so new int[5] gives dynamic_size 5; a single
    // new records 1.
    count = static_cast<const exprt &>(rhs.find("size"));
    if(count.type() != uint_type())
      count.make_typecast(uint_type());
  }
  else
    count = from_integer(1, uint_type());

  exprt size("dynamic_size", uint_type());
  size.copy_to_operands(lhs);
  size.location() = location;
  copy(code_assignt(size, count), ASSIGN, dest);

  copy(code_assignt(valid, true_exprt()), ASSIGN, dest);

  // Appended last, because the initialiser writes through lhs, which must already point to an
  // object marked valid.
  dest.destructive_append(tmp_initializer);
}
