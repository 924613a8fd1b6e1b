/*
 * Splits a constant format in one pass from left to right, with a single position that each step
 * takes by reference and advances. parse_format_string tells plain text from directives; for a
 * directive it appends a token first, and the five steps then fill it in place. Their order
 * matters, since a '0' or a '*' gets its meaning from the step that meets it. "%-08.3lf" gives the
 * minus and zero flags, width 8, precision 3, LENGTH_LONG and KIND_FLOAT_FIXED.
 */
#include "format_strings.h"

static bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// the decimal number at the position, 0 when no digit follows
static mp_integer parse_decimal(format_positiont &position)
{
  format_positiont start = position;
  while(is_digit(*position))
    position++;
  return string2integer(std::string(start, position), 10);
}

void parse_flags(format_positiont &position, format_tokent &token)
{
  // The NUL at the end of the text falls into the default case and ends the loop. Leading zeros
  // are taken here and do not reach the width: "%05d" has FLAG_ZERO and width 5.
  while(true)
  {
    switch(*position)
    {
    case '#': token.flags.push_back(FLAG_HASH); break;
    case '0': token.flags.push_back(FLAG_ZERO); break;
    case '-': token.flags.push_back(FLAG_MINUS); break;
    case ' ': token.flags.push_back(FLAG_SPACE); break;
    case '+': token.flags.push_back(FLAG_PLUS); break;
    default: return;
    }
    position++;
  }
}

void parse_field_width(format_positiont &position, format_tokent &token)
{
  if(*position == '*')
  {
    token.flags.push_back(FLAG_STAR);
    position++;
  }

  // Runs after a star too: "%*5d" has FLAG_STAR and width 5.
  token.field_width = parse_decimal(position);
}

void parse_precision(format_positiont &position, format_tokent &token)
{
  if(*position != '.')
    return;

  position++;

  // After a star no digits are read, unlike for the width. A lone dot leaves 0, the same as no
  // precision at all.
  if(*position == '*')
  {
    token.flags.push_back(FLAG_STAR);
    position++;
  }
  else
    token.precision = parse_decimal(position);
}

void parse_length_modifier(format_positiont &position, format_tokent &token)
{
  switch(*position)
  {
  case 'h':
  case 'l':
    token.length_modifier = *position == 'h' ? LENGTH_SHORT : LENGTH_LONG;
    // hh and ll share the code of h and l
    if(position[1] == position[0])
      position++;
    break;
  case 'L':
  case 't': token.length_modifier = LENGTH_LONG_DOUBLE; break;
  case 'j': token.length_modifier = LENGTH_INTMAX; break;
  default: return;
  }
  position++;
}

void parse_conversion_specifier(const std::string &text, format_positiont &position,
                                format_tokent &token)
{
  const format_positiont end = text.data() + text.size();

  switch(*position)
  {
  case '%': token.kind = KIND_PERCENT; break;
  case 'd':
  case 'i': token.kind = KIND_SIGNED_DECIMAL; break;
  case 'o': token.kind = KIND_UNSIGNED_OCTAL; break;
  case 'u': token.kind = KIND_UNSIGNED_DECIMAL; break;
  case 'x':
  case 'X': token.kind = KIND_UNSIGNED_HEX; break;
  case 'e':
  case 'E': token.kind = KIND_FLOAT_EXPONENT; break;
  case 'f':
  case 'F': token.kind = KIND_FLOAT_FIXED; break;
  case 'g':
  case 'G': token.kind = KIND_FLOAT_GENERAL; break;
  case 'a':
  case 'A': token.kind = KIND_FLOAT_HEX; break;
  case 'c': token.kind = KIND_CHAR; break;
  case 's': token.kind = KIND_STRING; break;
  case 'p': token.kind = KIND_POINTER; break;

  case '[':
    // a scanset: its members are skipped, not kept; the kind stays
    // KIND_UNKNOWN. A ']' right after "[^" is a member.
    position++;
    if(position != end && *position == '^')
    {
      position++;
      if(position != end && *position == ']')
        position++;
    }
    while(position != end && *position != ']')
      position++;
    // Leaves before the final step, which would move past the end, where the caller's test for
    // equality would no longer stop its loop.
    if(position == end)
      return; // unclosed: the format ends here
    break;

  // A format that ends inside a directive, such as "%5", comes here as well, with the terminating
  // NUL as the character.
  default: throw std::string("unsupported format conversion specifier: `") + *position + "'";
  }

  position++;
}

bool parse_format_string(const exprt &format, format_token_listt &tokens)
{
  tokens.clear();

  if(format.id() != "string-constant")
    return false;

  const std::string &text = format.get("value").as_string();
  const format_positiont end = text.data() + text.size();
  format_positiont position = text.data();

  while(position != end)
  {
    if(*position == '%')
    {
      tokens.push_back(format_tokent());
      format_tokent &token = tokens.back();
      position++;
      parse_flags(position, token);
      parse_field_width(position, token);
      parse_precision(position, token);
      parse_length_modifier(position, token);
      parse_conversion_specifier(text, position, token);
    }
    else
    {
      if(tokens.empty() || tokens.back().kind != KIND_TEXT)
        tokens.push_back(format_tokent(KIND_TEXT));

      format_positiont start = position;
      // Stops only at '%' or at the end, so "a%%b" gives three tokens, the middle one
      // KIND_PERCENT.
      while(position != end && *position != '%')
        position++;
      tokens.back().text = std::string(start, position);
    }
  }

  return true;
}
