#include "qrefiner.h"

#include "counters.h"
#include "finite_seed.h"
#include "instances.h"

#include <algorithm>
#include <new>
#include <cassert>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <langapi/language_util.h>
#include <pointer-analysis/distinct_objects.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <cegar/abstractor/predicates/discover_predicates.h>
#include <goto-programs/unroll_loops.h>
#include <goto-programs/written_objects.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/pointer_offset_size.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

typedef qabstract_transition_relationt::local_predicatest local_predicatest;

// the atoms as one conjunction (the atom itself when there is one, true
// when there are none)
exprt conjunction(const std::vector<exprt> &atoms)
{
  if(atoms.size() == 1)
    return atoms.front();
  if(atoms.empty())
    return true_exprt();
  exprt result("and", bool_typet());
  result.operands() = atoms;
  return result;
}

// the number of nodes of the expression's tree
std::size_t expression_size(const exprt &e)
{
  std::size_t n = 0;
  visit_all(e, [&](const exprt &) { n++; });
  return n;
}

local_predicatest &locals_of(qabstract_programt::targett location)
{
  return location->code.transition_relation.local_predicates;
}

find_symbols_sett symbols_of(const exprt &e)
{
  find_symbols_sett symbols;
  find_any_nonconst_symbols(e, symbols);
  return symbols;
}

bool share_symbol(const find_symbols_sett &a, const find_symbols_sett &b)
{
  for(const irep_idt &s : a)
    if(b.count(s) != 0)
      return true;
  return false;
}

} // namespace

qrefinert::qrefinert(const argst &_args, velmirat &_driver, qsimulatort &_simulator):
    qloop_componentt(_args, _driver), progress(false), simulator(_simulator),
    facts(concrete_model, _driver.options.limits)
{
  set_verbosity(10);
}

qrefinert::~qrefinert()
{
}

bool qrefinert::not_eager() const
{
  return driver.options.reach != velmira_optionst::reacht::eager;
}

void qrefinert::update_local_predicates(qabstract_modelt &model, unsigned i)
{
  for(auto &instruction : model.goto_program.instructions)
    instruction.code.transition_relation.local_predicates[i] = false;
}

void qrefinert::add_predicate_locally(qabstract_modelt &model, locationt location, unsigned i)
{
  local_predicatest &locals = locals_of(location);
  auto entry = locals.find(i);
  // every predicate of the table has an entry everywhere
  assert(entry != locals.end());
  if(entry->second)
    return;

  print(10,
        "\"adding predicate " + i2string(i) + " (\"" + from_expr(ns, "", model.predicates[i]) +
          "\") to " + location->location.as_string() +
          " [pc=" + i2string(location->location_number) + "]\"");

  entry->second = true;
  progress = true;
  refined_locations.push_back(location);
  if(recorded != nullptr)
    recorded->insert(i);

  // the abstraction of the location changes, and with it that of the
  // instructions that lead there and of those it leads to
  if(!driver.options.no_opt1)
  {
    location->code.reabstract = true;
    for(const locationt &in : location->incoming_edges)
      in->code.reabstract = true;
    for(const locationt &target : location->targets)
      target->code.reabstract = true;
  }
}

void qrefinert::add_predicate_globally(qabstract_modelt &model, unsigned i)
{
  for(locationt l = model.goto_program.instructions.begin();
      l != model.goto_program.instructions.end(); ++l)
    add_predicate_locally(model, l, i);
}

namespace
{
// A variable of the predicates' own: a symbol, or a cell of an array
// variable at a constant position.
bool is_variable_or_cell(const exprt &e)
{
  if(e.id() == "symbol")
    return true;
  return e.id() == "index" && e.operands().size() == 2 && e.op0().id() == "symbol" &&
    e.op1().is_constant();
}

// Whether every variable of e (see is_variable_or_cell) is a Boolean,
// collecting them in order of appearance.
bool boolean_symbols(const exprt &e, const namespacet &ns, std::vector<exprt> &symbols)
{
  std::vector<const exprt *> stack{&e};
  while(!stack.empty())
  {
    const exprt &x = *stack.back();
    stack.pop_back();
    if(is_variable_or_cell(x))
    {
      if(ns.follow(x.type()).id() != "bool")
        return false;
      if(std::find(symbols.begin(), symbols.end(), x) == symbols.end())
        symbols.push_back(x);
      continue;
    }
    if(x.id() == "index")
      return false;
    const exprt::operandst &ops = x.operands();
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      stack.push_back(&*it);
  }
  return true;
}

// Arrays of at most the limit split_cells cells have their reads at a
// variable position taken apart into the position's values and the cells;
// an atom is taken apart only into at most split_atoms atoms.

// The number of cells of an array of a constant size of at most
// max_cells read at a position that is not a constant and is
// computed without pointers; 0 otherwise. (A position computed from a
// pointer's offset stays in the atom: its values are the pointer's
// targets, which the atom tells apart better.)
unsigned cells_of_read(const exprt &e, const namespacet &ns, unsigned max_cells)
{
  if(e.id() != "index" || e.operands().size() != 2 || e.op1().is_constant())
    return 0;
  if(has_subexpr(e.op1(), [&](const exprt &x) { return ns.follow(x.type()).id() == "pointer"; }))
    return 0;
  const typet &type = ns.follow(e.op0().type());
  mp_integer size;
  if(type.id() != "array" || to_integer(to_array_type(type).size(), size) || size < 1 ||
     size > max_cells)
    return 0;
  // cells of one value each: an array of structures keeps its reads,
  // whose members the atoms would otherwise split once for every cell
  const irep_idt &element = ns.follow(type.subtype()).id();
  if(element != "bool" && element != "signedbv" && element != "unsignedbv" && element != "c_enum")
    return 0;
  return static_cast<unsigned>(size.to_ulong());
}

// The innermost read of a small array at a variable position in e (one
// whose own position holds no such read), or null.
const exprt *innermost_cell_read(const exprt &e, const namespacet &ns, unsigned max_cells)
{
  const exprt *found = nullptr;
  auto test = [&](const exprt &x)
  {
    if(cells_of_read(x, ns, max_cells) == 0)
      return false;
    found = &x;
    return true;
  };
  if(!has_subexpr(e, test))
    return nullptr;
  for(const exprt *read = found; has_subexpr(read->op1(), test); read = found)
    ;
  return found;
}

// The atoms that tell what a tracks: a read of a small array at a variable
// position (x[i] == x[l] in a loop over the cells) is its position's
// values (i == 0, i == 1, ...) and the atom over each cell, taken apart
// again, so that a loop over an array's cells is abstracted by which
// cell it is at and what the cells hold, a finite set whatever the
// positions' expressions. Otherwise, or when that would give more than
// split_atoms atoms, a itself.
std::vector<exprt> cell_atoms(const exprt &a, const namespacet &ns, const limitst &limits)
{
  std::vector<exprt> result;
  std::vector<exprt> work{a};
  std::set<exprt> seen;
  while(!work.empty())
  {
    const exprt atom = std::move(work.back());
    work.pop_back();
    if(!seen.insert(atom).second)
      continue;
    if(seen.size() > 4 * limits.split_atoms)
      return {a};
    const exprt *read = innermost_cell_read(atom, ns, limits.split_cells);
    if(read == nullptr)
    {
      result.push_back(atom);
      if(result.size() > limits.split_atoms)
        return {a};
      continue;
    }
    const exprt array = read->op0();
    const exprt position = read->op1();
    const exprt found = *read;
    const unsigned cells = cells_of_read(found, ns, limits.split_cells);
    for(unsigned k = cells; k-- > 0;)
    {
      const exprt cell_position =
        from_integer(mp_integer(static_cast<unsigned long>(k)), position.type());
      if(cell_position.is_nil())
        return {a};
      exprt instance = atom;
      replace_expr(found, index_exprt(array, cell_position, found.type()), instance);
      simplify(instance, ns);
      exprt at = equality_exprt(position, cell_position);
      // both go through discovery again: the instance may be a constant or
      // have become a conditional
      std::set<exprt> parts;
      discover_predicates(at, parts, ns);
      discover_predicates(instance, parts, ns);
      for(const exprt &p : parts)
        work.push_back(p);
    }
  }
  return result;
}
} // namespace

