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
#include <util/namespace.h>

namespace velmira
{

// The values (constants of its type, or fixed addresses) that a variable
// can have just before an instruction: none where no execution comes
// there, null where they are not known to be few.
typedef std::function<const std::set<exprt> *(goto_programt::const_targett, const irep_idt &)>
  value_queryt;

// The budget: the states the seeded predicates tell apart at one
// location, the product of the numbers of values of the variables they
// track there (2 for a Boolean). 2^12 states keep the abstraction of an
// instruction, which enumerates the transitions between the states
// before and after it, and the game within a second; a Herman ring of 11
// Booleans is 2^11, a 3x3 grid's walk with its visited cells 9 * 2^8.
const std::size_t default_seed_states = 4096;

struct finite_seedt
{
  // the instructions with the predicates to track just before them, in
  // the order of the program
  std::vector<std::pair<goto_programt::const_targett, std::vector<exprt>>> at;
  // the most states at one location
  std::size_t states = 0;
};

// The seed of the program, empty where some variable of the properties'
// cone has no few values at an instruction that reads it later, or where
// some location would have more than budget states.
finite_seedt finite_seed(const goto_programt &program, const namespacet &ns,
                         const value_queryt &values, std::size_t budget);

}

#endif
