/*******************************************************************\
 The layout of a part of an object that a value set names (a chain of
 member and index selections over a variable, every index 0) and the
 split of a pointer's byte offset over the part's arrays.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_OFFSET_H
#define ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_OFFSET_H

#include <vector>

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>

// whether the part is a member of a struct or union, or lies in one
bool has_member(const exprt &part);

// the byte position of the part in its object where every index of the
// chain is 0: the positions of the struct members on the way
mp_integer member_position(const exprt &part, const namespacet &ns);

// the index selections of the part, from the outermost array inwards
std::vector<exprt *> index_selections(exprt &part);

// The byte offset (of the index type) of a pointer within the part with
// its indexes at 0, split over the part's index selections from the
// outermost array inwards: the element index of each, and the bytes left
// within the innermost element. Elements of size 1 (or of no size) take
// all that is left.
void split_offset(const exprt &part, const exprt &offset, const namespacet &ns,
                  std::vector<exprt> &indexes, exprt &rest);

// the byte offset of a pointer within its object, "pointer_offset"
exprt pointer_offset(const exprt &pointer);

// the Boolean expression of a binary relation
exprt relation(const char *id, const exprt &a, const exprt &b);

// The condition under which a pointer into the object of the part points
// to the part itself, where the part is a member or lies in one (other
// parts of the object lie elsewhere in it): its offset is the part's
// position plus the value set's offset, when that is known; otherwise it
// lies in the part's outermost array and at the start of an element of
// its innermost one, or, without arrays, at the part's position. Nil
// where the part is no member nor in one.
exprt part_guard(const exprt &part, const exprt &object_offset, const exprt &pointer,
                 const namespacet &ns);

// The outermost array that holds the part (a variable, or a chain of
// members over one), with the pointer's byte offset within it, where the
// part lies in an array; nil, with the offset unchanged, where it does not.
exprt outermost_array(const exprt &part, const exprt &object_offset, const exprt &pointer,
                      const namespacet &ns, exprt &offset);

#endif
