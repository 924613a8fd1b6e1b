/*******************************************************************\
 The slicer.
\*******************************************************************/
#include "slicer.h"

#include <algorithm>
#include <vector>

#include "remove_skip.h"

typedef goto_programt::const_targett const_targett;

// Marks forward, along successors, everything reachable from a START_THREAD, that instruction
// included. The flag is tested when an entry is popped, so an instruction is expanded only once
// and loops in the graph end. It has to run before fixedpoint_assertions, which takes the marked
// instructions as starting points.
void slicert::fixedpoint_threads()
{
  std::vector<const_targett> stack;
  for(const auto &e : cfg.entry_map)
    if(e.first->is_start_thread())
      stack.push_back(e.first);

  while(!stack.empty())
  {
    auto &entry = cfg.entry_map[stack.back()];
    stack.pop_back();
    if(entry.in_thread)
      continue;
    entry.in_thread = true;
    stack.insert(stack.end(), entry.successors.begin(), entry.successors.end());
  }
}

// Walks backwards along predecessors from the assertions and the instructions marked in_thread.
// What stays unmarked can reach neither and is a candidate for slicing.
void slicert::fixedpoint_assertions()
{
  std::vector<const_targett> stack;
  for(const auto &e : cfg.entry_map)
    if(e.first->is_assert() || e.second.in_thread)
      stack.push_back(e.first);

  while(!stack.empty())
  {
    auto &entry = cfg.entry_map[stack.back()];
    stack.pop_back();
    if(entry.leads_to_assertion)
      continue;
    entry.leads_to_assertion = true;
    stack.insert(stack.end(), entry.predecessors.begin(), entry.predecessors.end());
  }
}

// Made a SKIP, an instruction falls through to the next one. That is
// harmless unless the next one leads to an assertion without being a
// successor: a jump without a condition, or a call into a body that never
// returns, would then open a path to assertions that no execution
// reaches, so such an instruction stays.
void slicert::slice_instruction(goto_programt &goto_program, goto_programt::targett it)
{
  const auto &entry = cfg.entry_map[it];
  if(entry.leads_to_assertion)
    return;

  // The test against the end comes first, as the end iterator denotes no instruction and must not
  // be looked up in the entry map.
  const goto_programt::const_targett next = std::next(it);
  if(next != goto_program.instructions.end() && cfg.entry_map[next].leads_to_assertion &&
     std::find(entry.successors.begin(), entry.successors.end(), next) == entry.successors.end())
    return;

  it->make_skip();
}

void slicert::slice(goto_programt &goto_program)
{
  for(goto_programt::targett it = goto_program.instructions.begin();
      it != goto_program.instructions.end(); it++)
    slice_instruction(goto_program, it);

  // So far the sliced instructions are only SKIPs, which keeps the iterators in the graph valid;
  // they are erased here, after the last lookup.
  remove_skip(goto_program);
  goto_program.update();
}

void slicert::slice(goto_functionst &goto_functions)
{
  for(auto &f : goto_functions.function_map)
  {
    if(!f.second.body_available)
      continue;
    goto_programt &body = f.second.body;
    // END_FUNCTION stays even outside the slice: the static analysis, for one, asserts that a
    // called body ends with it.
    for(goto_programt::targett it = body.instructions.begin(); it != body.instructions.end(); it++)
      if(!it->is_end_function())
        slice_instruction(body, it);
  }

  remove_skip(goto_functions);
  goto_functions.update_across_bodies();
}

void slicer(goto_functionst &goto_functions)
{
  // The edges of all bodies must be in the graph before either marking starts, since an assertion
  // in one function can keep instructions of its callers.
  slicert s;
  for(const auto &f : goto_functions.function_map)
  {
    if(!f.second.body_available)
      continue;
    const goto_programt &body = f.second.body;
    for(const_targett it = body.instructions.begin(); it != body.instructions.end(); it++)
      s.cfg.compute_edges(goto_functions, body, it);
  }

  s.fixedpoint_threads();
  s.fixedpoint_assertions();
  s.slice(goto_functions);
}

void slicer(goto_programt &goto_program)
{
  slicert s;
  // An empty table, so that compute_edges finds no body to follow a call into.
  goto_functionst no_functions;
  for(const_targett it = goto_program.instructions.begin(); it != goto_program.instructions.end();
      it++)
    s.cfg.compute_edges(no_functions, goto_program, it);

  s.fixedpoint_threads();
  s.fixedpoint_assertions();
  s.slice(goto_program);
}
