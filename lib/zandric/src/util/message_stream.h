/*******************************************************************\
 The message sender of converters and type checkers: a message is
 composed in a string stream, sent with the location of the
 construct complained about and a running number, and an error flag
 records whether an error was reported.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_MESSAGE_STREAM_H
#define ZANDRIC_UTIL_MESSAGE_STREAM_H

#include <sstream>
#include <string>

#include "expr.h"
#include "message.h"

class message_streamt
{
public:
  explicit message_streamt(message_handlert &_message_handler):
      text_stream(), str(text_stream), message_handler(_message_handler), had_error(false),
      message_number(1)
  {
    error_location.make_nil();
  }

  message_streamt(const message_streamt &) = delete;
  message_streamt &operator=(const message_streamt &) = delete;

  virtual ~message_streamt() { }

  // the text of the next message is composed here
  std::ostringstream text_stream;
  std::ostringstream &str; // the same stream, by its short name

  // remember the location of the construct for the next message
  void err_location(const exprt &expr) { error_location = expr.find_location(); }
  void err_location(const typet &type);
  void err_location(const locationt &location) { error_location = location; }

  // sends the composed text at level 1 (error) or 2 (warning),
  // empties the stream and advances the message number
  void error();
  void warning();

  // send a given text; the stream and the number are not touched
  void error(const std::string &message) { send_msg(1, message); }
  void warning(const std::string &message) { send_msg(2, message); }

  void send_msg(unsigned level, const std::string &message);

  // resets the stream's state and empties its text
  void clear_err()
  {
    text_stream.clear();
    text_stream.str(std::string());
  }

  // reports the output of an outside tool line by line, taking a
  // location out of each line where it has one
  void error_parse(unsigned level, const std::string &error);
  void error_parse_line(unsigned level, const std::string &line);

  virtual std::string to_string(const exprt &expr) { return expr.to_string(); }
  virtual std::string to_string(const typet &type) { return type.to_string(); }

  bool get_error_found() const { return had_error; }
  message_handlert &get_message_handler() { return message_handler; }
  unsigned get_message_number() const { return message_number; }
  const locationt &get_error_location() const { return error_location; }

protected:
  message_handlert &message_handler;
  bool had_error;
  locationt error_location;
  unsigned message_number;

  void send_composed(unsigned level);
};

// Runs one step of a converter or type checker and reports the aborting
// error (util/aborting_error.h) by which the step stops as an error: the
// integer 0 reports the text composed in the stream, a C string or a
// string is sent as it stands (an empty text reports nothing); other
// exceptions pass. True when an error was reported, in this step or
// before.
template<class stept> bool report_exceptions(message_streamt &message_stream, stept step)
{
  try
  {
    step();
  }
  catch(int)
  {
    message_stream.error();
  }
  catch(const char *e)
  {
    message_stream.error(e);
  }
  catch(const std::string &e)
  {
    message_stream.error(e);
  }

  return message_stream.get_error_found();
}

#endif