namespace
{
// The predicates of one atom that discovery found: its cells taken apart,
// an atom over Boolean variables as the variables, each simplified and
// canonicalised, those that become constants left out.
std::vector<exprt> atom_predicates(const exprt &atom, const namespacet &ns, const limitst &limits)
{
  std::vector<exprt> result;
  auto add = [&](exprt p)
  {
    simplify(p, ns);
    canonicalize(p, ns);
    // an atom that simplifies to a constant (one of a lifted conditional,
    // which discovery does not canonicalise again) tells no states apart
    if(!p.is_constant() && std::find(result.begin(), result.end(), p) == result.end())
      result.push_back(p);
  };
  for(const exprt &p : cell_atoms(atom, ns, limits))
  {
    // An atom over Boolean variables alone is a function of them: the
    // variables themselves are its predicates. Tracked, they decide it
    // and every other atom over them, where the atom itself would leave
    // their combinations to the weakest preconditions of each assignment
    // (a sum of equalities of three variables gives its own variants
    // over the values the assignments put in).
    std::vector<exprt> symbols;
    if(!boolean_symbols(p, ns, symbols) || symbols.empty())
    {
      add(p);
      continue;
    }
    leavest leaves;
    for(const exprt &symbol : symbols)
      leaves.push_back({symbol, {false_exprt(), true_exprt()}});
    instantiate(p, leaves, true, ns, add);
  }
  return result;
}
} // namespace

std::vector<exprt> predicates_of(const exprt &e, const namespacet &ns, const limitst &limits)
{
  std::set<exprt> atoms;
  discover_predicates(e, atoms, ns);
  std::vector<exprt> result;
  for(const exprt &atom : atoms)
    for(exprt &p : atom_predicates(atom, ns, limits))
      if(std::find(result.begin(), result.end(), p) == result.end())
        result.push_back(std::move(p));
  return result;
}

std::vector<exprt> qrefinert::remembered_predicates_of(const exprt &e) const
{
  // Discovery takes the Boolean connectives apart and collects the atoms
  // below them into one set: the set of e is the union of those of the
  // operands, in the set's order.
  std::set<exprt> atoms;
  std::vector<const exprt *> stack{&e};
  while(!stack.empty())
  {
    const exprt &x = *stack.back();
    stack.pop_back();
    const irep_idt &id = x.id();
    if(id == "and" || id == "or" || id == "not" || id == "=>")
    {
      for(const exprt &op : x.operands())
        stack.push_back(&op);
      continue;
    }
    auto found = cache.discovered.find(x);
    if(found == cache.discovered.end())
    {
      std::set<exprt> parts;
      discover_predicates(x, parts, ns);
      found = cache.discovered.emplace(x, std::move(parts)).first;
    }
    atoms.insert(found->second.begin(), found->second.end());
  }
  std::vector<exprt> result;
  for(const exprt &atom : atoms)
  {
    auto found = cache.atom_predicates.find(atom);
    if(found == cache.atom_predicates.end())
      found =
        cache.atom_predicates.emplace(atom, atom_predicates(atom, ns, driver.options.limits)).first;
    for(const exprt &p : found->second)
      if(std::find(result.begin(), result.end(), p) == result.end())
        result.push_back(p);
  }
  return result;
}

unsigned qrefinert::register_predicate(qabstract_modelt &model, const exprt &predicate)
{
  const std::size_t size = model.predicates.size();
  const unsigned nr = model.predicates.lookup(predicate);
  if(model.predicates.size() > size)
    update_local_predicates(model, nr);
  return nr;
}

template<typename F>
void qrefinert::register_predicates(qabstract_modelt &model, const exprt &e, F add)
{
  for(const exprt &predicate : atoms_of(e))
    add(register_predicate(model, predicate));
}

namespace
{
bool is_dereference(const exprt &e)
{
  return e.id() == "dereference" && e.operands().size() == 1;
}

// Whether a read through the pointer just before target can be read over
// variables alone: the value sets let it point into variables (at least
// one), perhaps nowhere (NULL), and, in a program that allocates nothing,
// anywhere (where it can only name a variable).
bool reads_variables_only(value_setst &value_sets, goto_programt::const_targett target,
                          const exprt &pointer, bool heap)
{
  const std::set<exprt> roots = pointed_roots(value_sets, target, pointer);
  bool variable = false;
  for(const exprt &root : roots)
  {
    if(root.id() == "symbol")
      variable = true;
    else if(root.id() != "NULL-object" && (heap || root != anywhere_root()))
      return false;
  }
  return variable;
}

// The case split of a dereference without its heap alternative, the
// innermost one (a program that allocates nothing has no heap).
void drop_heap_alternative(exprt &split)
{
  exprt *e = &split;
  while(e->id() == "if" && e->operands().size() == 3)
  {
    if(is_dereference(e->op2()))
    {
      exprt object = e->op1();
      e->swap(object);
      return;
    }
    e = &e->op2();
  }
}
} // namespace

