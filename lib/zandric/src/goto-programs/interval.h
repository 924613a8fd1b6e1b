/*******************************************************************\
 Intervals of exact integers with optional bounds: the constant
 bounds that an invariant set knows for one object. An interval
 without bounds stands for every number; there is no width and no
 wrap-around.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_INTERVAL_H
#define ZANDRIC_GOTO_PROGRAMS_INTERVAL_H

#include <ostream>

template<class T> class interval
{
public:
  bool has_lower = false;
  bool has_upper = false;
  // inclusive; meaningful only while the flag beside it is set
  T lower = T(0);
  T upper = T(0);

  interval() = default;

  // narrows to the part common to both
  void intersect(const interval &other)
  {
    if(other.has_lower)
    {
      if(!has_lower || other.lower > lower)
        lower = other.lower;
      has_lower = true;
    }
    if(other.has_upper)
    {
      if(!has_upper || other.upper < upper)
        upper = other.upper;
      has_upper = true;
    }
  }

  // widens to cover both; a bound only one side has is dropped
  void join(const interval &other)
  {
    if(has_lower)
    {
      if(!other.has_lower)
        has_lower = false;
      else if(other.lower < lower)
        lower = other.lower;
    }
    if(has_upper)
    {
      if(!other.has_upper)
        has_upper = false;
      else if(other.upper > upper)
        upper = other.upper;
    }
  }

  bool is_point() const { return has_lower && has_upper && lower == upper; }

  // the values behind cleared flags do not count
  bool operator==(const interval &other) const
  {
    return has_lower == other.has_lower && has_upper == other.has_upper &&
      (!has_lower || lower == other.lower) && (!has_upper || upper == other.upper);
  }
  bool operator!=(const interval &other) const { return !(*this == other); }
};

// [0,255], [3,+INF(, )-INF,7] and )-INF,+INF(
template<class T> std::ostream &operator<<(std::ostream &out, const interval<T> &i)
{
  if(i.has_lower)
    out << "[" << i.lower;
  else
    out << ")-INF";
  out << ",";
  if(i.has_upper)
    out << i.upper << "]";
  else
    out << "+INF(";
  return out;
}

#endif
