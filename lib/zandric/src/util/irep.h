/*******************************************************************\
 The shared tree node. An irept is a handle on a reference-counted
 node; copies share the node, and a node is copied (one level deep)
 only when a shared handle is about to be written through.

 A node has an id, an ordered list of children, named children and
 comments (named children whose names begin with '#'). Equality,
 hashing and ordering ignore comments; full_eq and full_hash do not.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_IREP_H
#define ZANDRIC_UTIL_IREP_H

#include <cassert>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "dstring.h"
#include "sorted_list_map.h"

class irept
{
public:
  typedef std::vector<irept> subt;
  typedef sorted_list_mapt<irep_namet, irept> named_subt;

  class dt
  {
  public:
    unsigned ref_count;
    dstring data;
    named_subt named_sub;
    named_subt comments;
    subt sub;

    dt(): ref_count(1) { }
    dt(const dt &) = delete;
    dt &operator=(const dt &) = delete;
  };

  irept(): data(nullptr) { }

  explicit irept(const irep_idt &_id): data(new dt) { data->data = _id; }

  irept(const irept &irep): data(irep.data)
  {
    if(data != nullptr)
    {
      assert(data->ref_count != 0);
      data->ref_count++;
    }
  }

  irept(irept &&irep) noexcept: data(irep.data) { irep.data = nullptr; }

  irept &operator=(const irept &irep)
  {
    // raise first: the new tree may be the old one or a descendant of it
    if(irep.data != nullptr)
      irep.data->ref_count++;
    dt *old = data;
    data = irep.data;
    remove_ref(old);
    return *this;
  }

  irept &operator=(irept &&irep) noexcept
  {
    if(&irep != this)
    {
      dt *old = data;
      data = irep.data;
      irep.data = nullptr;
      remove_ref(old);
    }
    return *this;
  }

  ~irept() { remove_ref(data); }

  // reading
  const dt &read() const { return data == nullptr ? empty_d : *data; }

  const irep_idt &id() const { return read().data; }
  const std::string &id_string() const { return id().as_string(); }

  bool is_nil() const { return id() == get_nil_id(); }
  bool is_not_nil() const { return !is_nil(); }

  const irept &find(const irep_namet &name) const;
  const irep_idt &get(const irep_namet &name) const;
  bool get_bool(const irep_namet &name) const;
  const std::string &get_string(const irep_namet &name) const { return get(name).as_string(); }

  const subt &get_sub() const { return read().sub; }
  const named_subt &get_named_sub() const { return read().named_sub; }
  const named_subt &get_comments() const { return read().comments; }

  // writing
  void id(const irep_idt &_id)
  {
    detatch();
    data->data = _id;
  }

  irept &add(const irep_namet &name);
  void set(const irep_namet &name, const irept &irep);
  // The child takes the id; a child without children of its own is
  // then one node shared by every such child of that id (copy on write
  // keeps it so), which saves a node per name, number and flag.
  void set(const irep_namet &name, const irep_idt &value);
  void set(const irep_namet &name, const char *value) { set(name, irep_idt(value)); }
  void set(const irep_namet &name, const std::string &value) { set(name, irep_idt(value)); }
  void set(const irep_namet &name, long value);
  void set(const irep_namet &name, int value) { set(name, static_cast<long>(value)); }
  void set(const irep_namet &name, unsigned value) { set(name, static_cast<long>(value)); }
  void set(const irep_namet &name, unsigned long value) { set(name, static_cast<long>(value)); }
  void set(const irep_namet &name, bool value) { set(name, static_cast<long>(value)); }
  void remove(const irep_namet &name);

  void move_to_sub(irept &irep);
  void move_to_named_sub(const irep_namet &name, irept &irep);

  subt &get_sub()
  {
    detatch();
    return data->sub;
  }
  named_subt &get_named_sub()
  {
    detatch();
    return data->named_sub;
  }
  named_subt &get_comments()
  {
    detatch();
    return data->comments;
  }

  void clear()
  {
    remove_ref(data);
    data = nullptr;
  }
  void swap(irept &irep)
  {
    dt *t = irep.data;
    irep.data = data;
    data = t;
  }
  void make_nil()
  {
    clear();
    id(get_nil_id());
  }

  void detatch();

  // comparison and hashing, all linear in the size of the trees and
  // free of recursion, so that very deep trees are safe
  bool operator==(const irept &other) const;
  bool operator!=(const irept &other) const { return !(*this == other); }
  bool full_eq(const irept &other) const;
  int compare(const irept &i) const;
  std::size_t hash() const;
  std::size_t full_hash() const;

  // the indented text of the tree; nodes more than 1000 levels below
  // this one print in the S-expression form
  std::string pretty(unsigned indent = 0) const;
  // the S-expression text of the tree
  std::string to_string() const;

  // true for names that go into the comments
  static bool is_comment(const irep_namet &name) { return !name.empty() && name.c_str()[0] == '#'; }

  static const irep_idt &get_nil_id();

  // the node shared by all handles that have none of their own
  static dt empty_d;

protected:
  dt *data;

  static void remove_ref(dt *old_data);
  // Free a node whose count has dropped to zero and every node below it
  // that only it held. A release runs in destructors, also while an
  // exhausted heap unwinds the run, and must not throw: free_tree keeps a
  // work list (its storage kept between calls), and where the list cannot
  // grow it frees that node by free_subtree, by recursion.
  static void free_tree(dt *root);
  static void free_subtree(dt *d);
  // the node of a handle, taken from it (the handle is left null), when the
  // handle held its last reference; null otherwise
  static dt *take_last(irept &handle);
};

extern irept nil_rep_storage;
const irept &get_nil_irep();

bool full_eq(const irept &a, const irept &b);
bool ordering(const irept &a, const irept &b);
bool operator<(const irept &a, const irept &b);
std::ostream &operator<<(std::ostream &out, const irept &irep);

struct irep_hash
{
  std::size_t operator()(const irept &irep) const { return irep.hash(); }
};

struct irep_full_hash
{
  std::size_t operator()(const irept &irep) const { return irep.full_hash(); }
};

struct irep_full_eq
{
  bool operator()(const irept &a, const irept &b) const { return full_eq(a, b); }
};

#endif
