/*******************************************************************\
 Integer constants as exact constants, typed by their suffix.
\*******************************************************************/
#include "c_literals.h"

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

// Reads the suffix backwards from the end to choose signedness and width, then reads the digits in
// the given base. The type depends on the suffix alone and not on the size of the value: 10UL
// becomes unsigned with long_int_width bits. A base other than 10 or 8 is read as hexadecimal
// after dropping the two-character prefix. The source text is kept in #cformat for printing.
void convert_integer_literal(const std::string &src, exprt &dest, unsigned base)
{
  bool is_unsigned = false;
  unsigned long_count = 0;

  for(std::size_t i = src.size(); i > 0; i--)
  {
    char c = src[i - 1];
    if(c == 'l' || c == 'L')
      long_count++;
    else if(c == 'u' || c == 'U')
      is_unsigned = true;
    else
      break;
  }

  BigInt value;
  if(base == 10)
    value = string2integer(src, 10);
  else if(base == 8)
    value = string2integer(src, 8);
  else
    value = string2integer(src.size() >= 2 ? src.substr(2) : std::string(), 16);

  unsigned width;
  if(long_count == 0)
    width = config.ansi_c.int_width;
  else if(long_count == 1)
    width = config.ansi_c.long_int_width;
  else
    width = config.ansi_c.long_long_int_width;

  typet type;
  if(is_unsigned)
    type = unsignedbv_typet(width);
  else
    type = signedbv_typet(width);

  dest = from_integer(value, type);
  dest.set("#cformat", src);
  if(base != 10)
    dest.set("#hex_or_oct", true);
}
