/*******************************************************************\
 Format strings of the printf and scanf families: a string literal is
 split into runs of literal text and conversion directives, each with
 its flags, field width, precision, length modifier and conversion
 kind. Nothing here knows about the call's arguments.

 The format is read one byte at a time. An unknown conversion
 character throws a std::string naming it; the list then holds the
 tokens made so far, the unfinished directive included.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_FORMAT_STRINGS_H
#define ZANDRIC_GOTO_PROGRAMS_FORMAT_STRINGS_H

#include <list>
#include <string>

#include <util/expr.h>
#include <util/mp_arith.h>

enum format_kindt : unsigned
{
  KIND_UNKNOWN = 0, // a scanset keeps it
  KIND_TEXT = 1,
  KIND_SIGNED_DECIMAL = 2,   // d i
  KIND_UNSIGNED_OCTAL = 3,   // o
  KIND_UNSIGNED_DECIMAL = 4, // u
  KIND_UNSIGNED_HEX = 5,     // x X
  KIND_FLOAT_EXPONENT = 6,   // e E
  KIND_FLOAT_FIXED = 7,      // f F
  KIND_FLOAT_GENERAL = 8,    // g G
  KIND_FLOAT_HEX = 9,        // a A
  KIND_CHAR = 10,            // c
  KIND_STRING = 11,          // s
  KIND_POINTER = 12,         // p
  KIND_PERCENT = 13          // %%
};

enum format_flagt : unsigned
{
  FLAG_HASH = 0,
  FLAG_ZERO = 1,
  FLAG_MINUS = 2,
  FLAG_SPACE = 3,
  FLAG_PLUS = 4,
  FLAG_STAR = 5 // '*' as field width or as precision
};

enum format_lengtht : unsigned
{
  LENGTH_SHORT = 0,       // h hh
  LENGTH_LONG = 1,        // l ll
  LENGTH_LONG_DOUBLE = 2, // L, and t
  LENGTH_INTMAX = 3,      // j
  LENGTH_NONE = 4         // no length modifier given
};

class format_tokent
{
public:
  typedef std::list<format_flagt> flagst;

  format_kindt kind;
  // in the order met; the stars of width and precision come after the
  // flag characters and are not told apart
  flagst flags;
  mp_integer field_width;
  // 0 also when given by '*'
  mp_integer precision;
  format_lengtht length_modifier;
  // the literal text of a KIND_TEXT token
  irep_idt text;

  format_tokent(): format_tokent(KIND_UNKNOWN) { }

  explicit format_tokent(format_kindt _kind):
      kind(_kind), field_width(0), precision(0), length_modifier(LENGTH_NONE)
  {
  }

  bool has_flag(format_flagt flag) const
  {
    for(format_flagt f : flags)
      if(f == flag)
        return true;
    return false;
  }
};

class format_token_listt: public std::list<format_tokent>
{
};

// A read position into the format text. The text is a std::string, so
// the position may stand on its end, where the terminating NUL is read.
typedef const char *format_positiont;

// True when the format is a "string-constant" and was parsed; false,
// with an empty list, for any other expression. The list is cleared
// first in either case.
bool parse_format_string(const exprt &format, format_token_listt &tokens);

// The five steps of one directive, run in this order on the same
// token; each leaves the position on the first character it did not use.
void parse_flags(format_positiont &position, format_tokent &token);
void parse_field_width(format_positiont &position, format_tokent &token);
void parse_precision(format_positiont &position, format_tokent &token);
void parse_length_modifier(format_positiont &position, format_tokent &token);
// the whole text is given so that a scanset stops at its end
void parse_conversion_specifier(const std::string &text, format_positiont &position,
                                format_tokent &token);

#endif
