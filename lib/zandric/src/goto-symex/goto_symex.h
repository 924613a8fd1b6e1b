/*******************************************************************\
 Symbolic execution of goto programs: stepping from instruction to
 instruction, assertions as claims, gotos that split a path and the
 merging of paths where they join, function calls with their frames,
 and the dereferencing of pointers against the path's points-to sets.

 Two ways of driving it: the function-call operators run a whole
 program from its entry to its end; the simulators set the state's pc
 themselves and call symex_step, symex_step_goto, symex_step_return or
 rename one instruction at a time.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_GOTO_SYMEX_H
#define ZANDRIC_GOTO_SYMEX_GOTO_SYMEX_H

#include <map>
#include <string>

#include <goto-programs/goto_functions.h>
#include <pointer-analysis/dereference.h>

#include "basic_symex.h"

class goto_symext: public basic_symext
{
public:
  goto_symext(const namespacet &_ns, contextt &_new_symbols, symex_targett &_target);

  ~goto_symext() override { }

  // runs "main" of the functions from a fresh state
  virtual void operator()(const goto_functionst &goto_functions);

  // runs the program from a fresh state; calls find their bodies in the
  // functions
  virtual void operator()(const goto_functionst &goto_functions, const goto_programt &goto_program);

  // merges the pending paths of the pc, then executes the instruction
  // at the pc and moves the pc on
  virtual void symex_step(const goto_functionst &goto_functions, goto_symex_statet &state);

  // the return at the pc; the pc is left on the calling instruction
  virtual void symex_step_return(goto_symex_statet &state);

  // assumes the condition of the goto (or assertion) at the pc, negated
  // when the branch is not taken; moves nothing
  virtual void symex_step_goto(goto_symex_statet &state, bool taken);

  // prepares an expression for reading in the current state
  virtual void rename(goto_symex_statet &state, exprt &expr);

  // decides "valid_object" of program objects from the state; the other
  // predicates as the basic executor does
  void replace_dynamic_allocation(const goto_symex_statet &state, exprt &expr) override;

  // replaces every dereference in expr by the case split over the
  // objects its pointer may point to; expr ends up at level 1
  void dereference(exprt &expr, goto_symex_statet &state, bool write);

  // whether a program object is alive at the state's point
  bool is_valid_object(const goto_symex_statet &state, const symbolt &symbol) const;

  // a name for the symbol that the namespace does not know, and the
  // symbol added to the table for new symbols; true when a symbol of
  // that name already existed there
  bool new_name(symbolt &symbol);

  const namespacet &get_ns() const { return lookup_ns; }

  // conditions handed to claim, and those recorded as ASSERT steps
  unsigned claims_total;
  unsigned claims_recorded;

  // the Boolean symbol through which gotos split guards
  const irep_idt guard_symbol;

  // active calls of each function
  std::map<irep_idt, unsigned> recursion_depth;
  // calls of each function so far; each call's value numbers its locals
  std::map<irep_idt, unsigned> call_counter;
  // passes over each backward goto since its last reset
  std::map<symex_targett::sourcet, unsigned> backward_jump_count;

protected:
  virtual void symex_goto(goto_symex_statet &state);
  virtual void symex_return(goto_symex_statet &state);
  virtual void symex_other(const goto_functionst &goto_functions, goto_symex_statet &state);

  // records "guard implies condition" as an assertion with the message
  virtual void claim(const exprt &condition, const std::string &msg, goto_symex_statet &state);

  // the loop bound: true when the goto has been passed too often as a
  // backward jump; no bound here
  virtual bool get_unwind(const symex_targett::sourcet &source, unsigned unwind);
  virtual void loop_bound_exceeded(goto_symex_statet &state, const exprt &guard);

  // called for every call of a function without a body
  virtual void no_body(const irep_idt &identifier);

  virtual void symex_function_call(const goto_functionst &goto_functions, goto_symex_statet &state,
                                   const code_function_callt &call);
  virtual void symex_end_of_function(goto_symex_statet &state);
  virtual void symex_function_call_symbol(const goto_functionst &goto_functions,
                                          goto_symex_statet &state,
                                          const code_function_callt &call);
  virtual void symex_function_call_code(const goto_functionst &goto_functions,
                                        goto_symex_statet &state, const code_function_callt &call);

  // the recursion bound: true when a call of the function at this depth
  // would exceed it; no bound here
  virtual bool get_unwind_recursion(const irep_idt &identifier, unsigned unwind);

  // control flow
  void merge_gotos(goto_symex_statet &state);
  void phi_function(const goto_symex_statet::goto_statet &goto_state, goto_symex_statet &state);
  void merge_value_sets(const goto_symex_statet::goto_statet &goto_state, goto_symex_statet &state);

  // calls
  void argument_assignments(const code_typet &function_type, goto_symex_statet &state,
                            const exprt::operandst &arguments);
  void locality(unsigned frame_counter, goto_symex_statet &state,
                const goto_functionst::goto_functiont &goto_function);
  void return_assignment(goto_symex_statet &state);
  void pop_frame(goto_symex_statet &state);

  // declarations give a variable met again a new level-1 name
  void symex_decl(goto_symex_statet &state, codet code);

  // dynamic-memory predicates, choices and dereferences of a statement
  // that is executed for its effect on memory
  void clean_code(goto_symex_statet &state, codet &code);

  void dereference_rec(exprt &expr, guardt &guard, dereferencet &dereferencer, bool write);
  // a member or element (of any depth) of a dereference
  static bool is_part_of_dereference(const exprt &expr);
};

#endif
