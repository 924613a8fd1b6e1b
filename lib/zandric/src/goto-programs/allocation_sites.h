/*******************************************************************\
 Allocations that run at most once become objects of their own. After
 inlining and unrolling, a malloc that no loop repeats makes one object
 in every run: it can be a variable, heap$1, of the allocated type (an
 array where it allocates several elements), whose address the site
 assigns. The pointer analysis then tells the objects apart as it tells
 variables apart, a read p->mark becomes heap$2.mark, and the
 predicates, preconditions and images of its cells are those of
 variables, where a dynamic object's would be reads of the heap that
 the abstraction resolves itself.

 The object stays memory that the program allocated: the site still
 records its size and marks it valid, free marks it invalid, and the
 checks of dynamic memory (use after free, double free, free of memory
 the program did not allocate) speak about it as before
 (util/allocated_objects.h says which variables these are).
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_ALLOCATION_SITES_H
#define ZANDRIC_GOTO_PROGRAMS_ALLOCATION_SITES_H

#include "goto_program.h"

class contextt;

// Replaces each allocation of the program (the inlined main) that runs
// at most once and whose size is a constant by the address of a new
// variable, and returns how many it replaced. A site qualifies when it
// assigns a malloc of a constant number of elements of a known type to
// a variable and no backward jump spans it (every cycle of a goto
// program passes a jump from at or after an instruction to at or before
// it, so without one the site runs once at most). A program that starts
// threads, or that turns pointers into integers (the pointers it makes
// of them again may point to any object, which the reads of the heap
// resolve and a variable's would not), is left alone. The variables are
// added to the context, of static lifetime so that every instruction's
// value set knows their pointers, numbered in program order
// (allocated_object_identifier). The reads of the site's pointer
// variable that follow it in a straight line read the address instead.
// The facts that the malloc assumes of its new object (not valid yet,
// dynamic, at offset 0) hold of the variable by construction and are
// dropped; its size and validity are recorded at the variable's address,
// right after the site. What the object holds before the program writes
// it is whatever the earlier passes (write_fresh_allocations) gave the
// site.
unsigned name_allocation_sites(goto_programt &program, contextt &context);

// Drops the choices of fresh contents of the allocated objects' cells
// (heap$2.mark = NONDET(int), which write_fresh_allocations puts after a
// site where it cannot tell what a dereference reads) that the program
// overwrites in a straight line before it may read them: before any
// jump, jump target or call, and before any instruction that may read
// the cell (a read of it, of a part of it or of the whole object, a read
// at an index the program chooses, or a dereference that is left). The
// choice is then lost on every run, and without it the cell keeps the
// few values the program gives it. Runs after the dereferences are
// removed, where reads of the objects are explicit. Returns the number
// of choices dropped.
unsigned drop_overwritten_choices(goto_programt &program);

#endif
