// The candidates of the strategy refiner at the chosen state's
// instruction: where the lower-bound and the upper-bound strategy pick
// different player-1 choices, the predicates on which those choices differ
// (at an assignment, their weakest precondition through it).
#include "strategy_refiner.h"

#include <cassert>
#include <iostream>
#include <map>
#include <stdexcept>

#include <cegar/simulator/concrete_counterexample.h>
#include <dd/dd_abstr.h>
#include <dd/dd_basics.h>
#include <dd/dd_matrix.h>
#include <dd/dd_term.h>
#include <gamechecker/qresults.h>
#include <gamechecker/variables/game_variables.h>
#include <goto-symex/basic_symex.h>
#include <goto-symex/precondition.h>
#include <langapi/language_util.h>
#include <mtbdd/traverse.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <qcegar/qabstractor/transitions.h>
#include <solvers/flattening/boolbv_width.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

typedef qabstract_transition_relationt relationt;

// The player-1 choices of an explicitly abstracted instruction: from its
// explicit transition object where it has one, otherwise from the vectors
// of the relation (where the game construction also copies them).
const std::vector<exprmapt> &guards_of(const relationt &relation)
{
  if(auto *t = dynamic_cast<const explicit_normal_transitiont *>(relation.transition))
    return t->guards;
  if(auto *t = dynamic_cast<const explicit_quant_transitiont *>(relation.transition))
    return t->guards;
  return relation.guards;
}

const relationt::updatest &updates_of(const relationt &relation)
{
  if(auto *t = dynamic_cast<const explicit_normal_transitiont *>(relation.transition))
    return t->updates;
  return relation.updates;
}

const relationt::quant_updatest &quant_updates_of(const relationt &relation)
{
  if(auto *t = dynamic_cast<const explicit_quant_transitiont *>(relation.transition))
    return t->quant_updates;
  return relation.quant_updates;
}

const std::vector<exprt> &concrete_choices_of(const relationt &relation)
{
  if(auto *t = dynamic_cast<const explicit_quant_transitiont *>(relation.transition))
    return t->concrete_choices;
  return relation.concrete_choices;
}

// A conjunction of literals in the order they are added; true while empty.
class cubet
{
public:
  void add(const exprt &literal)
  {
    expr = empty ? literal : gen_and(expr, literal);
    empty = false;
  }

  exprt expr = true_exprt();
  bool empty = true;
};

// predicate k, negated where the lower choice sets it false
exprt literal(const qabstract_modelt &model, unsigned k, bool negated)
{
  return negated ? gen_not(model.predicates[k]) : model.predicates[k];
}

// Two choices' maps compared at the predicate numbers keys (ascending):
// with --cube the cube of the differing predicates as the lower choice
// sets them, otherwise the smallest differing predicate.
exprt compare_choices(const qabstract_modelt &model, const exprmapt &lower_exprmap,
                      const exprmapt &upper_exprmap, const std::vector<unsigned> &keys,
                      bool as_cube)
{
  std::set<unsigned> relevant_predicates;
  cubet cube;
  for(unsigned k : keys)
  {
    const exprt &l = lower_exprmap.at(k);
    if(l == upper_exprmap.at(k))
      continue;
    relevant_predicates.insert(k);
    cube.add(literal(model, k, l.is_false()));
  }
  if(as_cube)
    return cube.expr;
  assert(relevant_predicates.size() > 0);
  return model.predicates[*relevant_predicates.begin()];
}

// the keys of two maps with the same keys, walked side by side
std::vector<unsigned> common_keys(const exprmapt &lower_exprmap, const exprmapt &upper_exprmap)
{
  std::vector<unsigned> keys;
  auto lower_it = lower_exprmap.begin();
  auto upper_it = upper_exprmap.begin();
  for(; lower_it != lower_exprmap.end() && upper_it != upper_exprmap.end(); ++lower_it, ++upper_it)
  {
    assert(lower_it->first == upper_it->first);
    keys.push_back(lower_it->first);
  }
  return keys;
}

template<typename T>
const T &find_choice(const std::vector<std::vector<T>> &choices, unsigned n, std::size_t &group)
{
  for(group = 0; group < choices.size(); group++)
  {
    if(n < choices[group].size())
      return choices[group][n];
    n -= unsigned(choices[group].size());
  }
  assert(false);
  throw std::logic_error("player-1 choice out of range");
}

