/*
 * Executes a goto program from "main" on a flat memory of integer cells, with a prompt before each
 * step. The run first lays out the static symbols and functions in memory, then repeats three
 * calls: show the instruction at PC, read a command, execute one step. A step presets next_PC to
 * the following instruction, lets the handler of the instruction type replace it, and only then
 * moves PC. A call pushes a frame and places the callee's locals from stack_pointer upward;
 * reaching the end of a body pops the frame and restores the caller's position. The handlers get
 * values from evaluate and cell numbers from evaluate_address, and write through assign.
 */
#include "interpreter.h"

#include <cassert>
#include <iostream>
#include <set>

#include <util/arith_tools.h>
#include <util/std_expr.h>

void interpreter(const contextt &context,
                 const goto_functions_templatet<goto_programt> &goto_functions)
{
  interpreter(context, goto_functions, std::cin, std::cout);
}

void interpreter(const contextt &context,
                 const goto_functions_templatet<goto_programt> &goto_functions, std::istream &in,
                 std::ostream &out)
{
  interpretert(context, goto_functions, in, out)();
}

// The end iterator stands for "no function yet", which function_identifier turns into an empty
// name. PC is not set here, so show_state and step must not be called before operator() has set
// both.
interpretert::interpretert(const contextt &_context, const goto_functionst &_goto_functions,
                           std::istream &_in, std::ostream &_out):
    context(_context),
    ns(_context), goto_functions(_goto_functions), in(_in), out(_out), stack_pointer(0),
    function(_goto_functions.function_map.end()), done(false)
{
}

const interpretert::idst &interpretert::ids()
{
  static const idst names;
  return names;
}

irep_idt interpretert::function_identifier() const
{
  return function == goto_functions.function_map.end() ? irep_idt() : function->first;
}

void interpretert::operator()()
{
  // Symbols can only be resolved to cells once this map is built, so it comes before the first
  // instruction.
  build_memory_map();

  function = goto_functions.function_map.find("main");
  if(function == goto_functions.function_map.end())
    throw "main not found";
  if(!function->second.body_available)
    throw "main has no body";

  PC = function->second.body.instructions.begin();
  done = false;

  while(!done)
  {
    show_state();
    command();
    // Leaving here means that the instruction just shown is not executed when the user quits.
    if(done)
      break;
    step();
  }
}

void interpretert::command()
{
  // One line as fgets with a buffer of 99 characters takes it: at most
  // 98 characters, so that the rest of a longer line is the next command.
  const std::size_t capacity = 98;
  // Reading from the buffer directly skips no white space and leaves the stream's state flags
  // alone. A line of 100 characters is taken as 98 and then 2 with the newline, so it answers two
  // prompts.
  std::streambuf &buffer = *in.rdbuf();
  std::size_t count = 0;
  int first = std::char_traits<char>::eof();
  while(count < capacity)
  {
    int c = buffer.sbumpc();
    if(c == std::char_traits<char>::eof())
      break;
    if(count == 0)
      first = c;
    count++;
    if(c == '\n')
      break;
  }

  // An empty line still counts its newline, so count is 1 and the run goes on; count stays 0 only
  // at the end of the input.
  if(count == 0 || first == 'q' || first == 'Q')
    done = true;
}

void interpretert::show_state()
{
  out << "\n----------------------------------------------------\n";

  // The end of a body is a state of its own, shown before the step that returns to the caller;
  // there is no instruction to print at that position.
  if(PC == function->second.body.instructions.end())
    out << "End of function `" << function->first << "'\n";
  else
    function->second.body.output_instruction(ns, function->first, out, PC);

  out << "\n";
}

void interpretert::step()
{
  if(PC == function->second.body.instructions.end())
  {
    // Without a frame the finished function is the one the run began with, so the whole run is
    // over.
    if(call_stack.empty())
    {
      done = true;
      return;
    }

    // the cells of the finished call stay as they are
    const stack_framet &frame = call_stack.top();
    // The frame is a reference into the stack, so its fields must be copied out before the pop.
    // The restored position is the instruction after the call.
    PC = frame.return_PC;
    function = frame.return_function;
    stack_pointer = frame.old_stack_pointer;
    call_stack.pop();
    return;
  }

  // This is the default successor. A taken GOTO, a RETURN and a FUNCTION_CALL overwrite it, so it
  // must be set before the switch.
  next_PC = std::next(PC);

  switch(PC->type)
  {
  case GOTO: execute_goto(); break;
  case ASSUME: execute_assume(); break;
  case ASSERT: execute_assert(); break;
  case OTHER: execute_other(); break;
  case SYNC: throw "SYNC not yet implemented";
  case SKIP:
  case LOCATION:
  case END_FUNCTION: break;
  case START_THREAD: throw "START_THREAD not yet implemented";
  case END_THREAD: throw "END_THREAD not yet implemented";
  case ATOMIC_BEGIN: throw "ATOMIC_BEGIN not yet implemented";
  case ATOMIC_END: throw "ATOMIC_END not yet implemented";
  case RETURN: execute_return(); break;
  case ASSIGN: execute_assign(); break;
  case FUNCTION_CALL: execute_function_call(); break;
  case NO_INSTRUCTION_TYPE:
  default: throw "encountered instruction with undefined instruction type";
  }

  // PC moves only after the handler is done, because the handlers read the guard and code through
  // it. If one throws, PC still points at the failing instruction.
  PC = next_PC;
}

