/*******************************************************************\
 Three-valued truth values: false, unknown, true.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_THREEVAL_H
#define ZANDRIC_UTIL_THREEVAL_H

#include <iosfwd>
#include <string>

// Holds one of three states; the constructors are explicit, so neither a bool nor an enumerator
// turns into a tvt unnoticed.
class tvt
{
public:
  typedef enum
  {
    TV_FALSE = 0,
    TV_UNKNOWN = 1,
    TV_TRUE = 2
  } tv_enumt;

  tvt(): value(TV_UNKNOWN) { }
  explicit tvt(bool b): value(b ? TV_TRUE : TV_FALSE) { }
  // The value is stored unchecked, so a cast number outside the enumeration is kept.
  explicit tvt(tv_enumt v): value(v) { }

  bool is_true() const { return value == TV_TRUE; }
  bool is_false() const { return value == TV_FALSE; }
  bool is_unknown() const { return value == TV_UNKNOWN; }
  // Not simply the opposite of is_unknown: for a value outside the enumeration both are false.
  bool is_known() const { return value == TV_TRUE || value == TV_FALSE; }

  tv_enumt get_value() const { return value; }

  // "FALSE", "UNKNOWN", "TRUE"; "ERROR" for any other value
  const char *to_string() const;

  // swaps TRUE and FALSE; UNKNOWN stays UNKNOWN
  tvt operator!() const
  {
    if(value == TV_TRUE)
      return tvt(TV_FALSE);
    if(value == TV_FALSE)
      return tvt(TV_TRUE);
    return tvt(value);
  }

  // Compares the stored states and yields a plain bool, so two unknown values are equal.
  bool operator==(const tvt &other) const { return value == other.value; }
  bool operator!=(const tvt &other) const { return value != other.value; }

  static tvt unknown() { return tvt(TV_UNKNOWN); }

protected:
  tv_enumt value;
};

std::ostream &operator<<(std::ostream &out, const tvt &a);

#endif
