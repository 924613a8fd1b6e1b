/*
 * Interns texts: a lookup either finds a text's number or stores a copy under the next one.
 */
#include "string_container.h"

__attribute__((init_priority(101))) string_containert string_container;

bool operator==(const string_ptrt &a, const string_ptrt &b)
{
  if(a.len != b.len)
    return false;
  if(a.len == 0)
    return true;
  return std::memcmp(a.s, b.s, a.len) == 0;
}

string_containert::string_containert(): hash_table(193)
{
  // "" must be number 0
  get("");
}

unsigned string_containert::get(const string_ptrt &key)
{
  hash_tablet::const_iterator it = hash_table.find(key);
  if(it != hash_table.end())
    return it->second;

  // Numbers are dense, so each one is also the text's index in string_vector.
  unsigned no = static_cast<unsigned>(hash_table.size());
  string_list.emplace_back(key.s, key.len);
  const std::string &stored = string_list.back();
  // The key must point at the stored copy, because the caller's characters may not outlive this
  // call.
  hash_table.emplace(string_ptrt(stored), no);
  string_vector.push_back(&stored);
  return no;
}
