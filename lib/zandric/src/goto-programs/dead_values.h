/*******************************************************************\
 Values that no run reads again, forgotten. A variable whose value no
 path reads before it is overwritten or the program ends cannot change
 the rest of the run; yet predicates over it would keep abstract states
 apart that behave alike. Where such a variable becomes dead, it is set
 to 0, so that all runs agree on it from there on.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_DEAD_VALUES_H
#define ZANDRIC_GOTO_PROGRAMS_DEAD_VALUES_H

#include "goto_program.h"

// Computes, backwards, where each scalar variable (Boolean, integer,
// enumeration or floating-point, with no "address_of" of it or of a
// part of it anywhere in the program, not one of the framework's own
// __ZANDRIC_ variables, and not a read-only object that the later
// passes fold into its constant) is live, and puts "v = 0" in front of
// each instruction where v is dead but live at an instruction before
// it. A reset is left out where no path of the program reads v before
// it is written, whatever the conditions on the way (no predicate over
// v is carried there from a read, so a reset would only lengthen the
// program), and where every path from there writes v anyway. A
// declaration without a value counts as a write of an unknown value: v
// dead after it gets "v = 0" there (an array of ids declared and drawn
// only for the processes still in, and read only for them).
//
// Liveness follows the branches that the program takes: a variable is
// live at an instruction under a conjunction of the conditions of the
// jumps and assumptions on the way to a read. A path whose conditions
// contradict (the draw of id[2] skipped when active[2] == 0, its read
// only when active[2] != 0, active[2] unchanged in between) reads
// nothing; an assignment of a constant to a variable of a condition
// decides it (active[2] = 0 makes id[2] dead). Where two paths meet,
// only the conditions common to both are kept; a condition over a
// variable that an assignment other than of a constant changes is
// dropped. Dropping a condition only makes a variable live in more
// states, so the analysis errs towards keeping values.
//
// Reads are the variables in a guard, an assertion, an assumption, the
// right-hand side of an assignment, or in the left-hand side below its
// top (an index), and those in any other instruction except
// declarations and ends of life; a call, return or thread instruction
// reads every variable.
//
// An assignment of such a variable whose value no path of the program
// reads before it is overwritten or the program ends is dropped, unless
// its right-hand side calls or reads through a pointer (a coin or a
// choice that nothing reads goes with it): the counters of unrolled
// loops, whose copies read constants instead, cost no locations.
// A program that starts a thread is left as it is. Returns the number of
// instructions added.
unsigned forget_dead_values(goto_programt &program);

#endif
