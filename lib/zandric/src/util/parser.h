/*******************************************************************\
 The base of the generated parsers: the input stream with a
 one-character look-ahead, the current file, function and line, the
 text of the current line, and the stack of semantic values whose
 indices the scanner and the grammar pass around.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_PARSER_H
#define ZANDRIC_UTIL_PARSER_H

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "expr.h"
#include "message.h"

class parsert: public messaget
{
public:
  std::istream *in;            // not owned; set before a parse starts
  irep_idt filename;           // stamped into locations as "file"
  irep_idt function;           // stamped into locations as "function"
  unsigned line_no;            // maintained by the scanners
  std::string last_line;       // the characters read since the last newline
  std::vector<exprt> stack;    // the semantic values
  std::list<char> char_buffer; // characters peeked and not yet consumed

  parsert(): in(nullptr), line_no(0) { }
  ~parsert() override { }

  // line number 0, empty file name, empty stack and look-ahead; the
  // function name, the last line and the stream stay
  virtual void clear()
  {
    line_no = 0;
    filename = irep_idt();
    stack.clear();
    char_buffer.clear();
  }

  // the next character through read2, kept in last_line
  virtual bool read(char &ch)
  {
    if(!read2(ch))
      return false;
    if(ch == '\n')
      last_line.clear();
    else
      last_line += ch;
    return true;
  }

  // the grammar; the base has none and fails
  virtual bool parse() { return true; }

  virtual bool peek(char &ch);

  virtual bool eof();

  // the next character: the look-ahead first, then the stream
  virtual bool read2(char &ch);

  // stamps line, and file and function where known, into "#location"
  void set_location(exprt &e) const;

  // The location that set_location gives an expression without one.
  // It is built once per line, file and function and then shared by
  // the trees that take it, which saves a tree per token.
  const locationt &current_location();

  // reports "<message> before `<token>'" at the current file and line
  void parse_error(const std::string &message, const std::string &token);

private:
  bool location_cached = false;
  locationt cached_location;
  unsigned cached_line = 0;
  irep_idt cached_file, cached_function;
};

// appends a nil semantic value and returns it; index receives its position
exprt &_newstack(parsert &parser, unsigned &index);

// The fatal errors of the generated scanners (YY_FATAL_ERROR): one that
// says the scanner's buffers could not grow is an exhausted heap, thrown
// as std::bad_alloc, so that the run ends in "out of memory" instead of
// the scanner's exit; any other is thrown as its text.
[[noreturn]] void scanner_fatal_error(const char *message);

#endif