namespace
{
// the address of a variable or of a part of it (type casts aside), or a
// null pointer constant: a pointer whose object is the same in every state
bool is_fixed_object_address(const exprt &e)
{
  const exprt *a = &e;
  while(a->id() == "typecast" && a->operands().size() == 1)
    a = &a->op0();
  if(a->id() == "constant")
    return a->get("value") == "NULL";
  if(a->id() != "address_of" || a->operands().size() != 1)
    return false;
  const exprt *object = &a->op0();
  while((object->id() == "member" || object->id() == "index") && object->has_operands())
    object = &object->op0();
  return object->id() == "symbol" && !object->type().get_bool("#dynamic");
}

// A test whether two constant addresses name one object, which the
// simplifier leaves for addresses of different variables: different
// variables are different objects.
bool decided_comparison(value_setst &value_sets, goto_programt::const_targett target,
                        const exprt &e, bool &value)
{
  if(e.id() != "same-object" || e.operands().size() != 2 || !is_fixed_object_address(e.op0()) ||
     !is_fixed_object_address(e.op1()))
    return false;
  const std::set<exprt> a = pointed_roots(value_sets, target, e.op0());
  const std::set<exprt> b = pointed_roots(value_sets, target, e.op1());
  if(a.size() != 1 || b.size() != 1 || a.count(anywhere_root()) != 0 ||
     b.count(anywhere_root()) != 0)
    return false;
  value = a == b;
  return true;
}

// The atom reads through a pointer that may only be NULL just before
// target: a read that the program never makes there, of nothing.
bool reads_through_null(value_setst &value_sets, goto_programt::const_targett target,
                        const exprt &atom)
{
  return has_subexpr(atom,
                     [&](const exprt &x)
                     {
                       if(!is_dereference(x))
                         return false;
                       const std::set<exprt> roots = pointed_roots(value_sets, target, x.op0());
                       return roots.size() == 1 && roots.begin()->id() == "NULL-object";
                     });
}
} // namespace

mp_integer qrefinert::object_size(const exprt &object) const
{
  if(object.id() == "symbol")
    return pointer_offset_size(object.type(), ns);
  mp_integer instance;
  if(object.id() == "dynamic_object" && object.operands().size() == 2 &&
     !to_integer(object.op0(), instance))
    return facts.allocation_size(instance);
  return -1;
}

bool qrefinert::reads_out_of_bounds(goto_programt::const_targett target, const exprt &e) const
{
  // a value the pointer may have that names a place inside its object
  auto inside = [&](const exprt &o, const mp_integer &read)
  {
    mp_integer offset;
    if(o.id() != "object_descriptor" || o.operands().size() != 2 || to_integer(o.op1(), offset))
      return true;
    const mp_integer size = object_size(o.op0());
    return size <= 0 || (offset >= 0 && offset + read <= size);
  };
  return has_subexpr(e,
                     [&](const exprt &x)
                     {
                       if(!is_dereference(x))
                         return false;
                       const mp_integer read = pointer_offset_size(x.type(), ns);
                       value_setst::valuest objects;
                       try
                       {
                         concrete_model.value_set_analysis.get_values(target, x.op0(), objects);
                       }
                       catch(const std::bad_alloc &)
                       {
                         throw; // an exhausted heap ends the run
                       }
                       catch(...)
                       {
                         return false;
                       }
                       return read > 0 && !objects.empty() &&
                         std::none_of(objects.begin(), objects.end(),
                                      [&](const exprt &o) { return inside(o, read); });
                     });
}

exprt qrefinert::resolved_at(locationt location, const exprt &atom) const
{
  // The abstraction reads a dereference in a predicate as a heap cell of
  // its own, named by its pointer: a variable read through a pointer is
  // another cell to it than the variable. A read through a pointer that
  // points only into variables here (a link of a list on the stack,
  // n1.next->v where n1.next is &n2) is read as the program reads it, over
  // those variables (n2.v), innermost reads first; a read whose pointer is
  // itself read through the heap stays a cell.
  //
  // A test whether two addresses of variables name one object, which the
  // simplifier leaves, is decided.
  const goto_programt::const_targett target = location->code.concrete_pc;
  exprt result = atom;
  visit_postorder(
    result,
    [&](exprt &x)
    {
      bool value;
      if(decided_comparison(concrete_model.value_set_analysis, target, x, value))
      {
        x = value ? exprt(true_exprt()) : exprt(false_exprt());
        return;
      }
      if(!is_dereference(x) || has_subexpr(x.op0(), is_dereference) ||
         !reads_variables_only(concrete_model.value_set_analysis, target, x.op0(), facts.heap()))
        return;
      exprt read = x;
      // a read that no memory model resolves (a structure in the bytes of
      // an allocation of no type) stays a cell
      try
      {
        dereference(target, read, ns, concrete_model.value_set_analysis);
      }
      catch(const std::string &)
      {
        return;
      }
      drop_heap_alternative(read);
      if(has_subexpr(
           read, [](const exprt &y) { return y.get_bool("#invalid_object") || is_dereference(y); }))
        return;
      x.swap(read);
    });
  if(result != atom)
    simplify(result, ns);
  return result;
}

namespace
{
// The entry of a cache keyed by an instruction and an expression, found
// by find where there is none yet.
template<typename M, typename F>
const typename M::mapped_type &remembered(M &cache, const void *at, const exprt &e, F find)
{
  auto found = cache.find({at, e});
  if(found == cache.end())
    found = cache.emplace(std::make_pair(at, e), find()).first;
  return found->second;
}
} // namespace

const std::vector<exprt> &qrefinert::located_atoms(locationt location, const exprt &e) const
{
  // Each atom of e gives its predicates at the location on its own; the
  // walk back along a path asks for conjunctions that grow by a branch
  // condition or a precondition at each step and share most of their
  // atoms with the ones before.
  return remembered(cache.located, &*location->code.concrete_pc, e,
                    [&]
                    {
                      std::vector<exprt> result;
                      for(const exprt &atom : atoms_of(resolved_at(location, e)))
                        for(const exprt &predicate : located_atom(location, atom))
                          if(std::find(result.begin(), result.end(), predicate) == result.end())
                            result.push_back(predicate);
                      return result;
                    });
}

const std::vector<exprt> &qrefinert::located_atom(locationt location, const exprt &atom) const
{
  return remembered(cache.located_atom, &*location->code.concrete_pc, atom,
                    [&] { return atom_at(location, atom); });
}

std::vector<exprt> qrefinert::atom_at(locationt location, const exprt &atom) const
{
  const goto_programt::const_targett target = location->code.concrete_pc;
  // the comparisons that decide between the case splits of the atom go
  // first, so that the atoms of a decided alternative are not taken
  std::vector<exprt> result;
  std::set<exprt> seen;
  std::vector<exprt> work{atom};
  while(!work.empty())
  {
    const exprt next = std::move(work.back());
    work.pop_back();
    if(!seen.insert(next).second ||
       reads_through_null(concrete_model.value_set_analysis, target, next))
      continue;
    const exprt resolved = resolved_at(location, next);
    if(resolved == next)
    {
      const std::vector<exprt> instances = pointer_instances(location, next);
      for(auto it = instances.rbegin(); it != instances.rend(); ++it)
      {
        const std::vector<exprt> &parts = atoms_of(*it);
        for(auto part = parts.rbegin(); part != parts.rend(); ++part)
          work.push_back(*part);
      }
      if(!instances.empty())
        continue;
      for(exprt &predicate : value_atoms(location, next))
        if(std::find(result.begin(), result.end(), predicate) == result.end())
          result.push_back(std::move(predicate));
      continue;
    }
    // the case splits over the variables give atoms of their own
    const std::vector<exprt> &parts = atoms_of(resolved);
    for(auto it = parts.rbegin(); it != parts.rend(); ++it)
      work.push_back(*it);
  }
  return result;
}

