#include "output_names.h"

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace velmira
{

namespace
{

// `path` resolved (links and "." and ".." followed), or "" when it does
// not exist
std::string resolved(const std::string &path)
{
  char *r = realpath(path.c_str(), nullptr);
  if(r == nullptr)
    return "";
  std::string text = r;
  std::free(r);
  return text;
}

// A name as a path from the root: an existing file as what it is, else its
// folder resolved (when it exists) and its last part as given.
std::string absolute_name(const std::string &name, bool whole)
{
  if(whole)
  {
    const std::string file = resolved(name);
    if(!file.empty())
      return file;
  }
  const std::string::size_type slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string where = resolved(folder);
  if(where.empty())
    return name;
  return where + (where.back() == '/' ? "" : "/") + last;
}

// the condition a family puts on one place of a name: a given character,
// or a digit (the first of the number is not 0)
struct placet
{
  char c = 0;
  bool digit = false;
  bool first = false;
};

placet place_of(const output_namet &name, std::size_t i, std::size_t digits)
{
  placet p;
  if(i < name.prefix.size())
    p.c = name.prefix[i];
  else if(i < name.prefix.size() + digits)
  {
    p.digit = true;
    p.first = i == name.prefix.size();
  }
  else
    p.c = name.suffix[i - name.prefix.size() - digits];
  return p;
}

bool agree(const placet &a, const placet &b)
{
  if(a.digit && b.digit)
    return true;
  if(!a.digit && !b.digit)
    return a.c == b.c;
  const placet &fixed = a.digit ? b : a, &digit = a.digit ? a : b;
  return fixed.c >= (digit.first ? '1' : '0') && fixed.c <= '9';
}

// whether the name with a number of `a_digits` digits in `a` (none when
// `a` is not numbered) can be a name of `b` with `b_digits`
bool fits(const output_namet &a, std::size_t a_digits, const output_namet &b, std::size_t b_digits)
{
  const std::size_t length = a.prefix.size() + a_digits + a.suffix.size();
  if(length != b.prefix.size() + b_digits + b.suffix.size())
    return false;
  for(std::size_t i = 0; i < length; i++)
    if(!agree(place_of(a, i, a_digits), place_of(b, i, b_digits)))
      return false;
  return true;
}

}

output_namet output_name(const std::function<std::string(unsigned)> &name_of,
                         const std::string &owner, const std::string &role)
{
  // Two numbers whose texts differ in their first and in their last
  // digit: what the two names share in front and at the end is what does
  // not depend on the number.
  const std::string one = name_of(1), other = name_of(23);
  output_namet name;
  name.owner = owner;
  name.role = role;
  if(one == other)
  {
    name.prefix = absolute_name(one, true);
    return name;
  }
  std::size_t front = 0;
  while(front < one.size() && front < other.size() && one[front] == other[front])
    front++;
  std::size_t back = 0;
  while(back < one.size() - front && back < other.size() - front &&
        one[one.size() - 1 - back] == other[other.size() - 1 - back])
    back++;
  name.numbered = true;
  name.suffix = one.substr(one.size() - back);
  // the folder is in the prefix unless the number is in a folder's name
  name.prefix = name.suffix.find('/') == std::string::npos
    ? absolute_name(one.substr(0, front), false)
    : one.substr(0, front);
  return name;
}

bool may_name_one_file(const output_namet &a, const output_namet &b)
{
  if(!a.numbered && !b.numbered)
    return a.prefix == b.prefix;
  if(!a.numbered || !b.numbered)
  {
    const output_namet &fixed = a.numbered ? b : a, &family = a.numbered ? a : b;
    const std::size_t fixed_parts = family.prefix.size() + family.suffix.size();
    return fixed.prefix.size() > fixed_parts &&
      fits(fixed, 0, family, fixed.prefix.size() - fixed_parts);
  }
  // A common name with long numbers has a place, not the first digit of
  // either number, where both have a digit: without it the name is
  // common too. So the shortest common name, if any, has a number in `a`
  // of at most the length of b's fixed parts and 2 more digits.
  const std::size_t most = b.prefix.size() + b.suffix.size() + 2;
  const std::size_t a_parts = a.prefix.size() + a.suffix.size();
  const std::size_t b_parts = b.prefix.size() + b.suffix.size();
  for(std::size_t a_digits = 1; a_digits <= most; a_digits++)
    if(a_parts + a_digits > b_parts && fits(a, a_digits, b, a_parts + a_digits - b_parts))
      return true;
  return false;
}

void check_distinct_outputs(const std::vector<output_namet> &names)
{
  for(std::size_t i = 0; i < names.size(); i++)
    for(std::size_t j = i + 1; j < names.size(); j++)
      if(names[i].owner != names[j].owner && may_name_one_file(names[i], names[j]))
        throw std::runtime_error(names[i].role + " and " + names[j].role + " name one file");
}

}
