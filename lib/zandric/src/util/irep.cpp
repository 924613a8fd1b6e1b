#include "irep.h"

#include <cstdlib>
#include <new>
#include <ostream>
#include <vector>

#include "i2string.h"
#include "lispirep.h"
#include "name_order.h"

__attribute__((init_priority(102))) irept::dt irept::empty_d;
__attribute__((init_priority(103))) irept nil_rep_storage;

const irep_idt &irept::get_nil_id()
{
  static const irep_idt nil_id("nil");
  return nil_id;
}

const irept &get_nil_irep()
{
  if(nil_rep_storage.id().empty())
    nil_rep_storage.id(irept::get_nil_id());
  return nil_rep_storage;
}

void irept::detatch()
{
  if(data == nullptr)
  {
    data = new dt;
  }
  else if(data->ref_count > 1)
  {
    dt *old_data = data;
    data = new dt;
    data->data = old_data->data;
    data->named_sub = old_data->named_sub;
    data->comments = old_data->comments;
    data->sub = old_data->sub;
    old_data->ref_count--;
  }

  assert(data->ref_count == 1);
}

// Releases one reference. Nodes whose count drops to zero are freed with
// an explicit work list, so the depth of the tree does not matter. The list
// keeps its storage between calls, and where it cannot grow the node is
// freed by recursion instead: a release allocates nothing that can fail.
void irept::remove_ref(dt *old_data)
{
  if(old_data == nullptr)
    return;

  assert(old_data->ref_count != 0);

  if(--old_data->ref_count != 0)
    return;

  if(old_data->sub.empty() && old_data->named_sub.empty() && old_data->comments.empty())
  {
    delete old_data;
    return;
  }

  free_tree(old_data);
}

namespace
{

// calls f on every handle that the node holds
template<typename F> void each_handle(irept::dt &d, F f)
{
  for(irept &child : d.sub)
    f(child);
  for(auto &entry : d.named_sub)
    f(entry.second);
  for(auto &entry : d.comments)
    f(entry.second);
}

}

irept::dt *irept::take_last(irept &handle)
{
  dt *d = handle.data;
  handle.data = nullptr;
  if(d == nullptr)
    return nullptr;
  assert(d->ref_count != 0);
  return --d->ref_count == 0 ? d : nullptr;
}

void irept::free_tree(dt *root)
{
  // never destroyed: trees of static lifetime are released at the end of
  // the process, after the destructors of other statics have run
  static std::vector<dt *> &work = *new std::vector<dt *>;
  // the entries of this release are those above the list's size now
  const std::size_t bottom = work.size();
  // a node that nothing holds any more: on the list, or freed at once
  // where the list cannot grow
  auto unheld = [](dt *d)
  {
    try
    {
      work.push_back(d);
    }
    catch(const std::bad_alloc &)
    {
      free_subtree(d);
    }
  };

  unheld(root);
  while(work.size() > bottom)
  {
    dt *d = work.back();
    work.pop_back();
    each_handle(*d,
                [&unheld](irept &child)
                {
                  if(dt *c = take_last(child))
                    unheld(c);
                });
    // all handles in the node are null now, so this does not recurse
    delete d;
  }
}

void irept::free_subtree(dt *d)
{
  each_handle(*d,
              [](irept &child)
              {
                if(dt *c = take_last(child))
                  free_subtree(c);
              });
  delete d;
}

const irept &irept::find(const irep_namet &name) const
{
  const named_subt &s = is_comment(name) ? get_comments() : get_named_sub();
  named_subt::const_iterator it = s.find(name);
  if(it == s.end())
    return get_nil_irep();
  return it->second;
}

const irep_idt &irept::get(const irep_namet &name) const
{
  const named_subt &s = is_comment(name) ? get_comments() : get_named_sub();
  named_subt::const_iterator it = s.find(name);
  if(it == s.end())
  {
    static const irep_idt empty;
    return empty;
  }
  return it->second.id();
}

bool irept::get_bool(const irep_namet &name) const
{
  return static_cast<int>(std::strtol(get(name).c_str(), nullptr, 10)) != 0;
}

irept &irept::add(const irep_namet &name)
{
  named_subt &s = is_comment(name) ? get_comments() : get_named_sub();
  return s[name];
}

void irept::set(const irep_namet &name, const irept &irep)
{
  add(name) = irep;
}

