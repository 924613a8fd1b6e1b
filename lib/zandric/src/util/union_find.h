/*******************************************************************\
 Union-find: partitions of the numbers 0..n-1 into classes, and of
 values through a numbering. Paths are not compressed, so find leaves
 the table as it is.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_UNION_FIND_H
#define ZANDRIC_UTIL_UNION_FIND_H

#include <cstdint>
#include <vector>

#include "numbering.h"

class unsigned_union_find
{
public:
  struct nodet
  {
    // for a root the size of its class, 0 for any other node
    std::uint32_t count;
    // for a non-root the next node towards the root, 0 for a root
    std::uint32_t parent;
    bool is_root;

    nodet(): count(1), parent(0), is_root(true) { }
  };

  typedef std::vector<nodet> nodest;
  nodest nodes;

  // appends one-element classes up to size nodes; size may not shrink
  void resize(unsigned size);

  // the root of a's class; a number beyond the table is its own root
  unsigned find(unsigned a) const;

  void make_union(unsigned a, unsigned b);

  // makes new_root, a member of old_root's class, the root of it
  void re_root(unsigned old_root, unsigned new_root);

  // the lowest-numbered member of a's class other than its root; the
  // class must have at least two members
  unsigned get_other(unsigned a);

  // takes a out of its class
  void isolate(unsigned a);

  // keeps a member together with its root only where other does too
  void intersection(const unsigned_union_find &other);

  std::size_t size() const { return nodes.size(); }

  // no nodes: every number is a class of its own
  void clear() { nodes.clear(); }

private:
  void grow_to_hold(unsigned a)
  {
    if(a >= nodes.size())
      resize(a + 1);
  }
};

// classes of values: a numbering plus a partition of the numbers, with
// one node per numbered value
template<typename T> class union_find: public numbering<T>
{
public:
  unsigned_union_find uuf;

  unsigned number(const T &value)
  {
    unsigned n = numbering<T>::number(value);
    if(n >= uuf.size())
      uuf.resize(static_cast<unsigned>(this->size()));
    return n;
  }
};

#endif
