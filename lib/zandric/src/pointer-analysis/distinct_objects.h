/*******************************************************************\
 What the value sets say about whether two pointers name one object:
 the roots of the objects that a pointer may point to, and, for
 pointers of one type whose roots are known and shared by neither, the
 fact that they name different objects. A decision procedure that
 reads pointers only as values learns from these facts what the value
 sets know.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_DISTINCT_OBJECTS_H
#define ZANDRIC_POINTER_ANALYSIS_DISTINCT_OBJECTS_H

#include <set>
#include <vector>

#include "value_sets.h"

// the root that stands for a pointer that may point anywhere ("unknown")
const exprt &anywhere_root();

// The objects (their roots, a dynamic object by its instance alone) that
// the value sets give the pointer just before target; the root
// "unknown" where it may point anywhere, also where the value sets
// cannot evaluate the pointer.
std::set<exprt> pointed_roots(value_setst &value_sets, goto_programt::const_targett target,
                              const exprt &pointer);

// adds the pointers that expr compares ("=" and "notequal" of two
// pointers) or dereferences
void compared_pointers(const exprt &expr, std::set<exprt> &pointers);

// Appends !same-object(p, q) for every two pointers p, q of one type among
// pointers whose roots just before target are known, not empty, and
// disjoint.
void distinct_object_facts(value_setst &value_sets, goto_programt::const_targett target,
                           const std::set<exprt> &pointers, std::vector<exprt> &facts);

#endif
