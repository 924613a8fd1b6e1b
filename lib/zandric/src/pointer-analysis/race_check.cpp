/*******************************************************************\
 Race assertions.
\*******************************************************************/
#include "race_check.h"

#include <cassert>

#include <goto-programs/remove_skip.h>
#include <util/expr_util.h>
#include <util/std_code.h>

exprt w_guardst::get_guard_symbol_expr(const irep_idt &object)
{
  const irep_idt name = object.as_string() + "$w_guard";

  // A name already in the symbol table is returned without being entered in guard_names again, so
  // repeated requests for an object, from whichever body, leave one guard and one initialisation.
  contextt::symbolst::const_iterator it = context.symbols.find(name);
  if(it != context.symbols.end())
    return symbol_expr(it->second);

  guard_names.push_back(name);

  symbolt symbol;
  symbol.name = name;
  symbol.base_name = name;
  symbol.type = bool_typet();
  symbol.value = false_exprt();
  // Threads share a variable of static lifetime, which is how an assertion in one thread sees the
  // guard set by another.
  symbol.static_lifetime = true;

  symbolt *new_symbol;
  context.move(symbol, new_symbol);
  return symbol_expr(*new_symbol);
}

exprt w_guardst::get_w_guard_expr(const rw_sett::entryt &entry)
{
  assert(entry.w);
  return get_guard_symbol_expr(entry.object);
}

void w_guardst::add_initialization(goto_programt &goto_program) const
{
  // The position stays at the old first instruction while the assignments go in before it, so they
  // keep the order of guard_names, and a jump back to that instruction does not run them again.
  const goto_programt::targett first = goto_program.instructions.begin();
  namespacet ns(context);

  for(const irep_idt &name : guard_names)
  {
    const symbolt &symbol = ns.lookup(name);
    goto_programt::targett t =
      goto_program.instructions.insert(first, goto_programt::instructiont(ASSIGN));
    t->code = code_assignt(symbol_expr(symbol), false_exprt());
  }
}

// For x = y with both shared, the result is: x's guard set to true, the assignment, x's guard set
// to false, then one assertion each that the guards of x and y are false. The object that is only
// read gets no assignment to its guard here.
void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &goto_program,
                         w_guardst &w_guards)
{
  namespacet ns(context);
  goto_programt::instructionst &instructions = goto_program.instructions;

  for(goto_programt::targett it = instructions.begin(); it != instructions.end(); it++)
  {
    if(!it->is_assign())
      continue;

    rw_sett rw_set(ns, value_sets, it, to_code(it->code));
    if(rw_set.entry_table.empty())
      continue;

    // The assignment leaves its place to a SKIP, which keeps its labels
    // and the jumps to it until the skip removal hands them on to the
    // first instruction inserted behind it.
    goto_programt::instructiont original;
    original.swap(*it);
    it->make_skip();

    // Insertions go in front of this fixed position, so the instructions stand in the order in
    // which they are added.
    const goto_programt::targett behind = std::next(it);
    auto add = [&](goto_program_instruction_typet type)
    {
      goto_programt::targett t = instructions.insert(behind, goto_programt::instructiont(type));
      t->location = original.location;
      return t;
    };

    // The guard takes the condition of the write: for *p = 1 with p pointing to a or b, a's guard
    // becomes true only if p points to a. This is evaluated ahead of the assignment, which may
    // change what the condition reads.
    for(const auto &e : rw_set.entry_table)
      if(e.second.w)
        add(ASSIGN)->code = code_assignt(w_guards.get_w_guard_expr(e.second), e.second.guard);

    instructions.insert(behind, original);

    for(const auto &e : rw_set.entry_table)
      if(e.second.w)
        add(ASSIGN)->code = code_assignt(w_guards.get_w_guard_expr(e.second), false_exprt());

    for(const auto &e : rw_set.entry_table)
    {
      goto_programt::targett assertion = add(ASSERT);
      assertion->guard = gen_not(w_guards.get_guard_symbol_expr(e.second.object));
      assertion->location.set_comment(std::string(e.second.w ? "W/W" : "R/W") + " data race on " +
                                      e.second.object.as_string());
    }

    // the inserted instructions are not instrumented again
    it = std::prev(behind);
  }

  remove_skip(goto_program);
}

void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &goto_program)
{
  w_guardst w_guards(context);
  add_race_assertions(value_sets, context, goto_program, w_guards);
  w_guards.add_initialization(goto_program);
  goto_program.update();
}

void add_race_assertions(value_setst &value_sets, contextt &context,
                         goto_functionst &goto_functions)
{
  w_guardst w_guards(context);

  for(auto &f : goto_functions.function_map)
    add_race_assertions(value_sets, context, f.second.body, w_guards);

  // This comes after the loop over the bodies, since guard_names is complete only when the last
  // body has been instrumented.
  goto_functionst::function_mapt::iterator main = goto_functions.function_map.find("main");
  if(main != goto_functions.function_map.end())
    w_guards.add_initialization(main->second.body);

  goto_functions.update_across_bodies();
}
