// Abstraction of conditions and of transient instructions: the abstract
// condition of a branch, an assumption or an assertion over the local
// predicates, and the values that predicates newly tracked at the
// successor take on the edge.
#include <cassert>

#include <cegar/abstractor/predicates/abstract_expression.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <cegar/abstractor/predicates/discover_predicates.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>

#include "qabstractor.h"
#include "qpredicate_image.h"

// Turns conditions and the edges of instructions that assign nothing into formulas and updates
// over abstract predicates. pred_abstract_expr first has pred_abstract_transient fill the guards
// and updates of the edge, then abstracts the condition itself, by rewriting it over predicates
// where that is exact and by enumerating cubes otherwise. resolve_predicates picks the predicates
// worth enumerating, weaken delivers the cubes, and the cube_to_ functions decode them. Decoding
// relies on a shared convention: a cube has one mask position per flagged predicate in increasing
// number, and one entry in its bits for each position that is not starred.
exprt predicate_symbol_expr(unsigned nr)
{
  exprt e("predicate_symbol", bool_typet());
  e.set("identifier", nr);
  return e;
}

exprt predicate_next_symbol_expr(unsigned nr)
{
  exprt e("predicate_next_symbol", bool_typet());
  e.set("identifier", nr);
  return e;
}

// Appends to out each way of fixing the "nondet_symbol" entries, false before true and the lowest
// number varying slowest. {0: nondet, 1: true, 2: nondet} gives four maps, with 0 and 2 set to FF,
// FT, TF, TT. A map without unknowns, even an empty one, is appended as it is, so out grows by at
// least one.
void resolve_nondet(std::map<unsigned int, exprt> &updates,
                    std::vector<std::map<unsigned int, exprt>> &out)
{
  for(auto &[nr, value] : updates)
    if(value.id() == "nondet_symbol")
    {
      std::map<unsigned int, exprt> copy = updates;
      copy[nr] = false_exprt();
      resolve_nondet(copy, out);
      copy[nr] = true_exprt();
      resolve_nondet(copy, out);
      // The recursive calls have settled the later unknowns too; going on would expand them a
      // second time and append a map that still has unknowns.
      return;
    }
  out.push_back(updates);
}

