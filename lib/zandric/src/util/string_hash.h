/*******************************************************************\
 Hashes of texts, shared by the string table and by the hash maps
 that are keyed by strings.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STRING_HASH_H
#define ZANDRIC_UTIL_STRING_HASH_H

#include <cstddef>
#include <string>

// h = h*31 + c over the characters, each read as a signed byte; the
// NUL-terminated form stops at the first NUL, the string form runs over
// the whole string.
std::size_t hash_string(const char *s);
std::size_t hash_string(const std::string &s);

struct string_hash
{
  std::size_t operator()(const std::string &s) const { return hash_string(s); }
};

#endif
