// The first predicates of a program whose own state is small. Where every
// variable that the program's properties depend on (the assertions and
// the conditions of its branches and assumptions, and what the values
// they read are computed from) has few values wherever it is still read,
// the predicates that track those values (the equalities of an integer or
// a pointer with each of its values, a Boolean itself) make the first
// game the program's own Markov decision process: the refinement would
// reach it one predicate at a time, through abstractions over ever more
// predicates. A wide value that the program reads only through masks and
// remainders by constants (prob_uchar() & 7) and comparisons with
// constants in conditions (k > 100), itself or through copies, is tracked
// as those: the values of each mask, each comparison. Beyond the budget
// nothing is seeded, and the refinement starts from the assertions alone.
#ifndef VELMIRA_QCEGAR_QREFINER_FINITE_SEED_H
#define VELMIRA_QCEGAR_QREFINER_FINITE_SEED_H

#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <goto-programs/goto_program.h>
#include <goto-programs/program_facts.h>
#include <util/namespace.h>

namespace velmira
{

// The values (constants of its type, or fixed addresses) that a variable
// can have just before an instruction: none where no execution comes
// there, null where they are not known to be few.
typedef std::function<const std::set<exprt> *(goto_programt::const_targett, const irep_idt &)>
  value_queryt;

struct finite_seedt
{
  // the instructions with the predicates to track just before them, in
  // the order of the program
  std::vector<std::pair<goto_programt::const_targett, std::vector<exprt>>> at;
  // the most states at one location
  std::size_t states = 0;
  // the values tracked are those of a walk over the program's states
  bool walked = false;
};

// The seed of the program, empty where some variable of the properties'
// cone has no few values at an instruction that reads it later, or where
// some location would have more than budget states.
//
// Values that an analysis of each variable alone does not bound may be
// few together: a dice roller's coins c stay below the range v it
// doubles, and it stops once it set its result r from them, where c, v
// and r alone grow without bound. Where some variable of the cone has no
// few values and facts are given, the values are found again by walking
// the program's states over facts' steps, one combination of the cone's
// live values at a time (a coin or a choice of few values splits a state
// in one per value), as long as no location has more than budget
// combinations and the walk meets at most walk_states of them in all.
finite_seedt finite_seed(const goto_programt &program, const namespacet &ns,
                         const value_queryt &values, std::size_t budget,
                         const program_factst *facts = nullptr, std::size_t walk_states = 0);

}

#endif
