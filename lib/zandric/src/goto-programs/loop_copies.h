/*******************************************************************\
 The mechanism that copies a loop's body: a round of the loop run with
 the counters' values at its head (which instructions it reaches, with
 which values, and the guards they decide), its copy with those values
 put in and the decided jumps made plain, and the copies of the rounds
 one after the other in place of the loop, until a round does not come
 back to its head. Which loops are copied, and how many rounds, the
 policy decides (unroll_policy.h); peeling keeps the loop after its
 first rounds (loop_peeling.h).
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_LOOP_COPIES_H
#define ZANDRIC_GOTO_PROGRAMS_LOOP_COPIES_H

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <util/namespace.h>
#include <util/threeval.h>

#include "goto_program.h"
#include "program_facts.h"
#include "unroll_loops.h"

namespace unrolling
{

typedef goto_programt::targett targett;
typedef goto_programt::instructiont instructiont;

// the values of the counters at a point of a round, as constants of
// their types
typedef std::map<irep_idt, exprt> constantst;

struct loopt
{
  // the first instruction, where every round starts, and the last
  // jump back to it
  targett head, last;
};

// One round of a loop with the counters' values at its head: before
// each instruction of the body reached in it, the counters' values,
// and the decision of its guard; the values the round hands to the next
// one, when it comes back to the head.
struct roundt
{
  std::vector<std::optional<constantst>> before;
  std::vector<tvt> decided;
  std::optional<constantst> next;
  // a counter that does not have one value in the round
  irep_idt conflict;
};

enum class outcomet
{
  UNROLLED,
  // the copies of the rounds within the arrays lead into the loop
  PEELED,
  // a counter does not keep one value in a round
  CONFLICT,
  // the rounds do not end within the budget, or come round again
  OPEN
};

// A loop peeled for the rounds within its arrays: its copies from
// first on, then the loop from head to last, which added instructions.
struct peelt
{
  targett first, head, last;
  unsigned added;
};

// Replaces the reads of the counters in e by their values; true when it
// replaced one.
bool substitute(exprt &e, const constantst &counters);

// The instruction with the counters' values in what it reads, simplified
// where they changed something. The left-hand side of an assignment to a
// variable is written, not read, and a declaration or the end of a
// variable's life names it.
void substitute(instructiont &instruction, const constantst &counters, const namespacet &ns);

// The state that the copying shares with the policy and the peeling: the
// program, the budget of instructions, the loops given up and the
// instructions made.
class loop_copiest
{
public:
  loop_copiest(const namespacet &_ns, goto_programt &_program, unsigned _budget,
               const unroll_limitst &_limits);
  virtual ~loop_copiest() = default;

  unsigned remaining_budget() const { return budget; }

protected:
  const namespacet &ns;
  goto_programt &program;
  // the instructions that unrolling may still add
  unsigned budget;
  // the limits of the passes
  const unroll_limitst limits;
  // the heads of the loops that stay loops
  std::set<const instructiont *> kept;
  // the instructions of the copies
  std::set<const instructiont *> made;
  // the loops peeled and not yet decided
  std::vector<peelt> peels;
  // the origin the next instruction copied for the first time gets
  unsigned next_origin = 1;

  // the facts of the program as it is now (numbered); where reads beyond
  // an array are 0 (limits.beyond_arrays_zero), the reads and writes at
  // constant positions beyond arrays go from the program first
  program_factst facts();

  // the loops that have not been given up, inner ones first
  std::vector<loopt> loops();

  // The origins of the body's instructions in its copies: the one an
  // instruction has from an inner loop's unrolling, otherwise a new one.
  std::vector<irep_idt> origins_of(const std::vector<targett> &body);

  roundt run_round(const std::vector<targett> &body,
                   const std::map<const instructiont *, std::size_t> &position,
                   const constantst &entry, const program_factst &values,
                   const std::set<irep_idt> &counters);

  // Whether the round's last instruction may go on to the one after the
  // loop by falling through.
  static bool falls_out(const instructiont &last, tvt decided);

  // Appends the copy of the round to copies; back receives the jumps of
  // the copy to the next round's head.
  targett emit(const std::vector<targett> &body,
               const std::map<const instructiont *, std::size_t> &position, const roundt &round,
               const std::vector<irep_idt> &origins, goto_programt &copies,
               std::vector<std::pair<targett, targett *>> &back);

  // The instructions of the loop, in order; false when the loop has an
  // instruction that unrolling leaves alone, or a way in besides its head.
  bool body_of(const loopt &loop, std::vector<targett> &body,
               std::map<const instructiont *, std::size_t> &position);

  // Whether the copy of the round reaches a cell outside its array: the
  // end of the rounds that peeling copies.
  virtual bool beyond_arrays(const std::vector<targett> &body, const roundt &round) const = 0;

  // Replaces the loop by copies of its rounds: the first starts with
  // first, each next one with what next_round makes of the number of the
  // round and the values the round before hands on, until a round does
  // not come back to the head. Where repeat is set, a round that starts
  // with the values of an earlier one leaves the loop open. Where peel is
  // set, the copies end before the first round that reaches a cell
  // outside its array, and the loop stays after them, entered from the
  // last copy with the counters' values of that round.
  outcomet unroll_rounds(const loopt &loop, const std::vector<targett> &body,
                         const std::map<const instructiont *, std::size_t> &position,
                         const program_factst &values, const constantst &first,
                         const std::function<constantst(unsigned, const constantst &)> &next_round,
                         bool repeat, irep_idt &conflict, bool peel = false);

  // Removes the instructions of the copies that do nothing: the skips
  // that decided jumps left, and the jumps to the next instruction that
  // join one round to the next. Jumps to them go on to the instruction
  // after.
  void remove_idle();
};

} // namespace unrolling

#endif
