/*******************************************************************\
 C literals as exact constant expressions: floating, integer,
 character and string constants from the text the scanner matched.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_LITERALS_H
#define ZANDRIC_ANSI_C_C_LITERALS_H

#include <string>

#include <big-int/bigint.hh>
#include <util/expr.h>

// Splits a decimal floating constant: its value is
// significand * 10^exponent; the suffix letters set the flags.
void parse_float(const std::string &src, BigInt &significand, BigInt &exponent, bool &is_float,
                 bool &is_long);

// dest becomes the typed floating constant ("floatbv", or "fixedbv"
// when the target represents floating types as fixed point)
void convert_float_literal(const std::string &src, exprt &dest);

// dest becomes the integer constant; the type follows the suffix
// alone; base is 10, 8, or anything else for 16 (src then starts "0x")
void convert_integer_literal(const std::string &src, exprt &dest, unsigned base);

// The text level: the literal's characters, quotes and an L prefix
// stripped and escapes resolved.
void convert_character_literal(const std::string &src, std::string &dest);
void convert_string_literal(const std::string &src, std::string &dest);

// A char constant for one character, an int constant for two to four
// (first character most significant). Throws the C string "empty
// character literal" and, for five or more characters, the string
// "literals with N characters are not supported".
void convert_character_literal(const std::string &src, exprt &dest);

// dest becomes a string constant
void convert_string_literal(const std::string &src, exprt &dest);

#endif
