/*******************************************************************\
 Conversions between arbitrary-precision integers, their text forms
 and machine integers.
\*******************************************************************/
#include "mp_arith.h"

#include <algorithm>
#include <cassert>
#include <ostream>
#include <vector>

std::ostream &operator<<(std::ostream &out, const mp_integer &n)
{
  return out << integer2string(n, 10);
}

mp_integer operator<<(const mp_integer &n, unsigned count)
{
  // Shifts a copy, since shift_left changes its object in place.
  mp_integer result(n);
  result.shift_left(count);
  return result;
}

mp_integer operator>>(const mp_integer &n, unsigned count)
{
  // a shift of the magnitude truncates toward zero, as a division by 2^count
  mp_integer result(n);
  result.shift_right(count);
  return result;
}

std::string integer2string(const mp_integer &n, unsigned base)
{
  // The two extra bytes leave room for a minus sign and the terminating null.
  std::vector<char> buffer(n.digits(base) + 2);
  const char *p = n.as_string(buffer.data(), static_cast<unsigned>(buffer.size()), base);
  assert(p != nullptr);
  // The result is read from p, not from the start of the buffer, and copied before the buffer is
  // freed.
  return std::string(p);
}

static bool is_alnum_c(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

mp_integer string2integer(const std::string &text, unsigned base)
{
  for(std::size_t i = 0; i < text.size(); i++)
  {
    char c = text[i];
    if(!is_alnum_c(c) && !(i == 0 && c == '-'))
      return 0;
  }
  return mp_integer(text.c_str(), base);
}

std::string integer2binary(const mp_integer &n, unsigned width)
{
  // Width 0 gives an empty string for every value.
  if(width == 0)
    return std::string();

  mp_integer a(n);
  bool negative = a.is_negative();
  if(negative)
  {
    // -(a+1) has the complement bits of a
    a.negate();
    a -= 1;
  }

  // For -5 in width 4, a is now 4: "100" is padded to "0100" and flipped to "1011". Padding must
  // come before the flip, so that the added zeros turn into sign bits. For 18 in width 4, "10010"
  // loses its leading digit and gives "0010".
  std::string s = integer2string(a, 2);
  if(s.size() < width)
    s.insert(s.begin(), width - s.size(), '0');
  else if(s.size() > width)
    s.erase(0, s.size() - width);

  if(negative)
    for(char &c : s)
      c = (c == '0') ? '1' : '0';

  return s;
}

mp_integer binary2integer(const std::string &text, bool is_signed)
{
  // Also makes sure that text[0] exists for the sign test below.
  if(text.empty())
    return 0;
  for(char c : text)
    if(c != '0' && c != '1')
      return 0;

  mp_integer result(text.c_str(), 2);
  if(is_signed && text[0] == '1')
  {
    // The leading bit counts negatively, so 2^size is taken off: signed "1011" is 11 - 16 = -5.
    mp_integer weight = 1;
    weight.shift_left(text.size());
    result -= weight;
  }
  return result;
}

bool is_bit_string(const std::string &text, std::size_t width)
{
  // The length must match exactly, leading zeros included; with width 0 only the empty text
  // passes.
  return text.size() == width && text.find_first_not_of("01") == std::string::npos;
}

unsigned long integer2long(const mp_integer &n)
{
  return static_cast<unsigned long>(n.to_ulong());
}
