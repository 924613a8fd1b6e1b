// Counters of a program: integer variables that the program only sets to
// constants and steps by constants, and compares with constants. Their
// values lie in the small range those constants span, so an atom over a
// counter alone is decided by the counter's values, and the refiner tracks
// them all at once: a loop over a counter is then unrolled in one
// refinement, where the weakest preconditions of its guard (r < 6,
// 1 + r < 6, 2 + r < 6, ...) would take one refinement per round.
#ifndef VELMIRA_QCEGAR_QREFINER_COUNTERS_H
#define VELMIRA_QCEGAR_QREFINER_COUNTERS_H

#include <map>
#include <vector>

#include <goto-programs/goto_program.h>
#include <util/mp_arith.h>
#include <util/find_symbols.h>
#include <util/namespace.h>

namespace velmira
{

// the values a counter takes, from lower to upper (both included)
struct counter_ranget
{
  mp_integer lower, upper;
};

typedef std::map<irep_idt, counter_ranget> counterst;

// Counters have at most this many values.
const unsigned max_counter_values = 16;

// The counters of the program: variables of integer type whose address is
// never taken, that every assignment sets to a constant or to itself plus
// or minus a constant (at least one of them a step), and that some
// condition compares with a constant. A variable that positions a read or
// write of an array of non-Boolean cells is none: the atoms over such
// cells at its positions (sums of cells, a[0] + a[1] + s == 0, ...) would
// follow its values around its loop, one combination per value, where the
// cells' own split gives the positions' values already. The range spans the constants
// assigned and, of each comparison, the values on both sides of its
// border (r < 6: 5 and 6); a range of more than max_counter_values values
// is no counter. (The range is a guess that makes predicates, not a fact:
// the abstraction stays sound whatever predicates it is given.)
counterst find_counters(const goto_programt &program, const namespacet &ns);

// The variables in the positions of the program's reads and writes of
// arrays of Boolean cells (boolean), or of arrays of other cells.
find_symbols_sett cell_positions(const goto_programt &program, const namespacet &ns, bool boolean);

// For an atom whose only variable is a counter, the counter's equalities
// with each value of its range (simplified and canonicalised as the
// refiner's atoms are); nothing otherwise.
std::vector<exprt> counter_values(const exprt &atom, const counterst &counters,
                                  const namespacet &ns);

}

#endif
