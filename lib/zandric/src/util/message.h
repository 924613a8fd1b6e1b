/*******************************************************************\
 Message sources and sinks. A messaget filters by level and hands a
 message to its message_handlert, which decides where it goes and in
 which form. Level 1 is an error, 2 a warning, every other level a
 status message; a smaller number is more important.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_MESSAGE_H
#define ZANDRIC_UTIL_MESSAGE_H

#include <iosfwd>
#include <string>

#include "location.h"

class message_handlert
{
public:
  virtual void print(unsigned level, const std::string &message) = 0;

  // puts the location ("file ... line ... column ... function ...: ")
  // in front of the text and passes it to print(level, message);
  // the number is not used here
  virtual void print(unsigned level, const std::string &message, int number,
                     const locationt &location);

  virtual ~message_handlert() { }

  // the text with the location in front, as print with a location sends it
  static std::string located_text(const std::string &message, const locationt &location);
};

// writes every message and a line end to one stream, whatever the level
class stream_message_handlert: public message_handlert
{
public:
  explicit stream_message_handlert(std::ostream &_out): out(&_out) { }

  using message_handlert::print;
  void print(unsigned level, const std::string &message) override;

protected:
  std::ostream *out;
};

// drops every message (for callers that must pass a handler but want no
// output)
class null_message_handlert: public message_handlert
{
public:
  void print(unsigned, const std::string &) override { }
  void print(unsigned, const std::string &, int, const locationt &) override { }
};

class messaget
{
public:
  messaget(): verbosity(10), message_handler(nullptr) { }

  explicit messaget(message_handlert &_message_handler):
      verbosity(10), message_handler(&_message_handler)
  {
  }

  // an error, through the virtual two-argument print
  virtual void print(const std::string &message) { print(1, message); }

  virtual void print(unsigned level, const std::string &message);

  virtual void print(unsigned level, const std::string &message, int number,
                     const locationt &location);

  virtual void set_message_handler(message_handlert *_message_handler)
  {
    message_handler = _message_handler;
  }

  virtual void set_verbosity(unsigned _verbosity) { verbosity = _verbosity; }
  virtual unsigned get_verbosity() const { return verbosity; }

  message_handlert *get_message_handler() const { return message_handler; }

  virtual ~messaget() { }

protected:
  unsigned verbosity;
  message_handlert *message_handler;
};

#endif
