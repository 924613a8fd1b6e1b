/*******************************************************************\
 Message sources and sinks.
\*******************************************************************/
#include "message.h"

#include <ostream>

std::string message_handlert::located_text(const std::string &message, const locationt &location)
{
  // Paired with entries by index, so both arrays must keep the same order and length as the loop
  // bound.
  static const char *const words[] = {"file ", "line ", "column ", "function "};
  const irep_idt entries[] = {location.get_file(), location.get_line(), location.get_column(),
                              location.get_function()};

  std::string prefix;
  for(unsigned i = 0; i < 4; i++)
  {
    if(entries[i].empty())
      continue;
    if(!prefix.empty())
      prefix += ' ';
    prefix += words[i];
    prefix += entries[i].as_string();
  }

  // Without any entry the message goes out unchanged, with no stray ": " in front.
  if(prefix.empty())
    return message;

  return prefix + ": " + message;
}

void message_handlert::print(unsigned level, const std::string &message, int,
                             const locationt &location)
{
  // Goes through the virtual two-argument print, so a sink that overrides only that one still
  // receives located messages.
  print(level, located_text(message, location));
}

void stream_message_handlert::print(unsigned, const std::string &message)
{
  *out << message << std::endl;
}

void messaget::print(unsigned level, const std::string &message)
{
  // The bound is inclusive: with the default verbosity of 10, level 10 passes and level 11 is
  // dropped. Without a handler the message is dropped too.
  if(message_handler != nullptr && level <= verbosity)
    message_handler->print(level, message);
}

void messaget::print(unsigned level, const std::string &message, int number,
                     const locationt &location)
{
  if(message_handler != nullptr && level <= verbosity)
    message_handler->print(level, message, number, location);
}
