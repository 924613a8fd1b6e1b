/*******************************************************************\
 Line markers in preprocessed C.
\*******************************************************************/
#include "preprocessor_line.h"

#include <cstdint>
#include <string>

#include "unescape_string.h"

static bool is_blank(char c)
{
  return c == ' ' || c == '\t';
}

void preprocessor_line(const char *text, unsigned &line, irep_idt &file)
{
  const char *p = text;

  while(is_blank(*p))
    p++;
  if(*p != '#')
    return;
  p++;

  while(is_blank(*p))
    p++;

  // the word "line" and the blank after it
  if(*p == 'l')
  {
    while(*p != 0 && *p != ' ' && *p != '\t')
      p++;
    if(*p != 0)
      p++;
  }

  while(is_blank(*p))
    p++;

  // the number, saturating at the largest signed 64-bit value
  std::int64_t number = 0;
  while(*p >= '0' && *p <= '9')
  {
    int digit = *p - '0';
    if(number > (INT64_MAX - digit) / 10)
      number = INT64_MAX;
    else
      number = number * 10 + digit;
    p++;
  }
  line = static_cast<unsigned>(static_cast<std::uint64_t>(number));

  // the file name in double quotes, if any, before the line end
  while(*p != 0 && *p != '\n' && *p != '"')
    p++;
  if(*p != '"')
    return;
  p++;

  std::string raw;
  while(*p != 0 && *p != '\n' && *p != '"')
    raw += *p++;

  std::string name;
  unescape_string(raw, name);
  file = name;
}
