/*******************************************************************\
 The text that a call of printf would print, for traces.
\*******************************************************************/
#include "printf_formatter.h"

#include <algorithm>
#include <sstream>

#include <util/format_constant.h>
#include <util/simplify_expr.h>

#include "c_types.h"

namespace
{

// Widths and precisions in a format come from the verified program; a
// larger number than a C library has to support is taken as this one,
// so that a format cannot ask for an unbounded amount of padding.
const unsigned max_format_number = 4095;

void add_digit(unsigned &number, char digit)
{
  number = std::min(max_format_number, number * 10 + static_cast<unsigned>(digit - '0'));
}

bool is_digit(char ch)
{
  return ch >= '0' && ch <= '9';
}

// a pointer to the first character of a string literal
bool is_string_literal_argument(const exprt &arg)
{
  return arg.id() == "address_of" && arg.operands().size() == 1 && arg.op0().id() == "index" &&
    arg.op0().operands().size() == 2 && arg.op0().op0().id() == "string-constant";
}

} // namespace

void printf_formattert::operator()(const std::string &format, const std::list<exprt> &operands)
{
  format_text = format;
  argument_values = operands;
  next_operand = argument_values.begin();
  format_pos = 0;
}

exprt printf_formattert::make_type(const exprt &src, const typet &type)
{
  if(src.type() == type)
    return src;

  exprt tmp(src);
  tmp.make_typecast(type);
  simplify(tmp);
  return tmp;
}

char printf_formattert::next_char()
{
  if(format_pos >= format_text.size())
    throw eol_exception();
  return format_text[format_pos++];
}

void printf_formattert::process_format(std::ostream &out)
{
  format_constantt format_constant;
  format_constant.min_width = 0;
  format_constant.precision = 6;
  format_constant.zero_padding = false;

  char ch = next_char();

  if(ch == '0')
  {
    format_constant.zero_padding = true;
    ch = next_char();
  }

  while(is_digit(ch))
  {
    add_digit(format_constant.min_width, ch);
    ch = next_char();
  }

  if(ch == '.')
  {
    format_constant.precision = 0;
    ch = next_char();
    while(is_digit(ch))
    {
      add_digit(format_constant.precision, ch);
      ch = next_char();
    }
  }

  const bool has_operand = next_operand != argument_values.end();

  switch(ch)
  {
  case '%': out << '%'; break;

  case 'd':
  case 'D':
  case 'u':
  case 'U':
  case 'f':
  case 'F':
  case 'g':
  case 'G':
    if(has_operand)
    {
      typet type;
      switch(ch)
      {
      case 'd': type = int_type(); break;
      case 'D': type = long_int_type(); break;
      case 'u': type = uint_type(); break;
      case 'U': type = long_uint_type(); break;
      default: type = double_type(); break;
      }

      if((ch == 'g' || ch == 'G') && format_constant.precision == 0)
        format_constant.precision = 1;

      out << format_constant(make_type(*next_operand++, type));
    }
    break;

  case 's':
    if(has_operand)
    {
      const exprt &arg = *next_operand++;
      if(is_string_literal_argument(arg))
        out << format_constant(arg.op0().op0());
    }
    break;

  default: out << '%' << ch;
  }
}

void printf_formattert::process_char(std::ostream &out)
{
  char ch = next_char();
  if(ch == '%')
    process_format(out);
  else
    out << ch;
}

void printf_formattert::print(std::ostream &out)
{
  format_pos = 0;
  next_operand = argument_values.begin();

  try
  {
    while(format_pos < format_text.size())
      process_char(out);
  }
  catch(const eol_exception &)
  {
    // a conversion cut off by the end of the format prints nothing
  }
}

std::string printf_formattert::as_string()
{
  std::ostringstream stream;
  print(stream);
  return stream.str();
}
