/*******************************************************************\
 Symbolic execution of single statements against a symbolic state.
 Every assignment, whatever its left-hand side, becomes an assignment
 of a whole symbol, which gets a fresh SSA name; non-deterministic and
 probabilistic choices become fresh free symbols. The executor of goto
 programs derives from this class and adds control flow.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_BASIC_SYMEX_H
#define ZANDRIC_GOTO_SYMEX_BASIC_SYMEX_H

#include <util/context.h>
#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>
#include <util/std_code.h>

#include "goto_symex_state.h"
#include "symex_target.h"

class basic_symext
{
public:
  basic_symext(const namespacet &_ns, contextt &_new_symbols, symex_targett &_target);

  virtual ~basic_symext() { }

  // executes one statement
  virtual void symex(goto_symex_statet &state, const codet &code);

  // base types replaced and the simplifier run, when "simplify" is set
  virtual void do_simplify(exprt &expr);

  virtual void symex_block(goto_symex_statet &state, const codet &code);
  virtual void symex_assign(goto_symex_statet &state, const codet &code);

  // the built-ins: allocation, deletion, the "fkt" and "macro" calls,
  // the trace call and formatted output
  virtual void symex_malloc(goto_symex_statet &state, const exprt &lhs, const exprt &code);
  virtual void symex_cpp_delete(goto_symex_statet &state, const codet &code);
  virtual void symex_cpp_new(goto_symex_statet &state, const exprt &lhs, const exprt &code);
  virtual void symex_fkt(goto_symex_statet &state, const code_function_callt &code);
  virtual void symex_macro(goto_symex_statet &state, const code_function_callt &code);
  virtual void symex_trace(goto_symex_statet &state, const code_function_callt &code);
  virtual void symex_printf(goto_symex_statet &state, const exprt &lhs, const exprt &code);

  // removes the predicates about dynamic memory ("valid_object",
  // "dynamic_size") by reads of the allocation arrays; the goto
  // executor decides some of them from the state instead
  virtual void replace_dynamic_allocation(const goto_symex_statet &state, exprt &expr);

  // lhs := rhs with a left-hand side of any shape; the local guard
  // collects the conditions of conditional left-hand sides and is
  // restored on return
  void symex_assign_rec(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  void symex_assign_symbol(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  void symex_assign_array(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  void symex_assign_member(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  void symex_assign_if(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  void symex_assign_byte_extract(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                 guardt &guard);
  void symex_assign_typecast(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  // *p := e, a write into the heap that dereferencing leaves as it is
  // (no variable holds the cell): the step assigns heap_identifier the
  // expression heap_write_id(p, e), which the weakest preconditions read
  // as the write of e into the cell that p points to
  void symex_assign_heap(goto_symex_statet &state, const exprt &lhs, exprt &rhs, guardt &guard);
  static const char *const heap_identifier;
  static const char *const heap_write_id;

  // lhs := rhs with rhs already in SSA form (actual to formal
  // parameters), under the state's guard
  void assignment(goto_symex_statet &state, const exprt &lhs, exprt &rhs);

  // the "nondet" and "prob" side effects become fresh choice symbols
  void replace_nondet_and_prob(exprt &expr);

  // choice symbols of each kind created since this executor was built
  unsigned prob_symbols() const { return prob_count - prob_count_at_start; }
  unsigned nondet_symbols() const { return nondet_count - nondet_count_at_start; }

  void read(exprt &) { }

  // numbering of choice symbols and dynamic objects, for the whole
  // process: never reset, so every name is unique over a run
  static unsigned prob_count;
  static unsigned nondet_count;
  static unsigned dynamic_counter;

  bool propagate_constants;

  // the executor's own options (not the command line)
  optionst executor_options;

protected:
  // where the dynamic objects of malloc and new go
  contextt &new_symbols;
  const namespacet &lookup_ns;
  symex_targett &ssa_target;

  unsigned prob_count_at_start;
  unsigned nondet_count_at_start;

  // a "nondet_symbol" of the type with the next number
  exprt new_nondet_symbol(const typet &type, const locationt &location);

  // the symbol of a dynamic object, added to new_symbols
  const symbolt &new_dynamic_object(const typet &type, bool is_array, const irep_idt &mode);
};

// runs one statement in the state; the symbols of allocated objects are
// discarded on return, their names stay in the recorded steps
void basic_symex(const codet &code, const namespacet &ns, symex_targett &target,
                 goto_symex_statet &state);

// the same on a fresh state
void basic_symex(const codet &code, const namespacet &ns, symex_targett &target);

#endif
