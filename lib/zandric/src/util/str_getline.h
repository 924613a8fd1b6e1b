/*******************************************************************\
 Text helpers: reading a line of any length and line-end convention,
 and the text of an output string stream.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STR_GETLINE_H
#define ZANDRIC_UTIL_STR_GETLINE_H

#include <iosfwd>
#include <sstream>
#include <string>

// reads up to a line feed (not stored), skipping carriage returns. A
// last line without a line feed is stored, but leaves the stream failed.
std::istream &str_getline(std::istream &in, std::string &line);

void strstream2string(const std::ostringstream &stream, std::string &s);

#endif
