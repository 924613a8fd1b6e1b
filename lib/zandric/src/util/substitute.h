/*******************************************************************\
 Replacing a text inside a string.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SUBSTITUTE_H
#define ZANDRIC_UTIL_SUBSTITUTE_H

#include <string>

// replaces every occurrence of what in text by by, searching again from
// the start after each replacement, so that an occurrence formed by a
// replacement and the text before it is replaced too. what must not be
// empty, and by must not contain what.
void substitute(std::string &text, const std::string &what, const std::string &by);

#endif
