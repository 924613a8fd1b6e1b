/*******************************************************************\
 An ordered set of interned names whose copies share their nodes.
\*******************************************************************/
#include "shared_id_set.h"

#include <functional>
#include <utility>

struct shared_id_sett::nodet
{
  irep_idt name;
  std::uint64_t priority;
  std::size_t size;
  node_ptrt left, right;

  nodet(const irep_idt &n, std::uint64_t p, node_ptrt l, node_ptrt r):
      name(n), priority(p), size(1 + (l ? l->size : 0) + (r ? r->size : 0)), left(std::move(l)),
      right(std::move(r))
  {
  }
};

namespace
{

// a bijection on 64-bit numbers that scatters consecutive ones, so the
// names' numbers (given out in the order names are first met) make a
// balanced tree
std::uint64_t priority_of(const irep_idt &name)
{
  std::uint64_t z = name.get_no() + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

const std::less<irep_idt> before;

} // namespace

// The walks below recurse along one path of a tree only, whose length the
// random priorities keep near 2 log2 n.

namespace
{

template<typename nodet, typename node_ptrt>
std::pair<node_ptrt, node_ptrt> split(const node_ptrt &tree, const irep_idt &name)
{
  // the names below `name` and those above it; `name` itself is not in
  // the tree where this is called
  if(!tree)
    return {nullptr, nullptr};
  if(before(tree->name, name))
  {
    auto [low, high] = split<nodet>(tree->right, name);
    return {std::make_shared<const nodet>(tree->name, tree->priority, tree->left, std::move(low)),
            std::move(high)};
  }
  auto [low, high] = split<nodet>(tree->left, name);
  return {std::move(low),
          std::make_shared<const nodet>(tree->name, tree->priority, std::move(high), tree->right)};
}

template<typename nodet, typename node_ptrt>
node_ptrt inserted(const node_ptrt &tree, const irep_idt &name, std::uint64_t priority)
{
  if(!tree)
    return std::make_shared<const nodet>(name, priority, nullptr, nullptr);
  if(tree->name == name)
    return tree;
  // a name whose priority is above the root's is not in the tree (every
  // name below the root has a lower priority) and becomes the new root
  if(priority > tree->priority)
  {
    auto [low, high] = split<nodet>(tree, name);
    return std::make_shared<const nodet>(name, priority, std::move(low), std::move(high));
  }
  if(before(name, tree->name))
  {
    node_ptrt left = inserted<nodet>(tree->left, name, priority);
    if(left == tree->left)
      return tree;
    return std::make_shared<const nodet>(tree->name, tree->priority, std::move(left), tree->right);
  }
  node_ptrt right = inserted<nodet>(tree->right, name, priority);
  if(right == tree->right)
    return tree;
  return std::make_shared<const nodet>(tree->name, tree->priority, tree->left, std::move(right));
}

// the union of two trees whose names are all below those of the second
template<typename nodet, typename node_ptrt>
node_ptrt merged(const node_ptrt &low, const node_ptrt &high)
{
  if(!low)
    return high;
  if(!high)
    return low;
  if(low->priority > high->priority)
    return std::make_shared<const nodet>(low->name, low->priority, low->left,
                                         merged<nodet>(low->right, high));
  return std::make_shared<const nodet>(high->name, high->priority, merged<nodet>(low, high->left),
                                       high->right);
}

template<typename nodet, typename node_ptrt>
node_ptrt erased(const node_ptrt &tree, const irep_idt &name)
{
  if(!tree)
    return tree;
  if(tree->name == name)
    return merged<nodet>(tree->left, tree->right);
  if(before(name, tree->name))
  {
    node_ptrt left = erased<nodet>(tree->left, name);
    if(left == tree->left)
      return tree;
    return std::make_shared<const nodet>(tree->name, tree->priority, std::move(left), tree->right);
  }
  node_ptrt right = erased<nodet>(tree->right, name);
  if(right == tree->right)
    return tree;
  return std::make_shared<const nodet>(tree->name, tree->priority, tree->left, std::move(right));
}

template<typename nodet, typename node_ptrt>
void difference(const node_ptrt &a, const node_ptrt &b, std::vector<irep_idt> &out)
{
  if(!a || a == b)
    return;
  if(!b)
  {
    // all of a, in order, without recursion
    std::vector<const nodet *> pending;
    const nodet *n = a.get();
    while(n != nullptr || !pending.empty())
    {
      for(; n != nullptr; n = n->left.get())
        pending.push_back(n);
      n = pending.back();
      pending.pop_back();
      out.push_back(n->name);
      n = n->right.get();
    }
    return;
  }
  if(a->name == b->name)
  {
    difference<nodet>(a->left, b->left, out);
    difference<nodet>(a->right, b->right, out);
  }
  else if(a->priority > b->priority)
  {
    // a's root is above every name of b, so b does not hold it
    auto [low, high] = split<nodet>(b, a->name);
    difference<nodet>(a->left, low, out);
    out.push_back(a->name);
    difference<nodet>(a->right, high, out);
  }
  else
  {
    // b's root is not in a
    auto [low, high] = split<nodet>(a, b->name);
    difference<nodet>(low, b->left, out);
    difference<nodet>(high, b->right, out);
  }
}

} // namespace

const irep_idt &shared_id_sett::const_iterator::operator*() const
{
  return pending.back()->name;
}

void shared_id_sett::const_iterator::descend_left(const nodet *node)
{
  for(; node != nullptr; node = node->left.get())
    pending.push_back(node);
}

shared_id_sett::const_iterator &shared_id_sett::const_iterator::operator++()
{
  const nodet *done = pending.back();
  pending.pop_back();
  descend_left(done->right.get());
  return *this;
}

bool shared_id_sett::const_iterator::operator==(const const_iterator &other) const
{
  if(pending.empty() || other.pending.empty())
    return pending.empty() == other.pending.empty();
  return pending.back() == other.pending.back();
}

shared_id_sett::const_iterator shared_id_sett::begin() const
{
  const_iterator it;
  it.descend_left(root.get());
  return it;
}

std::size_t shared_id_sett::size() const
{
  return root ? root->size : 0;
}

std::size_t shared_id_sett::count(const irep_idt &name) const
{
  const nodet *n = root.get();
  while(n != nullptr)
  {
    if(n->name == name)
      return 1;
    n = before(name, n->name) ? n->left.get() : n->right.get();
  }
  return 0;
}

void shared_id_sett::insert(const irep_idt &name)
{
  root = inserted<nodet>(root, name, priority_of(name));
}

void shared_id_sett::erase(const irep_idt &name)
{
  root = erased<nodet>(root, name);
}

void shared_id_sett::insert(const shared_id_sett &other)
{
  if(other.root == root || !other.root)
    return;
  if(!root)
  {
    root = other.root;
    return;
  }
  if(other.size() > size())
  {
    shared_id_sett larger = other;
    larger.insert(begin(), end());
    swap(larger);
  }
  else
    insert(other.begin(), other.end());
}

std::vector<irep_idt> shared_id_sett::difference(const shared_id_sett &other) const
{
  std::vector<irep_idt> out;
  ::difference<nodet>(root, other.root, out);
  return out;
}

void shared_id_sett::collect_nodes(std::unordered_set<const void *> &seen) const
{
  // a subtree met before holds no node that is new
  std::vector<const nodet *> pending;
  if(root)
    pending.push_back(root.get());
  while(!pending.empty())
  {
    const nodet *n = pending.back();
    pending.pop_back();
    if(!seen.insert(n).second)
      continue;
    for(const nodet *child : {n->left.get(), n->right.get()})
      if(child != nullptr)
        pending.push_back(child);
  }
}

bool shared_id_sett::operator==(const shared_id_sett &other) const
{
  if(root == other.root)
    return true;
  if(size() != other.size())
    return false;
  for(const_iterator a = begin(), b = other.begin(); a != end(); ++a, ++b)
    if(*a != *b)
      return false;
  return true;
}
