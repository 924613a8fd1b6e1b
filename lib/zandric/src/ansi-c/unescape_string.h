/*******************************************************************\
 The characters that the body of a C string or character literal
 denotes, with its backslash escapes resolved.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_UNESCAPE_STRING_H
#define ZANDRIC_ANSI_C_UNESCAPE_STRING_H

#include <string>

// dest becomes the unescaped text of src; unknown escapes are kept
// as they are (the backslash and the character after it)
void unescape_string(const std::string &src, std::string &dest);

#endif