// the node with the id and no children, one per id, shared
static const irept &shared_leaf(const irep_idt &id)
{
  static std::vector<irept> leaves;
  const unsigned number = id.get_no();
  if(number >= leaves.size())
    leaves.resize(number + 1);
  irept &leaf = leaves[number];
  if(leaf.id() != id)
    leaf = irept(id);
  return leaf;
}

void irept::set(const irep_namet &name, const irep_idt &value)
{
  irept &child = add(name);
  const dt &node = child.read();
  if(node.sub.empty() && node.named_sub.empty() && node.comments.empty())
  {
    if(node.data != value || child.data == nullptr)
      child = shared_leaf(value);
  }
  else
    child.id(value);
}

void irept::set(const irep_namet &name, long value)
{
  set(name, irep_idt(i2string(static_cast<int>(value))));
}

void irept::remove(const irep_namet &name)
{
  named_subt &s = is_comment(name) ? get_comments() : get_named_sub();
  s.erase(name);
}

void irept::move_to_sub(irept &irep)
{
  subt &sub = get_sub();
  sub.push_back(get_nil_irep());
  sub.back().swap(irep);
}

void irept::move_to_named_sub(const irep_namet &name, irept &irep)
{
  irept &dest = add(name);
  dest.clear();
  dest.swap(irep);
}

// The comparison and hashing walks keep their work lists between calls;
// none of them calls out of this file, so they never nest.
static std::vector<std::pair<const irept *, const irept *>> &pair_work()
{
  static std::vector<std::pair<const irept *, const irept *>> work;
  work.clear();
  return work;
}

// Structural equality; comments take part only with_comments.
static bool equal_walk(const irept &x, const irept &y, bool with_comments)
{
  std::vector<std::pair<const irept *, const irept *>> &work = pair_work();
  work.emplace_back(&x, &y);

  while(!work.empty())
  {
    const irept::dt &da = work.back().first->read();
    const irept::dt &db = work.back().second->read();
    work.pop_back();

    if(&da == &db)
      continue;

    if(da.data != db.data || da.sub.size() != db.sub.size() ||
       da.named_sub.size() != db.named_sub.size() ||
       (with_comments && da.comments.size() != db.comments.size()))
      return false;

    for(std::size_t i = 0; i < da.sub.size(); i++)
      work.emplace_back(&da.sub[i], &db.sub[i]);

    for(int m = 0; m < (with_comments ? 2 : 1); m++)
    {
      const irept::named_subt &ma = m == 0 ? da.named_sub : da.comments;
      const irept::named_subt &mb = m == 0 ? db.named_sub : db.comments;
      irept::named_subt::const_iterator ia = ma.begin(), ib = mb.begin();
      for(; ia != ma.end(); ia++, ib++)
      {
        if(ia->first != ib->first)
          return false;
        work.emplace_back(&ia->second, &ib->second);
      }
    }
  }

  return true;
}

bool irept::operator==(const irept &other) const
{
  return data == other.data || equal_walk(*this, other, false);
}

bool irept::full_eq(const irept &other) const
{
  return data == other.data || equal_walk(*this, other, true);
}

int irept::compare(const irept &i) const
{
  // Ids and names compare by their texts, or by the ranks of a program's
  // names where they are set (name_order.h).
  // A frame compares one pair of nodes: first the ids and the number of
  // children, then the children in order, then the named children in
  // order. The explicit stack keeps the order of a recursive walk.
  struct framet
  {
    const dt *a, *b;
    std::size_t child;                 // next child to compare
    named_subt::const_iterator na, nb; // next named children
    bool in_named;
  };

  std::vector<framet> stack;

  auto open = [&stack](const irept &x, const irept &y) -> int
  {
    const dt &a = x.read();
    const dt &b = y.read();
    if(&a == &b)
      return 0;
    int r = compare_names(a.data, b.data);
    if(r != 0)
      return r;
    if(a.sub.size() != b.sub.size())
      return a.sub.size() < b.sub.size() ? -1 : 1;
    stack.push_back(framet{&a, &b, 0, a.named_sub.begin(), b.named_sub.begin(), false});
    return 0;
  };

  int r = open(*this, i);
  if(r != 0)
    return r;

  while(!stack.empty())
  {
    framet &f = stack.back();

    if(!f.in_named)
    {
      if(f.child < f.a->sub.size())
      {
        std::size_t c = f.child++;
        const dt *a = f.a, *b = f.b;
        r = open(a->sub[c], b->sub[c]);
        if(r != 0)
          return r;
        continue;
      }

      if(f.a->named_sub.size() != f.b->named_sub.size())
        return f.a->named_sub.size() < f.b->named_sub.size() ? -1 : 1;
      f.in_named = true;
    }

    if(f.na != f.a->named_sub.end())
    {
      assert(f.nb != f.b->named_sub.end());
      named_subt::const_iterator ia = f.na++, ib = f.nb++;
      if(ia->first != ib->first)
      {
        r = compare_names(ia->first, ib->first);
        if(r != 0)
          return r;
      }
      r = open(ia->second, ib->second);
      if(r != 0)
        return r;
      continue;
    }

    assert(f.nb == f.b->named_sub.end());
    stack.pop_back();
  }

  return 0;
}

