// The values that the integer variables of a program can have before each
// of its instructions, where they are few. A forward analysis over sets of
// constants keeps one state for each combination of the values of the
// counters (see counters.h), so that a loop over a counter is followed
// round by round: x = 2 * x + b, five times over a counter i with a coin
// b, has x in 0 .. 2^i - 1 at the loop's head for each value of i, and so
// in 0 .. 31 there. A Boolean is taken to have both values; a variable
// set by a choice of more than two values, and one with more than
// max_values values at an instruction have none there, until a branch or
// an assumption that it passes bounds it to few (x >= 0 && x <= 3 after x
// = nondet_int() gives 0 .. 3), or a mask or a remainder by a constant
// takes it apart (d = prob_uchar() & 7 gives 0 .. 7). A variable whose
// address is taken has none where a dereference is left in the program;
// where every access through a pointer became the case split over the
// variables it points at, a write through it (c ? x : y = e) sets the
// variable its condition names, or either where that is not known. Unlike
// the counters' ranges these are facts: every execution that reaches the
// instruction has its variables within them.
#ifndef VELMIRA_QCEGAR_QREFINER_FEW_VALUES_H
#define VELMIRA_QCEGAR_QREFINER_FEW_VALUES_H

#include <map>
#include <set>
#include <vector>

#include <goto-programs/goto_program.h>
#include <util/namespace.h>

#include "counters.h"

namespace velmira
{

// The values of a mask x & c or a remainder x % c by a positive constant
// c, whatever x is: the subsets of c's bits (x & 6 is 0, 2, 4 or 6), the
// remainder's range (x % 3 is 0 to 2, and -2 to 2 for a signed x); false
// for another expression and where they would be more than
// few_valuest::max_values.
bool mask_values(const exprt &e, const namespacet &ns, std::vector<exprt> &values);

class few_valuest
{
public:
  static constexpr unsigned max_values = 64;

  few_valuest() = default;
  few_valuest(const goto_programt &program, const namespacet &ns, const counterst &counters);

  // the values (constants of its type) that the variable can have just
  // before the instruction; null where they are not known to be few, or
  // where no execution comes
  const std::set<exprt> *values(goto_programt::const_targett instruction,
                                const irep_idt &variable) const;

  // whether the analysis found that no execution comes to the instruction
  bool unreached(goto_programt::const_targett instruction) const
  {
    return analysed && at.count(&*instruction) == 0;
  }

private:
  bool analysed = false;
  typedef std::map<irep_idt, std::set<exprt>> valuationt;
  std::map<const goto_programt::instructiont *, valuationt> at;
};

}

#endif
