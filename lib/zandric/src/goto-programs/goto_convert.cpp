/*******************************************************************\
 The goto converter: construction, the statement dispatcher, the
 resolution of pending jumps and the helpers shared by the statement
 conversions.
\*******************************************************************/
#include "goto_convert.h"

#include <vector>

#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/rename.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"
#include "remove_skip.h"

// ns looks into the same context that receives the temporaries, so a new one can be looked up at
// once. The counter is raised before use, so the first name tried ends in tmp$1.
goto_convertt::goto_convertt(contextt &_context, const optionst &_options,
                             message_handlert &_message_handler):
    message_streamt(_message_handler),
    context(_context), options(_options), ns(_context), temporary_counter(0),
    tmp_symbol_prefix("goto_convertt::")
{
}

void goto_convertt::goto_convert(const codet &code, goto_programt &dest)
{
  goto_convert_rec(code, dest);
}

// The order matters. Jumps are resolved first, because label_map holds positions in the program
// and a label may sit on a skip that remove_skip takes out. Incoming edges and numbers describe
// the final list of instructions, so they come last.
void goto_convertt::goto_convert_rec(const codet &code, goto_programt &dest)
{
  convert(code, dest);
  finish_gotos();
  remove_skip(dest);
  dest.compute_incoming_edges();
  dest.number_targets();
  dest.number_locations();
}

// Appends the instructions of one statement to dest by the conversion that its name selects. A
// statement with no conversion of its own is kept whole as an OTHER instruction.
void goto_convertt::convert(const codet &code, goto_programt &dest)
{
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
    convert_block(code, dest);
  else if(statement == "decl")
    convert_decl(code, dest);
  else if(statement == "expression")
    convert_expression(code, dest);
  else if(statement == "assign")
    convert_assign(to_code_assign(code), dest);
  else if(statement == "init")
    convert_init(code, dest);
  else if(statement == "assert")
    convert_assert(code, dest);
  else if(statement == "assume")
    convert_assume(code, dest);
  else if(statement == "function_call")
    convert_function_call(to_code_function_call(code), dest);
  else if(statement == "label")
    convert_label(to_code_label(code), dest);
  else if(statement == "for")
    convert_for(code, dest);
  else if(statement == "while")
    convert_while(code, dest);
  else if(statement == "dowhile")
    convert_dowhile(code, dest);
  else if(statement == "switch")
    convert_switch(code, dest);
  else if(statement == "break")
    convert_break(to_code_break(code), dest);
  else if(statement == "return")
    convert_return(to_code_return(code), dest);
  else if(statement == "continue")
    convert_continue(to_code_continue(code), dest);
  else if(statement == "goto")
    convert_goto(code, dest);
  else if(statement == "skip")
    convert_skip(code, dest);
  else if(statement == "non-deterministic-goto")
    convert_non_deterministic_goto(code, dest);
  else if(statement == "ifthenelse")
    convert_ifthenelse(code, dest);
  else if(statement == "specc_notify")
    convert_specc_notify(code, dest);
  else if(statement == "specc_wait")
    convert_specc_wait(code, dest);
  else if(statement == "specc_par")
    convert_specc_par(code, dest);
  else if(statement == "start_thread")
    convert_start_thread(code, dest);
  else if(statement == "end_thread")
    convert_end_thread(code, dest);
  else if(statement == "sync")
    convert_sync(code, dest);
  else if(statement == "atomic_begin")
    convert_atomic_begin(code, dest);
  else if(statement == "atomic_end")
    convert_atomic_end(code, dest);
  else if(statement == "bp_enforce")
    convert_bp_enforce(code, dest);
  else if(statement == "bp_abortif")
    convert_bp_abortif(code, dest);
  else if(statement == "cpp_delete" || statement == "cpp_delete[]")
    convert_cpp_delete(code, dest);
  else
    copy(code, OTHER, dest);

  // An empty block would leave nothing behind. The skip guarantees at least one instruction, so a
  // caller has something to put a label or a jump target on.
  if(dest.instructions.empty())
    dest.add_instruction(SKIP);
}

