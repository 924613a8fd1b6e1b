#include "output_names.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <util/safe_output.h>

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

// The part of a name in front of its number as a path from the root: its
// folder resolved (when it exists) and the rest as given.
std::string absolute_prefix(const std::string &name)
{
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
    // the file it will be: a link's file, one that a link to nothing
    // would make included
    name.prefix = written_file(one);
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
  name.prefix = name.suffix.find('/') == std::string::npos ? absolute_prefix(one.substr(0, front))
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

namespace
{

// The names of a family that are links now, each as a single name of an
// owner of its own: the file a write through it makes (or replaces) may
// be another output's, or another name of the family.
std::vector<output_namet> linked_members(const output_namet &family)
{
  std::vector<output_namet> members;
  const std::string::size_type slash = family.prefix.rfind('/');
  if(!family.numbered || slash == std::string::npos || family.suffix.find('/') != std::string::npos)
    return members;
  const std::string folder = family.prefix.substr(0, slash + 1);
  DIR *entries = opendir(folder.c_str());
  if(entries == nullptr)
    return members;
  while(const dirent *entry = readdir(entries))
  {
    output_namet member;
    member.prefix = folder + entry->d_name;
    struct stat st;
    if(!may_name_one_file(member, family) || lstat(member.prefix.c_str(), &st) != 0 ||
       !S_ISLNK(st.st_mode))
      continue;
    member.prefix = written_file(member.prefix);
    member.owner = family.owner + " " + entry->d_name;
    member.role = family.role + " through the link '" + entry->d_name + "'";
    members.push_back(member);
  }
  closedir(entries);
  std::sort(members.begin(), members.end(),
            [](const output_namet &a, const output_namet &b) { return a.role < b.role; });
  return members;
}

}

void check_distinct_outputs(const std::vector<output_namet> &given)
{
  std::vector<output_namet> names;
  for(const output_namet &name : given)
  {
    names.push_back(name);
    for(const output_namet &member : linked_members(name))
      names.push_back(member);
  }
  for(std::size_t i = 0; i < names.size(); i++)
    for(std::size_t j = i + 1; j < names.size(); j++)
      if(names[i].owner != names[j].owner && may_name_one_file(names[i], names[j]))
        throw std::runtime_error(names[i].role + " and " + names[j].role + " name one file");
}

}
