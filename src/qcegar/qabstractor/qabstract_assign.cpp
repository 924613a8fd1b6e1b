// Abstraction of assignments: the predicates an assignment changes, the
// new values that follow syntactically, the dispatch to an image
// computation, and the explicit transitions of ordinary assignments.
#include <cassert>
#include <iostream>
#include <list>

#include <cegar/abstractor/predicates/build_equation.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

#include "qabstractor.h"
#include "qpredicate_image.h"

namespace velmira
{

namespace
{
// the "statement" of the assignment's right-hand side
const irep_idt &rhs_statement(goto_programt::const_targett pc)
{
  return pc->code.op1().get("statement");
}
} // namespace

bool qabstractort::pred_abstract_assign(targett it)
{
  const goto_programt::const_targett c = it->code.concrete_pc;
  assert(c->is_assign());
  const codet &concr_code = to_code(c->code);
  assert(concr_code.operands().size() == 2);
  (void)concr_code;

  symex_target_equationt equation(ns);
  std::list<exprt> constraints;
  std::vector<exprt> from, to, wp;
  qbuild_equation(ns, abstract_model.predicates, concrete_model, c, constraints, equation, from, to,
                  wp);
  assert(constraints.size() == 0);

  predicate_flagst from_predicates, to_predicates;
  resolve_predicates_assign(it, wp, from_predicates, to_predicates);

  qabstract_transition_relationt &relation = it->code.transition_relation;

  if(!relation.has_nondeterminism())
  {
    std::cout << "no non-determinism in assignment [" << it->location_number << "]" << std::endl;
    relation.set_transition(make_explicit_trivial_normal_transitions(relation.values));
    number_syntax_abstractions++;
    relation.transition_type = qabstract_transition_relationt::NORMAL_ASSIGN;
    relation.method = qabstract_transition_relationt::EXPLICIT;
    return false;
  }

  std::cout << "   non-determinism in assignment [" << it->location_number << "]" << std::endl;

  const irep_idt &statement = rhs_statement(c);
  if(statement != "prob" && statement != "nondet")
    return pred_abstract_assign_explicit_normal(it, equation, from, to, from_predicates,
                                                to_predicates);

  // The SAT engine enumerates the concrete values of a narrow choice.
  if(driver.options.engine == velmira_optionst::enginet::sat &&
     !pred_abstract_assign_explicit_quant(it, equation, from, to, from_predicates, to_predicates))
    return false;

  // An image whose diagrams would fill the decision-diagram memory or
  // take long to build (a predicate over pointers read through pointers,
  // whose case splits compare whole pointer words, or a divisor the
  // choice gives) is enumerated instead, a non-deterministic choice of
  // more than 8 bits by one value for each set of values that the
  // predicates tell apart; where that declines too, the diagrams are
  // built without a bound.
  if(!pred_abstract_assign_symbolic_quant(it, equation, from, to, from_predicates, to_predicates,
                                          true))
    return false;
  if(!pred_abstract_assign_explicit_quant(it, equation, from, to, from_predicates, to_predicates,
                                          &wp))
    return false;
  return pred_abstract_assign_symbolic_quant(it, equation, from, to, from_predicates,
                                             to_predicates);
}

void qabstractort::resolve_predicates_assign(targett it, const std::vector<exprt> &wp,
                                             predicate_flagst &from_predicates,
                                             predicate_flagst &to_predicates)
{
  for(unsigned i = 0; i < abstract_model.predicates.size(); i++)
    from_predicates[i] = to_predicates[i] = false;

  qabstract_transition_relationt &relation = it->code.transition_relation;
  const predicate_flagst &local_from = relation.local_predicates;
  const predicate_flagst &local_to = next_local(it);
  const goto_programt::const_targett pc = it->code.concrete_pc;

  resolve_to_predicates(pc, wp, relation, local_from, local_to, to_predicates);
  resolve_from_predicates(pc, relation, local_from, local_to, to_predicates, from_predicates);
}

void qabstractort::resolve_to_predicates(goto_programt::const_targett pc,
                                         const std::vector<exprt> &wp,
                                         qabstract_transition_relationt &relation,
                                         const predicate_flagst &local_from,
                                         const predicate_flagst &local_to,
                                         predicate_flagst &to_predicates)
{
  const predicatest &predicates = abstract_model.predicates;
  for(unsigned p = 0; p < predicates.size(); p++)
  {
    predicate_flagst::const_iterator local_to_it = local_to.find(p);
    predicate_flagst::const_iterator local_from_it = local_from.find(p);
    assert(local_to_it != local_to.end());
    assert(local_from_it != local_from.end());

    if(!local_to_it->second || (local_from_it->second && wp[p] == predicates[p]))
    {
      // not tracked after, or the assignment cannot change it
      relation.values.erase(p);
      to_predicates[p] = false;
      continue;
    }

    exprt &value = relation.values[p];
    find_shortcut(p, predicates, wp[p], value);
    if(value.is_not_nil() && !check_valid_value(pc, predicates[p], value, local_from))
      value.make_nil();
    to_predicates[p] = value.is_nil();
  }
}

void qabstractort::find_shortcut(unsigned, const predicatest &predicates, const exprt &wp,
                                 exprt &value)
{
  value.make_nil();
  if(wp.is_constant())
  {
    value = wp;
    return;
  }
  // only an exact match counts, not a negated one
  unsigned nr;
  if(predicates.find(wp, nr))
    value = predicate_symbol_expr(nr);
}

bool qabstractort::check_valid_value(goto_programt::const_targett pc, const exprt &predicate,
                                     const exprt &value, const predicate_flagst &local_from)
{
  if(!all_relevant(value, local_from))
    return false;

  std::set<exprt> elements;
  find_array_symbols(predicate, elements);
  if(elements.empty())
    return true;
  if(elements.size() > 1)
    return false;

  // one array element: only the old value of an element of the same
  // array, for a predicate that is itself the element, and only when the
  // assignment writes no array element
  if(value.id() != "predicate_symbol" || predicate.id() != "index")
    return false;
  const exprt &q = abstract_model.predicates[unsigned(std::stoul(value.get_string("identifier")))];
  if(q.id() != "index" || q.operands().empty() || predicate.operands().empty())
    return false;
  if(q.op0().get("identifier") != predicate.op0().get("identifier"))
    return false;
  return pc->code.op0().id() != "index";
}

void qabstractort::resolve_from_predicates(goto_programt::const_targett pc,
                                           qabstract_transition_relationt &,
                                           const predicate_flagst &local_from,
                                           const predicate_flagst &,
                                           const predicate_flagst &to_predicates,
                                           predicate_flagst &from_predicates)
{
  const predicatest &predicates = abstract_model.predicates;

  find_symbols_sett symbols;
  relating_symbols(pc->code, symbols);
  for(const auto &[p, is_to] : to_predicates)
    if(is_to)
      relating_symbols(predicates[p], symbols);

  // A choice overwrites its variable: what the predicates before it say of
  // the old value (those a choice's location tracks, as it tracks the
  // predicates after it) constrains no successor, and its combinations
  // with the other predicates would only leave states without one.
  irep_idt chosen;
  const irep_idt &statement = rhs_statement(pc);
  if((statement == "nondet" || statement == "prob") && pc->code.op0().id() == "symbol")
  {
    chosen = pc->code.op0().get("identifier");
    symbols.erase(chosen);
  }

  for(std::size_t before = symbols.size();; before = symbols.size())
  {
    for(unsigned p = 0; p < predicates.size(); p++)
    {
      predicate_flagst::const_iterator is_local_from = local_from.find(p);
      predicate_flagst::iterator is_from = from_predicates.find(p);
      assert(is_local_from != local_from.end());
      assert(is_from != from_predicates.end());
      if(is_from->second || !is_local_from->second)
        continue;
      find_symbols_sett theirs;
      relating_symbols(predicates[p], theirs);
      if(!shares_symbol(theirs, symbols) || (!chosen.empty() && theirs.count(chosen) != 0))
        continue;
      is_from->second = true;
      symbols.insert(theirs.begin(), theirs.end());
    }
    if(symbols.size() == before)
      break;
  }
}

explicit_normal_transitiont *
qabstractort::make_explicit_trivial_normal_transitions(const exprmapt &values)
{
  exprmapt update;
  for(const auto &[nr, value] : values)
  {
    assert(!value.is_nil());
    update[nr] = value;
  }
  explicit_normal_transitiont *t = new explicit_normal_transitiont(values);
  t->guards.push_back(exprmapt());
  t->updates.push_back(std::vector<exprmapt>{update});
  return t;
}

bool qabstractort::pred_abstract_assign_explicit_normal(targett &instruction,
                                                        symex_target_equationt &equation,
                                                        const std::vector<exprt> &from,
                                                        const std::vector<exprt> &to,
                                                        const predicate_flagst &from_predicates,
                                                        const predicate_flagst &to_predicates)
{
  qabstract_transition_relationt &relation = instruction->code.transition_relation;
  assert(relation.has_nondeterminism());

  cube_sett cubes;
  if(image_under_reach(instruction->location_number, relation, from, to, from_predicates,
                       to_predicates, equation, cubes))
    return true;

  relation.set_transition(
    make_explicit_normal_transitions(from_predicates, to_predicates, relation.values, cubes));
  number_sat_abstractions++;
  number_sat_normal_abstractions++;
  relation.transition_type = qabstract_transition_relationt::NORMAL_ASSIGN;
  relation.method = qabstract_transition_relationt::EXPLICIT;
  return false;
}

bool qabstractort::image_under_reach(unsigned location,
                                     const qabstract_transition_relationt &relation,
                                     const std::vector<exprt> &from, const std::vector<exprt> &to,
                                     const predicate_flagst &from_predicates,
                                     const predicate_flagst &to_predicates,
                                     symex_target_equationt &equation, cube_sett &cubes)
{
  const exprt reach = reach_of(relation);
  image(location, from, to, from_predicates, to_predicates, reach, equation, cubes);
  if(cubes.no_insertions() > 0)
    return false;

  // The reach holds abstract states that no concrete state matches: the
  // image under true is sound (as with "no-opt4") and leaves no state
  // without a successor.
  if(reach.is_true())
    return true;
  print(9, "empty image under the reach; taken again without it");
  cubes = cube_sett();
  image(location, from, to, from_predicates, to_predicates, true_exprt(), equation, cubes);
  return cubes.no_insertions() == 0;
}

explicit_normal_transitiont *
qabstractort::make_explicit_normal_transitions(const predicate_flagst &from_predicates,
                                               const predicate_flagst &to_predicates,
                                               const exprmapt &values, const cube_sett &cubes)
{
  explicit_normal_transitiont *t = new explicit_normal_transitiont(values);
  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      unsigned position = 0, bit = 0;
      exprmapt guard, update;
      cube_to_explicit_guard(from_predicates, mask, bits, guard, position, bit);
      cube_to_explicit_normal_updates(to_predicates, mask, bits, values, update, position, bit);
      std::vector<exprmapt> alternatives;
      resolve_nondet(update, alternatives);
      t->guards.push_back(guard);
      t->updates.push_back(alternatives);
    }
  return t;
}

} // namespace velmira