// The choice of an assignment that player-1 code n picks at the chosen
// state. An assignment's guards share codes where they share no state
// (p1_codes), so the code alone may name a choice in several groups; of
// those, the one whose guard holds at the state is meant, since overlapping
// guards never share a code. The state's predicates are read only then.
template<typename T>
const T &choice_at_state(qresultst &results, const std::vector<std::vector<T>> &choices,
                         const std::vector<exprmapt> &guards, unsigned n)
{
  const p1_codest codes = p1_codes(guards, choices);
  std::vector<std::size_t> groups;
  for(std::size_t g = 0; g < guards.size() && g < choices.size(); g++)
    if(n >= codes.first[g] && n - codes.first[g] < choices[g].size())
      groups.push_back(g);
  if(groups.empty())
    throw std::logic_error("player-1 choice out of range");

  std::map<unsigned, bool> state;
  auto holds = [&](const exprmapt &guard)
  {
    for(const auto &[k, value] : guard)
    {
      auto known = state.find(k);
      if(known == state.end())
        known = state.emplace(k, results.get_refinable_state_value(k)).first;
      if(known->second == value.is_false())
        return false;
    }
    return true;
  };
  std::size_t group = groups.front();
  if(groups.size() > 1)
    for(std::size_t g : groups)
      if(holds(guards[g]))
      {
        group = g;
        break;
      }
  return choices[group][n - codes.first[group]];
}

// The weakest precondition through one statement at a concrete
// instruction: the statement is dereferenced and executed symbolically
// once; each precondition is then taken over the steps it gave.
class wp_stept
{
public:
  wp_stept(const namespacet &_ns, value_setst &_value_sets,
           goto_programt::const_targett _instruction, const exprt &_code):
      code(_code),
      ns(_ns), value_sets(_value_sets), instruction(_instruction), equation(_ns)
  {
    assert(code.id() == "code");
    dereference(instruction, code, ns, value_sets);
    basic_symex(to_code(code), ns, equation, state);
  }

  // e, in place, by its precondition, simplified
  void operator()(exprt &e)
  {
    precondition(ns, value_sets, instruction, equation, state, e);
    simplify(e);
  }

  // the statement, dereferenced
  exprt code;

private:
  const namespacet &ns;
  value_setst &value_sets;
  goto_programt::const_targett instruction;
  goto_symex_statet state;
  symex_target_equationt equation;
};

// a copy of the assignment's code with value as its right-hand side
exprt with_right_hand_side(goto_programt::const_targett instruction, const exprt &value)
{
  exprt code = instruction->code;
  assert(code.id() == "code" && code.operands().size() == 2);
  code.op1() = value;
  return code;
}

// the product of a and b with vars abstracted away by the maximum
// (consumes a and b)
DdNode *product_over(DdManager *ddman, DdNode *a, DdNode *b, DdNode **vars, int num_vars)
{
  return DD_MaxAbstract(ddman, DD_Apply(ddman, APPLY_TIMES, a, b), vars, num_vars);
}

// The cube of the predicates tracked at the instruction as the state (a
// diagram over the row variables) has them.
exprt state_cube(const qabstract_modelt &model, const qabstract_transition_relationt &relation,
                 const game_variablest &vars, DdNode *state)
{
  DdManager *ddman = vars.ddman;
  get_mintermt minterm(ddman, vars.predrvars, unsigned(vars.num_predvars));
  const get_mintermt::assignmentt bits = minterm.get(state);
  cubet cube;
  for(int k = 0; k < vars.num_predvars; k++)
  {
    auto tracked = relation.local_predicates.find(unsigned(k));
    if(tracked != relation.local_predicates.end() && tracked->second)
      cube.add(literal(model, unsigned(k), !bits.at(vars.predrvars[k])));
  }
  return cube.expr;
}

