// The message handler of the tests: it keeps every message it is sent, with
// its level, its text, and its number and location when it came with them.
#ifndef VELMIRA_TESTING_RECORDING_HANDLER_H
#define VELMIRA_TESTING_RECORDING_HANDLER_H

#include <string>
#include <vector>

#include <util/message.h>

struct recorded_messaget
{
  unsigned level;
  std::string text;   // as sent, without the location
  int number;         // 0 when sent without a location
  locationt location; // empty when sent without one
};

class recording_handlert: public message_handlert
{
public:
  std::vector<recorded_messaget> messages;

  void print(unsigned level, const std::string &message) override
  {
    messages.push_back({level, message, 0, locationt()});
  }

  void print(unsigned level, const std::string &message, int number,
             const locationt &location) override
  {
    messages.push_back({level, message, number, location});
  }

  // Every message as a handler that prints text would show it: behind its
  // location ("file a.c line 3: ...").
  std::vector<std::string> lines() const
  {
    std::vector<std::string> result;
    for(const recorded_messaget &m : messages)
      result.push_back(located_text(m.text, m.location));
    return result;
  }

  // The last of lines(), or "" when nothing was sent.
  std::string last() const
  {
    return messages.empty() ? "" : located_text(messages.back().text, messages.back().location);
  }

  // How many messages of `level` have exactly the text `text`.
  unsigned count(unsigned level, const std::string &text) const
  {
    unsigned n = 0;
    for(const recorded_messaget &m : messages)
      if(m.level == level && m.text == text)
        n++;
    return n;
  }
};

#endif
