/*******************************************************************\
 The base of the generated parsers.
\*******************************************************************/
#include "parser.h"

#include <cassert>
#include <cstring>
#include <istream>
#include <new>
#include <string>

#include "i2string.h"

// Feeds characters to the scanners and stamps source positions on what they build. Characters that
// peek took from the stream wait in char_buffer, which read2 empties before it touches the stream
// again.
bool parsert::read2(char &ch)
{
  if(!char_buffer.empty())
  {
    ch = char_buffer.front();
    char_buffer.pop_front();
    return true;
  }

  assert(in != nullptr);
  char c;
  if(!in->get(c))
    return false;
  ch = c;
  return true;
}

bool parsert::peek(char &ch)
{
  if(!char_buffer.empty())
  {
    ch = char_buffer.front();
    return true;
  }

  assert(in != nullptr);
  char c;
  if(!in->get(c))
    return false;

  // The stream has already given up this character, so it is kept for read2; a second peek sees
  // the same one.
  char_buffer.push_back(c);
  ch = c;
  return true;
}

bool parsert::eof()
{
  // A peeked character is still to be read, even if the stream itself has ended.
  if(!char_buffer.empty())
    return false;
  assert(in != nullptr);
  return in->eof();
}

void parsert::set_location(exprt &e) const
{
  locationt &l = e.location();
  l.set_line(line_no);
  if(!filename.empty())
    l.set_file(filename);
  if(!function.empty())
    l.set_function(function);
}

const locationt &parsert::current_location()
{
  if(!location_cached || cached_line != line_no || cached_file != filename ||
     cached_function != function)
  {
    // Starting from a fresh location keeps an earlier file or function from lingering when the
    // name is now empty.
    locationt l;
    l.set_line(line_no);
    if(!filename.empty())
      l.set_file(filename);
    if(!function.empty())
      l.set_function(function);
    cached_location.swap(l);
    cached_line = line_no;
    cached_file = filename;
    cached_function = function;
    location_cached = true;
  }
  return cached_location;
}

void parsert::parse_error(const std::string &message, const std::string &token)
{
  locationt location;
  location.set_file(filename);
  location.set_line(i2string(line_no));

  // what a generated parser calls exhausted memory is its stack's limit,
  // which input nested too deeply reaches
  std::string text =
    message == "memory exhausted" ? "nested deeper than the parser's limit of levels" : message;
  if(!token.empty())
    text += " before `" + token + "'";

  print(1, text, -1, location);
}

exprt &_newstack(parsert &parser, unsigned &index)
{
  std::vector<exprt> &stack = parser.stack;
  index = static_cast<unsigned>(stack.size());

  if(stack.size() >= stack.capacity())
    stack.reserve(stack.size() * 2);

  // Growing the vector moves its elements, so the returned reference holds only until the next
  // push; the index stays good.
  stack.push_back(static_cast<const exprt &>(get_nil_irep()));
  return stack.back();
}

void scanner_fatal_error(const char *message)
{
  if(std::strstr(message, "out of dynamic memory") != nullptr)
    throw std::bad_alloc();
  // This throws a std::string, which a handler for std::exception does not catch.
  throw std::string("scanner: ") + message;
}
