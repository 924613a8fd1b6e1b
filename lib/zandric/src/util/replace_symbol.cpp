/*******************************************************************\
 Replacement of symbol expressions and symbol types by identifier.

 The walk reads the tree through the const accessors and rebuilds
 only the nodes on the way to a replacement: an unchanged subtree
 stays shared, and a node that the tree shares is visited once. So
 a type of n levels that every level of an expression shares (the
 zero value of int a[1]...[1]) costs n steps, not n * n, and the
 walk keeps its own stack, so trees of any depth are safe.
\*******************************************************************/
#include "replace_symbol.h"

#include <cassert>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

// where a child sits in its parent
enum class slott
{
  OPERAND,  // an operand of an expression
  TYPE,     // the type of an expression
  SUBTYPE,  // the subtype of a type
  SUBTYPES, // an entry of the subtypes of a type
  LIST      // a component of a struct or union, an argument of a code type
};

struct childt
{
  const irept *node;
  bool is_type;
  slott slot;
  std::size_t index;
};

// the components of a struct or union, the arguments of a code type
const irep_namet &list_name(const irep_idt &id)
{
  static const irep_namet components = "components", arguments = "arguments", none = "";
  return id == "struct" || id == "union" ? components : id == "code" ? arguments : none;
}

// the parts of a node that the walk visits, in order
void get_children(const irept &node, bool is_type, std::vector<childt> &children)
{
  if(!is_type)
  {
    const exprt &expr = static_cast<const exprt &>(node);
    if(expr.has_operands())
    {
      const exprt::operandst &operands = expr.operands();
      for(std::size_t i = 0; i < operands.size(); i++)
        children.push_back({&operands[i], false, slott::OPERAND, i});
    }
    // an absent type is not added
    if(expr.type().is_not_nil())
      children.push_back({&expr.type(), true, slott::TYPE, 0});
    return;
  }

  const typet &type = static_cast<const typet &>(node);
  if(type.subtype().is_not_nil())
    children.push_back({&type.subtype(), true, slott::SUBTYPE, 0});
  if(type.find(typet::ID_subtypes()).is_not_nil())
  {
    const typet::subtypest &subtypes = type.subtypes();
    for(std::size_t i = 0; i < subtypes.size(); i++)
      children.push_back({&subtypes[i], true, slott::SUBTYPES, i});
  }
  const irep_namet &list = list_name(type.id());
  if(!list.empty() && type.find(list).is_not_nil())
  {
    const irept::subt &entries = type.find(list).get_sub();
    for(std::size_t i = 0; i < entries.size(); i++)
      children.push_back({&entries[i], false, slott::LIST, i});
  }
}

// puts a rewritten child into its place in the (unshared) parent
void set_child(irept &parent, const childt &child, const irept &tree)
{
  switch(child.slot)
  {
  case slott::OPERAND:
    static_cast<exprt &>(parent).operands()[child.index] = static_cast<const exprt &>(tree);
    break;
  case slott::TYPE: static_cast<exprt &>(parent).type() = static_cast<const typet &>(tree); break;
  case slott::SUBTYPE:
    static_cast<typet &>(parent).subtype() = static_cast<const typet &>(tree);
    break;
  case slott::SUBTYPES:
    static_cast<typet &>(parent).subtypes()[child.index] = static_cast<const typet &>(tree);
    break;
  case slott::LIST: parent.add(list_name(parent.id())).get_sub()[child.index] = tree; break;
  }
}

} // namespace

bool replace_symbolt::replace(exprt &dest)
{
  return walk(dest, false);
}

bool replace_symbolt::replace(typet &dest)
{
  return walk(dest, true);
}

bool replace_symbolt::replace_type_node(typet &)
{
  return false;
}

bool replace_symbolt::walk(irept &dest, bool dest_is_type)
{
  // what a node became: the tree (the node itself when unchanged) and
  // the result that replace gives for it
  struct donet
  {
    irept tree;
    bool changed;
    bool result;
  };

  struct framet
  {
    const irept *node;
    bool is_type;
    std::vector<childt> children;
    std::size_t next = 0;
    std::size_t first_done; // where the results of the children begin
    bool shared;            // the tree holds the node more than once
  };

  // the nodes that the tree shares, by node and kind; the tree being
  // walked keeps them alive, since nothing changes it before the end
  typedef std::pair<const irept::dt *, bool> keyt;
  struct key_hasht
  {
    std::size_t operator()(const keyt &k) const
    {
      return std::hash<const void *>()(k.first) * 2 + k.second;
    }
  };
  std::unordered_map<keyt, donet, key_hasht> shared_done;

  std::vector<donet> done;
  std::vector<framet> stack;

  // starts the visit of a node, or finishes it at once
  auto enter = [&](const irept &node, bool is_type)
  {
    const bool shared = node.read().ref_count > 1;
    if(shared)
    {
      auto it = shared_done.find(keyt(&node.read(), is_type));
      if(it != shared_done.end())
      {
        done.push_back(it->second);
        return;
      }
    }

    if(!is_type && node.id() == "symbol")
    {
      expr_mapt::const_iterator it = expr_map.find(node.get("identifier"));
      if(it != expr_map.end())
      {
        // neither the operands nor the type of either are visited
        done.push_back({it->second, true, false});
        return;
      }
    }

    framet frame;
    frame.node = &node;
    frame.is_type = is_type;
    frame.first_done = done.size();
    frame.shared = shared;
    get_children(node, is_type, frame.children);
    stack.push_back(std::move(frame));
  };

  enter(dest, dest_is_type);

  while(!stack.empty())
  {
    framet &top = stack.back();
    if(top.next < top.children.size())
    {
      const childt &child = top.children[top.next++];
      enter(*child.node, child.is_type);
      continue;
    }

    const irept &node = *top.node;
    donet result{node, false, true};
    for(std::size_t i = 0; i < top.children.size(); i++)
    {
      const donet &part = done[top.first_done + i];
      if(part.changed)
      {
        set_child(result.tree, top.children[i], part.tree);
        result.changed = true;
      }
      // only the type of an expression reports its replacements; the
      // parts of a type do not count for the type's result
      if(!top.is_type && !part.result)
        result.result = false;
    }
    done.resize(top.first_done);

    if(top.is_type)
    {
      typet &type = static_cast<typet &>(result.tree);
      if(type.id() == "symbol")
      {
        type_mapt::const_iterator it = type_map.find(type.get("identifier"));
        if(it != type_map.end())
        {
          type = it->second;
          result.changed = true;
          result.result = false;
        }
      }
      if(replace_type_node(type))
        result.changed = true;
    }

    if(top.shared)
      shared_done.emplace(keyt(&node.read(), top.is_type), result);
    stack.pop_back();
    done.push_back(std::move(result));
  }

  assert(done.size() == 1);
  if(done.back().changed)
    dest = done.back().tree;
  return done.back().result;
}

void get_actual_map(const exprt &actuals, replace_symbolt &replace_symbol)
{
  if(!actuals.has_operands())
    return;

  for(const exprt &actual : actuals.operands())
  {
    if(actual.id() != "actual" || actual.operands().size() != 1)
      throw "expected actual";

    const irep_idt &key = actual.get("identifier");
    const exprt &value = actual.op0();

    if(value.id() == "type")
      replace_symbol.type_map.insert(std::make_pair(key, value.type()));
    else
      replace_symbol.expr_map.insert(std::make_pair(key, value));
  }
}
