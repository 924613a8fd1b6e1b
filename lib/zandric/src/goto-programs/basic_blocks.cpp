/*
 * Packs runs of adjacent OTHER and ASSIGN instructions into the first of them as one block
 * statement and erases the rest, ending a run before a goto target or at the limit.
 */
#include "basic_blocks.h"

#include <iterator>

void basic_blocks(goto_programt &goto_program, unsigned limit)
{
  std::set<goto_programt::const_targett, goto_programt::target_less> targets;
  for(const goto_programt::instructiont &i : goto_program.instructions)
    if(i.is_goto())
      for(const goto_programt::targett &t : i.targets)
        targets.insert(t);

  goto_programt::instructionst &instructions = goto_program.instructions;

  for(goto_programt::targett it = instructions.begin(); it != instructions.end();)
  {
    // RETURN and unset instructions are left alone like the other kinds
    // that do not start a block
    if(!(it->is_other() || it->is_assign()) || it->code.is_nil())
    {
      it++;
      continue;
    }

    codet block("block");
    goto_programt::targett start = it;
    block.operands().push_back(codet());
    block.operands().back().swap(it->code);
    unsigned count = 1;
    it++;

    // A goto target may start a block but not join one: its instruction would be erased and the
    // jump left dangling.
    while(it != instructions.end() && (it->is_other() || it->is_assign()) &&
          targets.find(it) == targets.end() && (limit == 0 || count < limit))
    {
      if(it->code.is_not_nil())
      {
        block.operands().push_back(codet());
        block.operands().back().swap(it->code);
      }
      // An instruction with nil code adds no statement but still counts towards the limit.
      count++;
      it = instructions.erase(it);
    }

    start->code.swap(block);
  }
}
