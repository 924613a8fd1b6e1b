/*******************************************************************\
 Numberings: each distinct value gets a dense number, 0, 1, 2 and so
 on in the order of first appearance, and numbers map back to values.
 numbering keeps the numbers in an ordered map (the value type's <),
 hash_numbering in a hash map with the given hash functor and the
 value type's ==.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_NUMBERING_H
#define ZANDRIC_UTIL_NUMBERING_H

#include <cassert>
#include <map>
#include <unordered_map>
#include <vector>

template<typename T, typename mapt> class numbering_baset
{
public:
  typedef typename std::vector<T>::const_iterator const_iterator;

  // the number of value, which is added first when it is new
  unsigned number(const T &value)
  {
    const auto result = numbers.emplace(value, static_cast<unsigned>(values.size()));
    if(result.second)
      values.push_back(value);
    return result.first->second;
  }

  // false and the number of value when it has one; nothing is added
  bool get_number(const T &value, unsigned &n) const
  {
    const auto it = numbers.find(value);
    if(it == numbers.end())
      return true;
    n = it->second;
    return false;
  }

  const T &operator[](unsigned n) const
  {
    assert(n < values.size());
    return values[n];
  }

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  const_iterator begin() const { return values.begin(); }
  const_iterator end() const { return values.end(); }

protected:
  // values[n] has number n, and numbers maps every value back
  std::vector<T> values;
  mapt numbers;
};

template<typename T> class numbering: public numbering_baset<T, std::map<T, unsigned>>
{
};

template<typename T, typename hash_fkt>
class hash_numbering: public numbering_baset<T, std::unordered_map<T, unsigned, hash_fkt>>
{
};

#endif
