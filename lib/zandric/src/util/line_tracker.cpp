/*******************************************************************\
 Whether a line is open on standard output.
\*******************************************************************/
#include "line_tracker.h"

// Single characters and blocks reach the target by separate paths, and both update the flag that
// begin_line reads.
line_trackert::int_type line_trackert::overflow(int_type c)
{
  // An eof argument carries no character, so the flag stays and a non-eof value reports success.
  if(traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::not_eof(c);
  open = traits_type::to_char_type(c) != '\n';
  return target->sputc(traits_type::to_char_type(c));
}

std::streamsize line_trackert::xsputn(const char *s, std::streamsize n)
{
  // Only the last character counts: "a\nb" leaves a line open, "ab\n" does not.
  if(n > 0)
    open = s[n - 1] != '\n';
  return target->sputn(s, n);
}

int line_trackert::sync()
{
  return target->pubsync();
}

tracked_linest::tracked_linest(std::ostream &_stream): stream(_stream), tracker(_stream.rdbuf())
{
  stream.rdbuf(&tracker);
}

tracked_linest::~tracked_linest()
{
  // a buffer put in its place since is left there
  if(stream.rdbuf() == &tracker)
    stream.rdbuf(tracker.get_target());
}

void begin_line(std::ostream &out)
{
  // The newline passes through the tracker too, so a second call adds none.
  const line_trackert *tracker = dynamic_cast<const line_trackert *>(out.rdbuf());
  if(tracker != nullptr && tracker->line_open())
    out << '\n';
}