void interpretert::build_memory_map()
{
  memory.clear();
  memory.push_back(memory_cellt{"NULL-OBJECT", 0, 0});
  memory_map.clear();

  for(const auto &entry : context.symbols)
    build_memory_map(entry.second);

  // Locals go above the static cells: if those fill cells 1 to 5, the memory has 6 cells and the
  // first local starts at cell 6.
  stack_pointer = memory.size();
}

void interpretert::build_memory_map(const symbolt &symbol)
{
  unsigned size;

  // A function gets one cell so that it has an address. Its value is not used for calls;
  // execute_function_call finds the function through the cell's identifier.
  if(symbol.type.id() == "code")
    size = 1;
  else if(!symbol.static_lifetime)
    return;
  else
    size = get_size(symbol.type);

  // A symbol without cells gets no entry in the map, so evaluate_address reports it and returns 0.
  if(size == 0)
    return;

  const unsigned first = memory.size();
  memory.resize(first + size);
  for(unsigned i = 0; i < size; i++)
    memory[first + i] = memory_cellt{symbol.name, i, 0};
  memory_map[symbol.name] = first;
}

// Counts cells, not bytes, by recursion over the type. A struct of an integer and an array of
// three integers takes 1 + 3 = 4 cells, a union of the same two takes 3.
unsigned interpretert::get_size(const typet &type) const
{
  const idst &id = ids();

  if(type.id() == id.struct_ || type.id() == id.union_)
  {
    const bool is_union = type.id() == id.union_;
    unsigned size = 0;
    for(const auto &component : to_struct_union_type(type).components())
    {
      // Function members take no cells; the member offsets in evaluate_address leave them out in
      // the same way, and both must agree.
      const typet &component_type = component.type();
      if(component_type.id() == id.code)
        continue;
      const unsigned s = get_size(component_type);
      if(is_union)
        size = std::max(size, s);
      else
        size += s;
    }
    return size;
  }

  if(type.id() == id.array)
  {
    const unsigned element = get_size(type.subtype());
    mp_integer count;
    // to_integer returns true on failure, so an array whose size is not a constant counts as a
    // single element.
    if(to_integer(static_cast<const exprt &>(type.find(id.size)), count))
      return element;
    return element * count.to_ulong();
  }

  if(type.id() == id.symbol)
    return get_size(ns.follow(type));

  return 1;
}

void interpretert::assign(const mp_integer &address, const valuest &values)
{
  // Cells outside the memory are passed over without a message, but reaching cell 0 throws. Two
  // values written at address -1 skip the first and throw at the second. Cells written before a
  // throw keep their new values.
  mp_integer a = address;
  for(const mp_integer &value : values)
  {
    if(a == 0)
      throw "invalid memory access at address 0";
    if(a.is_positive() && a < memory.size())
    {
      memory_cellt &cell = memory[a.to_ulong()];
      out << "** assigning " << cell.identifier << "[" << cell.offset << "]:=" << value << "\n";
      cell.value = value;
    }
    a += 1;
  }
}

bool interpretert::evaluate_guard()
{
  valuest values;
  evaluate(PC->guard, values);
  if(values.size() != 1)
    throw "invalid boolean value";
  return !values.front().is_zero();
}

void interpretert::execute_goto()
{
  // The targets are checked only for a taken jump, so a false guard falls through whatever they
  // are.
  if(!evaluate_guard())
    return;

  if(PC->targets.empty())
    throw "taken goto without target";
  if(PC->targets.size() > 1)
    throw "non-deterministic goto encountered";

  next_PC = PC->targets.front();
}

void interpretert::execute_assume()
{
  if(!evaluate_guard())
    throw "assumption failed";
}

void interpretert::execute_assert()
{
  if(!evaluate_guard())
    throw "assertion failed";
}

void interpretert::execute_return()
{
  // The function the run began with has no frame, so a RETURN there throws; it finishes by
  // reaching the end of its body.
  if(call_stack.empty())
    throw "RETURN without call";

  const stack_framet &frame = call_stack.top();
  if(PC->code.operands().size() == 1 && frame.assigns_return_value)
  {
    valuest values;
    evaluate(PC->code.op0(), values);
    // a value that does not fit the receiving variable is not written
    if(values.size() == frame.return_value_size)
      assign(frame.return_value_address, values);
    else if(!values.empty())
      out << "!! failed to obtain rhs (" << values.size() << " vs. " << frame.return_value_size
          << ")\n";
  }

  // The frame is not popped here. The next step finds PC at the end and does that, so the callee's
  // locals could still be read by the evaluation above.
  next_PC = function->second.body.instructions.end();
}

