/*
 * Computes the same polynomial hash for both text forms.
 */
#include "string_hash.h"

#include <cstdint>

std::size_t hash_string(const char *s)
{
  // Unsigned arithmetic wraps on overflow by definition. For "ab" the result is 97 * 31 + 98 =
  // 3105.
  std::uint64_t h = 0;
  for(; *s != 0; s++)
    h =
      h * 31 + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*s)));
  return static_cast<std::size_t>(h);
}

std::size_t hash_string(const std::string &s)
{
  std::uint64_t h = 0;
  for(char c : s)
    h = h * 31 + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
  return static_cast<std::size_t>(h);
}
