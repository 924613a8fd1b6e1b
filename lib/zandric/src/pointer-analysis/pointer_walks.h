/*******************************************************************\
 Walks over a few nodes: a loop that moves a pointer along a field
 (p = p->next) over objects whose links the program sets becomes copies
 of its rounds, as many as the longest path the pointer analysis finds
 from where the pointer may start to null, so that each copy's
 dereference has the few targets of its round.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_POINTER_WALKS_H
#define ZANDRIC_POINTER_ANALYSIS_POINTER_WALKS_H

#include <goto-programs/goto_program.h>
#include <goto-programs/unroll_loops.h>
#include <util/namespace.h>

// Unrolls the loops of the program (the inlined main) that walk a pointer
// variable p, whose address nothing takes, by one assignment p = p->f
// that every round passes once: by the value sets of the program, every
// object p may point to at the loop's head reaches null in at most N
// steps along f, with no cycle and no unknown object on the way, so the
// N + 1st round starts with p null and must leave the loop where the
// loop asks for it; N is at most limits.walk_rounds. The copies together
// add at most limits.added_instructions instructions; a program that
// starts threads is left alone. Returns the number of walks unrolled.
unsigned unroll_pointer_walks(const namespacet &ns, goto_programt &program,
                              const unroll_limitst &limits = {});

#endif
