/*******************************************************************\
 What the instructions of a program may write: the variables that a
 left-hand side or an address names, the instructions that write
 nothing, and the variables whose address the program takes (the only
 ones a write through a pointer can reach). Shared by the passes that
 follow the values of variables through the inlined program.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_WRITTEN_OBJECTS_H
#define ZANDRIC_GOTO_PROGRAMS_WRITTEN_OBJECTS_H

#include <set>
#include <vector>

#include "goto_program.h"

// Calls visit on expr and every operand below it, without recursion.
template<typename visitt> void visit_all(const exprt &expr, visitt visit)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    visit(e);
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
}

// The objects that a designator (the operand of an "address_of" or the
// left-hand side of an assignment) names: the variables below its
// members, elements, conditional choices and byte extracts. unknown is
// set when it names an object through something else (a dereference).
void designated_objects(const exprt &designator, std::set<irep_idt> &objects, bool &unknown);

// Instructions that change no variable: branches, assumptions,
// assertions, skips and statements that only evaluate an expression.
bool reads_only(const goto_programt::instructiont &instruction);

// The variables an instruction may write: those below the left-hand
// side of an assignment (unknown is set when it writes through a
// pointer), and every variable that an instruction of another kind
// than those that read only mentions.
void written_objects(const goto_programt::instructiont &instruction, std::set<irep_idt> &written,
                     bool &unknown);

// The variables whose address (or the address of a part of them) an
// instruction of the program takes, in its guards or its statements.
std::set<irep_idt> address_taken_objects(const goto_programt &program);

#endif