// The player-2 values (a 0/1 diagram over the player-2 variables) under
// which the successors that L and U give (0/1 over the column predicate
// and player-2 variables, each strategy's choice taken; consumed) both
// exist and differ in a bound. Under the other values that both take the
// two successors' predicates may differ, but not in a way that changes a
// bound here: a predicate that tells them apart refines nothing that
// matters (the content of a cell a wide choice reads out of range, where a
// later branch sends the path away anyway). nullptr where the game keeps
// no bounds.
DdNode *values_where_bounds_differ(qresultst &results, const game_variablest &vars,
                                   const qabstract_transition_relationt &next_relation,
                                   unsigned next_pc, DdNode *L, DdNode *U)
{
  DdManager *ddman = vars.ddman;
  DdNode *lower_bounds = results.bounds_at(qresultst::lower, next_pc);
  DdNode *upper_bounds = results.bounds_at(qresultst::upper, next_pc);
  if(lower_bounds == nullptr || upper_bounds == nullptr)
  {
    for(DdNode *dd : {lower_bounds, upper_bounds, L, U})
      if(dd != nullptr)
        Cudd_RecursiveDeref(ddman, dd);
    return nullptr;
  }

  // the game sets the predicates the successor's location does not track
  // to false
  DdNode *tracked = DD_Constant(ddman, 1);
  for(int k = 0; k < vars.num_predvars; k++)
  {
    auto local = next_relation.local_predicates.find(unsigned(k));
    if(local == next_relation.local_predicates.end() || !local->second)
    {
      Cudd_Ref(vars.predcvars[k]);
      tracked = DD_And(ddman, tracked, DD_Not(ddman, vars.predcvars[k]));
    }
  }
  Cudd_Ref(tracked);
  L = DD_And(ddman, L, tracked);
  U = DD_And(ddman, U, tracked);

  auto exists = [&](DdNode *dd)
  {
    Cudd_Ref(dd);
    return DD_ThereExists(ddman, dd, vars.predcvars, vars.num_predvars);
  };
  DdNode *differ = DD_Constant(ddman, 0);
  for(DdNode *bounds : {lower_bounds, upper_bounds})
  {
    auto value = [&](DdNode *successors)
    {
      Cudd_Ref(successors);
      Cudd_Ref(bounds);
      return product_over(ddman, successors, bounds, vars.predcvars, vars.num_predvars);
    };
    DdNode *difference = DD_Apply(ddman, APPLY_MINUS, value(L), value(U));
    differ = DD_Or(ddman, differ, DD_Not(ddman, DD_Interval(ddman, difference, -1e-9, 1e-9)));
    Cudd_RecursiveDeref(ddman, bounds);
  }
  DdNode *result = DD_And(ddman, differ, DD_And(ddman, exists(L), exists(U)));
  Cudd_RecursiveDeref(ddman, L);
  Cudd_RecursiveDeref(ddman, U);
  return result;
}

} // namespace

exprmapt find_p1_choice(const std::vector<std::vector<exprmapt>> &choices, unsigned n)
{
  std::size_t group;
  return find_choice(choices, n, group);
}

std::pair<exprmapt, exprmapt>
find_p1_choice_and_guard(const std::vector<std::vector<exprmapt>> &choices,
                         const std::vector<exprmapt> &guards, unsigned n)
{
  std::size_t group;
  const exprmapt &choice = find_choice(choices, n, group);
  assert(group < guards.size());
  return {choice, guards[group]};
}

std::pair<std::vector<exprmapt>, exprmapt>
find_p1_choice_and_guard(const std::vector<std::vector<std::vector<exprmapt>>> &choices,
                         const std::vector<exprmapt> &guards, unsigned n)
{
  std::size_t group;
  const std::vector<exprmapt> &choice = find_choice(choices, n, group);
  assert(group < guards.size());
  return {choice, guards[group]};
}

bool strategy_refinert::adversaries(qresultst &results, int &lower, int &upper) const
{
  lower = results.get_adversary(qresultst::lower);
  upper = results.get_adversary(qresultst::upper);
  if(lower != -1 && upper != -1)
    return true;
  std::cout << "failed to extract adversary" << std::endl;
  return false;
}

