/*******************************************************************\
 Wall-clock time in milliseconds and its text in seconds.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_TIME_STOPPING_H
#define ZANDRIC_UTIL_TIME_STOPPING_H

#include <cstdint>
#include <iosfwd>
#include <string>

// milliseconds since the start of the Unix epoch
typedef std::uint64_t fine_timet;

fine_timet current_time();

// the time in seconds, in the stream's number format, without a unit
void output_time(const fine_timet &fine_time, std::ostream &out);

// the same text with the default format: 1234567 gives "1234.57"
std::string time2string(const fine_timet &fine_time);

#endif
