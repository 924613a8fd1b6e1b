/*
 * Expands symbol types into the definitions they name, and compares types and expressions as if
 * that had been done. Expansion rewrites a tree in place, while comparison leaves its arguments
 * alone and unfolds one name at a time, so that types recursive through pointers can be compared.
 * Both look names up in the namespace and keep lists of the names being unfolded; a name that
 * comes back in such a list ends the work with an exception. The free functions build a fresh
 * worker object per call, so no assumptions or chains carry over between calls.
 */
#include "base_type.h"

#include <algorithm>
#include <cassert>

#include "namespace.h"
#include "std_types.h"

namespace
{

std::string cyclic(const irep_idt &identifier)
{
  return "cyclic definition of " + identifier.as_string();
}

bool contains(const std::vector<irep_idt> &v, const irep_idt &identifier)
{
  return std::find(v.begin(), v.end(), identifier) != v.end();
}

// The definition of a symbol type. chain holds the symbols already
// followed to reach it; the identifier is appended.
const typet &follow_definition(const typet &symbol_type, const namespacet &ns,
                               std::vector<irep_idt> &chain)
{
  const irep_idt &identifier = symbol_type.get("identifier");

  const symbolt *symbol;
  // lookup returns true when it fails, so the symbol pointer is set only past this test.
  if(ns.lookup(identifier, symbol))
    throw "identifier " + identifier.as_string() + " not found";

  if(!symbol->is_type)
    throw "symbol " + symbol->name.as_string() + " is not a type";

  // Tested before the append, otherwise every name would find itself in the chain.
  if(contains(chain, identifier))
    throw cyclic(identifier);

  chain.push_back(identifier);
  // The reference points into the symbol's entry, not to a copy, so callers can follow long chains
  // cheaply.
  return symbol->type;
}

class base_typet
{
public:
  explicit base_typet(const namespacet &_ns): ns(_ns) { }

  void operator()(typet &type);

private:
  const namespacet &ns;

  // the symbols whose definitions are being expanded on the way down to
  // the current type; meeting one of them again means the type contains
  // itself and would expand for ever
  std::vector<irep_idt> expanding;
};

// Expands top down: a struct with a member of symbol type T, where T names int, ends with a member
// of type int. Pointers fall through all branches and stay as they are, which is what lets a list
// node whose next member points to its own type expand in finite time.
void base_typet::operator()(typet &type)
{
  const irep_idt &id = type.id();

  if(id == "symbol")
  {
    // A copy, not a reference, because the swap below replaces the tree the identifier is read
    // from, and it is still needed for expanding.
    const irep_idt identifier = type.get("identifier");
    const symbolt *symbol;

    if(ns.lookup(identifier, symbol) || !symbol->is_type || symbol->type.is_nil())
      return;

    if(contains(expanding, identifier))
      throw cyclic(identifier);

    // copied first: type may be the very tree that it is replaced by
    typet definition = symbol->type;
    type.swap(definition);
    // Covers only the expansion of this definition. The name is popped afterwards, so two members
    // of the same type T in one struct are no cycle; only T inside T is.
    expanding.push_back(identifier);
    (*this)(type);
    expanding.pop_back();
  }
  else if(id == "subtype")
  {
    // The subtype lives inside type, so it is copied out before type is overwritten.
    typet tmp = type.subtype();
    type.swap(tmp);
  }
  else if(id == "predicate")
  {
    // Expanded first, because the predicate's type may itself be a symbol naming a mapping. The
    // first subtype of that mapping, its domain, then takes the place of the whole type.
    typet &predicate_type = static_cast<exprt &>(type.add("predicate")).type();
    (*this)(predicate_type);
    assert(predicate_type.id() == "mapping");
    assert(!predicate_type.subtypes().empty());
    typet domain = predicate_type.subtypes().front();
    type.swap(domain);
    (*this)(type);
  }
  else if(id == "mapping")
  {
    typet::subtypest &subtypes = type.subtypes();
    assert(subtypes.size() == 2);
    (*this)(subtypes[0]);
    (*this)(subtypes[1]);
  }
  else if(id == "array")
  {
    (*this)(type.subtype());
  }
  else if(id == "struct" || id == "class" || id == "union")
  {
    for(struct_union_typet::componentt &c : static_cast<struct_union_typet &>(type).components())
      (*this)(c.type());
  }
}

// Restores a chain of unfolded symbols when a comparison step ends,
// also when it ends by an exception.
class chain_restoret
{
public:
  // The first argument is a reference to the live chain, the second its former content. The
  // destructor swaps that content back, whatever the chain holds by then.
  chain_restoret(std::vector<irep_idt> &_chain, std::vector<irep_idt> saved):
      chain(_chain), saved_chain(std::move(saved))
  {
  }
  ~chain_restoret() { chain.swap(saved_chain); }

  // Not copyable, as a second object would restore the same chain twice.
  chain_restoret(const chain_restoret &) = delete;
  chain_restoret &operator=(const chain_restoret &) = delete;

private:
  std::vector<irep_idt> &chain;
  std::vector<irep_idt> saved_chain;
};

} // namespace

void base_type(typet &type, const namespacet &ns)
{
  base_typet expand(ns);
  expand(type);
}

void base_type(exprt &expr, const namespacet &ns)
{
  // a work list keeps deep expressions off the call stack
  std::vector<exprt *> work;
  work.push_back(&expr);

  while(!work.empty())
  {
    // The pointer stays good because a node is not touched again once its operands have been
    // pushed. Operands are visited last to first, which does not matter as each type is expanded
    // on its own.
    exprt &e = *work.back();
    work.pop_back();

    base_type(e.type(), ns);

    if(e.has_operands())
      for(exprt &op : e.operands())
        work.push_back(&op);
  }
}