// The hash is the XOR of the contributions of every node (its id's
// number) and of every named edge (the name's number), so it can be
// summed in any order without recursion.
static std::size_t hash_walk(const irept &irep, bool with_comments)
{
  std::size_t result = 0;
  static std::vector<const irept::dt *> work;
  work.clear();
  work.push_back(&irep.read());

  while(!work.empty())
  {
    const irept::dt *d = work.back();
    work.pop_back();

    result ^= static_cast<std::size_t>(d->data.get_no());
    for(const irept &child : d->sub)
      work.push_back(&child.read());
    for(int m = 0; m < (with_comments ? 2 : 1); m++)
      for(const auto &entry : m == 0 ? d->named_sub : d->comments)
      {
        result ^= static_cast<std::size_t>(entry.first.get_no());
        work.push_back(&entry.second.read());
      }
  }

  return result;
}

std::size_t irept::hash() const
{
  return hash_walk(*this, false);
}

std::size_t irept::full_hash() const
{
  return hash_walk(*this, true);
}

namespace
{

// Nodes nested deeper than this below the node that pretty starts from
// print in the S-expression form on one line: the indentation grows
// with the depth, so the indented text of a deep chain would grow with
// the square of its depth.
const unsigned pretty_depth_limit = 1000;

} // namespace

std::string irept::pretty(unsigned indent) const
{
  std::string result;

  // A frame is a node whose id is written; it goes on with its named
  // children, then its comments, then its children.
  struct framet
  {
    const dt *node;
    unsigned indent;
    unsigned depth;
    int part;
    named_subt::const_iterator next_named;
    std::size_t next_child;
  };
  std::vector<framet> stack;

  auto open = [&](const irept &tree, unsigned tree_indent, unsigned depth)
  {
    if(depth > pretty_depth_limit)
    {
      irep2lisp_text(tree, result);
      return;
    }
    const dt &node = tree.read();
    if(!node.data.empty())
    {
      result += node.data.as_string();
      tree_indent += 2;
    }
    stack.push_back({&node, tree_indent, depth, 0, node.named_sub.begin(), 0});
  };

  open(*this, indent, 0);

  while(!stack.empty())
  {
    framet &frame = stack.back();
    const unsigned frame_indent = frame.indent;
    const unsigned child_depth = frame.depth + 1;

    if(frame.part < 2)
    {
      const named_subt &named = frame.part == 0 ? frame.node->named_sub : frame.node->comments;
      if(frame.next_named == named.end())
      {
        frame.part++;
        if(frame.part == 1)
          frame.next_named = frame.node->comments.begin();
        continue;
      }

      const auto &entry = *frame.next_named++;
      result += '\n';
      result.append(frame_indent, ' ');
      result += "* ";
      result += entry.first.as_string();
      result += ": ";
      open(entry.second, frame_indent + 2, child_depth);
      continue;
    }

    if(frame.next_child == frame.node->sub.size())
    {
      stack.pop_back();
      continue;
    }

    const std::size_t number = frame.next_child++;
    result += '\n';
    result.append(frame_indent, ' ');
    result += i2string(static_cast<unsigned>(number));
    result += ": ";
    open(frame.node->sub[number], frame_indent + 2, child_depth);
  }

  return result;
}

std::string irept::to_string() const
{
  std::string result;
  irep2lisp_text(*this, result);
  return result;
}

bool full_eq(const irept &a, const irept &b)
{
  return a.full_eq(b);
}

bool ordering(const irept &a, const irept &b)
{
  return a.compare(b) < 0;
}

bool operator<(const irept &a, const irept &b)
{
  return ordering(a, b);
}

std::ostream &operator<<(std::ostream &out, const irept &irep)
{
  return out << irep.to_string();
}
