/*******************************************************************\
 An ordered set of interned names whose copies share their nodes.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SHARED_ID_SET_H
#define ZANDRIC_UTIL_SHARED_ID_SET_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <vector>

#include "dstring.h"

// An immutable search tree (a treap whose priorities are a hash of the
// names' numbers) behind a value interface with the operations of
// std::set<irep_idt> that the goto programs use, in the same order
// (std::less on interned names). Copying a set copies one pointer, and an
// insertion copies only the path to the new name, so the sets of the
// instructions of a block, each one the set before it plus a name or two,
// share all but a few nodes: n sets of up to n names take about n log n
// nodes rather than n^2. The priorities fix the tree's shape by its names
// alone, so two equal sets have equal shapes and `difference` can skip
// the parts that two related sets share.
class shared_id_sett
{
  struct nodet;
  typedef std::shared_ptr<const nodet> node_ptrt;

public:
  typedef irep_idt value_type;
  typedef irep_idt key_type;
  typedef std::size_t size_type;

  class const_iterator
  {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef irep_idt value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const irep_idt *pointer;
    typedef const irep_idt &reference;

    const_iterator() = default;

    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator &operator++();
    const_iterator operator++(int)
    {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator &other) const;
    bool operator!=(const const_iterator &other) const { return !(*this == other); }

  private:
    friend class shared_id_sett;
    // the nodes whose names are still to come, the next one on top
    std::vector<const nodet *> pending;
    void descend_left(const nodet *node);
  };
  typedef const_iterator iterator;

  shared_id_sett() = default;
  shared_id_sett(std::initializer_list<irep_idt> names) { insert(names.begin(), names.end()); }

  bool empty() const { return root == nullptr; }
  std::size_t size() const;
  std::size_t count(const irep_idt &name) const;

  const_iterator begin() const;
  const_iterator end() const { return const_iterator(); }

  void insert(const irep_idt &name);
  template<typename iteratort> void insert(iteratort first, iteratort last)
  {
    for(; first != last; ++first)
      insert(*first);
  }
  // the union with another set; the smaller one is added to the larger
  void insert(const shared_id_sett &other);

  void erase(const irep_idt &name);

  void clear() { root.reset(); }
  void swap(shared_id_sett &other) { root.swap(other.root); }

  // whether both sets are the same nodes (equal, and known to be in
  // constant time)
  bool shares_root(const shared_id_sett &other) const { return root == other.root; }

  // the names of this set that `other` does not hold, in order; the
  // subtrees that both sets share are skipped, so two sets of which one
  // was made from the other by a few insertions are compared in about
  // (insertions * log size) steps
  std::vector<irep_idt> difference(const shared_id_sett &other) const;

  // adds the nodes of this set to `seen`: over many sets, the number of
  // nodes they hold together (what they take in memory)
  void collect_nodes(std::unordered_set<const void *> &seen) const;

  bool operator==(const shared_id_sett &other) const;
  bool operator!=(const shared_id_sett &other) const { return !(*this == other); }

private:
  node_ptrt root;

  explicit shared_id_sett(node_ptrt r): root(std::move(r)) { }
};

#endif
