/*******************************************************************\
 Allocated objects: the variables that stand for allocations which run
 at most once (goto-programs/allocation_sites.h makes them). Such an
 object is memory that the program allocated where the program asks:
 free, valid_object and the checks of dynamic memory (use after free,
 double free, free of memory not allocated) speak about it as about any
 allocation, and symbolic execution reads its validity from the
 allocation array. Elsewhere it is a variable: the pointer analysis, the
 dereferencing and the predicates treat it as one, and is_dynamic_object,
 which marks the heap alternative of a dereference (the reads that the
 abstraction resolves itself), is false of it, since its reads are those
 of a variable. The analyses that ask "is this an allocated object" ask
 here, by the identifier, which survives renaming and the expansion of
 types.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_ALLOCATED_OBJECTS_H
#define ZANDRIC_UTIL_ALLOCATED_OBJECTS_H

#include <string>

#include "dstring.h"
#include "expr.h"

// The identifiers of allocated objects begin with this (which no C name
// can), followed by the object's number.
inline constexpr const char *allocated_object_prefix = "allocated::heap$";

// The identifier and the base name (as the listing and the predicates
// show it) of the allocated object of number n.
inline std::string allocated_object_identifier(unsigned n)
{
  return allocated_object_prefix + std::to_string(n);
}
inline std::string allocated_object_base_name(unsigned n)
{
  return "heap$" + std::to_string(n);
}

// whether the identifier (an SSA name of one too) names an allocated object
inline bool is_allocated_object(const irep_idt &identifier)
{
  return identifier.as_string().rfind(allocated_object_prefix, 0) == 0;
}

// whether expr is a symbol of an allocated object
inline bool is_allocated_object(const exprt &expr)
{
  return expr.id() == "symbol" && is_allocated_object(expr.get("identifier"));
}

#endif
