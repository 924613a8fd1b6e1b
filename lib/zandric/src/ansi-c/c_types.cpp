/*******************************************************************\
 The basic C arithmetic types at the widths of the configured target.
\*******************************************************************/
#include "c_types.h"

#include <cassert>

#include <util/config.h>
#include <util/std_types.h>

// The widths are read on every call: a change of the configuration
// takes effect at once.

typet int_type()
{
  return signedbv_typet(config.ansi_c.int_width);
}

typet uint_type()
{
  return unsignedbv_typet(config.ansi_c.int_width);
}

typet long_int_type()
{
  return signedbv_typet(config.ansi_c.long_int_width);
}

typet long_uint_type()
{
  return unsignedbv_typet(config.ansi_c.long_int_width);
}

typet long_long_int_type()
{
  return signedbv_typet(config.ansi_c.long_long_int_width);
}

typet long_long_uint_type()
{
  return unsignedbv_typet(config.ansi_c.long_long_int_width);
}

typet char_type()
{
  if(config.ansi_c.char_is_unsigned)
    return unsignedbv_typet(config.ansi_c.char_width);
  return signedbv_typet(config.ansi_c.char_width);
}

typet size_type()
{
  return unsignedbv_typet(config.ansi_c.pointer_width);
}

typet index_type()
{
  return signedbv_typet(config.ansi_c.int_width);
}

typet enum_type()
{
  return signedbv_typet(config.ansi_c.int_width);
}

typet float_type()
{
  return build_float_type(config.ansi_c.single_width);
}

typet double_type()
{
  return build_float_type(config.ansi_c.double_width);
}

typet long_double_type()
{
  return build_float_type(config.ansi_c.long_double_width);
}

typet build_float_type(unsigned width)
{
  if(config.ansi_c.use_fixed_for_float)
  {
    fixedbv_typet result;
    result.set_width(width);
    result.set_integer_bits(width / 2);
    return result;
  }

  floatbv_typet result;
  result.set_width(width);

  // only the IEEE single and double formats are supported
  if(width == 32)
    result.set_f(23);
  else if(width == 64)
    result.set_f(52);
  else
    assert(false);

  return result;
}
