/*******************************************************************\
 Validity ranges of the flow-insensitive value sets.
\*******************************************************************/
#include "value_set_fi_base.h"

#include <algorithm>
#include <iterator>
#include <utility>

// The first range of the list that starts after location l of function
// f (the lists are sorted by function, then by the first location).
template<typename listT> static auto range_after(listT &ranges, unsigned f, unsigned l)
{
  return std::upper_bound(
    ranges.begin(), ranges.end(), std::make_pair(f, l),
    [](const std::pair<unsigned, unsigned> &key, const fi_validity_ranget &r)
    { return key.first < r.function || (key.first == r.function && key.second < r.from); });
}

// the range of the list that holds location l of function f, or null
static const fi_validity_ranget *holding_range(const fi_validity_rangest::range_listt &ranges,
                                               unsigned f, unsigned l)
{
  auto after = range_after(ranges, f, l);
  if(after == ranges.begin())
    return nullptr;

  const fi_validity_ranget &r = *std::prev(after);
  return r.function == f && r.from <= l && l <= r.to ? &r : nullptr;
}

bool fi_validity_rangest::holds(const range_listt &ranges, unsigned f, unsigned l)
{
  return holding_range(ranges, f, l) != nullptr;
}

bool fi_validity_rangest::carries(const range_listt &ranges, unsigned f1, unsigned l1, unsigned f2,
                                  unsigned l2)
{
  const validity_ranget *r = holding_range(ranges, f1, l1);
  if(r == nullptr)
    return false;
  // mostly the next location, within the same range
  if(r->function == f2 && r->from <= l2 && l2 <= r->to)
    return false;
  return !holds(ranges, f2, l2);
}

bool fi_validity_rangest::add(range_listt &ranges, unsigned f, unsigned l)
{
  if(holds(ranges, f, l))
    return false;

  auto after = range_after(ranges, f, l);

  // the ranges of f just before and just after l
  const bool joins_before =
    after != ranges.begin() && std::prev(after)->function == f && std::prev(after)->to + 1 == l;
  const bool joins_after = after != ranges.end() && after->function == f && after->from == l + 1;

  if(joins_before && joins_after)
  {
    std::prev(after)->to = after->to;
    ranges.erase(after);
  }
  else if(joins_before)
    std::prev(after)->to = l;
  else if(joins_after)
    after->from = l;
  else
    ranges.insert(after, validity_ranget{f, l, l});

  return true;
}

bool fi_validity_rangest::is_valid_at(unsigned n, unsigned f, unsigned l) const
{
  auto it = validity_ranges.find(n);
  return it != validity_ranges.end() && holds(it->second, f, l);
}

bool fi_validity_rangest::set_valid_at(unsigned n, unsigned f, unsigned l)
{
  return add(validity_ranges[n], f, l);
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
