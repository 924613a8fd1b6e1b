/*******************************************************************\
 The expression of a C string literal: an array of char whose size
 counts the terminating zero, with the characters as its value.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_STRING_CONSTANT_H
#define ZANDRIC_ANSI_C_STRING_CONSTANT_H

#include <util/expr.h>

class string_constantt: public exprt
{
public:
  // the value is empty and the size is unset until set_value
  string_constantt();

  // the type's size becomes the length plus one, of type int
  void set_value(const irep_idt &value);

  const irep_idt &get_value() const { return get("value"); }
};

inline const string_constantt &to_string_constant(const exprt &expr)
{
  return static_cast<const string_constantt &>(expr);
}

#endif
