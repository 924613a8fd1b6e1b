/*******************************************************************\
 Linking of C translation units: the symbols of a module's own table
 move into the main table. A declaration gives way to a definition,
 an incomplete type to a complete one, file-local symbols of modules
 of one name are kept apart by renaming, different types of one tag
 become different symbols, and real conflicts are errors.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_LINK_H
#define ZANDRIC_ANSI_C_C_LINK_H

#include <string>

#include <util/base_type.h>
#include <util/context.h>
#include <util/message.h>

// Moves the symbols of new_context into context; new_context is left
// with renamed and emptied entries and is meant to be discarded. True
// when an error was reported.
bool c_link(contextt &context, contextt &new_context, message_handlert &message_handler,
            const std::string &module);

// base_type_eq, except that a struct and an incomplete struct are equal
// wherever they meet
class c_link_type_eqt: public base_type_eqt
{
public:
  explicit c_link_type_eqt(const namespacet &_ns): base_type_eqt(_ns) { }

  using base_type_eqt::base_type_eq_rec;
  bool base_type_eq_rec(const typet &type1, const typet &type2) override;
};

bool c_link_type_eq(const typet &type1, const typet &type2, const namespacet &ns);

#endif
