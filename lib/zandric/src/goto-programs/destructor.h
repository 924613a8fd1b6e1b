/*******************************************************************\
 Destructors of structure types.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_DESTRUCTOR_H
#define ZANDRIC_GOTO_PROGRAMS_DESTRUCTOR_H

#include <util/namespace.h>
#include <util/std_code.h>

// A call of the destructor of the type, without arguments (the caller
// adds the object's address), or nil when the type has none.
codet get_destructor(const namespacet &ns, const typet &type);

#endif