// A goto may name a label further down, so jumps are collected during the conversion and get their
// targets only here, when the labels of the whole body are known.
void goto_convertt::finish_gotos()
{
  for(goto_programt::targett i : targets.pending_gotos)
  {
    const auto label_target = [this, &i](const irep_idt &label)
    {
      targetst::label_mapt::const_iterator l = targets.label_map.find(label);
      if(l == targets.label_map.end())
      {
        // The message is written to the stream first; the thrown 0 only signals that a failure has
        // been described.
        err_location(i->code);
        str << "goto label " << label << " not found";
        throw 0;
      }
      return l->second;
    };

    if(i->code.get_statement() == "non-deterministic-goto")
    {
      // The guard stays: the jump may sit under the condition of an if
      // statement, which made it the guard of this instruction.
      exprt guard;
      guard.swap(i->guard);
      // Taken as a copy before make_goto, so that the loop below does not depend on what that
      // leaves in the code.
      irept destinations = i->code.find("destinations");
      i->make_goto();
      i->guard.swap(guard);

      // Each destination is named by the id of its entry, and the jump gets one target for each,
      // in the order of the list.
      for(const irept &d : destinations.get_sub())
        i->targets.push_back(label_target(d.id()));
    }
    else if(i->is_start_thread())
      i->targets.push_back(label_target(i->code.get("destination")));
    else if(i->code.get_statement() == "goto")
    {
      // The label is looked up before the old targets are cleared; afterwards a plain goto has
      // exactly one target.
      goto_programt::targett t = label_target(i->code.get("destination"));
      i->targets.clear();
      i->targets.push_back(t);
    }
    else
    {
      err_location(i->code);
      throw "finish_gotos: unexpected goto";
    }
  }

  // Emptied so that another call does not resolve the same jumps again.
  targets.pending_gotos.clear();
}

symbolt &goto_convertt::new_tmp_symbol(const typet &type)
{
  symbolt new_symbol;
  symbolt *symbol_ptr;

  // context.move returns true when the name is already taken, and the loop then tries the next
  // number: with tmp$1 in use the symbol becomes tmp$2. On success symbol_ptr points to the entry
  // in the context, which is what the caller gets.
  do
  {
    new_symbol.base_name = "tmp$" + i2string(++temporary_counter);
    new_symbol.name = tmp_symbol_prefix + new_symbol.base_name.as_string();
    new_symbol.lvalue = true;
    new_symbol.type = type;
  } while(context.move(new_symbol, symbol_ptr));

  tmp_symbols.push_back(symbol_ptr->name);
  return *symbol_ptr;
}

// Makes dest run only under the guard, by turning it into: if not guard goto s; the old
// instructions; s: skip. An empty guard leaves dest as it is.
void goto_convertt::guard_program(const guardt &guard, goto_programt &dest)
{
  if(guard.conjuncts.empty())
    return;

  // The skip is appended first because the jump needs its position as target. That position stays
  // valid when the instructions are moved behind the jump below.
  goto_programt::targett s = dest.add_instruction(SKIP);

  goto_programt jump;
  goto_programt::targett g = jump.add_instruction();
  g->make_goto(s);
  g->guard = gen_not(guard.as_expr(guard.conjuncts.begin()));

  jump.destructive_append(dest);
  dest.swap(jump);
}

void goto_convertt::copy(const codet &code, goto_program_instruction_typet type,
                         goto_programt &dest)
{
  goto_programt::targett t = dest.add_instruction(type);
  t->code = code;
  t->location = code.location();
}

void goto_convertt::collect_operands(const exprt &expr, const irep_idt &id, std::list<exprt> &dest)
{
  // in order, with a stack of its own: a && b && ... nests to any depth
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    // Anything with another id is a single entry: for "and", a && (b || c) gives a and b || c. An
    // expression that does not have the id at all gives just itself.
    if(e.id() != id)
    {
      dest.push_back(e);
      continue;
    }
    const exprt::operandst &operands = e.operands();
    // Pushed from the last to the first, so that the leftmost operand is taken next: (a && b) && c
    // comes out as a, b, c.
    for(auto it = operands.rbegin(); it != operands.rend(); ++it)
      stack.push_back(&*it);
  }
}

void goto_convertt::new_name(symbolt &symbol)
{
  // The name is settled before the symbol is added. It is changed in the caller's symbol, which
  // must be used from then on to refer to it.
  get_new_name(symbol, ns);
  context.add(symbol);
}

const symbolt &goto_convertt::lookup(const irep_idt &identifier) const
{
  const symbolt *symbol;
  // lookup returns true on failure, and symbol may be used only when it returns false.
  if(ns.lookup(identifier, symbol))
    throw "failed to find symbol " + identifier.as_string();
  return *symbol;
}

void goto_convert(const codet &code, contextt &context, const optionst &options,
                  goto_programt &dest, message_handlert &message_handler)
{
  goto_convertt goto_convert(context, options, message_handler);

  // Whatever the conversion throws is reported through the converter's messages and leaves here as
  // a plain 0, so callers need to handle only an int from this step.
  if(report_exceptions(goto_convert, [&]() { goto_convert.goto_convert(code, dest); }))
    throw 0;
}

void goto_convert(contextt &context, const optionst &options, goto_programt &dest,
                  message_handlert &message_handler)
{
  // These two failures are thrown as text before a converter exists, so unlike those of the
  // conversion they reach the caller unreported.
  contextt::symbolst::const_iterator main = context.symbols.find("main");
  if(main == context.symbols.end())
    throw "failed to find main symbol";

  // as the whole-program conversion reports a body that is no statement
  if(main->second.value.id() != "code")
    throw std::string("got invalid code for function `main'");

  goto_convert(to_code(main->second.value), context, options, dest, message_handler);
}
