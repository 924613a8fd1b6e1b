/*
 * Turns value sets into facts that pointers cannot meet. Pointers gathered from an expression are
 * looked up at one program point, and each object found is reduced to a root that compares equal
 * however the object was spelt. Pointers of one type are then paired, and a pair without a common
 * root yields a negated same-object. The "unknown" root marks a pointer about which nothing may be
 * concluded, so every doubtful case has to end in it.
 */
#include "distinct_objects.h"

#include <map>
#include <string>

#include <util/expr_util.h>

#include "dereference.h"
#include "dereference_offset.h"

const exprt &anywhere_root()
{
  static const exprt anywhere("unknown");
  return anywhere;
}

namespace
{
// The root of an object of a value set: a variable, a string constant, the
// null object, a dynamic object by its instance, or the roots of either
// side of a choice; anything else may be any object.
void insert_root(const exprt &root, std::set<exprt> &roots)
{
  const irep_idt &id = root.id();
  // each by what names it alone: the types of one object may be spelt
  // apart
  if(id == "dynamic_object" && root.operands().size() == 2)
  {
    // A fresh expression carries the instance and no type. Were the type kept, one object under
    // two types would count as two roots and produce a wrong fact.
    exprt instance("dynamic_object");
    instance.set("instance", root.op0().get("value"));
    roots.insert(instance);
  }
  else if(id == "if" && root.operands().size() == 3)
  {
    // Both sides go in, since the condition is not evaluated: a choice between x and y has to
    // share a root with a pointer to either.
    insert_root(dereferencet::get_symbol(root.op1()), roots);
    insert_root(dereferencet::get_symbol(root.op2()), roots);
  }
  else if(id == "symbol")
  {
    exprt variable(id);
    variable.set("identifier", root.get("identifier"));
    roots.insert(variable);
  }
  else if(id == "string-constant")
  {
    exprt constant(id);
    constant.set("value", root.get("value"));
    roots.insert(constant);
  }
  else if(id == "NULL-object")
    roots.insert(exprt(id));
  else
    roots.insert(anywhere_root());
}
} // namespace

std::set<exprt> pointed_roots(value_setst &value_sets, goto_programt::const_targett target,
                              const exprt &pointer)
{
  value_setst::valuest objects;
  try
  {
    value_sets.get_values(target, pointer, objects);
  }
  catch(const char *)
  {
    return {anywhere_root()};
  }
  catch(const std::string &)
  {
    return {anywhere_root()};
  }

  // Bare objects such as "unknown" and "invalid" go in directly and end as the root for anywhere.
  // No objects at all give an empty set.
  std::set<exprt> roots;
  for(const exprt &object : objects)
    insert_root(
      object.id() == "object_descriptor" ? dereferencet::get_symbol(object.op0()) : object, roots);
  return roots;
}

void compared_pointers(const exprt &expr, std::set<exprt> &pointers)
{
  for(const exprt &op : expr.operands())
    compared_pointers(op, pointers);

  const irep_idt &id = expr.id();
  if(id == "dereference" && expr.operands().size() == 1)
    pointers.insert(expr.op0());
  else if((id == "=" || id == "notequal") && expr.operands().size() == 2 &&
          expr.op0().type().id() == "pointer" && expr.op1().type().id() == "pointer")
  {
    pointers.insert(expr.op0());
    pointers.insert(expr.op1());
  }
}

void distinct_object_facts(value_setst &value_sets, goto_programt::const_targett target,
                           const std::set<exprt> &pointers, std::vector<exprt> &facts)
{
  // the pointers with known roots, by type
  std::map<typet, std::vector<std::pair<const exprt *, std::set<exprt>>>> known;
  for(const exprt &pointer : pointers)
  {
    // An empty set is disjoint from every other and would yield facts without any ground, so it is
    // skipped like an unknown one.
    std::set<exprt> roots = pointed_roots(value_sets, target, pointer);
    if(roots.empty() || roots.count(anywhere_root()) != 0)
      continue;
    // The address refers to an element of the caller's set, which outlives this map.
    known[pointer.type()].emplace_back(&pointer, std::move(roots));
  }

  for(const auto &[type, of_type] : known)
    for(std::size_t i = 0; i < of_type.size(); i++)
      for(std::size_t j = i + 1; j < of_type.size(); j++)
      {
        // With p to {x}, q to {y} and r to {x, y}, only p and q yield a fact. Two pointers that
        // may both be null share the null object and yield none.
        bool shared = false;
        for(const exprt &root : of_type[i].second)
          shared = shared || of_type[j].second.count(root) != 0;
        if(!shared)
          facts.push_back(gen_not(relation("same-object", *of_type[i].first, *of_type[j].first)));
      }
}
