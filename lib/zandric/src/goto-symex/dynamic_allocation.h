/*******************************************************************\
 The predicates about dynamic memory that property checks put into
 programs, turned into reads of the allocation arrays of the C model:
 valid_object(p) reads "c::__ZANDRIC_alloc" and dynamic_size(p) reads
 "c::__ZANDRIC_alloc_size", both at the object number of p.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_DYNAMIC_ALLOCATION_H
#define ZANDRIC_GOTO_SYMEX_DYNAMIC_ALLOCATION_H

#include <util/expr.h>
#include <util/namespace.h>

// rewrites every "valid_object" and "dynamic_size" in expr; throws
// "identifier ... not found" when an allocation array is missing
void replace_dynamic_allocation(const namespacet &ns, exprt &expr);

// the root symbol of a chain of "member" and "index" over a "symbol";
// empty for anything else
irep_idt get_object(const exprt &expr);

#endif
