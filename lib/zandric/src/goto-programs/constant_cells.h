/*******************************************************************\
 Aggregates whose parts a program reaches only at constant positions
 become one variable per part. An array that the program reads and
 writes only as x[0], x[3], ... (after counted loops were unrolled and
 their indices folded) is four variables x[0] ... x[3]: the predicates,
 preconditions and images of its cells are those of scalars, where an
 array's cells would be updates and selections of one array value.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_CONSTANT_CELLS_H
#define ZANDRIC_GOTO_PROGRAMS_CONSTANT_CELLS_H

#include "goto_program.h"

class contextt;

// Splits the variables of the program whose every use reaches a part at
// a constant position into one variable per part, and returns how many
// it split. A variable qualifies when its type is an array of a constant
// size of at most max_large_cells cells, or a struct of at most max_cells members
// that holds an array (its
// members become variables, so that a member array can be split in
// turn) or is a cell of an array split before (the members of p[0] in
// an array of structs become variables as the cells of an int array
// do), and
// - every selection of a part of it is a constant index within the
//   array's bounds or a member;
// - no "address_of" reaches it: a pointer into it may be moved by
//   arithmetic that no constant index shows;
// - instructions other than assignments, declarations, the end of a
//   variable's life and evaluations of expressions do not mention it;
// - an assignment of the whole variable does not read it on its
//   right-hand side.
// The new variables are added to the context: identifier and base name
// are the variable's with "[i]" or "." and the member name appended
// (the listing and the predicates show x[3] and s.cells[1]), the other
// attributes are the variable's. Assignments, declarations and ends of
// life of the whole variable become one instruction per part, reads of
// the whole variable the aggregate of its parts; the lists of variables
// in scope name the parts instead of the variable. Parts that are
// themselves arrays or structs are split again when they qualify.
//
// Arrays of at most max_cells cells are always split. Larger ones cost
// the lists of the variables in scope a name per cell at each
// instruction that has them in scope, and a local's declaration and end
// of life become an instruction per cell (two local arrays of 1000 and
// 800 cells read at one position each take 6.7 s and 260 MB split, 0.2 s
// and 40 MB whole; 256 cells zeroed, set and summed in unrolled loops
// answer in 2.8 s and 90 MB split, none within a minute whole), so they
// are split, the cheapest first, while the names they add (cells times
// the instructions in scope, all of them for a global, and twice the
// cells) stay within budget: a global int a[120][120] with one cell read
// took 7 GB split into its 14,400 cells, 0.5 s and 175 MB with its rows
// whole.
//
// With addresses_name, in a program that no longer reads or writes
// through a pointer (no dereference is left: each became the case split
// over the objects it may reach, or a loop over a few named objects was
// run out into reads of the cells it reaches), an address is a value that
// names its object and nothing more: taking one disqualifies nothing and
// it stays as it is (&heap$2, &heap$2.next), and a struct of at most
// max_cells members whose address is taken qualifies, so that the members
// of list nodes are scalars (heap$2.v) that the analyses of the program's
// values follow as they follow variables. A program with a dereference is left alone.
unsigned split_constant_cells(goto_programt &program, contextt &context, unsigned max_cells = 64,
                              unsigned max_large_cells = 4096, unsigned budget = 500000,
                              bool addresses_name = false);

#endif
