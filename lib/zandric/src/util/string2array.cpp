/*
 * Turns a string literal into an array constant, taking the element type from the literal's
 * subtype and the size from its length.
 */
#include "string2array.h"

#include <cassert>

#include "arith_tools.h"
#include "config.h"
#include "std_types.h"

void string2array(const exprt &src, exprt &dest)
{
  assert(src.id() == "string-constant");

  const std::string &text = src.get_string("value");
  const typet &char_type = src.type().subtype();
  const bool char_is_unsigned = char_type.id() == "unsignedbv";

  // built apart from dest, which may be src itself
  const unsigned int_width = config.ansi_c.int_width;
  exprt size("constant", signedbv_typet(int_width));
  // The extra one counts the closing zero: "abc" gives size 4, and "" gives 1.
  size.set("value", integer2binary(text.size() + 1, int_width));

  array_typet type(char_type, size);
  exprt result("constant", type);
  exprt::operandst &operands = result.operands();
  operands.reserve(text.size() + 1);

  for(char c : text)
  {
    // The signedness of plain char varies by host, so it is fixed by the target type: byte 0xE9
    // becomes 233 if unsigned, else -23.
    const int value =
      char_is_unsigned ? static_cast<unsigned char>(c) : static_cast<signed char>(c);
    operands.push_back(from_integer(value, char_type));
    if(value >= 32 && value <= 126)
      operands.back().set("#cformat", std::string("'") + c + "'");
  }

  operands.push_back(from_integer(0, char_type));

  dest.swap(result);
}
