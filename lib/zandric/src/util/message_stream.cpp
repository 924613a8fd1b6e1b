/*******************************************************************\
 The message sender of converters and type checkers.
\*******************************************************************/
#include "message_stream.h"

#include <cctype>

void message_streamt::err_location(const typet &type)
{
  error_location = static_cast<const locationt &>(type.find("#location"));
}

void message_streamt::send_msg(unsigned level, const std::string &message)
{
  // An empty text leaves before the error flag and the location are touched, so a remembered
  // location stays for the next message.
  if(message.empty())
    return;

  if(level <= 1)
    had_error = true;

  message_handler.print(level, message, message_number, error_location);
  // A location serves one message; otherwise a later message without its own would be reported at
  // this place.
  error_location.make_nil();
}

void message_streamt::send_composed(unsigned level)
{
  std::string text = text_stream.str();

  // With nothing composed, no message is sent and no error is recorded.
  if(!text.empty())
  {
    if(level <= 1)
      had_error = true;
    message_handler.print(level, text, message_number, error_location);
    error_location.make_nil();
  }

  // Done even when nothing was sent, so leftover stream state cannot reach the next message and
  // the number advances on every call.
  clear_err();
  message_number++;
}

void message_streamt::error()
{
  send_composed(1);
}

void message_streamt::warning()
{
  send_composed(2);
}

void message_streamt::error_parse(unsigned level, const std::string &error)
{
  std::string line;

  for(char ch : error)
  {
    // A null character ends the whole text, not just the current line. Carriage returns are
    // dropped, so "\r\n" ends a line just as "\n" does.
    if(ch == 0)
      break;
    else if(ch == '\n')
    {
      error_parse_line(level, line);
      line.clear();
    }
    else if(ch != '\r')
      line += ch;
  }
}

static bool has_prefix_at(const std::string &s, std::string::size_type pos, const char *prefix)
{
  // compare cuts the range at the end of s, so a shorter rest simply differs; pos itself must not
  // exceed the size, or compare throws.
  return s.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

void message_streamt::error_parse_line(unsigned level, const std::string &line)
{
  std::string message = line;

  if(has_prefix_at(line, 0, "file "))
  {
    // "file F line L column C function G: text", the form of the
    // located messages of this system
    enum
    {
      FILE,
      LINE,
      COLUMN,
      FUNCTION,
      MESSAGE
    } target = FILE;
    std::string parts[5];
    char last_added = 0;

    // Starts behind the five characters of "file "; the steps of 6, 8 and 10 below are likewise
    // the lengths of the matched words.
    std::string::size_type i = 5;
    while(i < line.size())
    {
      // Tested first, so that words such as " line " inside the message text are kept as text.
      if(target == MESSAGE)
      {
        parts[MESSAGE] += line[i];
        i++;
      }
      else if(has_prefix_at(line, i, " line "))
      {
        i += 6;
        target = LINE;
      }
      else if(has_prefix_at(line, i, " column "))
      {
        i += 8;
        target = COLUMN;
      }
      else if(has_prefix_at(line, i, " function "))
      {
        i += 10;
        target = FUNCTION;
      }
      else if(line[i] == ':' && i + 1 < line.size() && line[i + 1] == ' ' && last_added != ':')
      {
        i++;
        while(i < line.size() && line[i] == ' ')
          i++;
        target = MESSAGE;
      }
      else
      {
        parts[target] += line[i];
        last_added = line[i];
        i++;
      }
    }

    // A line that never reached its message text is sent whole and leaves the location as it was.
    if(target == MESSAGE)
    {
      error_location.set_line(irep_idt(parts[LINE]));
      error_location.set_file(irep_idt(parts[FILE]));
      error_location.set_column(irep_idt(parts[COLUMN]));
      message = parts[MESSAGE];
      error_location.set_function(irep_idt(parts[FUNCTION]));
    }
  }
  else
  {
    // "file:line:", the form of a compiler's messages
    std::string::size_type colon = line.find(':');
    if(colon != std::string::npos)
    {
      std::string file = line.substr(0, colon);
      std::string digits;
      bool complete = false;

      for(std::string::size_type i = colon + 1; i < line.size(); i++)
      {
        if(line[i] == ':')
        {
          complete = true;
          break;
        }
        else if(isdigit(static_cast<unsigned char>(line[i])))
          digits += line[i];
        else
          break;
      }

      // Needs a second colon straight after the digits: "a.c:12: bad" gives file "a.c" and line
      // "12", while "error: bad" stops at the space and sets nothing.
      if(complete)
      {
        error_location.set_line(irep_idt(digits));
        error_location.set_file(irep_idt(file));
        // This form names neither function nor column, so values from an earlier line must not
        // remain.
        error_location.set_function(irep_idt());
        error_location.set_column(irep_idt());
      }
    }
  }

  message_handler.print(level, message, message_number, error_location);
  message_number++;
}
