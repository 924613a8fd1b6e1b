/*******************************************************************\
 Standard output is written by the diagnostics of many components,
 some of which leave a line unfinished (the valuations an abstraction
 tries, printed one after another), and by the messages and the report,
 each of whose lines must begin a line. A stream buffer in front of
 standard output's own keeps, for all of them, whether the last
 character written ended a line; a writer of whole lines first ends the
 line that is open.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_LINE_TRACKER_H
#define ZANDRIC_UTIL_LINE_TRACKER_H

#include <ostream>
#include <streambuf>

// Passes every character on to another buffer at once (it holds none
// itself) and remembers whether a line is open.
class line_trackert: public std::streambuf
{
public:
  explicit line_trackert(std::streambuf *_target): target(_target) { }

  // whether characters were written since the last line end
  bool line_open() const { return open; }
  std::streambuf *get_target() const { return target; }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char *s, std::streamsize n) override;
  int sync() override;

private:
  std::streambuf *target;
  bool open = false;
};

// While it lives, `stream` writes through a tracker in front of the
// buffer it had; that buffer is given back when it ends.
class tracked_linest
{
public:
  explicit tracked_linest(std::ostream &_stream);
  ~tracked_linest();

  tracked_linest(const tracked_linest &) = delete;
  tracked_linest &operator=(const tracked_linest &) = delete;

private:
  std::ostream &stream;
  line_trackert tracker;
};

// Ends the line that is open on `out`, when `out` writes through a
// tracker, so that what is written next begins a line.
void begin_line(std::ostream &out);

#endif
