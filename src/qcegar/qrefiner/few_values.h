// The values that the integer variables of a program can have before each
// of its instructions, where they are few. A forward analysis over sets of
// constants keeps one state for each combination of the values of the
// counters (see counters.h), so that a loop over a counter is followed
// round by round: x = 2 * x + b, five times over a counter i with a coin
// b, has x in 0 .. 2^i - 1 at the loop's head for each value of i, and so
// in 0 .. 31 there. A Boolean is taken to have both values; a variable
// whose address is taken, one set by a choice of more than two values, and
// one with more than max_values values at an instruction have none
// there, until a branch or an assumption that it passes bounds it to few
// (x >= 0 && x <= 3 after x = nondet_int() gives 0 .. 3). Unlike the counters' ranges these are
// facts: every execution that reaches the instruction has its variables within them.
#ifndef VELMIRA_QCEGAR_QREFINER_FEW_VALUES_H
#define VELMIRA_QCEGAR_QREFINER_FEW_VALUES_H

#include <map>
#include <set>

#include <goto-programs/goto_program.h>
#include <util/namespace.h>

#include "counters.h"

namespace velmira
{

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

  // calls each(variable, values) for each variable at each instruction
  // where its values are known
  template<typename F> void for_each(F each) const
  {
    for(const auto &[instruction, valuation] : at)
      for(const auto &[variable, values] : valuation)
        each(variable, values);
  }

private:
  typedef std::map<irep_idt, std::set<exprt>> valuationt;
  std::map<const goto_programt::instructiont *, valuationt> at;
};

}

#endif
