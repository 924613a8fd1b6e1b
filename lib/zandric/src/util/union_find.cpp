/*
 * Keeps a partition of numbers as a forest in one vector, where each non-root names the next node
 * towards its root. Most operations first grow the table to hold their arguments, then find the
 * roots and relink nodes. A root's count is its class size and a non-root's is 0; every relinking
 * must keep this, since make_union and isolate decide by the counts.
 */
#include "union_find.h"

#include <algorithm>
#include <cassert>

void unsigned_union_find::resize(unsigned size)
{
  // Shrinking could leave parent fields that point beyond the table.
  assert(size >= nodes.size());
  nodes.resize(size);
}

unsigned unsigned_union_find::find(unsigned a) const
{
  if(a >= nodes.size())
    return a;

  while(!nodes[a].is_root)
    a = nodes[a].parent;

  return a;
}

void unsigned_union_find::make_union(unsigned a, unsigned b)
{
  grow_to_hold(std::max(a, b));

  unsigned ra = find(a), rb = find(b);
  if(ra == rb)
    return;

  // the smaller class goes below the root of the larger; on a tie the
  // first argument's root stays
  if(nodes[ra].count < nodes[rb].count)
    std::swap(ra, rb);

  nodes[ra].count += nodes[rb].count;
  nodes[rb].count = 0;
  nodes[rb].parent = ra;
  nodes[rb].is_root = false;
}

void unsigned_union_find::re_root(unsigned old_root, unsigned new_root)
{
  grow_to_hold(std::max(old_root, new_root));

  // Any member may be given as old_root; its root is what counts from here on.
  old_root = find(old_root);
  assert(find(new_root) == old_root);
  assert(new_root != old_root);
  assert(nodes[old_root].count >= 2);

  // the members are found before any parent changes
  std::vector<unsigned> members;
  for(unsigned i = 0; i < nodes.size(); i++)
    if(i != old_root && i != new_root && find(i) == old_root)
      members.push_back(i);

  nodes[new_root].count = nodes[old_root].count;
  nodes[new_root].parent = 0;
  nodes[new_root].is_root = true;

  nodes[old_root].count = 0;
  nodes[old_root].parent = new_root;
  nodes[old_root].is_root = false;

  // The whole class now hangs directly below new_root, whatever its depth was before.
  for(unsigned i : members)
    nodes[i].parent = new_root;
}

unsigned unsigned_union_find::get_other(unsigned a)
{
  grow_to_hold(a);

  unsigned r = find(a);
  assert(nodes[r].count >= 2);

  for(unsigned i = 0; i < nodes.size(); i++)
    if(i != r && find(i) == r)
      return i;

  // Not reached while the counts are right: a class of two or more has a member besides its root.
  assert(false);
  return r;
}

void unsigned_union_find::isolate(unsigned a)
{
  grow_to_hold(a);

  if(nodes[a].is_root)
  {
    if(nodes[a].count == 1)
      return;
    // A root first hands its class over, so that below it can be removed like any other member.
    // With 1 and 2 below 0, isolate(0) makes 1 the root of three, then leaves it a count of 2.
    re_root(a, get_other(a));
  }

  unsigned r = find(a);

  // a root's parent field is 0 without meaning a parent, so only the
  // non-roots that hang below a are moved up
  for(nodet &n : nodes)
    if(!n.is_root && n.parent == a)
      n.parent = r;

  nodes[r].count--;
  nodes[a].count = 1;
  nodes[a].parent = 0;
  nodes[a].is_root = true;
}

void unsigned_union_find::intersection(const unsigned_union_find &other)
{
  // The result is built apart, because the loop still reads the old partition.
  unsigned_union_find result;
  result.resize(static_cast<unsigned>(std::max(nodes.size(), other.nodes.size())));

  for(unsigned i = 0; i < nodes.size(); i++)
  {
    if(nodes[i].is_root)
      continue;
    unsigned e = find(i);
    // A member separated from its root ends up alone, even if other joins it with another member.
    if(other.find(i) == other.find(e))
      result.make_union(i, e);
  }

  nodes.swap(result.nodes);
}
