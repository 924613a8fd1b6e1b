/*******************************************************************\
 Characters and strings with C escapes, for C text of string and
 character constants.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_META_STRING_H
#define ZANDRIC_UTIL_META_STRING_H

#include <string>

// appends c; a double quote is escaped inside strings, a single quote
// outside them; unprintable bytes become three octal digits
void MetaChar(std::string &out, char c, bool in_string);

// appends every character of s as inside a string
void MetaString(std::string &out, const std::string &s);

#endif