void strategy_refinert::refine_conditional(qabstract_modelt &model, locationt &instruction,
                                           qresultst &results, candidatest &candidates)
{
  // Without a choice of one of the strategies there is nothing to compare.
  int lower_choice, upper_choice;
  if(!adversaries(results, lower_choice, upper_choice))
    return;
  unsigned lower = unsigned(lower_choice), upper = unsigned(upper_choice);

  const relationt &relation = instruction->code.transition_relation;
  unsigned N = 0;
  for(const auto &group : relation.updates)
    N += unsigned(group.size());

  // the strategies disagree on whether the condition holds
  if((lower < N) != (upper < N))
  {
    assert(!instruction->code.concrete_pc->guard.is_nil());
    candidates.insert(instruction->code.concrete_pc->guard);
    return;
  }

  // Both choices lie in the same case; they are compared the same way
  // whatever -P says.
  const relationt::updatest *choices = &relation.updates;
  if(lower >= N)
  {
    choices = &relation.neg_updates;
    lower -= N;
    upper -= N;
  }
  const exprmapt lower_exprmap = find_p1_choice(*choices, lower);
  const exprmapt upper_exprmap = find_p1_choice(*choices, upper);
  assert(lower_exprmap.size() == upper_exprmap.size());

  candidates.insert(compare_choices(model, lower_exprmap, upper_exprmap,
                                    common_keys(lower_exprmap, upper_exprmap),
                                    driver.options.cube));
}

void strategy_refinert::refine_normal_explicit_assign(qabstract_modelt &model,
                                                      locationt &instruction, qresultst &results,
                                                      candidatest &candidates)
{
  const relationt &transition_relation = instruction->code.transition_relation;
  assert(transition_relation.transition_type == qabstract_transition_relationt::NORMAL_ASSIGN);

  // Without a choice of one of the strategies the choice numbers are of no
  // use: this instruction gives no candidate.
  int lower, upper;
  const bool found = adversaries(results, lower, upper);
  if(get_verbosity() > 9)
    std::cout << "state=?, lower=" << unsigned(lower) << ", upper=" << unsigned(upper) << std::endl;
  if(!found)
    return;

  const exprmapt lower_exprmap = choice_at_state(results, updates_of(transition_relation),
                                                 guards_of(transition_relation), unsigned(lower));
  const exprmapt upper_exprmap = choice_at_state(results, updates_of(transition_relation),
                                                 guards_of(transition_relation), unsigned(upper));
  assert(lower_exprmap.size() == upper_exprmap.size());

  std::vector<unsigned> keys;
  for(unsigned k = 0; k < transition_relation.local_predicates.size(); k++)
    if(lower_exprmap.count(k) != 0 && upper_exprmap.count(k) != 0)
      keys.push_back(k);
  exprt pred = compare_choices(model, lower_exprmap, upper_exprmap, keys, driver.options.cube);

  const goto_programt::const_targett concrete = instruction->code.concrete_pc;
  if(concrete->is_assign())
  {
    wp_stept wp(ns, concrete_model.value_set_analysis, concrete, concrete->code);
    wp(pred);

    // Nothing was added since the last clean-up: the accesses of the
    // left-hand side may leave their arrays.
    if(!progress)
    {
      std::set<exprt> accesses;
      find_array_symbols(wp.code.op0(), accesses);
      for(const exprt &access : accesses)
      {
        exprt b;
        bounds_check(access, b);
        wp(b);
        candidates.insert(b);
      }
    }
  }

  candidates.insert(pred);
}

void strategy_refinert::refine_prob_assign(qabstract_modelt &model, locationt &instruction,
                                           qresultst &results, candidatest &candidates)
{
  refine_explicit_bool_quant(model, instruction, results, candidates);
}

void strategy_refinert::refine_nondet_assign(qabstract_modelt &model, locationt &instruction,
                                             qresultst &results, candidatest &candidates)
{
  const relationt &transition_relation = instruction->code.transition_relation;
  assert(transition_relation.transition_type == qabstract_transition_relationt::NONDET_ASSIGN);
  assert(!concrete_choices_of(transition_relation).empty());
  refine_explicit_bool_quant(model, instruction, results, candidates);
}

