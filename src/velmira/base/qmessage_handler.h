/*******************************************************************\
 The message handler of a run: every message up to the verbosity is
 printed as "[" iteration "] " and its text, on standard output or on
 the experiment file of -e, each beginning a line (each line of a
 message of several lines with the prefix, other control characters
 than line ends and tabs in C's escapes). Defined in the header, so
 that the components of the loop need no library of the driver.
\*******************************************************************/
#ifndef VELMIRA_BASE_QMESSAGE_HANDLER_H
#define VELMIRA_BASE_QMESSAGE_HANDLER_H

#include <ostream>
#include <string>
#include <string_view>

#include <util/line_tracker.h>
#include <util/meta_string.h>
#include <util/message.h>

namespace velmira
{

class qmessage_handlert: public stream_message_handlert
{
public:
  // `_iteration` is the driver's counter, read at every message
  qmessage_handlert(std::ostream &_out, const unsigned *_iteration):
      stream_message_handlert(_out), verbosity(10), iteration(_iteration), stream(nullptr)
  {
  }

  using stream_message_handlert::print;

  void print(unsigned level, const std::string &message) override
  {
    if(level > verbosity)
      return;
    std::ostream &target = stream != nullptr ? *stream : *out;
    // a diagnostic may have left its line open on standard output
    begin_line(target);
    // Each line of a text of several lines (a file name with a line end
    // in it) begins with the prefix, so that none passes for a report
    // line; an empty line stays empty.
    const std::string prefix = "[" + std::to_string(*iteration) + "] ";
    // other control characters (a carriage return, which a reader may take
    // for a line end too) are shown in C's escapes
    std::string shown;
    shown.reserve(message.size());
    for(char c : message)
    {
      const unsigned char u = static_cast<unsigned char>(c);
      if((u < 32 && c != '\n' && c != '\t') || u == 127)
        MetaChar(shown, c, true);
      else
        shown += c;
    }
    const std::string_view text(shown);
    target << prefix;
    std::string_view::size_type from = 0;
    for(std::string_view::size_type end; (end = text.find('\n', from)) != text.npos; from = end + 1)
    {
      target << text.substr(from, end + 1 - from);
      if(end + 1 < text.size() && text[end + 1] != '\n')
        target << prefix;
    }
    target << text.substr(from) << std::endl;
  }

  virtual void error(const std::string &) { }

  // messages go to `_stream` from now on; null returns them to the
  // stream the handler was built with
  virtual void set_stream(std::ostream *_stream) { stream = _stream; }

  void set_verbosity(unsigned _verbosity) { verbosity = _verbosity; }
  unsigned get_verbosity() const { return verbosity; }

protected:
  unsigned verbosity;
  const unsigned *iteration;
  std::ostream *stream;
};

}

#endif
