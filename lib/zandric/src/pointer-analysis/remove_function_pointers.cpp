/*******************************************************************\
 Removal of calls through function pointers.
\*******************************************************************/
#include "remove_function_pointers.h"

#include <cassert>

#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <goto-programs/remove_skip.h>

#include "value_set_analysis.h"

namespace
{

// The operands of a call are the left-hand side, the callee and the arguments, so the callee is
// op1. An instruction with another number of operands counts as no call through a pointer here;
// check_call is what refuses it.
bool is_call_through_pointer(const goto_programt::instructiont &instruction)
{
  if(!instruction.is_function_call() || instruction.code.operands().size() != 3)
    return false;

  const irep_idt &id = instruction.code.op1().id();
  return id == "dereference" || id == "implicit_dereference";
}

// A FUNCTION_CALL read from a file may be malformed: it is refused, not
// trusted. A call through a pointer has the pointer as the callee's one
// operand.
void check_call(message_streamt &message_stream, const goto_programt::instructiont &instruction)
{
  const codet &code = instruction.code;
  if(code.get_statement() != "function_call" || code.operands().size() != 3 ||
     (is_call_through_pointer(instruction) && code.op1().operands().size() != 1))
  {
    message_stream.err_location(instruction.location);
    throw "function call expected";
  }
}

} // namespace

bool remove_function_pointerst::have_function_pointers(const goto_programt &program)
{
  for(const goto_programt::instructiont &i : program.instructions)
    if(is_call_through_pointer(i))
      return true;

  return false;
}

bool remove_function_pointerst::have_function_pointers() const
{
  for(const auto &f : functions.function_map)
    if(have_function_pointers(f.second.body))
      return true;

  return false;
}

// For the candidates f and g the result is p == &f or p == &g. Candidates that are no object
// descriptors or whose object is not code add no test, and if none is left the result is false, so
// an assertion of it fails wherever it is reached.
exprt build_or_expr(const exprt &pointer, const std::set<exprt> &candidates)
{
  exprt result;
  result.make_nil();

  for(const exprt &candidate : candidates)
  {
    if(candidate.id() != "object_descriptor")
      continue;

    const exprt &object = to_object_descriptor_expr(candidate).object();
    if(object.type().id() != "code")
      continue;

    const pointer_typet type(object.type());

    exprt address;
    if(object.id() == "NULL-object")
    {
      address = exprt("constant", type);
      address.set("value", "NULL");
    }
    else
    {
      address = exprt("address_of", type);
      address.copy_to_operands(object);
    }

    // The cast is made on a copy of the pointer, once per candidate, because an equality needs
    // both sides of one type and the candidate's function type may differ from the one the pointer
    // is declared with.
    exprt operand = pointer;
    if(operand.type() != address.type())
      operand.make_typecast(address.type());

    const equality_exprt test(operand, address);

    if(result.is_nil())
      result = test;
    else
    {
      exprt disjunction("or", bool_typet());
      disjunction.move_to_operands(result);
      disjunction.copy_to_operands(test);
      result.swap(disjunction);
    }
  }

  if(result.is_nil())
    result = false_exprt();

  return result;
}

// For the set f, g, h in this order the result is p == &h ? h : (p == &g ? g : f). A pointer that
// equals none of them also ends at f; the assertion built by build_or_expr is what reports that
// case when pointer-check is on.
exprt build_if_expr(const exprt &pointer, const std::set<exprt> &candidates)
{
  exprt result;
  result.make_nil();

  for(const exprt &candidate : candidates)
  {
    if(candidate.id() != "object_descriptor")
      continue;

    const exprt &object = to_object_descriptor_expr(candidate).object();

    // The first candidate becomes the innermost alternative and gets no test of its own, so a
    // single candidate is called directly, without a case split.
    if(result.is_nil())
    {
      result = object;
      continue;
    }

    exprt address("address_of", pointer.type());
    address.copy_to_operands(object);

    exprt choice("if", object.type());
    choice.copy_to_operands(equality_exprt(pointer, address), object);
    choice.move_to_operands(result);
    result.swap(choice);
  }

  return result;
}

