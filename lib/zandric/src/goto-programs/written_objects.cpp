/*******************************************************************\
 What the instructions of a program may write.
\*******************************************************************/
#include "written_objects.h"

#include <util/find_symbols.h>

// Follows the first operand of an access, so a[i].f yields a but not the index i, which is read
// rather than written. Results are added to objects, and unknown is set but never cleared, so a
// caller can accumulate over several calls.
void designated_objects(const exprt &designator, std::set<irep_idt> &objects, bool &unknown)
{
  std::vector<const exprt *> stack{&designator};
  while(!stack.empty())
  {
    const exprt &d = *stack.back();
    stack.pop_back();
    const irep_idt &id = d.id();
    if(id == "symbol")
      objects.insert(d.get("identifier"));
    else if((id == "index" || id == "member" || id == "typecast" ||
             id == "byte_extract_little_endian" || id == "byte_extract_big_endian") &&
            d.has_operands())
      stack.push_back(&d.op0());
    else if(id == "if" && d.operands().size() == 3)
    {
      // Either branch may be the one designated, so both are followed; the condition is left out
      // because it is merely read.
      stack.push_back(&d.op1());
      stack.push_back(&d.op2());
    }
    else if(id != "string-constant" && id != "NULL-object" && id != "constant")
      unknown = true;
  }
}

bool reads_only(const goto_programt::instructiont &instruction)
{
  switch(instruction.type)
  {
  case GOTO:
  case ASSUME:
  case ASSERT:
  case SKIP:
  case LOCATION:
  case END_FUNCTION: return true;
  case OTHER: return instruction.code.get("statement") == "expression";
  // An instruction type not listed above counts as writing, which keeps callers on the cautious
  // side.
  default: return false;
  }
}

void written_objects(const goto_programt::instructiont &instruction, std::set<irep_idt> &written,
                     bool &unknown)
{
  if(instruction.is_assign() && instruction.code.operands().size() == 2)
    designated_objects(instruction.code.op0(), written, unknown);
  else if(!reads_only(instruction))
  {
    // Without a known left-hand side, every symbol in the code is taken as written, even one that
    // is just read. An assignment without exactly two operands also lands here.
    find_symbols_sett mentioned;
    find_symbols(instruction.code, mentioned);
    written.insert(mentioned.begin(), mentioned.end());
  }
}

std::set<irep_idt> address_taken_objects(const goto_programt &program)
{
  std::set<irep_idt> objects;
  for(const goto_programt::instructiont &instruction : program.instructions)
    for(const exprt *e : {static_cast<const exprt *>(&instruction.guard),
                          static_cast<const exprt *>(&instruction.code)})
      visit_all(*e,
                [&](const exprt &x)
                {
                  if(x.id() == "address_of" && x.operands().size() == 1)
                  {
                    // Required by the call but not used afterwards: an address formed through a
                    // pointer names no variable to collect.
                    bool through_pointer = false;
                    designated_objects(x.op0(), objects, through_pointer);
                  }
                });
  return objects;
}
