/*******************************************************************\
 Objects whose contents a program never changes: a variable that one
 assignment of a constant sets at the program's start and that no other
 instruction writes (a const table, or a global the program only reads).
 Their reads are replaced by that constant, so that every later pass
 knows the contents: the abstraction of an instruction that reads
 next[s].heads sees the table, and the preconditions and predicates over
 it speak about s instead of the table.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_READ_ONLY_OBJECTS_H
#define ZANDRIC_GOTO_PROGRAMS_READ_ONLY_OBJECTS_H

#include <map>

#include "goto_program.h"

class namespacet;

// The read-only objects of a program that runs from its first
// instruction (the inlined main), each with its constant. An object
// qualifies when
// - one assignment sets the whole object to a constant (numbers, arrays,
//   structs and unions of them, addresses of objects at constant
//   positions) in the straight-line start of the program: before it no
//   instruction branches or is the target of a jump, so it runs exactly
//   once and before everything that follows; nothing before it reads the
//   object, and a declaration of the object may precede it. Assignments
//   of constants to cells of an array at constant positions that follow
//   in that start, before anything reads the array, are part of its
//   constant (a table that a counted loop fills, unrolled), and an array
//   of at most max_cells cells declared there without a value has a constant
//   when such assignments set every cell;
// - no other instruction writes it (besides those cell assignments): no
//   assignment has it below the
//   left-hand side's members, elements and conditional choices, and no
//   instruction of another kind (a call, a declaration later on, any
//   statement other than an expression) mentions it;
// - where some left-hand side is a dereference, which may write any
//   object whose address is taken, its address is not taken.
//
// The cells of arrays of more than max_cells cells are not gathered (as
// many as a table whose reads at a variable position the abstraction
// takes apart).
constexpr std::size_t default_read_only_cells = 4096;
std::map<irep_idt, exprt> read_only_objects(const goto_programt &program, const namespacet &ns,
                                            std::size_t max_cells = default_read_only_cells);
// The same without the types' names followed: an array declared with a
// named type is left out (enough where only scalars matter).
std::map<irep_idt, exprt> read_only_objects(const goto_programt &program);

// Replaces every read of the read-only objects outside their
// initialising assignments by their constants, in the guards and the
// statements (not in the objects whose address an "address_of" takes,
// only in the positions that it reads), and simplifies what changed.
// Returns the number of objects replaced.
unsigned fold_read_only_objects(goto_programt &program, const namespacet &ns,
                                std::size_t max_cells = default_read_only_cells);

#endif