bool base_type_eqt::compare_inside(const typet &type1, const typet &type2)
{
  // entering a structure is progress, so the chains start afresh
  chain_restoret restore1(unfolding1, std::move(unfolding1));
  chain_restoret restore2(unfolding2, std::move(unfolding2));
  // Without fresh chains a legal recursive type could be reported as cyclic: if A is compared with
  // B and, behind a pointer inside them, A with C, the name A would be met a second time.
  unfolding1.clear();
  unfolding2.clear();
  return base_type_eq_rec(type1, type2);
}

// Unfolds names until both sides are structures, then compares part by part. For two list nodes A
// and B that each point to themselves, the pair A, B is first assumed equal, the structs are
// opened, and behind the next pointers the same pair turns up and is accepted.
bool base_type_eqt::base_type_eq_rec(const typet &type1, const typet &type2)
{
  if(type1 == type2)
    return true;

  if(type1.id() == "symbol" && type2.id() == "symbol")
  {
    unsigned n1 = assumed_equal.number(type1.get("identifier"));
    unsigned n2 = assumed_equal.number(type2.get("identifier"));
    // Must be read before make_union, after which the two are in one class in any case.
    bool assumed = assumed_equal.uuf.find(n1) == assumed_equal.uuf.find(n2);
    assumed_equal.uuf.make_union(n1, n2);
    if(assumed)
      return true;
  }

  // One side is unfolded per step and the pair compared again, so T naming U matches U before U
  // itself is opened.
  if(type1.id() == "symbol")
  {
    const typet &definition = follow_definition(type1, ns, unfolding1);
    bool result = base_type_eq_rec(definition, type2);
    unfolding1.pop_back();
    return result;
  }

  if(type2.id() == "symbol")
  {
    const typet &definition = follow_definition(type2, ns, unfolding2);
    bool result = base_type_eq_rec(type1, definition);
    unfolding2.pop_back();
    return result;
  }

  const irep_idt &id = type1.id();

  if(id != type2.id())
    return false;

  if(id == "struct" || id == "class" || id == "union")
  {
    const struct_union_typet::componentst &c1 =
      static_cast<const struct_union_typet &>(type1).components();
    const struct_union_typet::componentst &c2 =
      static_cast<const struct_union_typet &>(type2).components();

    if(c1.size() != c2.size())
      return false;

    for(std::size_t i = 0; i < c1.size(); i++)
    {
      if(!compare_inside(c1[i].type(), c2[i].type()))
        return false;
      // Member names count too, so structs with equal member types under different names differ.
      if(c1[i].get_name() != c2[i].get_name())
        return false;
    }

    return true;
  }

  if(id == "incomplete_struct")
    return true;

  if(id == "code")
  {
    const code_typet::argumentst &a1 = static_cast<const code_typet &>(type1).arguments();
    const code_typet::argumentst &a2 = static_cast<const code_typet &>(type2).arguments();

    if(a1.size() != a2.size())
      return false;

    for(std::size_t i = 0; i < a1.size(); i++)
      if(!compare_inside(a1[i].type(), a2[i].type()))
        return false;

    return compare_inside(static_cast<const code_typet &>(type1).return_type(),
                          static_cast<const code_typet &>(type2).return_type());
  }

  if(id == "pointer" || id == "array" || id == "incomplete_array")
    return compare_inside(type1.subtype(), type2.subtype());

  // The remaining kinds, such as mappings, are expanded on copies, since the arguments are const,
  // and then compared as plain trees.
  typet tmp1(type1), tmp2(type2);
  base_type(tmp1, ns);
  base_type(tmp2, ns);
  return tmp1 == tmp2;
}

bool base_type_eqt::base_type_eq_rec(const exprt &expr1, const exprt &expr2)
{
  if(expr1.id() != expr2.id())
    return false;

  // Each expression starts without assumptions, so pairs assumed for one node's types do not
  // decide another's.
  assumed_equal = union_find<irep_idt>();

  if(!base_type_eq_rec(expr1.type(), expr2.type()))
    return false;

  const exprt::operandst &ops1 = expr1.operands();
  const exprt::operandst &ops2 = expr2.operands();

  if(ops1.size() != ops2.size())
    return false;

  for(std::size_t i = 0; i < ops1.size(); i++)
  {
    assumed_equal = union_find<irep_idt>();
    if(!base_type_eq_rec(ops1[i], ops2[i]))
      return false;
  }

  return true;
}

bool base_type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  base_type_eqt base_type_eq(ns);
  return base_type_eq.base_type_eq_rec(type1, type2);
}

bool base_type_eq(const exprt &expr1, const exprt &expr2, const namespacet &ns)
{
  base_type_eqt base_type_eq(ns);
  return base_type_eq.base_type_eq_rec(expr1, expr2);
}

bool type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  const typet *t1 = &type1, *t2 = &type2;
  std::vector<irep_idt> chain1, chain2;

  // The left side is followed to its end before the right one moves, with a test after each step.
  // The chains only grow, so a circle of names throws instead of looping.
  while(!(*t1 == *t2))
  {
    if(t1->id() == "symbol")
      t1 = &follow_definition(*t1, ns, chain1);
    else if(t2->id() == "symbol")
      t2 = &follow_definition(*t2, ns, chain2);
    else
      return false;
  }

  return true;
}
