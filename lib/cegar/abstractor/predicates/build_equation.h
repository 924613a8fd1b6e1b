// The equation of one concrete instruction with every predicate before and
// after it: the instruction's code is executed symbolically into an SSA
// equation, and each predicate is returned as its from copy (renamed with
// the state before the code), its to copy (renamed with the state after
// it) and, where asked, its wp copy (its weakest precondition over the
// recorded steps, over program names). A from copy and a to copy differ
// only where the instruction assigns a variable; the equation links them.
// Where a choice (a probabilistic or non-deterministic value) goes into a
// variable of a pointer that a predicate reads through, the to copies are
// the predicates' preconditions over the state before, with the chosen
// value read as the left-hand side after the code.
//
// The copy vectors are indexed by predicate number and resized to the
// number of predicates. Dereferences in the code and in the from and to
// copies become case splits over abstract objects (the wp copies keep
// them). The weakest preconditions read the value sets at the instruction
// after the given one when the value-set analysis holds a state there,
// else at the instruction itself.
//
// The constraint lists are handed through untouched.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_BUILD_EQUATION_H
#define VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_BUILD_EQUATION_H

#include <list>
#include <set>
#include <vector>

#include <goto-programs/goto_program.h>
#include <goto-symex/basic_symex.h>
#include <goto-symex/goto_symex_state.h>
#include <goto-symex/symex_target_equation.h>
#include <solvers/prop/prop_conv.h>
#include <cegar/base/concrete_model.h>

#include "predicates.h"

// The abstractor's entry: a fresh symbol table, state and basic executor
// (with "simplify" set) that records into equation.
// What the value sets just before location show about the pointers that
// the predicates compare or dereference: !same-object(p, q) for those of
// one type that name different objects there.
std::vector<exprt> value_set_facts(concrete_modelt &model, goto_programt::const_targett location,
                                   const predicatest &predicates);

void qbuild_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                     goto_programt::const_targett target, std::list<exprt> &constraints,
                     symex_target_equationt &equation, std::vector<exprt> &from,
                     std::vector<exprt> &to, std::vector<exprt> &wp);

// The same with the caller's executor, whose target is equation, and
// state.
void qbuild_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                     goto_programt::const_targett target, std::list<exprt> &constraints,
                     symex_target_equationt &equation, std::vector<exprt> &from,
                     std::vector<exprt> &to, std::vector<exprt> &wp, basic_symext &symex,
                     goto_symex_statet &state);

// The core form: extra is one more expression carried through like a
// predicate; its renamings before and after the code are extra_before and
// extra_after (not simplified).
void qbuild_equation(const namespacet &ns, const predicatest &predicates, const exprt &extra,
                     concrete_modelt &model, goto_programt::const_targett target,
                     std::list<exprt> &constraints, symex_target_equationt &equation,
                     std::vector<exprt> &from, std::vector<exprt> &to, std::vector<exprt> &wp,
                     exprt &extra_before, exprt &extra_after, basic_symext &symex,
                     goto_symex_statet &state);

// For an assignment with a probabilistic or non-deterministic right-hand
// side: instead of the code, one assignment of each choice to the
// left-hand side, one after another on one state. to holds one block of n
// copies per choice: position j*n + i is predicate i after choice j. No wp
// copies; the caller's executor records the steps into equation, which
// also assumes the value-set facts before the choice and after each value.
// Where the left-hand side is a variable of a pointer that a predicate
// reads through, each value's copies are the predicates' preconditions
// through it, over the state before.
void qbuild_explicit_quant_equation(const namespacet &ns, const predicatest &predicates,
                                    concrete_modelt &model, goto_programt::const_targett target,
                                    const std::vector<exprt> &choices,
                                    std::list<exprt> &constraints, symex_target_equationt &equation,
                                    std::vector<exprt> &from, std::vector<exprt> &to,
                                    basic_symext &symex, goto_symex_statet &state);

// Only the wp copies, over an equation of its own.
void qbuild_wp(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
               goto_programt::const_targett target, std::vector<exprt> &wp);

// Like the first qbuild_equation, executing the code with the free
// basic_symex into equation on a state of its own.
void build_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                    goto_programt::const_targett target, std::list<exprt> &constraints,
                    symex_target_equationt &equation, std::vector<exprt> &from,
                    std::vector<exprt> &to, std::vector<exprt> &wp);

// The weakest precondition of e over code, the statement of the concrete
// instruction target or one that stands for it: its dereferences resolved
// with the value sets at target, executed from a fresh state into an
// equation of its own. Not simplified.
exprt code_precondition(const namespacet &ns, value_setst &value_sets,
                        goto_programt::const_targett target, const codet &code, const exprt &e);

// A fresh variable of conv's solver, constrained equal to expr (base types
// replaced): always a positive literal of a variable of its own, which an
// all-solutions solver can mark as important.
literalt make_pos(const namespacet &ns, prop_convt &conv, const exprt &expr);

// Some "symbol" of expr has one of the identifiers.
bool uses_symbol(const exprt &expr, const std::set<irep_idt> &identifiers);

// out[i] is predicates[i] renamed with state and simplified.
void get_final_predicates(const std::vector<exprt> &predicates, goto_symex_statet &state,
                          std::vector<exprt> &out, const namespacet &ns);

#endif
