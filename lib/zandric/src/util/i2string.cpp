/*
 * Converts machine integers to decimal text, with one overload per type so that the format
 * specifier matches its argument; the buffer has room for any 64-bit value.
 */
#include "i2string.h"

#include <cstdio>

std::string i2string(int i)
{
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%d", i);
  return buffer;
}

std::string i2string(unsigned int i)
{
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%u", i);
  return buffer;
}

std::string i2string(long i)
{
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%ld", i);
  return buffer;
}

std::string i2string(unsigned long i)
{
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%lu", i);
  return buffer;
}
