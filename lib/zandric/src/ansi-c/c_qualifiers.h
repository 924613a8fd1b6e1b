/*******************************************************************\
 The C type qualifiers. On a type they are the comments "#constant",
 "#volatile" and "#restricted", which type equality ignores.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_QUALIFIERS_H
#define ZANDRIC_ANSI_C_C_QUALIFIERS_H

#include <string>

#include <util/type.h>

class c_qualifierst
{
public:
  bool is_constant = false;
  bool is_volatile = false;
  bool is_restricted = false;

  // sets the flags of the qualifiers present on the type; flags that
  // are set already stay set
  void read(const typet &type);

  // afterwards the type carries exactly these qualifiers
  void write(typet &type) const;

  // removes all qualifier comments from the type
  static void clear(typet &type);

  // "const ", "volatile ", "restricted " for the flags set, in order
  std::string as_string() const;
};

#endif