namespace
{
// The variables an atom reads, in the order it reads them (Booleans and
// the others, pointers among them also on their own), and whether it
// reads a cell.
struct atom_readst
{
  std::vector<exprt> booleans, others, pointers;
  bool cell = false;

  atom_readst(const exprt &atom, const namespacet &ns)
  {
    auto add = [](std::vector<exprt> &to, const exprt &x)
    {
      if(std::find(to.begin(), to.end(), x) == to.end())
        to.push_back(x);
    };
    visit_reads(atom,
                [&](const exprt &x)
                {
                  cell |= x.id() == "index" || x.id() == "dereference";
                  if(x.id() != "symbol")
                    return true;
                  const irep_idt &type = ns.follow(x.type()).id();
                  add(type == "bool" ? booleans : others, x);
                  if(type == "pointer")
                    add(pointers, x);
                  return false;
                });
  }
};

} // namespace

std::vector<exprt> qrefinert::pointer_instances(locationt location, const exprt &atom) const
{
  const goto_programt::const_targett target = location->code.concrete_pc;
  // the pointers the atom reads, where it reads a cell, with their
  // addresses
  const atom_readst reads(atom, ns);
  if(!reads.cell || reads.pointers.empty())
    return {};
  leavest leaves;
  for(const exprt &pointer : reads.pointers)
  {
    const std::set<exprt> *v = facts.values(target, pointer.get("identifier"));
    if(v == nullptr || v->empty())
      return {};
    leaves.push_back({pointer, std::vector<exprt>(v->begin(), v->end())});
  }
  if(combinations_of(leaves, facts.max_values()) > facts.max_values())
    return {};
  std::vector<exprt> result;
  instantiate(atom, leaves, false, ns,
              [&](exprt e)
              {
                simplify(e, ns);
                if(!e.is_constant() && std::find(result.begin(), result.end(), e) == result.end())
                  result.push_back(std::move(e));
              });
  return result;
}

bool qrefinert::positions(const exprt &variable) const
{
  return facts.positions(variable.get("identifier"));
}

std::vector<exprt> qrefinert::value_atoms(locationt location, const exprt &atom) const
{
  const goto_programt::const_targett target = location->code.concrete_pc;
  // the variables as the atom reads them, and whether it reads a cell
  const atom_readst reads(atom, ns);
  if(reads.others.empty())
    return {atom};
  // every variable the atom reads is a leaf of known values: the atom is
  // their equalities
  leavest leaves;
  std::size_t count = 0;
  for(const exprt &integer : reads.others)
  {
    const irep_idt &id = integer.get("identifier");
    const std::set<exprt> *values = facts.values(target, id);
    // the values of a position would stand for an atom over its cells
    // without the cells; a pointer compared with addresses (p < &a[0] + 4)
    // is its values
    const bool position =
      facts.positions_others(id) && (reads.cell || ns.follow(integer.type()).id() != "pointer");
    if(values == nullptr || (count += values->size()) > facts.max_values() || position)
      return {atom};
    leaves.push_back({integer, std::vector<exprt>(values->begin(), values->end())});
  }
  for(const exprt &boolean : reads.booleans)
    leaves.push_back({boolean, {false_exprt(), true_exprt()}});
  std::vector<exprt> result;
  instantiate(atom, leaves, true, ns,
              [&](const exprt &e)
              {
                if(e.id() == "symbol")
                  result.push_back(e);
                else
                  for(const exprt &p : predicates_of(e, ns))
                    result.push_back(p);
              });
  return result;
}

void qrefinert::no_propagation(qabstract_modelt &model, locationt location, const exprt &e)
{
  for(const exprt &predicate : located_atoms(location, e))
    add_predicate_locally(model, location, register_predicate(model, predicate));
}

void qrefinert::global_propagation(qabstract_modelt &model, const exprt &e)
{
  register_predicates(model, e, [&](unsigned nr) { add_predicate_globally(model, nr); });
}

void qrefinert::custom_propagation(qabstract_modelt &model, locationt location, const exprt &e)
{
  const velmira_optionst::propagationt p = driver.options.propagation;
  if(p == velmira_optionst::propagationt::none)
    no_propagation(model, location, e);
  else if(p == velmira_optionst::propagationt::global)
    global_propagation(model, e);
  else
    predecessor_propagation(model, location, e);
}

void qrefinert::clean_up()
{
  progress = false;
  refined_locations.clear();
  no_progress_detail.clear();
}

bool qrefinert::local_predicate_influence(const qabstract_modelt &model, locationt location,
                                          const exprt &e, bool) const
{
  const find_symbols_sett symbols = symbols_of(e);
  for(const auto &[nr, local] : locals_of(location))
    if(local && share_symbol(symbols_of(model.predicates[nr]), symbols))
      return true;
  return false;
}

bool guard_influence(const qabstract_modelt &, const exprt &a, const exprt &b)
{
  return share_symbol(symbols_of(a), symbols_of(b));
}

unsigned count_locals(const qabstract_transition_relationt::local_predicatest &locals)
{
  unsigned n = 0;
  for(const auto &entry : locals)
    n += entry.second ? 1 : 0;
  return n;
}

exprt qrefinert::wp(goto_programt::const_targett instruction, const exprt &e, bool simplified) const
{
  // (the program and its pointer analysis stay the same for the run; a
  // precondition over a choice names the choice by a fresh symbol, and is
  // made again so that the symbols are numbered as they are met)
  const codet &code = to_code(instruction->code);
  const bool remembered = simplified &&
    !(code.operands().size() == 2 &&
      has_subexpr(code.op1(), [](const exprt &x) { return x.id() == "sideeffect"; }));
  if(remembered)
  {
    auto found = cache.wp.find({&*instruction, e});
    if(found != cache.wp.end())
      return found->second;
  }
  exprt result = code_precondition(ns, concrete_model.value_set_analysis, instruction, code, e);
  if(simplified)
    simplify(result, ns);
  if(remembered)
    cache.wp.emplace(std::make_pair(&*instruction, e), result);
  return result;
}

const few_valuedt &qrefinert::few_valued() const
{
  static const few_valuedt none;
  return atoms_whole ? none : facts.few_valued();
}

