/*******************************************************************\
 Validity ranges of the flow-insensitive value sets.
\*******************************************************************/
#include "value_set_fi_base.h"

bool fi_validity_rangest::is_valid_at(unsigned n, unsigned f, unsigned l) const
{
  auto it = validity_ranges.find(n);
  if(it == validity_ranges.end())
    return false;

  const range_listt &ranges = it->second;
  auto r = ranges.begin();
  while(r != ranges.end() && r->function != f)
    r++;

  // the run of f's ranges, ascending
  for(; r != ranges.end() && r->function == f && l >= r->from; r++)
    if(l <= r->to)
      return true;

  return false;
}

bool fi_validity_rangest::set_valid_at(unsigned n, unsigned f, unsigned l)
{
  if(is_valid_at(n, f, l))
    return false;

  range_listt &ranges = validity_ranges[n];

  std::size_t i = 0;
  while(i < ranges.size() && ranges[i].function != f)
    i++;

  if(i == ranges.size())
  {
    ranges.push_back(validity_ranget{f, l, l});
    return true;
  }

  // walk the run of f while l lies beyond the start of the range
  for(; i < ranges.size() && ranges[i].function == f && l >= ranges[i].from; i++)
  {
    if(l == ranges[i].to + 1)
    {
      ranges[i].to = l;
      // the gap to the next range is closed
      if(i + 1 < ranges.size() && ranges[i + 1].function == f && ranges[i + 1].from == l + 1)
      {
        ranges[i + 1].from = ranges[i].from;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return true;
    }
  }

  if(i == ranges.size())
  {
    ranges.push_back(validity_ranget{f, l, l});
    return true;
  }

  validity_ranget &r = ranges[i];
  if(r.function == f && l + 1 == r.from)
  {
    r.from = l;
    if(i > 0 && ranges[i - 1].function == f && ranges[i - 1].to + 1 == l)
    {
      ranges[i - 1].to = r.to;
      ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
  }

  // before the first range of f beyond l, or after f's run
  ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(i), validity_ranget{f, l, l});
  return true;
}

bool fi_validity_rangest::set_valid_at(unsigned n, const validity_ranget &range)
{
  bool result = false;
  for(unsigned l = range.from; l <= range.to; l++)
  {
    if(set_valid_at(n, range.function, l))
      result = true;
    if(l == range.to)
      break; // to may be the largest location number
  }
  return result;
}
