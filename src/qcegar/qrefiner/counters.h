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
#include <set>
#include <string>
#include <vector>

#include <goto-programs/goto_program.h>
#include <util/mp_arith.h>
#include <util/find_symbols.h>
#include <util/name_order.h>
#include <util/namespace.h>
#include <velmira/base/velmira_options.h>

namespace velmira
{

// the values a counter takes, from lower to upper (both included)
struct counter_ranget
{
  mp_integer lower, upper;
};

// by the order of the program's names, so that the counters' order (that
// of the states of the value analysis) does not follow the intern numbers
typedef std::map<irep_idt, counter_ranget, name_lesst> counterst;

// Few-valued cells of a program: integer variables, cells of integer
// arrays and integer members of structures, named by their path (x, a[],
// n.v), that every write
// of the program sets to a constant, a Boolean or the value of a variable
// that only such writes set, so that they take at most the limit
// term_values values, all known. The cells of an array share their path and values (a
// write at a variable position may set any of them). A cell read before
// the program sets it holds other values too: the values are a guess that
// makes predicates, as a counter's range is.
typedef std::map<std::string, std::set<mp_integer>> few_valuedt;

// The few-valued cells of the program: of no variable whose address is
// taken (see address_taken_objects), where the program writes through a
// pointer; at most the limit term_values values each.
//
// This is read from the shape of the program's writes, not asked of the
// program facts: the members of structures are among the cells (the
// fields of the nodes of a list that preprocessing made variables,
// heap$1.v), and the facts follow variables and arrays only; and a
// variable the program computes from others (s = 55 + bonus) is none,
// where the facts would know its values and split its atoms into more
// predicates.
few_valuedt find_few_valued(const goto_programt &program, const namespacet &ns,
                            const limitst &limits = limitst());

// Calls visit for e and, where it returns true, for the operands of each
// node it is called for, in preorder (with last_first, the operands of
// each node from the last); an address names a variable, it does not read
// it, and is not visited.
template<typename F> void visit_reads(const exprt &e, F visit, bool last_first = false)
{
  std::vector<const exprt *> stack{&e};
  while(!stack.empty())
  {
    const exprt &x = *stack.back();
    stack.pop_back();
    if(x.id() == "address_of" || !visit(x))
      continue;
    const std::size_t n = x.operands().size();
    for(std::size_t k = 0; k < n; k++)
      stack.push_back(&x.operands()[last_first ? k : n - 1 - k]);
  }
}

// The counters of the program: variables of integer type whose address is
// never taken, that every assignment sets to a constant or to itself plus
// or minus a constant (at least one of them a step), and that some
// condition compares with a constant. A variable that positions a read or
// write of an array of non-Boolean cells that are not few-valued is none:
// the atoms over such cells at its positions (sums of cells, a[0] + a[1] +
// s == 0, ...) would follow its values around its loop, one combination
// per value, where the cells' own split gives the positions' values
// already. (The atoms over few-valued cells are their values.) The range
// spans the constants assigned and, of each comparison, the values on both
// sides of its border (r < 6: 5 and 6); a range of more than the limit
// counter_values values is no counter. (The range is a guess that
// makes predicates, not a fact: the abstraction stays sound whatever
// predicates it is given.)
//
// This too is read from the shape of the program, not asked of the
// program facts: the facts keep their states apart by the counters'
// values, so the counters come before them; and the range is the span of
// the borders the program compares with, which holds also where the facts
// give a variable up (a loop that counts a coin's rounds, compared with 3
// after it, splits at 0 to 3).
counterst find_counters(const goto_programt &program, const namespacet &ns,
                        const few_valuedt &few_valued = {}, const limitst &limits = limitst());

// The variables in the positions of the program's reads and writes of
// arrays of Boolean cells (boolean), or of arrays of other cells.
find_symbols_sett cell_positions(const goto_programt &program, const namespacet &ns, bool boolean);

// For an atom whose only variable is a counter, the counter's equalities
// with each value of its range (simplified and canonicalised as the
// refiner's atoms are); nothing otherwise.
std::vector<exprt> counter_values(const exprt &atom, const counterst &counters,
                                  const namespacet &ns);

// An atom over few-valued cells (at constant positions) is a function of
// their values: its predicates are the cells' equalities with each
// of their values, and the atoms of the atom with each combination of the
// values put in for them (s + a[0] == 6, a[0] being 0 or 2, gives a[0] ==
// 0, a[0] == 2, s == 6 and s == 4; a[0] + a[1] == 1 the cells' values
// alone), where the atom itself would give the sums over every subset of
// the cells through the preconditions of the writes into them. Few-valued
// variables count only in an atom that reads nothing else (x0 == x3, both
// 0 or 1, is x0 == 0, x0 == 1, x3 == 0 and x3 == 1, as it would be for
// the cells x[0] and x[3]). Nothing for an atom without such cells or
// with more than the limit value_combinations combinations.
std::vector<exprt> few_value_atoms(const exprt &atom, const few_valuedt &few_valued,
                                   const namespacet &ns, const limitst &limits = limitst());

// The predicate is an equality of a few-valued cell with a constant.
bool is_value_atom(const exprt &predicate, const few_valuedt &few_valued, const namespacet &ns);

}

#endif
