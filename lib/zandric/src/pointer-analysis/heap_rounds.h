/*******************************************************************\
 Loops over a few named objects, run out. Once the allocations that run
 a fixed number of times are objects of their own, a program that
 changes a list in place (reverses it, unlinks nodes through a pointer
 to a link, inserts through a struct node **) moves its pointers among
 few addresses: a run of the program that follows the pointers and the
 links exactly, and takes both ways wherever a value it does not follow
 (a coin, an input, a cell the program never set) decides a branch,
 visits few states.
 Where that run shows that every entry of a loop that reads through
 pointers leaves it within N rounds, the loop becomes N copies of its
 body. Then every instruction is copied once for each set of addresses
 the pointers hold where the run reaches it: in each copy a dereference
 is the cell it reaches (heap$2.next), a read of a pointer the address
 it holds, and a jump that the addresses decide is plain, and a copy
 goes on to the copy of the next instruction with the addresses it
 leaves (tested, pp == &heap$1.l, only where a value the run does not
 follow chose among them). Beyond the budget of instructions, each
 instruction keeps one copy, with what all its states agree on, and
 the case split of the pointer analysis stays for the pointers that
 hold one of several addresses there.

 The run over-approximates the program's runs: it gives up (and the
 program stays as it was) where a write may reach an object it cannot
 name (through a pointer it does not follow, a call that receives an
 address, another thread), and it keeps no value that a write through
 another member of a union, an element at a position it does not know,
 or a read of bytes of another type could have changed.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_HEAP_ROUNDS_H
#define ZANDRIC_POINTER_ANALYSIS_HEAP_ROUNDS_H

#include <goto-programs/goto_program.h>
#include <goto-programs/unroll_loops.h>
#include <util/namespace.h>

// Unrolls the loops of the program (the inlined main) whose body reads
// or writes through a pointer and that every run leaves within a bounded
// number of rounds (at most limits.walk_rounds), then copies each
// instruction for the sets of addresses its pointers hold, with the
// cells and addresses put in, while the copies add at most
// limits.added_instructions instructions together; the run of the
// program visits at most limits.heap_round_states states before it gives
// up. A program that starts threads or reads through
// no pointer is left alone. Returns the number of loops unrolled.
unsigned unroll_heap_rounds(const namespacet &ns, goto_programt &program,
                            const unroll_limitst &limits = {});

#endif