bool qrefinert::seed_finite_state(qabstract_modelt &model, std::size_t budget)
{
  if(facts.main() == nullptr)
    return false;
  const finite_seedt seed = finite_seed(
    *facts.main(), ns,
    [&](goto_programt::const_targett i, const irep_idt &id)
    {
      static const std::set<exprt> none;
      return facts.reached(i) ? facts.values(i, id) : &none;
    },
    budget, facts.analysis(), driver.options.limits.seed_walk_states);
  if(seed.at.empty())
    return false;
  std::map<const goto_programt::instructiont *, const std::vector<exprt> *> at;
  for(const auto &[instruction, predicates] : seed.at)
    at.emplace(&*instruction, &predicates);
  for(auto l = model.goto_program.instructions.begin(); l != model.goto_program.instructions.end();
      ++l)
  {
    auto found = at.find(&*l->code.concrete_pc);
    if(found != at.end())
      for(const exprt &predicate : *found->second)
        no_propagation(model, l, predicate);
  }
  print(6,
        "the program's own state is seeded: at most " + std::to_string(seed.states) +
          " states at a location" + (seed.walked ? ", values walked together" : ""));
  return true;
}

bool qrefinert::take_atoms_whole()
{
  if(!cache.atoms_split)
    return false;
  cache.atoms_split = false;
  atoms_whole = true;
  cache.atoms.clear();
  cache.located.clear();
  cache.located_atom.clear();
  cache.value_parts.clear();
  return true;
}

