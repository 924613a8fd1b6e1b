/*******************************************************************\
 Characters and strings with C escapes.
\*******************************************************************/
#include "meta_string.h"

void MetaChar(std::string &out, char c, bool in_string)
{
  // Unsigned, so that bytes from 128 up are not negative in the range test and the shifts below.
  unsigned char ch = static_cast<unsigned char>(c);

  switch(ch)
  {
  case 0: out += "\\0"; return;
  case 7: out += "\\a"; return;
  case 8: out += "\\b"; return;
  case 9: out += "\\t"; return;
  case 10: out += "\\n"; return;
  case 11: out += "\\v"; return;
  case 12: out += "\\f"; return;
  case 13: out += "\\r"; return;
  case '"': out += in_string ? "\\\"" : "\""; return;
  case '\'': out += in_string ? "'" : "\\'"; return;
  case '\\': out += "\\\\"; return;
  default: break;
  }

  if(ch >= 32 && ch <= 126)
    out += c;
  else
  {
    // three octal digits, as "%03o" writes them
    out += '\\';
    // Each digit holds three bits, the top one only two: byte 200 becomes \310. Writing all three
    // digits matters, because C reads at most three, so a digit that follows in the text is not
    // drawn into the escape.
    out += static_cast<char>('0' + ((ch >> 6) & 7));
    out += static_cast<char>('0' + ((ch >> 3) & 7));
    out += static_cast<char>('0' + (ch & 7));
  }
}

void MetaString(std::string &out, const std::string &s)
{
  for(char c : s)
    MetaChar(out, c, true);
}
