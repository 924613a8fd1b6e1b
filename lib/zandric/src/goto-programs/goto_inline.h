/*******************************************************************\
 Function inlining: calls are replaced by copies of the callee bodies,
 so that later stages work on one flat program. Recursive calls are
 dropped, or, where the caller gives a symbol table to extend, unrolled
 up to a depth with the locals of each level renamed and the call below
 the last level replaced by a failing assertion. Calls of functions
 without body become the evaluation of their arguments and a
 non-deterministic result.

 The entry points report an error through the message handler and then
 throw the integer 0; the caller has nothing more to print.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_INLINE_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_INLINE_H

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <util/context.h>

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

  // Where set, full inlining unrolls a recursive call instead of skipping
  // it: each level gets copies of the callee's locals (added to this
  // table), while a function is active at most recursion_depth times. A
  // call beyond that becomes an ASSERT of false whose location has the
  // property "recursion depth", so that a run that may reach it is seen.
  // Once the unrolled levels hold more than recursion_size instructions,
  // every further recursive call is cut so, and the unrolling overflowed.
  contextt *unroll_context = nullptr;
  unsigned recursion_depth = 1;
  unsigned recursion_size = 0;
  // the calls that became such assertions
  unsigned recursion_cuts = 0;
  bool unroll_overflow = false;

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
  // the chain of functions whose expansion is in progress, each with the
  // number of its expansions in the chain
  std::unordered_map<irep_idt, unsigned, dstring_hash> functions_being_expanded;
  // the instructions of unrolled levels so far
  unsigned unrolled_size = 0;

  // renames the locals of the callee's copy body (level > 0 of an
  // unrolled recursion) and its parameters in code_type
  void rename_locals(goto_programt &body, code_typet &code_type, unsigned level);
  // the functions without body that have been warned about
  id_sett functions_without_body;
};

// whether the instruction is a call below the unrolled levels of a
// recursion (an ASSERT of false with the property "recursion depth")
bool is_recursion_cut(const goto_programt::instructiont &instruction);

// the driver's entry: dest becomes the inlined body of "main"; dest is
// empty when the table has no "main". Returns the number of recursive
// calls that were skipped (the bounds of a program with one are those of
// the program without it).
unsigned goto_inline(const goto_functionst &goto_functions, const namespacet &ns,
                     goto_programt &dest, message_handlert &message_handler);

// The same with recursion unrolled into copies whose locals are added to
// context (the table of ns): every recursive function to the same depth.
// That is the least depth up to proven_depth at which the analysis of the
// few values of variables (unroll_loops.h) finds that no run reaches a
// call below the levels, where there is one; otherwise the deepest up to
// max_depth whose unrolled levels hold at most max_size instructions
// (depth, where given, receives it). Returns the number of calls beyond
// the unrolling, each an ASSERT of false with the property "recursion
// depth".
unsigned goto_inline_unrolled(const goto_functionst &goto_functions, const namespacet &ns,
                              contextt &context, goto_programt &dest,
                              message_handlert &message_handler, unsigned max_depth = 8,
                              unsigned max_size = 2000, unsigned *depth = nullptr,
                              unsigned proven_depth = 0);

// inlines into the table's own "main" and empties every other function
void goto_inline(goto_functionst &goto_functions, const namespacet &ns,
                 message_handlert &message_handler);

// expands only the calls of functions marked "#inlined" or of at most
// size_limit instructions, in every function of the table
void goto_partial_inline(goto_functionst &goto_functions, const namespacet &ns,
                         message_handlert &message_handler, unsigned size_limit);

#endif
