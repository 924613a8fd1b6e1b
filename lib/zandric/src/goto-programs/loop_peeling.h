/*******************************************************************\
 Peeling: a loop over arrays whose bound the analysis of values cannot
 follow where the loop is gets copies of its rounds within the arrays in
 front of it; where the analysis of the program with those copies finds
 that no run comes back to the loop after them, the copies replace it,
 and otherwise the loop is restored.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_LOOP_PEELING_H
#define ZANDRIC_GOTO_PROGRAMS_LOOP_PEELING_H

#include <set>
#include <vector>

#include "loop_copies.h"

namespace unrolling
{

class loop_peelert: public loop_copiest
{
public:
  using loop_copiest::loop_copiest;

protected:
  // the heads of the loops whose peeling did not end them
  std::set<const instructiont *> unpeeled;

  // A loop over arrays whose rounds run to a variable that the analysis
  // cannot bound where the loop is (a count that this loop or another
  // one computes, which in turn bounds it) is peeled: its rounds whose
  // cells lie within the arrays become copies, and the loop stays after
  // them. The copies keep the runs of the loop, and the analysis of the
  // program with all of them follows the few values that they compute.
  // Where it finds that no run through a loop after its copies comes
  // back to the loop's head, the copies replace the loop, with the jumps
  // that the values decide made plain; the other loops are restored.
  // Returns the number of loops replaced or unrolled.
  unsigned peel_loops();

  // whether no loop lies inside the loop from head to last (numbered)
  static bool innermost(targett head, targett last);

  // whether the loop from head to last reaches a cell of an array at an
  // index that is not constant, directly or through a pointer moved by
  // a variable offset (p[i] with p = a)
  static bool reads_cells(targett head, targett last);

  // whether no run of the peeled loop after its copies comes back to its
  // head
  bool closes(const peelt &peel, const program_factst &values) const;

  // Leaves out of the copies and the loop after them what no run
  // reaches: unreached instructions become skips, jumps that no run
  // takes skips, and jumps that every run takes plain jumps; the idle
  // instructions go at the end.
  void prune(const peelt &peel, const program_factst &values);

  // Takes the copies of a peeled loop out again: the loop is entered at
  // its head as before.
  void restore(const peelt &peel);

  // Whether the copy of the round reads or writes a cell at a constant
  // index outside its array.
  bool beyond_arrays(const std::vector<targett> &body, const roundt &round) const override;

  // Unrolls the loop, or with peel set peels it; true when it did (the
  // policy's, see unroll_policy.h).
  virtual bool unroll(const loopt &loop, const program_factst &values, bool peel = false) = 0;
};

} // namespace unrolling

#endif