namespace velmira
{

namespace
{
// the predicate's number, read from its "identifier"
unsigned predicate_number(const exprt &symbol)
{
  return unsigned(std::stoul(symbol.get_string("identifier")));
}

} // namespace

// Rewrites the predicates and the condition together so that dereferences are expressed over one
// common set of objects. The facts are joined to cond first, so that they go through the same
// replacement.
void split_dereferences(std::vector<exprt> &predicates, exprt &cond,
                        const std::vector<exprt> &facts)
{
  for(const exprt &fact : facts)
    cond = gen_and(cond, fact);
  // Everything is collected before anything is replaced; an object found only in a later
  // expression would otherwise be unknown to the earlier replacements.
  abstract_dynamic_objectst objects;
  for(const exprt &p : predicates)
    objects.collect(p);
  objects.collect(cond);
  if(objects.pointers.empty())
    return;
  for(exprt &p : predicates)
    objects.replace(p);
  objects.replace(cond);
  // The replacements mean something only under these definitions, so they become part of the
  // condition.
  const exprt definitions = objects.definitions_hold();
  if(!definitions.is_true())
    cond = gen_and(cond, definitions);
}

void relating_symbols(const exprt &expr, find_symbols_sett &dest, bool all)
{
  if(all)
    find_symbols(expr, dest);
  else
    find_any_nonconst_symbols(expr, dest);
  // One shared name for all memory read through pointers: *p and *q have no variable in common,
  // yet both carry "#heap" and so count as related, as the pointers may alias.
  if(has_dereference(expr))
    dest.insert("#heap");
}

bool shares_symbol(const find_symbols_sett &a, const find_symbols_sett &b)
{
  for(const irep_idt &id : a)
    if(b.count(id) != 0)
      return true;
  return false;
}

// Appends one guard and its alternative updates per cube, keeping both vectors the same length.
// Only predicates untracked before the edge and tracked after it get a value; the guard ranges
// over the tracked predicates related to them.
void qabstractort::pred_abstract_transient(targett instruction, const predicate_flagst &next_local,
                                           const exprt &cond, std::vector<exprmapt> &guards,
                                           updatest &updates)
{
  const qabstract_transition_relationt &relation = instruction->code.transition_relation;
  const predicate_flagst &local = relation.local_predicates;
  const predicatest &predicates = abstract_model.predicates;
  const unsigned n = unsigned(predicates.size());

  // position q: the predicate after the edge; position n + q: before it
  std::vector<exprt> enum_vector;
  enum_vector.reserve(2 * n);
  for(unsigned round = 0; round < 2; round++)
    for(unsigned q = 0; q < n; q++)
      enum_vector.push_back(predicates[q]);
  predicate_flagst enumerated;
  for(unsigned q = 0; q < 2 * n; q++)
    enumerated[q] = false;

  predicate_flagst relevant, newly_local, working_local;
  find_symbols_sett symbols;
  unsigned newly = 0;

  // both maps hold every predicate number, so entries pair by number
  for(auto l = local.begin(), nl = next_local.begin(); l != local.end() && nl != next_local.end();
      l++, nl++)
  {
    assert(l->first == nl->first);
    const unsigned q = l->first;
    // Each number needs an entry, since decoding the guard asserts that it finds one.
    relevant[q] = false;
    if(!l->second && nl->second)
    {
      newly_local[q] = true;
      working_local[q] = false;
      relating_symbols(predicates[q], symbols);
      enumerated[q] = true;
      newly++;
    }
    else
    {
      newly_local[q] = false;
      working_local[q] = l->second;
    }
  }

  if(newly == 0)
  {
    // every local predicate keeps its value
    guards.push_back(exprmapt());
    // An empty guard with a single empty update: the edge is open to every state and changes
    // nothing. The condition plays no part here.
    updates.push_back(std::vector<exprmapt>(1));
    return;
  }

  exprt canonical = cond;
  canonicalize(canonical, ns);

  resolve_predicates(symbols, predicates, relevant, working_local);
  for(const auto &[q, is_relevant] : relevant)
    if(is_relevant)
      enumerated[n + q] = true;

  // No state passes a false condition, so no guard is added and the edge gets no transition.
  if(canonical.is_false())
    return;

  // what the value sets show of the pointers holds on the edge
  split_dereferences(enum_vector, canonical,
                     value_set_facts(concrete_model, instruction->code.concrete_pc, predicates));
  cube_sett cubes;
  weaken(instruction->location_number, enum_vector, enumerated, reach_of(relation), canonical,
         cubes);

  // Nil marks a value to be read from the cube, as cube_to_explicit_normal_updates expects for
  // each flagged predicate.
  exprmapt values;
  for(const auto &[q, is_newly] : newly_local)
    if(is_newly)
      values[q].make_nil();

  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      // Both counters run on from the updates into the guard. The updates come first because the
      // predicates after the edge fill the lower half of enum_vector. With 3 newly tracked and 0,
      // 1 relevant, mask 0,1,0 and bits 1,0 give the update 3 = true and the guard 1 = false, with
      // 0 left open.
      unsigned position = 0, bit = 0;
      exprmapt update, guard;
      cube_to_explicit_normal_updates(newly_local, mask, bits, values, update, position, bit);
      cube_to_explicit_guard(relevant, mask, bits, guard, position, bit);
      std::vector<exprmapt> alternatives;
      resolve_nondet(update, alternatives);
      guards.push_back(guard);
      updates.push_back(alternatives);
    }
}

// Besides the edge's guards and updates, sets dest to the condition over the predicates tracked at
// the instruction.
void qabstractort::pred_abstract_expr(targett instruction, const predicate_flagst &next_local,
                                      goto_programt::const_targett, const exprt &cond, exprt &dest,
                                      std::vector<exprmapt> &guards, updatest &updates)
{
  pred_abstract_transient(instruction, next_local, cond, guards, updates);

  const qabstract_transition_relationt &relation = instruction->code.transition_relation;
  const predicate_flagst &local = relation.local_predicates;
  const predicatest &predicates = abstract_model.predicates;

  exprt abstract = cond;
  qabstract_expression(predicates, abstract, ns);

  // The rewritten condition serves only if nothing but tracked predicates is left in it; a
  // remaining program variable or an untracked predicate has no value in the abstract state.
  if(!has_nondet_symbol(abstract) && all_relevant(abstract, local))
  {
    simplify(abstract);
    dest = abstract;
    return;
  }

  predicate_flagst relevant;
  for(unsigned i = 0; i < predicates.size(); i++)
    relevant[i] = false;
  find_symbols_sett symbols;
  relating_symbols(cond, symbols);
  resolve_predicates(symbols, predicates, relevant, local);

  std::vector<exprt> vector;
  unsigned count = 0;
  for(unsigned i = 0; i < predicates.size(); i++)
  {
    vector.push_back(predicates[i]);
    if(relevant[i])
      count++;
  }

  exprt canonical = cond;
  canonicalize(canonical, ns);
  split_dereferences(vector, canonical);
  cube_sett cubes;
  weaken(instruction->location_number, vector, relevant, reach_of(relation), canonical, cubes);

  // Without a relevant predicate the cubes have no positions to build a formula from, so dest is a
  // constant: true if there is a cube at all.
  if(count > 0)
    cubes_to_expr(cubes, relevant, dest);
  else
    dest.make_bool(cubes.no_insertions() > 0);
}

