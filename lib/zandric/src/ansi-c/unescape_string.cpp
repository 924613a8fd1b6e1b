/*******************************************************************\
 The characters that the body of a C string or character literal
 denotes, with its backslash escapes resolved.
\*******************************************************************/
#include "unescape_string.h"

#include <cctype>

static int hex_digit_value(char c)
{
  if(c >= '0' && c <= '9')
    return c - '0';
  if(c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if(c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

void unescape_string(const std::string &src, std::string &dest)
{
  dest.clear();
  dest.reserve(src.size());

  for(std::size_t i = 0; i < src.size(); i++)
  {
    char ch = src[i];

    if(ch != '\\' || i + 1 >= src.size())
    {
      dest += ch;
      continue;
    }

    char c = src[i + 1];

    switch(c)
    {
    case '\\':
      dest += '\\';
      i++;
      continue;
    case '\'':
      dest += '\'';
      i++;
      continue;
    case '"':
      dest += '"';
      i++;
      continue;
    case '?':
      dest += '?';
      i++;
      continue;
    case 'a':
      dest += '\a';
      i++;
      continue;
    case 'b':
      dest += '\b';
      i++;
      continue;
    case 'f':
      dest += '\f';
      i++;
      continue;
    case 'n':
      dest += '\n';
      i++;
      continue;
    case 'r':
      dest += '\r';
      i++;
      continue;
    case 't':
      dest += '\t';
      i++;
      continue;
    case 'v':
      dest += '\v';
      i++;
      continue;
    default: break;
    }

    if(c == 'x' && i + 2 < src.size() && hex_digit_value(src[i + 2]) >= 0)
    {
      // all hex digits that follow; only the low 8 bits are kept
      unsigned value = 0;
      std::size_t j = i + 2;
      for(; j < src.size() && hex_digit_value(src[j]) >= 0; j++)
        value = (value * 16 + static_cast<unsigned>(hex_digit_value(src[j]))) & 0xffu;
      dest += static_cast<char>(value);
      i = j - 1;
      continue;
    }

    if(c >= '0' && c <= '7')
    {
      // at most three octal digits, as in C
      unsigned value = 0;
      std::size_t j = i + 1;
      for(; j < src.size() && j < i + 4 && src[j] >= '0' && src[j] <= '7'; j++)
        value = value * 8 + static_cast<unsigned>(src[j] - '0');
      dest += static_cast<char>(value & 0xffu);
      i = j - 1;
      continue;
    }

    // not an escape: keep the backslash and the character
    dest += '\\';
    dest += c;
    i++;
  }
}