const std::vector<exprt> &qrefinert::atoms_of(const exprt &e) const
{
  auto found = cache.atoms.find(e);
  if(found != cache.atoms.end())
    return found->second;
  // an atom over few-valued cells is the cells' values and its instances
  // over them; one over a counter alone comes with all the counter's
  // values
  std::vector<exprt> atoms;
  // (what each atom gives is remembered: the conjunctions of a walk
  // back share most of their atoms)
  for(const exprt &atom : remembered_predicates_of(e))
  {
    auto parts = cache.value_parts.find(atom);
    if(parts == cache.value_parts.end())
      parts = cache.value_parts.emplace(atom, few_value_atoms(atom, few_valued(), ns)).first;
    if(parts->second.empty())
    {
      if(std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
        atoms.push_back(atom);
      continue;
    }
    cache.atoms_split = true;
    for(const exprt &p : parts->second)
      if(std::find(atoms.begin(), atoms.end(), p) == atoms.end())
        atoms.push_back(p);
  }
  for(std::size_t k = 0, n = atoms.size(); k < n; k++)
  {
    auto values = cache.counter_values.find(atoms[k]);
    if(values == cache.counter_values.end())
      values =
        cache.counter_values.emplace(atoms[k], counter_values(atoms[k], facts.counters(), ns))
          .first;
    for(const exprt &value : values->second)
      if(std::find(atoms.begin(), atoms.end(), value) == atoms.end())
        atoms.push_back(value);
  }
  return cache.atoms.emplace(e, std::move(atoms)).first->second;
}

std::vector<exprt> qrefinert::wp_per_choice(goto_programt::const_targett instruction,
                                            const exprt &e) const
{
  const codet &code = to_code(instruction->code);
  const exprt *rhs = code.operands().size() == 2 ? &code.op1() : nullptr;
  while(rhs != nullptr && rhs->id() == "typecast" && rhs->operands().size() == 1)
    rhs = &rhs->op0();
  const bool choice = rhs != nullptr && rhs->id() == "sideeffect" &&
    (rhs->get("statement") == "prob" || rhs->get("statement") == "nondet");
  if(!choice || ns.follow(code.op0().type()).id() != "bool")
    return {wp(instruction, e)};

  // The precondition over the choice itself reads a fresh value, which no
  // predicate can name; over each of its two values it is a condition on
  // the state before.
  std::vector<exprt> result;
  for(const exprt &value : {exprt(false_exprt()), exprt(true_exprt())})
  {
    codet fixed = code;
    fixed.op1() = value;
    exprt w = code_precondition(ns, concrete_model.value_set_analysis, instruction, fixed, e);
    simplify(w, ns);
    if(std::find(result.begin(), result.end(), w) == result.end())
      result.push_back(w);
  }
  return result;
}

void qrefinert::trace_propagation(qabstract_modelt &model,
                                  qabstract_counterexamplet &counterexample, stept step, exprt e,
                                  bool flag)
{
  // the walks of one call share what they have walked
  const bool outermost = walked == nullptr;
  std::set<std::pair<const qabstract_stept *, exprt>> here;
  if(outermost)
    walked = &here;
  trace_propagation(model, counterexample, step, e, false, flag);
  if(outermost)
    walked = nullptr;
}

void qrefinert::trace_propagation(qabstract_modelt &model,
                                  qabstract_counterexamplet &counterexample, stept step, exprt e,
                                  bool guard_mode, bool flag)
{
  // A loop marker lies at no location: the walk goes on before it.
  if(step->step_type != qabstract_stept::STATE)
  {
    if(step != counterexample.steps.begin())
      trace_propagation(model, counterexample, std::prev(step), e, false);
    return;
  }

  // A walk that reached this step with the same expression before does
  // the same again: after a choice the walk forks, and forks meet.
  if(walked != nullptr && !walked->insert({&*step, e}).second)
    return;

  const locationt p = step->pc;
  const unsigned count = count_locals(locals_of(p));

  if(driver.options.propagation == velmira_optionst::propagationt::global)
    global_propagation(model, e);
  else
    no_propagation(model, p, e);

  const bool lazy = not_eager();
  if(progress && count_locals(locals_of(p)) == count && lazy)
    return;

  if(step == counterexample.steps.begin())
    return;
  const stept prev = std::prev(step);

  if(prev->step_type != qabstract_stept::STATE)
  {
    trace_propagation(model, counterexample, prev, e, false);
    return;
  }

  const locationt q = prev->pc;
  const goto_programt::instructiont &c = *q->code.concrete_pc;
  bool pending_guard = false;
  exprt g;

  if((q->is_goto() || q->is_assume()) && prev->relevant)
  {
    // the branch condition as the path passes it
    g = c.guard;
    if(!prev->guard)
      g = gen_not(g);
    pending_guard = !g.is_true();
    if(!lazy)
    {
      exprt conjunction("and", bool_typet());
      conjunction.copy_to_operands(g, e);
      simplify(conjunction);
      e.swap(conjunction);
    }
  }
  // The weakest precondition over an assignment; over a choice of a
  // Boolean, one for each of its values, and the walk goes on with each
  // (those that are false end there).
  std::vector<exprt> preconditions{e};
  if(q->is_assign() && prev->relevant)
    preconditions = wp_per_choice(q->code.concrete_pc, e);

  for(const exprt &before : preconditions)
  {
    if(before.is_false())
      continue;
    if(lazy && progress && local_predicate_influence(model, q, before, flag))
      continue;
    trace_propagation(model, counterexample, prev, before, guard_mode, flag);
  }

  // Nothing was added on the whole walk back: propagate the condition of
  // the branch nearest the start instead (as the recursion unwinds).
  if(!progress && !guard_mode && pending_guard && lazy)
  {
    std::cout << "propagation stopped without progress (guard) " << from_expr(ns, "", g)
              << " [pc=" << q->location_number << "]" << std::endl;
    trace_propagation(model, counterexample, prev, g, true, flag);
  }
}

void qrefinert::predecessor_propagation(qabstract_modelt &model, locationt location, const exprt &e)
{
  // The walk is made twice: first without changing anything, to number
  // the predicates it will add (see number_along_walk), then for real. Its
  // course does not depend on what it adds, as every location is entered
  // once, or again with atoms that neither it nor this walk gave it yet,
  // and gets predicates only when it is entered.
  {
    walkt walk;
    visitedt visited;
    walked_origins.clear();
    walked_atoms.clear();
    add_predicates_locally_backward_rec(model, location, visited, e, true, &walk, 0, false);
    number_along_walk(model, walk);
  }
  visitedt visited;
  walked_origins.clear();
  walked_atoms.clear();
  add_predicates_locally_backward_rec(model, location, visited, e, true);
}

exprt qrefinert::preconditions_of_atoms(locationt d, const exprt &atoms) const
{
  // each atom's own precondition: one that the assignment decides says
  // nothing about the others, which a precondition of their conjunction
  // would fold into false
  std::vector<exprt> result;
  auto add = [&](const exprt &atom)
  {
    exprt before = wp(d->code.concrete_pc, atom);
    if(!before.is_constant() && std::find(result.begin(), result.end(), before) == result.end())
      result.push_back(std::move(before));
  };
  if(atoms.id() == "and")
    for(const exprt &atom : atoms.operands())
      add(atom);
  else
    add(atoms);
  return conjunction(result);
}

bool qrefinert::adds_predicates(const qabstract_modelt &model, locationt l, const exprt &e) const
{
  const local_predicatest &locals = locals_of(l);
  for(const exprt &predicate : located_atoms(l, e))
  {
    unsigned nr;
    if(!model.predicates.find(predicate, nr))
      return true;
    auto entry = locals.find(nr);
    if(entry == locals.end() || !entry->second)
      return true;
  }
  return false;
}

// Predicates are numbered in the order the table first sees them, and
// predicate i has the decision-diagram variables 2i and 2i + 1 (after the
// others) in every game. The walk adds the predicates of an expression at
// a location all at once and those of its precondition at the location
// before after them, so an assignment that keeps many predicates (each of
// them the precondition of one of the next location's) would copy one
// block of numbers onto the block after it: an update whose diagram is
// exponential in the block's size, as its variables meet only across both
// blocks. Numbered here instead, in a depth-first walk over the atoms,
// each atom is followed by the atoms of its own precondition, and a
// predicate and the one it is copied from get neighbouring numbers.
void qrefinert::number_along_walk(qabstract_modelt &model, const walkt &walk)
{
  // the atoms of each entry, and for each the atoms of the entries after
  // it that come from it: its own precondition over an assignment, itself
  // over anything else
  std::vector<std::vector<exprt>> atoms(walk.size());
  std::map<std::pair<std::size_t, exprt>, std::vector<std::pair<std::size_t, exprt>>> children;
  std::set<std::pair<std::size_t, exprt>> linked;
  for(std::size_t i = 0; i < walk.size(); i++)
  {
    atoms[i] = walk[i].atoms.empty() ? located_atoms(walk[i].location, walk[i].e) : walk[i].atoms;
    if(i == 0)
      continue;
    const std::size_t from = walk[i].from;
    const std::set<exprt> here(atoms[i].begin(), atoms[i].end());
    const locationt d = walk[i].location;
    // the variable an assignment sets, when it is one: an atom without it
    // is its own precondition (the links only order the numbers, so an
    // atom that reaches the variable through a pointer may go unlinked)
    const codet &code = d->code.concrete_pc->code;
    const irep_idt assigned =
      d->type == ASSIGN && code.operands().size() == 2 && code.op0().id() == "symbol"
      ? code.op0().get("identifier")
      : irep_idt();
    for(const exprt &a : atoms[from])
    {
      const std::vector<exprt> sources =
        d->type != ASSIGN || (!assigned.empty() && symbols_of(a).count(assigned) == 0)
        ? std::vector<exprt>{a}
        : located_atoms(d, wp(d->code.concrete_pc, a));
      for(const exprt &b : sources)
        if(here.count(b) != 0 && linked.insert({i, b}).second)
          children[{from, a}].push_back({i, b});
    }
  }

  std::vector<std::pair<std::size_t, exprt>> stack;
  auto walk_from = [&](std::size_t i, const exprt &atom)
  {
    stack.push_back({i, atom});
    while(!stack.empty())
    {
      const std::pair<std::size_t, exprt> node = stack.back();
      stack.pop_back();
      register_predicate(model, node.second);
      auto found = children.find(node);
      if(found != children.end())
        for(auto child = found->second.rbegin(); child != found->second.rend(); ++child)
          stack.push_back(*child);
    }
  };
  for(std::size_t i = 0; i < walk.size(); i++)
    for(const exprt &atom : atoms[i])
      if(i == 0 || linked.count({i, atom}) == 0)
        walk_from(i, atom);
}

void qrefinert::add_predicates_locally_backward_rec(qabstract_modelt &model, locationt l,
                                                    visitedt &visited, const exprt &e, bool flag)
{
  add_predicates_locally_backward_rec(model, l, visited, e, flag, nullptr, 0, false);
}

void qrefinert::add_predicates_locally_backward_rec(qabstract_modelt &model, locationt l,
                                                    visitedt &visited, const exprt &e, bool flag,
                                                    walkt *walk, std::size_t from, bool atoms)
{
  // A location is entered once by each walk, but where the paths of a
  // branch meet again (a copy of a round whose coin skips a step, the arms
  // of a choice), walked back to the branch, the path that comes second
  // brings atoms of its own, which the branch must track as well as those
  // of the first: without them they are tracked on one arm and not before
  // it, and the edge into that arm takes them up as fresh, every
  // combination of their values that is consistent at once. The walk
  // enters such a location again with the atoms it does not track yet,
  // each on its own, as at a repeated copy. Inside a loop (between a jump
  // back and its target) a location is entered once: the walk passes the
  // loop once and ends, and the arms of the loop's body (the tries of a
  // retransmission) do not carry each other's atoms around it, which took
  // the refinement other ways (30 iterations instead of 20).
  const bool reentered = !visited.insert(l).second;
  if(reentered &&
     std::any_of(model.goto_program.instructions.begin(), model.goto_program.instructions.end(),
                 [&](const qabstract_programt::instructiont &i)
                 {
                   return i.is_goto() && !i.targets.empty() &&
                     i.targets.front()->location_number <= l->location_number &&
                     l->location_number <= i.location_number;
                 }))
    return;

  // a location the last game found unreachable gets nothing
  if(!driver.options.refine_unreachable && l->code.transition_relation.reach == false_exprt())
    return;

  // At a copy of an instruction that the walk has entered in another copy
  // already, the walk of the loop would have stopped at its head. What
  // goes on from there is the atoms that the location tracks, each on its
  // own, not e: the precondition of a whole expression over an assignment
  // that reads a variable more than once (x0 = x0 == x2 ? t : x2) holds it
  // once for each read, so that over the rounds of an unrolled loop it
  // would grow with every round passed, where its atoms stay the few that
  // the locations track. Once atoms, what the walk carries stays atoms (a
  // conjunction of them is no condition: an assignment that decides one
  // decides nothing about the others). An atom stops where the location
  // has it already, and at a copy where it is more than twice as large as
  // every atom of the copy entered first: one whose precondition grows
  // with each round (s + x[7] > 5, s + x[6] + x[7] > 5, ...) stops within
  // a few rounds, as the walk of the loop stopped at its head, while one
  // that a round changes by a step (x.bal == 1, x.bal + d == 1) goes on.
  const irep_idt &origin = unrolled_origin(*l->code.concrete_pc);
  const auto entered = origin.empty() ? walked_origins.end() : walked_origins.find(origin);
  const bool repeated = entered != walked_origins.end();
  const bool as_atoms = atoms || repeated || reentered;

  exprt carried = e;
  if(as_atoms)
  {
    const local_predicatest &locals = locals_of(l);
    std::vector<exprt> kept;
    std::size_t largest = 0;
    for(const exprt &predicate : located_atoms(l, e))
    {
      const std::size_t size = expression_size(predicate);
      largest = std::max(largest, size);
      if(repeated && size > 2 * entered->second)
        continue;
      unsigned nr;
      if(model.predicates.find(predicate, nr))
      {
        auto entry = locals.find(nr);
        if(entry != locals.end() && entry->second)
          continue;
      }
      if(!walked_atoms.insert({l->location_number, predicate}).second)
        continue;
      kept.push_back(predicate);
    }
    if(!origin.empty() && !repeated)
      walked_origins.emplace(origin, largest);
    if(kept.empty())
      return;
    if(walk != nullptr)
    {
      walk->push_back({l, e, from, kept});
      from = walk->size() - 1;
    }
    else
      for(const exprt &predicate : kept)
        add_predicate_locally(model, l, register_predicate(model, predicate));
    carried = conjunction(kept);
  }
  else
  {
    if(!origin.empty())
    {
      std::size_t largest = 0;
      for(const exprt &predicate : located_atoms(l, e))
        largest = std::max(largest, expression_size(predicate));
      walked_origins.emplace(origin, largest);
    }
    for(const exprt &predicate : located_atoms(l, e))
      walked_atoms.insert({l->location_number, predicate});
    if(walk != nullptr)
    {
      // the walk without changes: where it would add something
      if(!adds_predicates(model, l, e))
        return;
      walk->push_back({l, e, from, {}});
      from = walk->size() - 1;
    }
    else
    {
      const unsigned count = count_locals(locals_of(l));
      no_propagation(model, l, e);
      if(count_locals(locals_of(l)) == count)
        return;
    }
  }

  std::vector<locationt> predecessors(l->incoming_edges.begin(), l->incoming_edges.end());
  if(!driver.options.edge_set_ordering)
    std::sort(predecessors.begin(), predecessors.end(), lt_targett());

  if(driver.options.no_propagate)
    return;

  const bool eager = driver.options.reach == velmira_optionst::reacht::eager;
  const bool lazy = driver.options.reach == velmira_optionst::reacht::lazy;

  auto recurse = [&](locationt d, const exprt &expression) {
    add_predicates_locally_backward_rec(model, d, visited, expression, flag, walk, from, as_atoms);
  };

  // a branch, an assumption or an assertion passes e unchanged
  auto conditional = [&](locationt d, const exprt &g)
  {
    if(eager)
      recurse(d, carried);
    else if(guard_influence(model, g, carried))
      return;
    else if(!lazy || !local_predicate_influence(model, d, carried, flag))
      recurse(d, carried);
  };

  for(const locationt &d : predecessors)
  {
    const goto_programt::instructiont &c = *d->code.concrete_pc;
    const exprt &g = c.guard;

    switch(d->type)
    {
    case GOTO:
    {
      // whether some edge of the goto that its guard allows leads to l
      assert(d->targets.size() == 1);
      const bool falls_through = std::next(d)->location_number == l->location_number;
      const bool jumps = d->targets.front()->location_number == l->location_number;
      if((falls_through && !g.is_true()) || (jumps && !g.is_false()))
        conditional(d, g);
      break;
    }

    case ASSUME:
    case ASSERT:
      if(!g.is_false())
        conditional(d, g);
      break;

    case OTHER:
    case SKIP:
    case LOCATION:
    case ATOMIC_BEGIN:
    case ATOMIC_END:
      if(!lazy || !local_predicate_influence(model, d, carried, flag))
        recurse(d, carried);
      break;

    case ASSIGN:
    {
      const exprt before =
        as_atoms ? preconditions_of_atoms(d, carried) : wp(d->code.concrete_pc, e);
      if(eager || !local_predicate_influence(model, d, before, flag))
        recurse(d, before);
      break;
    }

    default: break;
    }
  }
}

bool qrefinert::keeps(locationt l, const exprt &predicate) const
{
  const goto_programt::instructiont &c = *l->code.concrete_pc;
  if(c.is_assign())
  {
    // (the precondition comes simplified)
    exprt simplified = predicate;
    simplify(simplified, ns);
    return wp(l->code.concrete_pc, predicate) == simplified;
  }
  if(c.is_other() && to_code(c.code).get_statement() == "decl" && c.code.has_operands())
    return !share_symbol(symbols_of(c.code.op0()), symbols_of(predicate));
  // a branch, an assumption or an assertion changes no variable
  return !c.is_end_function();
}

bool qrefinert::fills_gaps(const exprt &predicate) const
{
  std::vector<exprt> booleans;
  if(boolean_symbols(predicate, ns, booleans) && !booleans.empty())
    return true;
  if(is_value_atom(predicate, few_valued(), ns))
    return true;
  if(predicate.id() != "=" || predicate.operands().size() != 2 ||
     predicate.op0().id() != "symbol" || !predicate.op1().is_constant())
    return false;
  const irep_idt &id = predicate.op0().get("identifier");
  return facts.counters().count(id) != 0 || facts.positions_booleans(id) || few_everywhere(id);
}

bool qrefinert::few_everywhere(const irep_idt &id) const
{
  auto known = cache.few_everywhere.find(id);
  if(known != cache.few_everywhere.end())
    return known->second;
  bool few = false;
  if(facts.main() != nullptr && !facts.positions_others(id))
    for(auto it = facts.main()->instructions.begin(); it != facts.main()->instructions.end(); ++it)
      if(const std::set<exprt> *values = facts.values(it, id))
      {
        few = values->size() <= driver.options.limits.term_values;
        if(!few)
          break;
      }
  return cache.few_everywhere.emplace(id, few).first->second;
}

void qrefinert::fill_gaps(qabstract_modelt &model, const std::set<unsigned> &numbers)
{
  std::vector<locationt> locations;
  for(locationt l = model.goto_program.instructions.begin();
      l != model.goto_program.instructions.end(); ++l)
    locations.push_back(l);
  const bool all = driver.options.refine_unreachable;
  auto reachable = [&](locationt l)
  { return all || l->code.transition_relation.reach != false_exprt(); };

  for(unsigned nr : numbers)
  {
    const exprt &predicate = model.predicates[nr];
    if(!fills_gaps(predicate))
      continue;
    std::set<locationt, lt_targett> tracked, kept, forward, backward;
    auto keeps_here = [&](locationt l)
    {
      if(kept.count(l) != 0)
        return true;
      if(!keeps(l, predicate))
        return false;
      kept.insert(l);
      return true;
    };
    for(const locationt &l : locations)
    {
      auto entry = locals_of(l).find(nr);
      if(entry != locals_of(l).end() && entry->second)
        tracked.insert(l);
    }
    if(tracked.size() < 2)
      continue;

    // forward from the tracking locations over those that keep the
    // predicate, and backward from them over the same
    std::vector<locationt> stack;
    for(const locationt &l : tracked)
      if(keeps_here(l))
        stack.push_back(l);
    while(!stack.empty())
    {
      const locationt n = stack.back();
      stack.pop_back();
      locationt s = n;
      for(bool more = first_succ(n, s); more; more = next_succ(n, s))
        if(tracked.count(s) == 0 && reachable(s) && keeps_here(s) && forward.insert(s).second)
          stack.push_back(s);
    }
    for(const locationt &l : tracked)
      stack.push_back(l);
    while(!stack.empty())
    {
      const locationt n = stack.back();
      stack.pop_back();
      for(const locationt &d : n->incoming_edges)
        if(tracked.count(d) == 0 && forward.count(d) != 0 && backward.insert(d).second)
          stack.push_back(d);
    }
    for(const locationt &l : backward)
      add_predicate_locally(model, l, nr);
  }
}

void qrefinert::postprocess_model(qabstract_modelt &model)
{
  if(driver.options.engine == velmira_optionst::enginet::mtbdd)
    return;

  qabstract_programt::instructionst &instructions = model.goto_program.instructions;
  if(instructions.empty())
    return;

  bool changed;
  do
  {
    changed = false;
    for(locationt l = instructions.begin(); std::next(l) != instructions.end(); ++l)
    {
      const goto_programt::instructiont &c = *l->code.concrete_pc;
      if(!c.is_assign() || c.code.is_nil() || c.code.operands().size() != 2 ||
         c.code.op1().get("statement") != "nondet" || c.code.op0().type().id() == "bool")
        continue;

      const locationt s = std::next(l);
      for(const auto &[nr, local] : locals_of(s))
      {
        if(!local)
          continue;
        auto here = locals_of(l).find(nr);
        assert(here != locals_of(l).end());
        if(!here->second)
        {
          add_predicate_locally(model, l, nr);
          changed = true;
        }
      }
    }
  } while(changed);
}

bool first_succ(qabstract_programt::targett n, qabstract_programt::targett &s)
{
  switch(n->type)
  {
  case GOTO:
    assert(n->targets.size() == 1);
    s = n->guard.is_true() ? n->targets.front() : std::next(n);
    return true;

  case ASSUME: s = n->guard.is_false() ? n : std::next(n); return true;

  case ASSERT:
    if(n->guard.is_false())
      return false;
    s = std::next(n);
    return true;

  case ASSIGN:
  case OTHER:
  case SKIP:
  case LOCATION:
  case ATOMIC_BEGIN:
  case ATOMIC_END: s = std::next(n); return true;

  case END_FUNCTION: return false;

  default: assert(false); return false;
  }
}

bool next_succ(qabstract_programt::targett n, qabstract_programt::targett &s)
{
  switch(n->type)
  {
  case GOTO:
    assert(n->targets.size() == 1);
    // (a jump to the next instruction has that one successor only)
    if(s == std::next(n) && !n->guard.is_false() && n->targets.front() != s)
    {
      s = n->targets.front();
      return true;
    }
    return false;

  case ASSUME:
    if(s == std::next(n) && !n->guard.is_true())
    {
      s = n;
      return true;
    }
    return false;

  case ASSERT:
  case ASSIGN:
  case OTHER:
  case SKIP:
  case LOCATION:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
  case END_FUNCTION: return false;

  default: assert(false); return false;
  }
}

void qrefinert::postprocess_tembix_model(qabstract_modelt &model)
{
  typedef std::pair<locationt, locationt> pairt;

  for(locationt l = model.goto_program.instructions.begin();
      l != model.goto_program.instructions.end(); ++l)
    for(const auto &[p, local] : locals_of(l))
    {
      if(!local)
        continue;
      const exprt &predicate = model.predicates[p];

      // the instructions of the paths from l to where p is local again,
      // on which nothing changes p
      std::set<locationt, qabstract_programt::target_less> marked;
      std::vector<pairt> stack;
      locationt s = l;
      if(!first_succ(l, s))
        continue;
      stack.emplace_back(l, s);

      bool backtrack = false;
      while(!stack.empty())
      {
        if(backtrack)
        {
          stack.pop_back();
          if(!stack.empty())
          {
            locationt further = stack.back().second;
            if(next_succ(stack.back().first, further))
            {
              stack.back().second = further;
              backtrack = false;
            }
          }
          continue;
        }

        const locationt n = stack.back().first;
        const locationt succ = stack.back().second;

        bool influences = false;
        if(n->is_goto() || n->is_assume() || n->is_assert())
          influences = guard_influence(model, predicate, n->guard);
        else if(n->is_assign())
          influences = wp(n->code.concrete_pc, predicate, false) != predicate;

        bool closes_cycle = false;
        for(const pairt &pair : stack)
          closes_cycle |= pair.first == succ;

        locationt s2 = succ;
        const bool has_successor = first_succ(succ, s2);
        stack.emplace_back(succ, s2);

        auto entry = locals_of(succ).find(p);
        assert(entry != locals_of(succ).end());
        if(entry->second && !influences)
          for(const pairt &pair : stack)
            marked.insert(pair.first);

        backtrack = closes_cycle || entry->second || influences || !has_successor;
      }

      for(const locationt &x : marked)
        no_propagation(model, x, predicate);
    }
}

}
