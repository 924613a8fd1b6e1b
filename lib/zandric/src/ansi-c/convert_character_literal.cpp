/*******************************************************************\
 Character and string constants.
\*******************************************************************/
#include "c_literals.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/i2string.h>

#include "c_types.h"
#include "string_constant.h"
#include "unescape_string.h"

// strips the quote character q and an L prefix, then resolves escapes
static void convert_quoted(const std::string &src, std::string &dest, char q)
{
  dest.clear();

  assert(src.size() >= 2);
  assert(src[0] == q || src[0] == 'L');
  assert(src[src.size() - 1] == q);

  std::string body;
  if(src[0] == 'L')
  {
    assert(src.size() >= 3);
    body = src.substr(2, src.size() - 3);
  }
  else
    body = src.substr(1, src.size() - 2);

  unescape_string(body, dest);
}

void convert_character_literal(const std::string &src, std::string &dest)
{
  convert_quoted(src, dest, '\'');
}

void convert_string_literal(const std::string &src, std::string &dest)
{
  convert_quoted(src, dest, '"');
}

void convert_character_literal(const std::string &src, exprt &dest)
{
  std::string value;
  convert_character_literal(src, value);

  if(value.empty())
    throw "empty character literal";

  if(value.size() == 1)
  {
    // a character constant is an int, of the value of its character as
    // a char ('\xff' is -1 where char is signed), a wide one of its
    // character's code (L'\xff' is 255)
    const bool wide = !src.empty() && src[0] == 'L';
    const int code = wide || config.ansi_c.char_is_unsigned
      ? static_cast<int>(static_cast<unsigned char>(value[0]))
      : static_cast<int>(static_cast<signed char>(value[0]));
    dest = from_integer(BigInt(code), int_type());
  }
  else if(value.size() <= 4)
  {
    BigInt x(0);
    for(std::size_t i = 0; i < value.size(); i++)
    {
      x *= BigInt(256);
      x += BigInt(static_cast<unsigned>(static_cast<unsigned char>(value[i])));
    }
    dest = from_integer(x, int_type());
  }
  else
    throw "literals with " + i2string(static_cast<unsigned>(value.size())) +
      " characters are not supported";
}

void convert_string_literal(const std::string &src, exprt &dest)
{
  std::string value;
  convert_string_literal(src, value);

  string_constantt result;
  result.set_value(value);
  dest.swap(result);
}