// Closes the selection over shared symbols, extending symbols on the way. From {x}, the tracked
// predicate x < y is taken and adds y, which then brings in y < z, while w = 0 stays out. Rounds
// repeat until none adds a symbol, because a late predicate may relate to one already passed over.
void qabstractort::resolve_predicates(find_symbols_sett &symbols, const predicatest &predicates,
                                      predicate_flagst &relevant, const predicate_flagst &local)
{
  const unsigned n = unsigned(predicates.size());
  for(std::size_t before = symbols.size();; before = symbols.size())
  {
    for(unsigned i = 0; i < n; i++)
    {
      if(relevant[i])
        continue;
      predicate_flagst::const_iterator l = local.find(i);
      if(l == local.end() || !l->second)
        continue;
      find_symbols_sett theirs;
      relating_symbols(predicates[i], theirs, true);
      if(!shares_symbol(theirs, symbols))
        continue;
      relevant[i] = true;
      symbols.insert(theirs.begin(), theirs.end());
    }
    if(symbols.size() == before)
      break;
  }
}

// Holds when the expression's non-constant symbols are all tracked predicates; a constant
// therefore passes.
bool qabstractort::all_relevant(const exprt &expr, const predicate_flagst &local)
{
  std::set<exprt> symbols;
  find_any_nonconst_symbols(expr, symbols);
  for(const exprt &s : symbols)
  {
    if(s.id() != "predicate_symbol")
      return false;
    predicate_flagst::const_iterator l = local.find(predicate_number(s));
    if(l == local.end() || !l->second)
      return false;
  }
  return true;
}

void qabstractort::cubes_to_expr(const cube_sett &cubes, const predicate_flagst &enum_predicates,
                                 exprt &dest)
{
  // the valuations' form with no to predicate: every position belongs to
  // a flagged predicate of enum_predicates
  cubes_to_expr(cubes, enum_predicates, predicate_flagst(), dest);
}

// Reads the guard's part of a cube from position and bit onwards and leaves both just behind it. A
// starred predicate gets no entry, so the guard does not restrict it: with 0 and 2 flagged, mask
// 1,0 and bits 1 give only 2 = true.
void qabstractort::cube_to_explicit_guard(const predicate_flagst &from_predicates,
                                          const cubest::bitvt &mask, const cubest::bitvt &bits,
                                          exprmapt &guard, unsigned &position, unsigned &bit)
{
  for(unsigned a = 0; a < from_predicates.size(); a++)
  {
    predicate_flagst::const_iterator is_from = from_predicates.find(a);
    assert(is_from != from_predicates.end());
    if(!is_from->second)
      continue;
    if(!mask[position])
      guard[a].make_bool(bits[bit++]);
    position++;
  }
}

// Builds an update from three cases: no entry in values means no update, a known value is copied
// without using a cube position, and nil takes the next position, where a star becomes an unknown
// for resolve_nondet to split.
void qabstractort::cube_to_explicit_normal_updates(const predicate_flagst &to_predicates,
                                                   const cubest::bitvt &mask,
                                                   const cubest::bitvt &bits,
                                                   const exprmapt &values, exprmapt &updates,
                                                   unsigned &position, unsigned &bit)
{
  for(unsigned a = 0; a < to_predicates.size(); a++)
  {
    predicate_flagst::const_iterator is_to = to_predicates.find(a);
    assert(is_to != to_predicates.end());
    exprmapt::const_iterator value = values.find(a);
    if(value == values.end())
    {
      assert(!is_to->second);
      continue;
    }
    if(value->second.is_not_nil())
    {
      assert(!is_to->second);
      updates[a] = value->second;
      continue;
    }
    // Nil values and flags must agree, or the positions of all later predicates would shift.
    assert(is_to->second);
    if(mask[position])
      updates[a] = exprt("nondet_symbol", bool_typet());
    else
      updates[a].make_bool(bits[bit++]);
    position++;
  }
}

} // namespace velmira
