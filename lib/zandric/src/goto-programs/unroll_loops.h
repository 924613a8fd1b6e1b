/*******************************************************************\
 Loops whose number of rounds the program fixes become copies of their
 bodies. A loop qualifies when some of the variables it assigns (its
 counters) enter it with one value and each of its assignments to them
 gives one value again, so that every round starts with known values
 and the copy of the round can have them as constants; the loop is
 unrolled when, after some rounds, no path through a copy comes back to
 the head. The copies keep every instruction of the body with the
 counters' reads replaced by their values and simplified (x[(i + 3) %
 4] becomes x[3]), so a round's jumps that the values decide become
 plain, and the paths they close are left out. Where a condition
 compares a counter with another variable, the values that variable may
 have there (by the program's facts, see program_facts.h) decide it when
 they can; otherwise the copy keeps it as its guard, so a loop
 that runs to a variable bounded by coins becomes guarded copies. A
 loop over arrays whose bound the analysis cannot follow there (a count
 that the loop before computes, in a round that runs to it) is peeled
 for its rounds within the arrays; where the analysis of the program with
 these copies finds that no run comes back to the loop after them, the
 copies replace it, and otherwise the loop is left as it was. Loops that
 stay loops are tried again once others are unrolled.

 Pointers that enter the loop holding a constant address (the source
 and destination of a library copy, &"abc"[0] or &buf[0]) count as
 counters too, moved by constants or not at all, so that a read through
 them at a counter's value is the cell it reaches ("abc"[2] is 'c', and
 a loop over a string literal ends where its terminator is). Within a
 round, a variable that the round sets to a constant has it where it is
 read next, until the round sets it otherwise or paths with other values
 join (a character read from a literal decides the comparison after it).

 After the loops, every instruction has the positions that the analysis
 knows put in: a read or write of an element or through a pointer whose
 position or address has one value there reaches that cell (the zero
 that strcpy writes after its loop is buf[3]), and a pointer of a
 constant address is that address; a read or write through a pointer to
 an integer part of as many bits (unsigned char * into a char array) is
 one of that part, converted, and a read of bytes inside an integer part
 is the part shifted to them. A read or write at a position of at most
 position_values values (16) there (the end of a string that a scan found) is one of the
 cells it may reach: a read chooses among them by the position, a write
 gives each the value where the position reaches it and its own value
 elsewhere; so do the positions of several subscripts and variables
 (visited[x][y], a[i + j]) whose combinations of values are at most
 position_values, in conditions too, and a choice written at them
 (side[k] = coin) is drawn on a branch per cell into the cell they
 reach. A run of byte writes that covers a scalar
 part of an object, each copying the same byte of a part of the same type
 or writing one constant (memcpy, memmove and memset unrolled), is one
 assignment of the part (b.y = a.y, a[0] = -1 for 0xff). What no run
 reaches does nothing. A pointer variable that is read no more loses its
 assignments, so that the objects it pointed to no longer have their
 address taken and their cells can become variables.

 A loop whose copies would differ in nothing but their counters stays a
 loop: an innermost loop of at least two rounds, without allocations or
 dereferences, whose counters, integers of at most kept_loop_values
 values (unroll_limitst), the body reads only in their own steps and in comparisons with
 constants, and nothing outside the loop reads, and whose other integers
 the body's tests bound (the rounds of a ring of Booleans, r < 8, or a
 walk of at most 12 steps that leaves 0..5). Its copies would be the same
 instructions again, each needing the predicates that the loop's one
 location has for every round, found again copy by copy, while the loop
 costs only its counter's few values, which the refiner tracks at once. A
 value that no test bounds (a byte that grows by 1 or 3 a round) has
 other values in each round, which the copies tell apart by themselves.

 The unrolled program has the same runs as the loop: the counters are
 only variables whose address nothing takes, written in the loop by
 assignments alone, and their assignments stay, so that they hold their
 last values after the loop. Loops whose rounds a coin or the
 environment decides, whose counters repeat a state, or whose copies
 would exceed the budget of instructions stay loops. Inner loops are
 unrolled before the loops around them, and each copy of a malloc is an
 allocation site of its own.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_UNROLL_LOOPS_H
#define ZANDRIC_GOTO_PROGRAMS_UNROLL_LOOPS_H

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <util/namespace.h>

#include "goto_program.h"
#include "program_facts.h"

// The limits of the unrolling passes (unroll_loops, unroll_pointer_walks,
// merge_byte_writes), with the values the verifier applies.
struct unroll_limitst
{
  // the most instructions that the unrolled loops of a program may add to
  // it together (each pass anew), as for the levels of an unrolled
  // recursion
  unsigned added_instructions = 4000;
  // A loop whose copies would differ in nothing but a counter that only
  // counts its rounds stays a loop when the counter takes at most this
  // many values (as many as the refiner tracks of a counter at once).
  unsigned kept_loop_values = 16;
  // The limits of the analysis of the program's values that the
  // unroller asks: the values of counters and of the variables compared
  // with them are few, their combinations in one guard more so. The cells
  // of arrays are not followed: the rounds they would decide (a ring of
  // bits that starts at 0) leave branches that no run takes and that the
  // refinement still splits (an election over bits takes more
  // refinements).
  program_facts_limitst facts{.max_values = 32, .max_combinations = 64, .follow_cells = false};
  // the most rounds of one walk of a pointer over a few nodes
  unsigned walk_rounds = 64;
  // the most states the run over a program's pointers visits before it
  // gives up (unroll_heap_rounds): a program of a few dozen scalars of a
  // few values each, its list of a few nodes shaped by coins, stays far
  // below it
  unsigned heap_round_states = 20000;
  // the most values of a position (combinations of the values of the
  // variables of its positions) whose reads and writes become those of
  // the cells it may reach (the end of a string that a scan found, the
  // cell of a grid a walk is at)
  unsigned position_values = 16;
  // whether a read at a constant position beyond an array of a constant
  // size is 0 and a write there does nothing, as the decision procedure
  // takes them: set where no bounds checks read them (see unroll_loops)
  bool beyond_arrays_zero = false;
};

// Unrolls the loops of the program (the inlined main) that qualify, the
// inner ones first, while the instructions added stay within the limit;
// a program that starts threads is left alone. Returns the number of
// loops unrolled; the program is renumbered.
//
// Where limits.beyond_arrays_zero is set, a read at a constant position beyond
// an array of a constant size is 0 and a write there does nothing, as
// the decision procedure takes them (the caller adds no bounds checks
// that would read them): a loop peeled for its rounds within its arrays
// gets the copy of the first round beyond them too, so that the library's
// scans and copies over a buffer the program wrote (strlen, strcmp,
// strcat) end at its size, and those reads and writes go from the copies.
unsigned unroll_loops(const namespacet &ns, goto_programt &program,
                      const unroll_limitst &limits = {});

// The loops of the program, each as its head (where every round starts)
// and its last jump back there, inner ones first; the program is
// numbered.
std::vector<std::pair<goto_programt::targett, goto_programt::targett>>
program_loops(goto_programt &program);

// Unrolls the loop whose rounds start at head into `rounds` copies of
// its body, after which the pointer variable walker is null on every path
// that comes back to the head (the caller knows it from its analysis of
// the objects walker moves through): the round after them starts with
// walker null and must leave the loop. False, with the program unchanged,
// when it does not or the copies exceed the budget, which otherwise loses
// the instructions added.
bool unroll_walk(const namespacet &ns, goto_programt &program, goto_programt::targett head,
                 unsigned rounds, const exprt &walker, unsigned &budget,
                 const unroll_limitst &limits = {});

// Writes of single bytes through a pointer that holds the address of an
// object (a copy or fill of the library, unrolled, into an allocation
// that has become an object of its own) are writes of that object's
// bytes, and a run of them that covers a scalar part is one assignment of
// the part, as unroll_loops makes them over named objects; true when the
// program changed.
bool merge_byte_writes(const namespacet &ns, goto_programt &program,
                       const unroll_limitst &limits = {});

// Every instruction of a copy names in its location (as a comment, which
// comparisons ignore) the instruction of the loop it was copied from: the
// copies of one instruction, of all rounds and of the rounds of the loops
// around, share that origin. Empty for an instruction of no copy.
const irep_idt &unrolled_origin(const goto_programt::instructiont &instruction);
void set_unrolled_origin(goto_programt::instructiont &instruction, const irep_idt &origin);

// whether an instruction of the program starts a thread
bool starts_threads(const goto_programt &program);

// Whether the analysis of the few values of variables leaves some run
// that may reach an instruction for which `chosen` holds (always so in a
// program that starts threads, which the analysis does not follow); the
// program is numbered again.
bool may_reach(const namespacet &ns, goto_programt &program,
               const std::function<bool(const goto_programt::instructiont &)> &chosen);

#endif
