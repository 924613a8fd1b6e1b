// The path slicer of abstract counterexamples.
#include "path_slicer.h"

#include <cassert>

#include <util/std_types.h>

namespace
{

// suffix behind every suffix of suffixes
path_slicert::suffixest extended(const path_slicert::suffixest &suffixes, const std::string &by)
{
  // The new part goes in front because callers climb from a component to the object around it:
  // {"", ".x"} extended by ".s" gives {".s", ".s.x"}.
  path_slicert::suffixest result;
  for(const std::string &s : suffixes)
    result.insert(by + s);
  return result;
}

} // namespace

void path_slicert::operator()(const abstract_functionst &, abstract_counterexamplet &)
{
}

void path_slicert::operator()(const abstract_programt &program,
                              abstract_counterexamplet &abstract_counterexample)
{
  slice(program, abstract_counterexample,
        [&](name_sett &dependencies, abstract_stept &step)
        { do_step(program, dependencies, step); });
}

void path_slicert::do_step(const abstract_programt &program, name_sett &dependencies,
                           abstract_stept &step)
{
  // With knows_printf set, a printf statement is accepted and changes neither the dependencies nor
  // the relevant flag.
  step_back(program, dependencies, step, "path_slicert", true);
}

void path_slicert::get_symbols(const exprt &expr, name_sett &names)
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    assert(!expr.has_operands());
    names.insert(expr.get("identifier"));
  }
  else if(id == "index")
  {
    // Reading a[i] yields "a[]" and "i": the element path does not record which element is read,
    // and the index is a read of its own.
    assert(expr.operands().size() == 2);
    name_sett array;
    get_symbols(expr.op0(), array);
    for(const irep_idt &name : array)
      names.insert(name.as_string() + "[]");
    get_symbols(expr.op1(), names);
  }
  else if(id == "member")
  {
    // The object's names are collected apart from names so that the component is appended to them
    // alone: reading s.x yields "s.x" and not "s".
    assert(expr.operands().size() == 1);
    name_sett object;
    get_symbols(expr.op0(), object);
    const std::string component = "." + expr.get_string("component_name");
    for(const irep_idt &name : object)
      names.insert(name.as_string() + component);
  }
  else if(expr.has_operands())
  {
    for(const exprt &op : expr.operands())
      get_symbols(op, names);
  }
}

void path_slicert::get_suffixes(const std::string &prefix, const typet &type,
                                suffixest &names) const
{
  // For a struct with an int x and an int array a, an empty prefix gives "", ".x", ".a" and
  // ".a[]". Other types, pointers among them, add just the prefix, which ends the recursion for a
  // struct that points to its own type.
  const typet &followed = ns.follow(type);
  names.insert(prefix);

  if(followed.id() == "struct" || followed.id() == "union")
  {
    for(const struct_union_typet::componentt &component :
        to_struct_union_type(followed).components())
      get_suffixes(prefix + "." + component.get_name().as_string(), component.type(), names);
  }
  else if(followed.id() == "array")
    get_suffixes(prefix + "[]", followed.subtype(), names);
}

bool path_slicert::depends_lhs(const exprt &lhs, name_sett &dependencies) const
{
  suffixest suffixes;
  get_suffixes("", lhs.type(), suffixes);

  // The names read by the left-hand side are kept apart until the recursion has removed the
  // overwritten paths; inserted earlier, they could be matched or erased as if something later had
  // needed them. A write that does not matter adds none.
  name_sett new_names;
  const bool result = depends_lhs_rec(lhs, suffixes, suffixes, dependencies, new_names);
  if(result)
    dependencies.insert(new_names.begin(), new_names.end());
  return result;
}

// Descends from the written expression to its variable, building the suffixes on the way. Writing
// an int s.x with dependencies {"s.x", "s.y"} reaches s with may {"", ".x"} and must {".x"}: "s.x"
// matches and is erased, and "s.y" stays.
bool path_slicert::depends_lhs_rec(const exprt &e, const suffixest &may, const suffixest &must,
                                   name_sett &dependencies, name_sett &new_names)
{
  const irep_idt &id = e.id();

  if(id == "symbol")
  {
    assert(!e.has_operands());
    const std::string identifier = e.get_string("identifier");
    for(const std::string &suffix : may)
      if(dependencies.count(identifier + suffix) != 0)
      {
        // One match in may is enough to erase the whole of must, since the write replaces those
        // paths whichever of them was needed.
        for(const std::string &overwritten : must)
          dependencies.erase(identifier + overwritten);
        return true;
      }
    return false;
  }

  if(id == "member")
  {
    assert(e.operands().size() == 1);
    const std::string component = "." + e.get_string("component_name");
    // The shorter suffixes stay in may so that a dependency on an enclosing object still matches:
    // with "s" in the set, a write to s.x matters. must gets no such widening, because the rest of
    // s survives the write.
    suffixest wider = may;
    const suffixest below = extended(may, component);
    wider.insert(below.begin(), below.end());
    return depends_lhs_rec(e.op0(), wider, extended(must, component), dependencies, new_names);
  }

  if(id == "index")
  {
    assert(e.operands().size() == 2);
    // For a[i] with "a[]" in the set, "a" and "i" join it and "a[]" stays, because the needed
    // element may be another one that keeps its old value.
    get_symbols(e.op0(), new_names);
    get_symbols(e.op1(), new_names);
    suffixest wider = may;
    const suffixest elements = extended(may, "[]");
    wider.insert(elements.begin(), elements.end());
    // writing one element overwrites nothing for certain
    return depends_lhs_rec(e.op0(), wider, suffixest(), dependencies, new_names);
  }

  // a dereference, for example: it may write anything
  return true;
}

// merges_to tests just the instructions accepted here as writes, so a declaration on a side branch
// does not stop two branches from merging.
bool path_slicert::is_assignment(const goto_programt::instructiont &instruction)
{
  if(instruction.is_assign())
    return true;
  if(!instruction.is_other())
    return false;
  const irep_idt &statement = instruction.code.get_statement();
  return statement == "assign" || statement == "init";
}

void path_slicer(const namespacet &ns, const abstract_functionst &functions,
                 abstract_counterexamplet &counterexample)
{
  path_slicert slicer(ns);
  slicer(functions, counterexample);
}

void path_slicer(const namespacet &ns, const abstract_programt &program,
                 abstract_counterexamplet &counterexample)
{
  path_slicert slicer(ns);
  slicer(program, counterexample);
}
