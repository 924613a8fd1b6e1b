/*
 * Takes instructions without effect out of goto programs while labels and jumps keep their
 * meaning. A predicate decides what may go; a first pass groups such instructions into runs and
 * records which surviving instruction stands in for each, a second redirects the jumps, and only
 * then are the runs erased. Skip removal supplies is_skip as the predicate, recomputes the
 * incoming edges and then judges the last instruction by itself, since the general erasure leaves
 * it in place.
 */
#include "remove_skip.h"

#include <iterator>
#include <map>

bool is_skip(goto_programt::const_targett it)
{
  switch(it->type)
  {
  case SKIP: return !it->code.get_bool("explicit");

  case GOTO:
    if(it->guard.is_false())
      return true;
    // With one target that is the next instruction, both outcomes of the guard lead to the same
    // place.
    if(it->targets.size() == 1)
    {
      goto_programt::const_targett next = std::next(it);
      return goto_programt::const_targett(it->targets.front()) == next;
    }
    return false;

  case OTHER: return it->code.is_nil() || it->code.get_statement() == "skip";

  default: return false;
  }
}

std::vector<goto_programt::targett>
erase_instructions(goto_programt &goto_program,
                   const std::function<bool(goto_programt::const_targett)> &removable)
{
  typedef std::map<goto_programt::const_targett, goto_programt::targett, goto_programt::target_less>
    new_targetst;
  new_targetst new_targets;
  std::vector<goto_programt::targett> touched;

  goto_programt::instructionst &instructions = goto_program.instructions;
  if(instructions.empty())
    return touched;

  const goto_programt::targett last = std::prev(instructions.end());

  // Each run of removable instructions is replaced by the instruction that
  // ends it (never the last instruction itself), which takes over their
  // labels.
  for(goto_programt::targett it = instructions.begin(); it != instructions.end();)
  {
    // For A, s1, s2, B with s1 and s2 removable, keeper walks from s1 to B: both map to B, A is
    // touched, and the loop resumes at B.
    goto_programt::targett keeper = it;
    goto_programt::labelst labels;
    while(keeper != last && removable(keeper))
    {
      labels.splice(labels.end(), keeper->labels);
      keeper++;
    }

    if(keeper == it)
    {
      it++;
      continue;
    }

    if(it != instructions.begin())
      touched.push_back(std::prev(it));
    keeper->labels.splice(keeper->labels.begin(), labels);
    for(goto_programt::targett s = it; s != keeper; s++)
      new_targets[s] = keeper;
    it = keeper;
  }

  if(!new_targets.empty())
  {
    // A keeper is never itself a key of the map, so one lookup per target suffices. An instruction
    // can enter touched more than once, for instance with two redirected targets.
    for(goto_programt::targett i = instructions.begin(); i != instructions.end(); ++i)
      if((i->is_goto() || i->is_start_thread()) && new_targets.count(i) == 0)
        for(goto_programt::targett &t : i->targets)
        {
          new_targetst::const_iterator r = new_targets.find(t);
          if(r != new_targets.end())
          {
            t = r->second;
            touched.push_back(i);
          }
        }

    // erase only now, so that no iterator to a deleted instruction is used
    for(const auto &entry : new_targets)
      instructions.erase(entry.first);
  }
  return touched;
}

void remove_skip(goto_programt &goto_program)
{
  goto_programt::instructionst &instructions = goto_program.instructions;
  if(instructions.empty())
    return;

  erase_instructions(goto_program, is_skip);
  // Needed before the test below, because erase_instructions does not refresh the edges it reads.
  goto_program.compute_incoming_edges();

  goto_programt::targett end = std::prev(instructions.end());
  if(is_skip(end) && end->incoming_edges.empty())
    instructions.erase(end);
}

void remove_skip(goto_functionst &goto_functions)
{
  for(auto &f : goto_functions.function_map)
    remove_skip(f.second.body);
}