void strategy_refinert::refine_explicit_bool_quant(qabstract_modelt &model, locationt &instruction,
                                                   qresultst &results, candidatest &candidates)
{
  const relationt &transition_relation = instruction->code.transition_relation;
  assert(transition_relation.transition_type == qabstract_transition_relationt::PROB_ASSIGN ||
         transition_relation.transition_type == qabstract_transition_relationt::NONDET_ASSIGN);

  int lower, upper;
  if(!adversaries(results, lower, upper))
    return;

  const std::vector<exprmapt> &guards = guards_of(transition_relation);
  const relationt::quant_updatest &quant_updates = quant_updates_of(transition_relation);
  const std::vector<exprt> &concrete_choices = concrete_choices_of(transition_relation);
  const std::vector<exprmapt> LV = choice_at_state(results, quant_updates, guards, unsigned(lower));
  const std::vector<exprmapt> UV = choice_at_state(results, quant_updates, guards, unsigned(upper));

  // the two choices' new predicate values per concrete value
  std::map<exprt, exprmapt> lower_exprmaps, upper_exprmaps;
  for(std::size_t v = 0; v < concrete_choices.size(); v++)
  {
    assert(v < LV.size() && v < UV.size());
    assert(UV[v].size() == LV[v].size());
    lower_exprmaps[concrete_choices[v]] = LV[v];
    upper_exprmaps[concrete_choices[v]] = UV[v];
  }

  std::set<std::pair<unsigned, exprt>> relevant_predicates;
  std::map<exprt, exprt> concrete_choice_cube_expr;
  exprt current_expr;
  current_expr.make_nil();
  for(const exprt &c : concrete_choices)
  {
    auto lower_exprmap = lower_exprmaps.find(c);
    auto upper_exprmap = upper_exprmaps.find(c);
    assert(lower_exprmap != lower_exprmaps.end());
    assert(upper_exprmap != upper_exprmaps.end());
    const exprmapt &L = lower_exprmap->second, &U = upper_exprmap->second;

    cubet cube;
    if(!L.empty() && !U.empty())
      for(unsigned k : common_keys(L, U))
      {
        const exprt &l = L.at(k);
        if(l == U.at(k))
          continue;
        relevant_predicates.insert({k, c});
        cube.add(literal(model, k, l.is_false()));
      }
    if(!cube.empty)
      current_expr = c;
    concrete_choice_cube_expr[c] = cube.expr;
  }

  exprt pred, value;
  if(driver.options.cube)
  {
    auto cube = concrete_choice_cube_expr.find(current_expr);
    assert(cube != concrete_choice_cube_expr.end());
    pred = cube->second;
    value = current_expr;
  }
  else
  {
    assert(relevant_predicates.size() > 0);
    const unsigned k = relevant_predicates.begin()->first;
    pred = model.predicates[k];
    value = relevant_predicates.begin()->second;

    // Many values on which the choices disagree about predicate k the same
    // way are split in the middle: each refinement then halves them, where
    // one value at a time would take as many refinements as there are
    // values (a byte against a bound on another variable).
    const exprt lower_value = lower_exprmaps.at(value).at(k);
    std::vector<exprt> same_way;
    for(const exprt &c : concrete_choices)
    {
      const exprmapt &L = lower_exprmaps.at(c), &U = upper_exprmaps.at(c);
      auto l = L.find(k), u = U.find(k);
      if(l != L.end() && u != U.end() && l->second != u->second && l->second == lower_value)
        same_way.push_back(c);
    }
    if(same_way.size() > 2)
    {
      value = same_way[same_way.size() / 2];
      split_values = true;
    }
  }

  const goto_programt::const_targett concrete = instruction->code.concrete_pc;
  const exprt code = with_right_hand_side(concrete, value);
  std::cout << "taking wp: " << from_expr(ns, "", code) << std::endl;
  wp_stept wp(ns, concrete_model.value_set_analysis, concrete, code);
  wp(pred);
  insert_choice_candidate(concrete, pred, candidates);
}

void strategy_refinert::insert_choice_candidate(goto_programt::const_targett concrete,
                                                const exprt &candidate, candidatest &candidates)
{
  if(reads_out_of_bounds(concrete, candidate))
  {
    print(6, "the candidate reads out of bounds: set aside");
    out_of_bounds.insert(candidate);
  }
  else
    candidates.insert(candidate);
}

