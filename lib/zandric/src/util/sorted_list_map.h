/*******************************************************************\
 A small ordered map kept as a sorted singly linked list.

 The named children of a tree node are few (type, operands, value,
 identifier, a location), so a sorted list is smaller than a balanced
 tree and as fast to search. Entries never move once inserted, so
 references to values stay valid while other entries come and go, as
 they do in std::map.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SORTED_LIST_MAP_H
#define ZANDRIC_UTIL_SORTED_LIST_MAP_H

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>

// Maps keys to values through a chain of heap nodes that the map owns, held in strictly ascending
// key order without duplicates. Every new key enters through try_emplace, which finds its place,
// and the key searches rely on that order to stop early. Keys need both < and ==, and the two must
// agree. Iterators are bare node pointers, so one stays usable until its own entry is erased or
// the map holding it is cleared or destroyed. Searching, counting and erasing all walk from the
// head and take linear time.
template<typename keyT, typename valueT> class sorted_list_mapt
{
public:
  typedef keyT key_type;
  typedef valueT mapped_type;
  typedef std::pair<const keyT, valueT> value_type;
  typedef std::size_t size_type;

private:
  struct nodet
  {
    nodet *next;
    value_type value;

    // The arguments go straight to the constructor of the pair, which lets try_emplace build key
    // and value in place and lets the copy constructor pass a whole pair.
    template<typename... argsT>
    explicit nodet(nodet *_next, argsT &&...args): next(_next), value(std::forward<argsT>(args)...)
    {
    }
  };

  nodet *head;

public:
  template<typename V, typename N> class iterator_templatet
  {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef typename sorted_list_mapt::value_type value_type;
    typedef std::ptrdiff_t difference_type;
    typedef V *pointer;
    typedef V &reference;

    // A null node is the end position. A default iterator therefore equals end(), and neither may
    // be dereferenced or advanced.
    iterator_templatet(): node(nullptr) { }
    explicit iterator_templatet(N *n): node(n) { }
    // an iterator converts to a const_iterator
    template<typename V2, typename N2>
    iterator_templatet(const iterator_templatet<V2, N2> &other): node(other.node)
    {
    }

    reference operator*() const { return node->value; }
    pointer operator->() const { return &node->value; }
    iterator_templatet &operator++()
    {
      node = node->next;
      return *this;
    }
    iterator_templatet operator++(int)
    {
      iterator_templatet tmp = *this;
      node = node->next;
      return tmp;
    }
    bool operator==(const iterator_templatet &other) const { return node == other.node; }
    bool operator!=(const iterator_templatet &other) const { return node != other.node; }

    // Public so that the converting constructor and erase can read it. The conversion works one
    // way only, as a pointer to a const node does not convert to a writable one.
    N *node;
  };

  typedef iterator_templatet<value_type, nodet> iterator;
  typedef iterator_templatet<const value_type, const nodet> const_iterator;

  sorted_list_mapt(): head(nullptr) { }

  sorted_list_mapt(const sorted_list_mapt &other): head(nullptr)
  {
    // Points at the link to fill next. The source is already sorted, so appending keeps the order
    // without comparing keys.
    nodet **tail = &head;
    for(const nodet *n = other.head; n != nullptr; n = n->next)
    {
      *tail = new nodet(nullptr, n->value);
      tail = &(*tail)->next;
    }
  }

  // The nodes change owner but not address, so references and iterators into the other map now
  // belong to this one.
  sorted_list_mapt(sorted_list_mapt &&other) noexcept: head(other.head) { other.head = nullptr; }

  sorted_list_mapt &operator=(const sorted_list_mapt &other)
  {
    if(&other != this)
    {
      // The copy is made before anything is given up: if it throws, this map still has its old
      // entries. Otherwise they are freed with tmp.
      sorted_list_mapt tmp(other);
      swap(tmp);
    }
    return *this;
  }

  sorted_list_mapt &operator=(sorted_list_mapt &&other) noexcept
  {
    // The former entries pass to the other map and live until it is cleared, reassigned or
    // destroyed.
    swap(other);
    return *this;
  }

  ~sorted_list_mapt() { clear(); }

  void swap(sorted_list_mapt &other) noexcept { std::swap(head, other.head); }

  void clear()
  {
    while(head != nullptr)
    {
      nodet *n = head;
      // The next node has to be read before this one is deleted.
      head = n->next;
      delete n;
    }
  }

  iterator begin() { return iterator(head); }
  iterator end() { return iterator(nullptr); }
  const_iterator begin() const { return const_iterator(head); }
  const_iterator end() const { return const_iterator(nullptr); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  bool empty() const { return head == nullptr; }

  size_type size() const
  {
    // No count is stored, so this walks the whole list; empty() answers at once.
    size_type s = 0;
    for(const nodet *n = head; n != nullptr; n = n->next)
      s++;
    return s;
  }

  iterator find(const keyT &key)
  {
    // Stops at the first larger key: with keys 2, 5 and 9, a search for 4 ends at 5.
    for(nodet *n = head; n != nullptr && !(key < n->value.first); n = n->next)
      if(n->value.first == key)
        return iterator(n);
    return end();
  }

  const_iterator find(const keyT &key) const
  {
    for(const nodet *n = head; n != nullptr && !(key < n->value.first); n = n->next)
      if(n->value.first == key)
        return const_iterator(n);
    return end();
  }

  valueT &at(const keyT &key)
  {
    iterator it = find(key);
    if(it == end())
      throw std::out_of_range("sorted_list_mapt::at");
    return it->second;
  }

  const valueT &at(const keyT &key) const
  {
    const_iterator it = find(key);
    if(it == end())
      throw std::out_of_range("sorted_list_mapt::at");
    return it->second;
  }

  size_type count(const keyT &key) const { return find(key) == end() ? 0 : 1; }

  // inserts in key order; an existing entry is left as it is
  template<typename... argsT>
  std::pair<iterator, bool> try_emplace(const keyT &key, argsT &&...args)
  {
    // Holds the address of the link leading to the current node, so inserting at the head needs no
    // special case. Adding 7 to 2, 5, 9 stops at the link out of 5, and the new node takes 9 as
    // its successor.
    nodet **link = &head;
    while(*link != nullptr && (*link)->value.first < key)
      link = &(*link)->next;
    if(*link != nullptr && (*link)->value.first == key)
      return std::make_pair(iterator(*link), false);
    *link = new nodet(*link, std::piecewise_construct, std::forward_as_tuple(key),
                      std::forward_as_tuple(std::forward<argsT>(args)...));
    return std::make_pair(iterator(*link), true);
  }

  std::pair<iterator, bool> emplace(const keyT &key, const valueT &value)
  {
    return try_emplace(key, value);
  }

  std::pair<iterator, bool> insert(const value_type &value)
  {
    return try_emplace(value.first, value.second);
  }

  // A missing key is inserted with a value-initialized value, so even a read can grow the map; use
  // find or at to look without adding.
  valueT &operator[](const keyT &key) { return try_emplace(key).first->second; }

  size_type erase(const keyT &key)
  {
    for(nodet **link = &head; *link != nullptr && !(key < (*link)->value.first);
        link = &(*link)->next)
      if((*link)->value.first == key)
      {
        nodet *n = *link;
        *link = n->next;
        delete n;
        // Returning at once is needed, not just quicker: key may refer to the entry that was just
        // deleted.
        return 1;
      }
    return 0;
  }

  // A node does not know its predecessor, so the link to it is searched from the head. The result
  // is the entry after the erased one; passing end() erases nothing and gives end() back.
  iterator erase(const_iterator it)
  {
    for(nodet **link = &head; *link != nullptr; link = &(*link)->next)
      if(*link == it.node)
      {
        nodet *n = *link;
        *link = n->next;
        delete n;
        return iterator(*link);
      }
    return end();
  }
};

#endif
