/*******************************************************************\
 Function inlining: calls are replaced by copies of the callee bodies,
 so that later stages work on one flat program. Recursive calls are
 dropped, and calls of functions without body become the evaluation of
 their arguments and a non-deterministic result.

 The entry points report an error through the message handler and then
 throw the integer 0; the caller has nothing more to print.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_INLINE_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_INLINE_H

#include <unordered_set>
#include <vector>

#include <util/message_stream.h>
#include <util/std_code.h>

#include "goto_functions.h"

class goto_inlinet: public message_streamt
{
public:
  goto_inlinet(const goto_functionst &_goto_functions, const namespacet &_ns,
               message_handlert &_message_handler):
      message_streamt(_message_handler),
      inline_size_limit(0), goto_functions(_goto_functions), ns(_ns)
  {
  }

  // full inlining, then the returns become jumps to the end
  void goto_inline(goto_programt &dest);

  void goto_inline_rec(goto_programt &dest, bool full_inlining);

  // in partial mode, the largest body (in instructions) still expanded
  unsigned inline_size_limit;

  // the recursive calls that full inlining turned into SKIPs
  unsigned recursive_calls_skipped = 0;

  // expands the call at target, if it is one; true when the instruction
  // was handled and target moved past it
  bool inline_instruction(goto_programt &dest, bool full_inlining, goto_programt::targett &target);

  void expand_function_call(goto_programt &dest, goto_programt::targett &target, const exprt &lhs,
                            const exprt &function, const exprt::operandst &arguments,
                            const exprt &constraint, bool full_inlining);

  void parameter_assignments(const locationt &location, const code_typet &code_type,
                             const exprt::operandst &arguments, goto_programt &dest);

  void replace_return(goto_programt &dest, const exprt &lhs, const exprt &constraint);

protected:
  const goto_functionst &goto_functions;
  const namespacet &ns;

  typedef std::unordered_set<irep_idt, dstring_hash> id_sett;
  // the chain of functions whose expansion is in progress
  id_sett functions_being_expanded;
  // the functions without body that have been warned about
  id_sett functions_without_body;
};

// the driver's entry: dest becomes the inlined body of "main"; dest is
// empty when the table has no "main". Returns the number of recursive
// calls that were skipped (the bounds of a program with one are those of
// the program without it).
unsigned goto_inline(const goto_functionst &goto_functions, const namespacet &ns,
                     goto_programt &dest, message_handlert &message_handler);

// inlines into the table's own "main" and empties every other function
void goto_inline(goto_functionst &goto_functions, const namespacet &ns,
                 message_handlert &message_handler);

// expands only the calls of functions marked "#inlined" or of at most
// size_limit instructions, in every function of the table
void goto_partial_inline(goto_functionst &goto_functions, const namespacet &ns,
                         message_handlert &message_handler, unsigned size_limit);

#endif