void remove_function_pointerst::remove_function_pointer(value_setst &value_sets,
                                                        goto_programt &program,
                                                        goto_programt::targett target)
{
  check_call(*this, *target);
  // The call is copied, and callee and pointer refer into the copy, so they stay valid when the
  // code of the target is replaced at the end.
  const code_function_callt call = to_code_function_call(target->code);
  const exprt &callee = call.function();
  const exprt &pointer = callee.op0();

  value_setst::valuest values;
  value_sets.get_values(target, pointer, values);

  // The set drops equal values and gives both builders the same order of candidates. An unknown
  // value is not a candidate itself but widens the set below, and the known values stay in it.
  std::set<exprt> candidates;
  bool unknown = false;
  for(const exprt &value : values)
    if(value.id() == "unknown")
      unknown = true;
    else
      candidates.insert(value);

  // any function of the called type with a body may be the target
  if(unknown)
    for(const auto &s : context.symbols)
    {
      const symbolt &symbol = s.second;
      // A nil value means that the function has no body. The type must equal the callee's type
      // exactly, so a function that could be reached only through a cast is not added here.
      if(symbol.is_type || symbol.value.is_nil() || symbol.type != callee.type())
        continue;

      object_descriptor_exprt descriptor;
      descriptor.type() = symbol.type;
      descriptor.object() = symbol_exprt(symbol.name, symbol.type);
      descriptor.offset() = gen_zero(index_type());
      candidates.insert(descriptor);
    }

  goto_programt new_code;

  // The assertion goes into the new code first, so it is checked before one of the candidates is
  // called.
  if(options.get_bool_option("pointer-check"))
  {
    goto_programt::targett check = new_code.add_instruction();
    check->make_assertion(build_or_expr(pointer, candidates));
    check->code = codet();
    check->location = callee.location();
    check->location.set("comment", "unexpected target function");
  }

  const exprt choice = build_if_expr(pointer, candidates);
  // Without a candidate no call is generated and a warning is given; the assertion above, if
  // pointer-check is on, then has the condition false.
  if(choice.is_not_nil())
    do_function_call(call.lhs(), choice, call.arguments(), new_code);
  else
  {
    err_location(callee);
    warning("no target candidate for function call `" + from_expr(ns, irep_idt(), callee) + "'");
  }

  finish_gotos();

  // This has to precede the splice, which moves the instructions out and leaves new_code empty.
  add_local_variables(new_code, target->local_variables);

  // Splicing in front of the successor puts the case split directly behind the target and keeps
  // iterators to the moved instructions valid, so jumps among them still hold.
  goto_programt::targett next = target;
  next++;
  program.instructions.splice(next, new_code.instructions);

  // the dereference stays where the call was; jumps to the call arrive
  // before the case split
  codet evaluation("expression");
  evaluation.copy_to_operands(callee);
  evaluation.location() = callee.location();

  // The target is changed in place instead of being erased, since jumps elsewhere in the body
  // refer to this very instruction.
  target->type = OTHER;
  target->targets.clear();
  target->guard.make_true();
  target->code.swap(evaluation);
}

bool remove_function_pointerst::remove_function_pointers(value_setst &value_sets,
                                                         goto_programt &program)
{
  bool changed = false;

  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end();
      it++)
    if(it->is_function_call())
    {
      // The check comes before the test for a pointer, so a malformed direct call is refused as
      // well.
      check_call(*this, *it);
      if(is_call_through_pointer(*it))
      {
        // the walk goes on with the inserted instructions, which call
        // named functions only
        remove_function_pointer(value_sets, program, it);
        changed = true;
      }
    }

  if(!changed)
    return false;

  // Skips are removed only after the walk, so no instruction disappears under its iterator.
  remove_skip(program);
  program.update();
  return true;
}

bool remove_function_pointerst::remove_function_pointers()
{
  if(!have_function_pointers())
    return false;

  get_message_handler().print(6, "Function Pointer Removal");

  // The analysis runs once, before the first replacement, and is not repeated. That is enough
  // because it is asked only about calls of the original program, each before its own instruction
  // is rewritten.
  value_set_analysist value_set_analysis(ns);
  value_set_analysis(functions);

  bool changed = false;
  for(auto &f : functions.function_map)
    if(remove_function_pointers(value_set_analysis, f.second.body))
      changed = true;

  if(!changed)
    return false;

  // The numbers run on from body to body, so that no two instructions share one: bodies of three
  // and two instructions get 0 to 2 and 3 to 4.
  unsigned nr = 0;
  for(auto &f : functions.function_map)
    for(goto_programt::instructiont &i : f.second.body.instructions)
      i.location_number = nr++;

  return true;
}

void remove_function_pointers(contextt &context, const optionst &options,
                              goto_functionst &functions, message_handlert &message_handler)
{
  remove_function_pointerst remover(context, options, functions, message_handler);

  // An error such as the string thrown by check_call is reported here, and the caller sees the
  // integer 0 in its place.
  if(report_exceptions(remover, [&]() { remover.remove_function_pointers(); }))
    throw 0;
}
