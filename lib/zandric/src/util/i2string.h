/*******************************************************************\
 Decimal text of machine integers.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_I2STRING_H
#define ZANDRIC_UTIL_I2STRING_H

#include <string>

/* A long long argument converts equally well to all four parameter types, so such a call is
   ambiguous without a cast. */
std::string i2string(int i);
std::string i2string(unsigned int i);
std::string i2string(long i);
std::string i2string(unsigned long i);

#endif
