/*******************************************************************\
 Choices that an assumption constrains. In

   y = nondet_int(); __ZANDRIC_assume(0 <= y && y <= 5);

 the environment chooses y among the values the assumption admits: a
 value that fails it makes no run of the program. The verifier ends a run
 whose assumption fails as a run that does not fail, so an environment
 that minimises would take such a value and every minimum would be 0.
 This pass gives the choice its constraint in the program: before the
 assumptions that directly follow a block of choices it inserts

   IF A THEN GOTO next; y = candidate; (the block's copies again) next:

 for a few candidates read off the assumptions' comparisons (the bound
 or the value that a comparison of a chosen variable names, and 0) or,
 where A reads nothing but the choices, for the first small values that
 hold it, so that a choice failing A is replaced by one that holds it. The values a
 state can take after the block are then those of the choices that hold
 A; a state where no candidate holds A keeps its failing choice, and the
 assumption ends the run as before.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_CONSTRAIN_CHOICES_H
#define ZANDRIC_GOTO_PROGRAMS_CONSTRAIN_CHOICES_H

#include <util/namespace.h>

#include "goto_program.h"

// For each run of ASSUME instructions (with skips between them) whose
// conjunction reads a variable that a block of choices right before it
// sets (assignments "v = NONDET" of bit-vector or Boolean type to symbols
// or to their cells and members at indices that the block does not set
// later, declarations, skips and copies "w = e" to symbols whose operands
// the block does not set later, without a jump into the block after its
// first choice), inserts
// the candidates' guarded assignments before the first ASSUME, at most
// max_candidates of them for one block. Returns the number of blocks so
// constrained.
unsigned constrain_choices(const namespacet &ns, goto_programt &program,
                           unsigned max_candidates = 8);

#endif
