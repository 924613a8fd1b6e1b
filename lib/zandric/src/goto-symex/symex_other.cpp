/*******************************************************************\
 OTHER instructions of the goto executor: declarations, deletes and
 output; the rest have no effect on the path.
\*******************************************************************/
#include <cassert>

#include "goto_symex.h"

// Runs instructions that hold a code statement: the statement's text picks the handler, and a text
// that none of the branches names ends in a throw. Deletes, formatted output and declarations
// first go through clean_code, which rewrites the code in place. Each works on a copy, so the
// instruction in the goto program keeps its form for the next time a path reaches it. symex_other
// leaves the pc where it is.
void goto_symext::clean_code(goto_symex_statet &state, codet &code)
{
  replace_dynamic_allocation(state, code);
  replace_nondet_and_prob(code);
  dereference(code, state, false);
}

void goto_symext::symex_other(const goto_functionst &, goto_symex_statet &state)
{
  const goto_programt::instructiont &instruction = *state.source.pc;

  assert(instruction.code.id() == "code");
  const codet &code = instruction.code;
  const irep_idt &statement = code.get_statement();

  if(statement == "expression" || statement == "free")
  {
  }
  else if(statement == "cpp_delete" || statement == "cpp_delete[]")
  {
    codet clean = code;
    clean_code(state, clean);
    symex_cpp_delete(state, clean);
  }
  else if(statement == "printf")
  {
    codet clean = code;
    clean_code(state, clean);
    symex_printf(state, static_cast<const exprt &>(get_nil_irep()), clean);
  }
  else if(statement == "decl")
    symex_decl(state, code);
  else if(statement == "nondet" || statement == "prob" || statement == "asm" || statement == "cost")
  {
  }
  else
    throw "unexpected statement: " + statement.as_string();
}

void goto_symext::symex_decl(goto_symex_statet &state, codet code)
{
  clean_code(state, code);

  // Tested before the general count, so that a declaration with a second operand gets its own
  // message.
  if(code.operands().size() == 2)
    throw "two-operand decl not supported here";

  if(code.operands().size() != 1)
    throw "decl expects one operand";

  if(code.op0().id() != "symbol")
    throw "decl expects symbol as first operand";

  goto_symex_statet::framet &frame = state.top();
  goto_symex_statet::level1t &level1 = frame.level1;

  irep_idt l1_identifier = level1(code.op0().get("identifier"));
  const irep_idt identifier = level1.get_original_name(l1_identifier);

  // a variable declared again on the path gets a new level-1 name, so
  // that its earlier value is not seen under it
  while(state.declaration_history.count(l1_identifier.as_string()) != 0)
  {
    // Example: if the counter of x stands at 1 and that name is in the history, it moves to 2, the
    // name for 2 is recorded as belonging to x, and the lookup yields it. The loop repeats while
    // the name found is taken too.
    const unsigned counter = ++level1.current_names[identifier];
    level1.original_identifiers[level1.name(identifier, counter)] = identifier;
    l1_identifier = level1(identifier);
  }

  state.declaration_history.insert(l1_identifier.as_string());
  frame.local_variables.insert(l1_identifier);

  // a new version without a known value
  goto_symex_statet::level2t::current_namest::iterator entry =
    state.level2.current_names.find(l1_identifier);

  // A name without an entry has no earlier version to step past.
  if(entry != state.level2.current_names.end())
  {
    entry->second.count++;
    state.level2.original_identifiers[state.level2.name(l1_identifier, entry->second.count)] =
      l1_identifier;
    // A constant left from the earlier version would otherwise still count as the value of the new
    // one.
    entry->second.constant.make_nil();
  }
}
