/*******************************************************************\
 The text that a call of printf would print, for the printf steps of
 traces: the format evaluated with the argument values of the step.
 Supported are %d, %D, %u, %U, %f, %F, %g, %G, %s and %%, with a "0"
 flag, a minimum width and a precision.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_PRINTF_FORMATTER_H
#define ZANDRIC_ANSI_C_PRINTF_FORMATTER_H

#include <list>
#include <ostream>
#include <string>

#include <util/expr.h>

class printf_formattert
{
public:
  // stores the format and the arguments; nothing is printed yet
  void operator()(const std::string &format, const std::list<exprt> &operands);

  // Writes the formatted text; may be called any number of times.
  void print(std::ostream &out);
  std::string as_string();

  // thrown when the format ends inside a conversion
  class eol_exception
  {
  };

protected:
  std::string format_text;
  std::list<exprt> argument_values;
  std::list<exprt>::const_iterator next_operand;
  unsigned format_pos = 0;

  char next_char();
  void process_format(std::ostream &out);
  void process_char(std::ostream &out);

  // the value cast to the type and simplified, unless it has the type
  static exprt make_type(const exprt &src, const typet &type);
};

#endif
