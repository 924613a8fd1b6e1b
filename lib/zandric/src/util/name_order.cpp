#include "name_order.h"

#include <climits>
#include <string_view>
#include <unordered_map>

namespace
{

const unsigned unranked = UINT_MAX;

// What the order needs of one name: the rank of the ranked name it is or
// extends (unranked without one) and where the rest of its text begins.
struct keyt
{
  unsigned rank = 0; // 0: not yet worked out
  unsigned rest = 0;
};

struct rankst
{
  // ranked texts (they live in the string table for the whole run)
  std::unordered_map<std::string_view, unsigned> of_text;
  // by intern number, worked out when a name is first compared
  std::vector<keyt> keys;
};

rankst &ranks()
{
  static rankst r;
  return r;
}

bool continues_identifier(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const keyt &key_of(const irep_idt &name)
{
  rankst &r = ranks();
  const unsigned no = name.get_no();
  if(no >= r.keys.size())
    r.keys.resize(no + 1);
  keyt &key = r.keys[no];
  if(key.rank != 0)
    return key;

  // the longest ranked prefix that ends where an identifier cannot go on
  const std::string_view text = name.as_string();
  key.rank = unranked;
  for(std::size_t end = text.size(); end > 0; end--)
  {
    if(end < text.size() && continues_identifier(text[end]))
      continue;
    auto found = r.of_text.find(text.substr(0, end));
    if(found != r.of_text.end())
    {
      key.rank = found->second;
      key.rest = static_cast<unsigned>(end);
      break;
    }
  }
  return key;
}

// The first differing byte (unsigned) decides; a prefix sorts first by the
// difference of the lengths.
int compare_texts(std::string_view a, std::string_view b)
{
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for(std::size_t i = 0; i < n; i++)
  {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if(ca != cb)
      return ca < cb ? -1 : 1;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

} // namespace

void set_name_ranks(const std::vector<irep_idt> &names)
{
  clear_name_ranks();
  rankst &r = ranks();
  for(const irep_idt &name : names)
    r.of_text.emplace(name.as_string(), static_cast<unsigned>(r.of_text.size() + 1));
}

void clear_name_ranks()
{
  rankst &r = ranks();
  r.of_text.clear();
  r.keys.clear();
}

int compare_names(const irep_idt &a, const irep_idt &b)
{
  if(a == b)
    return 0;
  const std::string_view ta = a.as_string(), tb = b.as_string();
  if(ranks().of_text.empty())
    return compare_texts(ta, tb);

  const keyt ka = key_of(a);
  const keyt kb = key_of(b);
  if(ka.rank != kb.rank)
    return ka.rank < kb.rank ? -1 : 1;
  if(ka.rank == unranked)
    return compare_texts(ta, tb);
  return compare_texts(ta.substr(ka.rest), tb.substr(kb.rest));
}
