/*******************************************************************\
 Conversions between arbitrary-precision integers, their text forms
 and machine integers, shifts and stream output.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_MP_ARITH_H
#define ZANDRIC_UTIL_MP_ARITH_H

#include <iosfwd>
#include <string>

#include <big-int/bigint.hh>

// writes the decimal text
std::ostream &operator<<(std::ostream &out, const mp_integer &n);

// n times 2^count, and n divided by 2^count truncating toward zero
mp_integer operator<<(const mp_integer &n, unsigned count);
mp_integer operator>>(const mp_integer &n, unsigned count);

// the digits of n in base, with a leading "-" for negative values
std::string integer2string(const mp_integer &n, unsigned base = 10);

// the value of text in base; a character that is neither a letter nor a
// digit (a "-" is allowed first) makes the result 0
mp_integer string2integer(const std::string &text, unsigned base = 10);

// exactly width binary digits, most significant first, two's complement;
// values that do not fit wrap modulo 2^width
std::string integer2binary(const mp_integer &n, unsigned width);

// the value of binary text, unsigned or two's complement; any character
// other than 0 and 1 makes the result 0
mp_integer binary2integer(const std::string &text, bool is_signed);

// whether text is width binary digits (the value of a bit-vector constant)
bool is_bit_string(const std::string &text, std::size_t width);

// the low 64 bits of the magnitude
unsigned long integer2long(const mp_integer &n);

#endif