void interpretert::execute_other()
{
  const irep_idt &statement = PC->code.get(ids().statement);

  // A declaration needs no action, since execute_function_call allocates the callee's locals on
  // entry.
  if(statement == "decl")
    return;

  if(statement == "expression")
  {
    assert(PC->code.operands().size() == 1);
    valuest values;
    // The value is dropped; what remains of the statement is any message printed or error thrown
    // while evaluating it.
    evaluate(PC->code.op0(), values);
    return;
  }

  throw "unexpected OTHER statement: " + statement.as_string();
}

void interpretert::execute_assign()
{
  const code_assignt &assignment = to_code_assign(to_code(PC->code));

  valuest values;
  // The right side comes first: when it has no value, the left side is not evaluated and memory
  // stays unchanged.
  evaluate(assignment.rhs(), values);
  if(values.empty())
    return;

  // If no address is found this is 0, and assign then throws for a value of fitting size.
  const mp_integer address = evaluate_address(assignment.lhs());
  const unsigned size = get_size(assignment.lhs().type());

  if(size == values.size())
    assign(address, values);
  else
    out << "!! failed to obtain rhs (" << values.size() << " vs. " << size << ")\n";
}

void interpretert::execute_function_call()
{
  const code_function_callt &call = to_code_function_call(to_code(PC->code));

  const mp_integer a = evaluate_address(call.function());
  if(a == 0)
    throw "function call to NULL";
  if(a.is_negative() || a >= memory.size())
    throw "out-of-range function call";

  // This refers into a memory cell, and allocate_local may resize the memory, so it must not be
  // used after the locals are allocated.
  const irep_idt &identifier = memory[a.to_ulong()].identifier;
  goto_functionst::function_mapt::const_iterator callee =
    goto_functions.function_map.find(identifier);
  if(callee == goto_functions.function_map.end())
    throw "failed to find function " + identifier.as_string();

  stack_framet frame;
  frame.assigns_return_value = call.lhs().is_not_nil();
  frame.return_value_address = 0;
  frame.return_value_size = 0;
  if(frame.assigns_return_value)
  {
    // The receiving address and the arguments are evaluated before the frame is pushed, because
    // symbols are looked up in the innermost frame, which is still the caller's.
    frame.return_value_address = evaluate_address(call.lhs());
    frame.return_value_size = get_size(call.lhs().type());
  }

  std::vector<valuest> argument_values(call.arguments().size());
  for(std::size_t i = 0; i < call.arguments().size(); i++)
    evaluate(call.arguments()[i], argument_values[i]);

  if(!callee->second.body_available)
    throw "no body for " + identifier.as_string();

  frame.return_PC = next_PC;
  frame.return_function = function;
  frame.old_stack_pointer = stack_pointer;
  // The push must precede allocate_local, which enters the cells in the map of the top frame.
  call_stack.push(std::move(frame));

  // the locals of every instruction, in the order of their names
  std::set<irep_idt> locals;
  // A local is usually listed at several instructions; the set makes sure it is allocated once.
  for(const auto &instruction : callee->second.body.instructions)
    locals.insert(instruction.local_variables.begin(), instruction.local_variables.end());
  for(const irep_idt &local : locals)
    allocate_local(local);

  const typet &type = callee->second.type;
  assert(type.id() == "code");
  const code_typet::argumentst &parameters = to_code_type(type).arguments();
  if(parameters.size() > argument_values.size())
    throw "not enough arguments";

  for(std::size_t i = 0; i < parameters.size(); i++)
  {
    // The parameter is looked up as a symbol in the new frame, so it must be among the locals just
    // allocated or in the memory map. Surplus arguments have been evaluated but are not stored.
    const symbol_exprt parameter(parameters[i].get_identifier(), parameters[i].type());
    assign(evaluate_address(parameter), argument_values[i]);
  }

  // function and next_PC change together, since PC is compared with the end of this function's
  // body at the next step.
  function = callee;
  next_PC = function->second.body.instructions.begin();
}

void interpretert::allocate_local(const irep_idt &identifier)
{
  const symbolt &symbol = ns.lookup(identifier);
  const unsigned size = get_size(symbol.type);
  if(size == 0)
    return;

  call_stack.top().local_map[identifier] = stack_pointer;
  // Memory grows but does not shrink on return, so a later call may reuse old cells. With
  // stack_pointer at 6, a local of 3 cells takes 6 to 8 and moves the pointer to 9.
  if(memory.size() < stack_pointer + size)
    memory.resize(stack_pointer + size);
  // Reused cells still carry the name and value of an earlier local, so both are replaced and the
  // value starts at 0.
  for(unsigned i = 0; i < size; i++)
    memory[stack_pointer + i] = memory_cellt{identifier, i, 0};
  stack_pointer += size;
}
