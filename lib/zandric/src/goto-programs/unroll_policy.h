/*******************************************************************\
 The policy that decides which loops to unroll: the counters a loop
 enters with, and the loops that stay loops because their copies would
 differ in nothing but their counters (see unroll_loops.h).
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_UNROLL_POLICY_H
#define ZANDRIC_GOTO_PROGRAMS_UNROLL_POLICY_H

#include <map>
#include <vector>

#include "loop_peeling.h"

namespace unrolling
{

class unroll_policyt: public loop_peelert
{
public:
  using loop_peelert::loop_peelert;

protected:
  // Whether the copies of the loop would differ in nothing but the
  // counters (see unroll_loops.h): the loop runs two rounds at least and
  // holds no other loop, no copies, no allocation and no dereference, the
  // integers it computes are bounded by its tests, and its counters are
  // integers that the body reads only in their own steps and in
  // comparisons with constants, that nothing outside the loop reads, and
  // that take at most max_kept_loop_values values.
  bool only_counts_rounds(const std::vector<targett> &body,
                          const std::map<const instructiont *, std::size_t> &position,
                          const program_factst &values, const constantst &counters);

  // Unrolls the loop, or with peel set peels it; true when it did.
  bool unroll(const loopt &loop, const program_factst &values, bool peel = false) override;
};

} // namespace unrolling

#endif