void strategy_refinert::refine_quant_symbolic_assign(qabstract_modelt &model,
                                                     locationt &instruction, qresultst &results,
                                                     candidatest &candidates)
{
  const relationt &transition_relation = instruction->code.transition_relation;
  assert(transition_relation.transition != 0);
  assert(transition_relation.transition->type == qabstract_transition_relationt::NONDET_ASSIGN ||
         transition_relation.transition->type == qabstract_transition_relationt::PROB_ASSIGN);

  // The width of the assigned value, before any diagram is taken, so that
  // an unsupported type leaves nothing behind.
  const goto_programt::const_targett concrete = instruction->code.concrete_pc;
  assert(concrete->code.operands().size() == 2);
  const typet &lhs_type = concrete->code.op0().type();
  unsigned w;
  if(lhs_type.id() == "bool")
    w = 1;
  else if(lhs_type.id() == "unsignedbv" || lhs_type.id() == "signedbv")
  {
    if(boolbv_get_width(lhs_type, w))
      throw std::runtime_error("error getting bitvector width");
  }
  else
    throw std::runtime_error("error getting width");

  DdManager *ddman = driver.dd_manager;
  game_variablest &vars = results.get_variables();
  DdNode *lower_choice, *upper_choice, *state;
  results.get_adversary(qresultst::lower, lower_choice);
  results.get_adversary(qresultst::upper, upper_choice);
  results.get_refinable_state(state);
  // kept for the case in which no value separates the strategies
  Cudd_Ref(state);

  // The 0/1 relation with every choice bit free, moved onto the variables
  // of this game: an instruction the game took from its cache keeps its
  // transition over the variables of the game it was built for.
  const transitiont *transition = transition_relation.transition;
  const auto *symbolic = static_cast<const symbolic_normal_and_nondet_transitiont *>(transition);
  DdNode *T = symbolic->dd;
  const game_variablest *T_vars = &symbolic->vars;
  if(transition->type == qabstract_transition_relationt::PROB_ASSIGN)
  {
    const auto *prob = static_cast<const symbolic_prob_transitiont *>(transition);
    T = prob->prob_dd;
    T_vars = &prob->prob_vars;
  }
  assert(T != nullptr);
  Cudd_Ref(T);
  T = permute_game_variables(ddman, T, *T_vars, vars);

  // out of the chosen state, then under each strategy's choice: for each
  // player-2 value the successors
  DdNode *t = product_over(ddman, T, state, vars.rvars, vars.num_rvars);
  Cudd_Ref(t);
  DdNode *L = product_over(ddman, t, lower_choice, vars.ndvars1, vars.num_ndvars1);
  DdNode *U = product_over(ddman, t, upper_choice, vars.ndvars1, vars.num_ndvars1);

  // where exactly one of them has a successor, and the player-2 values
  // with such a place
  Cudd_Ref(L);
  Cudd_Ref(L);
  Cudd_Ref(L);
  Cudd_Ref(U);
  Cudd_Ref(U);
  Cudd_Ref(U);
  DdNode *d = DD_And(ddman, DD_Not(ddman, DD_And(ddman, L, U)), DD_Or(ddman, L, U));
  d = DD_ThereExists(ddman, d, vars.predcvars, vars.num_predvars);

  // of those, the values under which the successors' bounds differ, where
  // there are any
  {
    const locationt next = std::next(instruction);
    Cudd_Ref(L);
    Cudd_Ref(U);
    DdNode *relevant = values_where_bounds_differ(results, vars, next->code.transition_relation,
                                                  next->location_number, L, U);
    if(relevant != nullptr)
    {
      Cudd_Ref(d);
      relevant = DD_And(ddman, d, relevant);
      if(relevant != Cudd_ReadZero(ddman))
        std::swap(d, relevant);
      Cudd_RecursiveDeref(ddman, relevant);
    }
  }

  // Prefer the values under which both strategies have successors; a value
  // that only one of them can take leaves that one's successor alone to
  // read.
  Cudd_Ref(d);
  DdNode *both = DD_And(ddman, d,
                        DD_And(ddman, DD_ThereExists(ddman, L, vars.predcvars, vars.num_predvars),
                               DD_ThereExists(ddman, U, vars.predcvars, vars.num_predvars)));
  if(both != Cudd_ReadZero(ddman))
    std::swap(d, both);
  Cudd_RecursiveDeref(ddman, both);

  // No value separates the two strategies: their choices lead to the same
  // successors, so the successors' predicates cannot tell them apart. The
  // candidate is then the chosen state's own predicates, as the explicit
  // refinement takes predicates at the state rather than after it.
  if(d == Cudd_ReadZero(ddman))
  {
    Cudd_RecursiveDeref(ddman, d);
    Cudd_RecursiveDeref(ddman, L);
    Cudd_RecursiveDeref(ddman, U);
    candidates.insert(state_cube(model, transition_relation, vars, state));
    Cudd_RecursiveDeref(ddman, state);
    return;
  }
  d = DD_RestrictToFirst(ddman, d, vars.ndvars2, vars.num_ndvars2);

  // The value sits in the last w player-2 bits, its least significant bit
  // on the variable of the smallest index. Bits the game does not have
  // are 0.
  const unsigned bits = std::min(w, unsigned(vars.num_ndvars2));
  DdNode **value_vars = vars.ndvars2 + (vars.num_ndvars2 - int(bits));
  exprt value;
  {
    get_mintermt minterm(ddman, value_vars, bits);
    const get_mintermt::resultt result = traverse_mtbdd(ddman, d, minterm);
    if(lhs_type.id() == "bool")
    {
      assert(result.first.size() == 1);
      value = result.first.begin()->second ? exprt(true_exprt()) : exprt(false_exprt());
    }
    else
    {
      std::string text(w - bits, '0');
      for(unsigned k = bits; k-- > 0;)
      {
        auto bit = result.first.find(value_vars[k]);
        text += bit != result.first.end() && bit->second ? '1' : '0';
      }
      value = constant_exprt(text, lhs_type);
    }
  }

  // the successors under the two strategies for that value
  Cudd_Ref(d);
  DdNode *L2 = product_over(ddman, L, d, vars.ndvars2, vars.num_ndvars2);
  Cudd_Ref(d);
  DdNode *U2 = product_over(ddman, U, d, vars.ndvars2, vars.num_ndvars2);
  Cudd_RecursiveDeref(ddman, d);
  Cudd_RecursiveDeref(ddman, state);

  // One successor of each strategy, at least one of them outside the other
  // strategy's successors, so that the two differ. A strategy that cannot
  // take the value has none: the other's successor is then compared with
  // none, and every predicate counts, as that successor has it.
  const bool has_lower = L2 != Cudd_ReadZero(ddman), has_upper = U2 != Cudd_ReadZero(ddman);
  get_mintermt::assignmentt lower_bits, upper_bits;
  {
    get_mintermt minterm(ddman, vars.predcvars, unsigned(vars.num_predvars));
    Cudd_Ref(L2);
    Cudd_Ref(U2);
    DdNode *lower_only = DD_And(ddman, L2, DD_Not(ddman, U2));
    if(lower_only != Cudd_ReadZero(ddman))
    {
      lower_bits = minterm.get(lower_only);
      if(has_upper)
        upper_bits = minterm.get(U2);
    }
    else
    {
      Cudd_Ref(L2);
      Cudd_Ref(U2);
      DdNode *upper_only = DD_And(ddman, U2, DD_Not(ddman, L2));
      upper_bits = minterm.get(upper_only);
      Cudd_RecursiveDeref(ddman, upper_only);
      if(has_lower)
        lower_bits = minterm.get(L2);
    }
    Cudd_RecursiveDeref(ddman, lower_only);
    // the maps' keys stay valid: the game's variables hold them
  }
  Cudd_RecursiveDeref(ddman, L2);
  Cudd_RecursiveDeref(ddman, U2);

  cubet cube;
  for(int i = 0; i < vars.num_predvars; i++)
  {
    DdNode *var = vars.predcvars[i];
    if(has_lower && has_upper && lower_bits.at(var) == upper_bits.at(var))
      continue;
    cube.add(literal(model, unsigned(i), !(has_lower ? lower_bits : upper_bits).at(var)));
  }

  const exprt code = with_right_hand_side(concrete, value);
  std::cout << "code " << from_expr(ns, "", code) << std::endl;
  wp_stept wp(ns, concrete_model.value_set_analysis, concrete, code);
  exprt result = cube.expr;
  std::cout << "before: " << from_expr(ns, "", result) << std::endl;
  wp(result);
  std::cout << "after: " << from_expr(ns, "", result) << std::endl;
  insert_choice_candidate(concrete, result, candidates);
}

}
