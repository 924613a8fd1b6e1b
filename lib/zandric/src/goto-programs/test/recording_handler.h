// A message handler for the tests that keeps every message with its level.
#ifndef ZANDRIC_GOTO_PROGRAMS_TEST_RECORDING_HANDLER_H
#define ZANDRIC_GOTO_PROGRAMS_TEST_RECORDING_HANDLER_H

#include <string>
#include <vector>

#include <util/message.h>

// Keeps what a pass reports to its handler, in the order of arrival, so that a test can examine it
// afterwards. Both print overloads append to one list, which count searches.
struct recorded_messaget
{
  unsigned level;
  std::string text;
  locationt location;
};

class recording_handlert:public message_handlert
{
public:
  std::vector<recorded_messaget> messages;

  void print(unsigned level, const std::string &message) override
  {
    messages.push_back({level, message, locationt()});
  }

  void print(unsigned level, const std::string &message, int, const locationt &location) override
  {
    messages.push_back({level, message, location});
  }

  // Level and whole text must both match; a substring does not count, and the location is ignored.
  unsigned count(unsigned level, const std::string &text) const
  {
    unsigned n=0;
    for(const recorded_messaget &m : messages)
      if(m.level==level && m.text==text)
        n++;
    return n;
  }
};

#endif
