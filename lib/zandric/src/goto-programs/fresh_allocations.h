/*******************************************************************\
 The contents of newly allocated memory. malloc returns an object whose
 cells hold whatever was there before: the program cannot rely on any
 value, so they are the environment's choice, like a local declared
 without a value. This pass says so in the program: after each
 allocation it writes a non-deterministic value into every scalar cell
 of the new object, so that a read of a cell the program never set is a
 choice of the program's environment and not something the abstraction
 leaves open for ever.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_FRESH_ALLOCATIONS_H
#define ZANDRIC_GOTO_PROGRAMS_FRESH_ALLOCATIONS_H

#include <util/namespace.h>

#include "goto_program.h"

// After every assignment "p = MALLOC(T, n)" inserts assignments
// "*((T *)p + k) = NONDET" for each scalar cell of the n elements of type
// T (members of structs and elements of arrays of constant size taken
// apart) that the program may read before it sets it; a cell that every
// path from the allocation writes first needs none. Pointer cells are left
// alone (an unset pointer is not followed
// by the pointer analysis either), and so are floating-point cells, whose
// values nothing constrains anyway. One allocation gets at most max_cells
// cells written: larger objects, and those whose number of elements is
// not a constant, keep contents that nothing constrains. Returns the
// number of assignments inserted.
unsigned write_fresh_allocations(const namespacet &ns, goto_programt &program,
                                 unsigned max_cells = 16);

#endif
