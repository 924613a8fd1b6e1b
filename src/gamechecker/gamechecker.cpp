// The game checker's pass: the game of the abstract model, both bounds of
// the probability of reaching a failed assertion with their strategies,
// the difference of the bounds, the refinable states, and the queries on
// bounds and strategies that the driver and the refiners make.
#include "gamechecker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <dd/dd.h>
#include <util/i2string.h>

#include "model2mtbdd.h"
#include "sparse_engines.h"
#include "tw_engines.h"

namespace velmira
{

namespace
{

// Clearing the pointer makes a second release of the same field a no-op, which clean_up and the
// release of `yes` in solve_game_probs rely on.
void release(DdManager *ddman, DdNode *&dd)
{
  if(dd != nullptr)
    Cudd_RecursiveDeref(ddman, dd);
  dd = nullptr;
}

// Wraps an operand that must outlive the call: the DD_ operations used here consume the references
// of their operands, so a diagram still needed afterwards is passed with an extra one.
DdNode *referenced(DdNode *dd)
{
  Cudd_Ref(dd);
  return dd;
}

// upper - lower (both consumed), 0 where the two are equal: an infinite
// upper bound over a finite lower one differs by plus infinity, two
// infinite bounds do not differ (never NaN)
DdNode *difference(DdManager *ddman, DdNode *upper, DdNode *lower)
{
  // Compared first, on extra references, because the subtraction consumes upper and lower. The
  // selection then puts 0 over whatever infinity minus infinity gave.
  DdNode *same = DD_Apply(ddman, APPLY_EQUALS, referenced(upper), referenced(lower));
  return DD_ITE(ddman, same, DD_Constant(ddman, 0), DD_Apply(ddman, APPLY_MINUS, upper, lower));
}

// the numbers of the assignments of vars[depth..] on which dd is not 0,
// the first variable most significant
void collect_numbers(DdNode *dd, DdNode **vars, int num_vars, int depth, unsigned number,
                     DdNode *zero, std::set<unsigned> &numbers)
{
  // Equal functions share one node in a CUDD manager, so a pointer comparison recognises an empty
  // subdiagram and prunes it before its assignments are enumerated.
  if(dd == zero)
    return;
  if(depth == num_vars)
  {
    numbers.insert(number);
    return;
  }
  // The weight of the variable at this depth: with num_vars 3 the depths 0, 1 and 2 weigh 4, 2 and
  // 1. The shift stays in range only while num_vars does not exceed the bits of an unsigned, which
  // solve_game_strats checks.
  const unsigned bit = 1u << (num_vars - depth - 1);
  if(!Cudd_IsConstant(dd) && dd->index == vars[depth]->index)
  {
    collect_numbers(Cudd_E(dd), vars, num_vars, depth + 1, number, zero, numbers);
    collect_numbers(Cudd_T(dd), vars, num_vars, depth + 1, number + bit, zero, numbers);
  }
  else
  {
    // The diagram skips a variable it does not depend on, so both values belong to the set. A dd
    // over two variables that only tests the second one yields 1 and 3.
    collect_numbers(dd, vars, num_vars, depth + 1, number, zero, numbers);
    collect_numbers(dd, vars, num_vars, depth + 1, number + bit, zero, numbers);
  }
}

}

gamecheckert::gamecheckert(const loop_componentt::argst &args, velmirat &_driver):
    qmodelcheckert(args, _driver), mtbdd_construction_time("mtbdd_construction_time"),
    mtbdd_reachability_time("mtbdd_reachability_time"),
    mtbdd_lb_precomputation_time("mtbdd_lb_precomputation_time"),
    mtbdd_lb_value_iteration_time("mtbdd_lb_value_iteration_time"),
    mtbdd_lb_strategy_generation_time("mtbdd_lb_strategy_generation_time"),
    mtbdd_ub_precomputation_time("mtbdd_ub_precomputation_time"),
    mtbdd_ub_value_iteration_time("mtbdd_ub_value_iteration_time"),
    mtbdd_ub_strategy_generation_time("mtbdd_ub_strategy_generation_time"),
    abtract_model_ptr(nullptr), ddman(_driver.dd_manager), term_crit(2), epsilon(1e-6),
    max_iters(1000000), width(1e-6), game_ptr(nullptr), lb(nullptr), ub(nullptr), ub_upper(nullptr),
    lb_strat(nullptr), lb_strat_both(nullptr), ub_strat(nullptr), ub_strat_both(nullptr),
    strat_kinds(nullptr), refinable_states(nullptr), refinable_state(nullptr), bounds_diff(nullptr)
{
}

gamecheckert::~gamecheckert()
{
}

// The model is kept by address and read again by get_state_info, so it has to outlive the queries
// made after this pass.
void gamecheckert::do_modelchecking(qabstract_modelt &model)
{
  game *g = build_game(model);
  abtract_model_ptr = &model;
  solve_game(g, driver.options.bound);
}

// The first step must leave both bounds and both strategies set, since solve_game_strats reads
// them to find the refinable states.
void gamecheckert::solve_game(game *g, boundt bound)
{
  if(driver.options.cost)
    solve_game_rewards(g, bound);
  else
    solve_game_probs(g, bound);
  solve_game_strats(g, bound);
}

// Replaces game_ptr without deleting an earlier game, so clean_up has to come between two passes.
// The member owns the game; the returned pointer is only for use.
game *gamecheckert::build_game(qabstract_modelt &model)
{
  print(6, "\"contructing mtbdd\"");
  model2mtbdd converter(args, driver, this, ddman);
  converter.set_verbosity(get_verbosity());
  std::ofstream discard("/dev/null");
  game_ptr = converter.build_game(model, discard);
  if(driver.options.count_transitions)
    count_transitions(game_ptr);
  return game_ptr;
}

// Returns the checker to the state before a pass, and may be called again since every pointer ends
// up null. The set behind states() is not touched, so those numbers stay readable, while queries
// that go through game_ptr or the bounds need a new pass.
void gamecheckert::clean_up()
{
  path_layers.reset();
  delete game_ptr;
  game_ptr = nullptr;
  sparse_game.reset();
  // Iterates over the addresses of the members so that release can null the members themselves and
  // not copies of them.
  for(DdNode **dd : {&lb, &ub, &ub_upper, &lb_strat, &ub_strat, &lb_strat_both, &ub_strat_both,
                     &strat_kinds, &refinable_states, &refinable_state, &bounds_diff})
    release(ddman, *dd);
}

// Runs precomputation, value iteration and strategy generation once per bound. The lower bound
// comes first, and the explicit game built there is reused for the upper one.
void gamecheckert::solve_game_probs(game *g, boundt bound)
{
  const game_variablest &v = g->vars;
  // Player 2 optimises in the same direction for both bounds; only player 1 changes sides, through
  // min1.
  const bool min2 = bound == velmirat::MIN;
  const bool pre = !driver.options.no_pre;
  DdNode *target = driver.options.add_end_states ? g->end : g->target;
  const sparse_gamet *sparse = nullptr;
  std::vector<char> reachable, in_target;

  for(const bound_stepst &b : bound_steps("probabilities"))
  {
    const std::string &prefix = b.prefix;
    print(6, b.opening);

    // the explicit game, once per pass, timed with the lower bound's
    // precomputation
    const bool lower = b.min1;
    // Start and stop must pair up: without precomputation only the lower bound starts this timer,
    // for building the explicit game, and the else branch below stops it under the same condition.
    if(pre || lower)
      b.precomputation->start();
    // On the upper bound the condition stops at `lower`, so `sparse` keeps the pointer, or the
    // null, of the first round and the game is not converted twice.
    if(lower && (sparse = sparse_game_of_pass(g)) != nullptr)
    {
      reachable.assign(std::size_t(sparse->num_states), 1);
      in_target = state_set(g, target);
    }
    DdNode *yes = nullptr;
    std::vector<char> yes_states;
    if(pre)
    {
      int steps;
      if(sparse != nullptr)
      {
        // The flag before yes_states tells whether every valuation of the row variables is
        // reachable, for instance 8 states over 3 variables. Computing the power as a double
        // avoids an integer shift that many variables would overflow.
        steps = sparse_prob1(*sparse, reachable, in_target, b.min1, min2,
                             std::ldexp(1.0, v.num_rvars) == double(g->num_states), yes_states);
      }
      else
        steps = TW_Prob1(ddman, g->trans01, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                         v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, g->reach, target,
                         b.min1, min2, yes, engine_optimisations());
      b.precomputation->stop();
      print(8, b.precomputation->output_latest_time());
      print(8, prefix + "precomputation_iterations: " + i2string(steps));
      // the sparse engines need no diagram of the states: their number is
      // the diagram's number of minterms
      const double yes_minterms = yes != nullptr
        ? DD_GetNumMinterms(ddman, yes, v.num_rvars)
        : double(std::count(yes_states.begin(), yes_states.end(), 1));
      print(8, prefix + "yes_states_minterms: " + stringify(yes_minterms));
    }
    else
    {
      if(lower)
        b.precomputation->stop();
      // Without precomputation the target itself is the starting set. It takes its own reference
      // because `yes` is released at the end of the round while the game keeps its target.
      if(sparse == nullptr)
        yes = referenced(target);
      yes_states = in_target;
    }

    b.value_iteration->start();
    DdNode *vector = nullptr, *upper = nullptr;
    int iters;
    if(sparse != nullptr)
    {
      std::vector<double> low, up;
      iters = sparse_nondet_until(*sparse, yes_states, reachable, b.min1, min2, low, up,
                                  int(max_iters), int(term_crit), epsilon, width,
                                  Cudd_ReadEpsilon(ddman), driver.sparse_narrowing);
      // An iteration count of 0 means no convergence, so the vectors are turned into diagrams only
      // for a finished run.
      if(iters != 0)
      {
        vector = state_values(g, low);
        // The upper end takes a separate conversion because a tiny positive value must not turn
        // into 0 on its way into the diagram.
        upper = upper_state_values(g, up);
      }
    }
    else
      iters = TW_NondetUntil(ddman, g->trans, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                             v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, yes, g->reach,
                             b.min1, min2, vector, upper, int(max_iters), int(term_crit), epsilon,
                             width, engine_optimisations());
    b.value_iteration->stop();
    print(8, b.value_iteration->output_latest_time());
    print(8, prefix + "value_iteration_iterations: " + i2string(iters));
    if(iters == 0)
    {
      // The throw leaves the loop before the regular release below, so `yes` is given back here.
      // It is null when the sparse engine precomputed, which release accepts.
      release(ddman, yes);
      throw_not_converged();
    }
    // From here the member holds the reference; `vector` is only borrowed by the strategy
    // generation and the statistics below.
    keep_bound(b, vector, upper);

    b.strategy_generation->start();
    // Strategies come from the MTBDD engine even when the sparse one found the values, which is
    // why those values were converted to a diagram first.
    TW_NondetUntilStrat(ddman, g->trans, g->odd, g->mask, v.rvars, v.num_rvars, v.cvars,
                        v.num_rvars, v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, vector,
                        b.min1, min2, *b.strategy, int(term_crit), epsilon, engine_optimisations());
    b.strategy_generation->stop();
    print(8, b.strategy_generation->output_latest_time());

    release(ddman, yes);
    print_bound_statistics(v, prefix, vector, *b.strategy);
  }
}

// Drops the previous explicit game before deciding, so none survives into a pass that uses
// diagrams. The sparse setting has no size limit, any other setting that gets here has the
// configured number of transitions, and null sends the caller to the MTBDD engines. The pointer
// refers to the member and is valid until the next call or clean_up.
const sparse_gamet *gamecheckert::sparse_game_of_pass(game *g)
{
  sparse_game.reset();
  if(driver.game_solver == velmirat::game_solvert::mtbdd)
    return nullptr;
  sparse_game = sparse_game_of(*g,
                               driver.game_solver == velmirat::game_solvert::sparse
                                 ? HUGE_VAL
                                 : driver.options.limits.sparse_game_transitions);
  return sparse_game ? &*sparse_game : nullptr;
}

// Entry s stands for the state that g->odd numbers s, so the result lines up with the rows and
// vectors of the explicit game.
std::vector<char> gamecheckert::state_set(game *g, DdNode *set) const
{
  const std::vector<double> values =
    odd_vector(ddman, set, g->vars.rvars, g->vars.num_rvars, g->odd);
  std::vector<char> members(values.size());
  for(std::size_t s = 0; s < values.size(); s++)
    members[s] = values[s] != 0;
  return members;
}

DdNode *gamecheckert::state_values(game *g, const std::vector<double> &values) const
{
  return odd_vector_to_add(ddman, values, g->vars.rvars, g->vars.num_rvars, g->odd);
}

// CUDD merges constants that lie within its tolerance of each other, so a tiny positive value can
// land on the 0 leaf, and an upper end would then claim less than was computed. Such values are
// raised: with a tolerance of 1e-10, a value of 3e-11 that met the zero leaf becomes 2e-10.
DdNode *gamecheckert::upper_state_values(game *g, const std::vector<double> &values) const
{
  DdNode *add = state_values(g, values);
  // the leaf of each value: the diagram has made them all, so looking
  // them up makes none
  DdNode *const zero = Cudd_ReadZero(ddman);
  std::vector<double> raised(values);
  bool below = false;
  // 2 epsilon gets a leaf of at least epsilon, above the value
  for(std::size_t s = 0; s < values.size(); s++)
    if(values[s] > 0 && Cudd_addConst(ddman, values[s]) == zero)
    {
      raised[s] = 2 * Cudd_ReadEpsilon(ddman);
      below = true;
    }
  // Usually no value was swallowed and the first diagram can be kept; otherwise it is dropped and
  // rebuilt from the raised copy.
  if(!below)
    return add;
  Cudd_RecursiveDeref(ddman, add);
  return state_values(g, raised);
}

DdNode *gamecheckert::state_values(game *g, const std::vector<char> &set) const
{
  return state_values(g, std::vector<double>(set.begin(), set.end()));
}

// The order matters: solve_game_probs builds the explicit game in the round with min1 set. The
// lower bound has no place for an upper end, which makes keep_bound discard it.
std::vector<gamecheckert::bound_stepst> gamecheckert::bound_steps(const std::string &objective)
{
  return {{"\"computing lowerbound " + objective + "\"", true, &mtbdd_lb_precomputation_time,
           &mtbdd_lb_value_iteration_time, &mtbdd_lb_strategy_generation_time, &lb, nullptr,
           &lb_strat, "mtbdd_lb_"},
          {"\"computing upperbound " + objective + "\"", false, &mtbdd_ub_precomputation_time,
           &mtbdd_ub_value_iteration_time, &mtbdd_ub_strategy_generation_time, &ub, &ub_upper,
           &ub_strat, "mtbdd_ub_"}};
}

// Takes over both references, and both ends must be non-null. The fields are overwritten without a
// release, so they have to be empty, as after clean_up.
void gamecheckert::keep_bound(const bound_stepst &b, DdNode *lower_end, DdNode *upper_end)
{
  *b.vector = lower_end;
  if(b.upper != nullptr)
    *b.upper = upper_end;
  else
    Cudd_RecursiveDeref(ddman, upper_end);
}

void gamecheckert::throw_not_converged() const
{
  throw std::runtime_error("value iteration did not converge within " + i2string(max_iters) +
                           " iterations");
}

void gamecheckert::print_bound_statistics(const game_variablest &v, const std::string &prefix,
                                          DdNode *vector, DdNode *strategy)
{
  // A strategy ranges over states and the choices of both players, so its minterms are counted
  // over all these variables, those of a bound over the rows alone.
  const int all = v.num_rvars + v.num_ndvars1 + v.num_ndvars2;
  print(8, prefix + "minterms: " + stringify(DD_GetNumMinterms(ddman, vector, v.num_rvars)));
  print(8, prefix + "nodes: " + i2string(DD_GetNumNodes(ddman, vector)));
  print(8, prefix + "terminals: " + i2string(DD_GetNumTerminals(ddman, vector)));
  print(8, prefix + "strategy_minterms: " + stringify(DD_GetNumMinterms(ddman, strategy, all)));
  print(8, prefix + "strategy_nodes: " + i2string(DD_GetNumNodes(ddman, strategy)));
  print(8, prefix + "strategy_terminals: " + i2string(DD_GetNumTerminals(ddman, strategy)));
}

// Narrows both strategies to the states whose bounds differ, projects them to player 1's choices
// and marks as refinable the states where these choices disagree. Later queries read the results
// from the members.
void gamecheckert::solve_game_strats(game *g, boundt)
{
  const game_variablest &v = g->vars;
  const bool verbose = get_verbosity() >= 10;

  // Keeps the full strategies, with player 2's choices and at all their states, because lb_strat
  // and ub_strat are cut down below and strategy_reach needs the uncut ones.
  lb_strat_both = referenced(lb_strat);
  ub_strat_both = referenced(ub_strat);

  print(8, "selecting refinable states");

  bounds_diff = difference(ddman, referenced(ub), referenced(lb));
  // Gaps of at most 1e-5 count as equal, which absorbs the imprecision of value iteration: 0.3
  // against 0.300005 is dropped, 0.3 against 0.5 stays.
  DdNode *differ = DD_GreaterThan(ddman, referenced(bounds_diff), 1e-5);
  bounds_diff = DD_Apply(ddman, APPLY_TIMES, bounds_diff, referenced(differ));
  if(verbose)
  {
    std::cout << "difference in bounds:" << std::endl;
    DD_PrintTerminalsAndNumbers(ddman, bounds_diff, v.num_rvars);
  }

  lb_strat = DD_Apply(ddman, APPLY_TIMES, lb_strat, referenced(differ));
  // Passes on the last reference to `differ`, so it cannot be used after this line.
  ub_strat = DD_Apply(ddman, APPLY_TIMES, ub_strat, differ);

  if(verbose)
  {
    std::cout << "lower bounds (initial states):" << std::endl;
    DdNode *at = DD_Apply(ddman, APPLY_TIMES, referenced(lb), referenced(g->init));
    DD_PrintTerminalsAndNumbers(ddman, at, v.num_rvars);
    Cudd_RecursiveDeref(ddman, at);
    std::cout << "upper bounds (initial states):" << std::endl;
    at = DD_Apply(ddman, APPLY_TIMES, referenced(ub), referenced(g->init));
    DD_PrintTerminalsAndNumbers(ddman, at, v.num_rvars);
    Cudd_RecursiveDeref(ddman, at);
  }

  // Removes player 2's choice; what remains says which player-1 choices a strategy uses in a
  // state, whatever player 2 answers.
  lb_strat = DD_ThereExists(ddman, lb_strat, v.ndvars2, v.num_ndvars2);
  ub_strat = DD_ThereExists(ddman, ub_strat, v.ndvars2, v.num_ndvars2);

  // Encodes per state and player-1 choice who uses it: 1 for the lower strategy alone, 2 for the
  // upper alone, 3 for both, 0 for neither. lower_and_upper_choice decodes these numbers.
  strat_kinds = DD_Apply(ddman, APPLY_PLUS, referenced(lb_strat),
                         DD_Apply(ddman, APPLY_TIMES, DD_Constant(ddman, 2), referenced(ub_strat)));

  // more than one choice of the two together, and one of just one of them
  DdNode *used = DD_SumAbstract(ddman, DD_Or(ddman, referenced(lb_strat), referenced(ub_strat)),
                                v.ndvars1, v.num_ndvars1);
  DdNode *apart = DD_SumAbstract(ddman, DD_Xor(ddman, referenced(lb_strat), referenced(ub_strat)),
                                 v.ndvars1, v.num_ndvars1);
  // If both strategies use just choice a, used is 1 and the state is out. If both use a and b,
  // used is 2 but apart is 0, out again. Lower a against upper b gives 2 and 2, and lower a
  // against upper a and b gives 2 and 1: both are refinable.
  refinable_states = DD_And(ddman, DD_GreaterThan(ddman, used, 1), DD_GreaterThan(ddman, apart, 0));
  strat_kinds = DD_Apply(ddman, APPLY_TIMES, strat_kinds, referenced(refinable_states));

  print(8,
        "mtbdd_refinable_states_minterms: " +
          stringify(DD_GetNumMinterms(ddman, refinable_states, v.num_rvars)));
  print(8, "mtbdd_refinable_states_nodes: " + stringify(DD_GetNumNodes(ddman, refinable_states)));
  print(8,
        "mtbdd_refinable_states_terminals: " +
          stringify(DD_GetNumTerminals(ddman, refinable_states)));

  if(!driver.options.no_opt_ref)
  {
    DdNode *lb_reach = strategy_reach(g, lb_strat_both);
    DdNode *ub_reach = strategy_reach(g, ub_strat_both);
    // A state stays if at least one of the two strategies leads to it from an initial state. The
    // kinds are masked again afterwards so that they agree with the smaller set.
    refinable_states = DD_And(ddman, refinable_states, DD_Or(ddman, lb_reach, ub_reach));
    strat_kinds = DD_Apply(ddman, APPLY_TIMES, strat_kinds, referenced(refinable_states));
  }

  if(verbose)
  {
    std::cout << "refinable states:" << std::endl;
    game::print_state_list_sym(ddman, refinable_states, v.rvars, v.num_rvars, v.num_predvars);
  }

  // Filled only after the last restriction, so states() matches refinable_states.
  refinable_state_numbers.clear();
  // state numbers are unsigned: a game with more row variables than an
  // unsigned has bits cannot number its states, and gets no numbers
  if(v.num_rvars <= std::numeric_limits<unsigned>::digits)
    collect_numbers(refinable_states, v.rvars, v.num_rvars, 0, 0, Cudd_ReadZero(ddman),
                    refinable_state_numbers);

  release(ddman, refinable_state);
  // No state is selected yet. With this empty set get_bound(a) gives 0, get_adversary(a) gives -1,
  // and the overload that returns a diagram throws.
  refinable_state = DD_Constant(ddman, 0);
}

DdNode *gamecheckert::strategy_reach(game *g, DdNode *strategy) const
{
  // The strategies are 0/1 and the probabilities positive: the strategy's
  // moves between states are those of trans01 at its choices.
  const game_variablest &v = g->vars;
  // Quantifying out the choices of both players leaves a relation between rows and columns, the
  // shape the reachability engine takes. The caller owns the returned set.
  DdNode *moves =
    DD_AndExists(ddman, referenced(g->trans01), referenced(strategy), v.ndvars, v.num_ndvars);
  DdNode *reach = nullptr;
  int iters;
  TW_Reachability(ddman, moves, v.rvars, v.num_rvars, v.cvars, v.num_rvars, g->init, reach, iters);
  Cudd_RecursiveDeref(ddman, moves);
  return reach;
}

// Consumes `other`, the value given to non-initial states, and leaves the bound's reference alone.
// `other` has to be neutral for the search that follows: plus infinity for a minimum, 0 for a
// maximum.
DdNode *gamecheckert::at_init(DdNode *bound, DdNode *other)
{
  Cudd_Ref(bound);
  Cudd_Ref(game_ptr->init);
  return DD_ITE(ddman, game_ptr->init, bound, other);
}

double gamecheckert::get_min_init_lb()
{
  // With 0 in place of infinity, the non-initial states would win each minimum. For initial values
  // 0.4 and 0.7 the result is 0.4.
  DdNode *at = at_init(lb, DD_PlusInfinity(ddman));
  const double m = DD_FindMin(ddman, at);
  Cudd_RecursiveDeref(ddman, at);
  return m;
}

double gamecheckert::get_min_init_ub()
{
  // Reads the upper end of the value iteration interval, not `ub`, so the reported figure errs
  // upwards.
  DdNode *at = at_init(ub_upper, DD_PlusInfinity(ddman));
  const double m = DD_FindMin(ddman, at);
  Cudd_RecursiveDeref(ddman, at);
  return m;
}

double gamecheckert::get_max_init_lb()
{
  DdNode *at = at_init(lb, DD_Constant(ddman, 0));
  const double m = DD_FindMax(ddman, at);
  Cudd_RecursiveDeref(ddman, at);
  return m;
}

double gamecheckert::get_max_init_ub()
{
  DdNode *at = at_init(ub_upper, DD_Constant(ddman, 0));
  const double m = DD_FindMax(ddman, at);
  Cudd_RecursiveDeref(ddman, at);
  return m;
}

// The largest gap at a single initial state, not the gap between the two maxima: states with
// bounds 0.2 to 0.9 and 0.5 to 0.6 give 0.7, while the maxima 0.9 and 0.5 would suggest 0.4.
double gamecheckert::get_max_init_diff()
{
  DdNode *d =
    difference(ddman, at_init(ub_upper, DD_Constant(ddman, 0)), at_init(lb, DD_Constant(ddman, 0)));
  const double m = DD_FindMax(ddman, d);
  Cudd_RecursiveDeref(ddman, d);
  return m;
}

DdNode *gamecheckert::at_pc(const instructiont &instruction)
{
  return at_pc(instruction->location_number);
}

// The diagram tests only the program-counter bits, so multiplying by it keeps the location's
// states under every predicate valuation. The caller owns the result.
DdNode *gamecheckert::at_pc(unsigned location_number)
{
  const game_variablest &v = game_ptr->vars;
  return DD_SetVectorElement(ddman, DD_Constant(ddman, 0), v.pcrvars, v.num_pcvars, location_number,
                             1);
}

double gamecheckert::get_max_pc_diff(const instructiont &instruction)
{
  // States elsewhere become 0 in both products and so differ by 0, which leaves the maximum to
  // this location. The second product consumes `here`.
  DdNode *here = at_pc(instruction);
  DdNode *upper = DD_Apply(ddman, APPLY_TIMES, referenced(ub), referenced(here));
  DdNode *lower = DD_Apply(ddman, APPLY_TIMES, referenced(lb), here);
  DdNode *d = difference(ddman, upper, lower);
  const double m = DD_FindMax(ddman, d);
  Cudd_RecursiveDeref(ddman, d);
  return m;
}

double gamecheckert::get_num_pc_states(const instructiont &instruction)
{
  const game_variablest &v = game_ptr->vars;
  DdNode *here = DD_And(ddman, referenced(game_ptr->reach), at_pc(instruction));
  // Once the location is fixed its bits carry no information and can be dropped; summing over the
  // predicate bits then leaves a constant, for instance 3 for three reachable valuations. Cudd_V
  // may only be applied to such a constant.
  here = DD_ThereExists(ddman, here, v.pcrvars, v.num_pcvars);
  here = DD_SumAbstract(ddman, here, v.predrvars, v.num_predvars);
  const double n = Cudd_V(here);
  Cudd_RecursiveDeref(ddman, here);
  return n;
}

double gamecheckert::get_num_reachable_states()
{
  const game_variablest &v = game_ptr->vars;
  DdNode *all = DD_SumAbstract(ddman, referenced(game_ptr->reach), v.pcrvars, v.num_pcvars);
  all = DD_SumAbstract(ddman, all, v.predrvars, v.num_predvars);
  const double n = Cudd_V(all);
  Cudd_RecursiveDeref(ddman, all);
  return n;
}

// Evaluates the bound at the set in refinable_state; if that holds several states, the largest
// value is returned.
float gamecheckert::get_bound(approximationt a)
{
  DdNode *at =
    DD_Apply(ddman, APPLY_TIMES, referenced(a == lower ? lb : ub), referenced(refinable_state));
  const double m = DD_FindMax(ddman, at);
  Cudd_RecursiveDeref(ddman, at);
  return float(m);
}

DdNode *gamecheckert::bounds_at(approximationt a, unsigned pc)
{
  DdNode *const bound = a == lower ? lb : ub;
  // Before a solved pass there is no bound and perhaps no game, so this test has to precede the
  // use of game_ptr.
  if(bound == nullptr)
    return nullptr;
  const game_variablest &v = game_ptr->vars;
  DdNode *b = DD_Apply(ddman, APPLY_TIMES, referenced(bound), at_pc(pc));
  // only the states of pc are left: the sum over the location bits is theirs
  b = DD_SumAbstract(ddman, b, v.pcrvars, v.num_pcvars);
  // The result ranges over the predicates' column variables, with no location bits left, and
  // carries a reference for the caller.
  return DD_SwapVariables(ddman, b, v.predrvars, v.predcvars, v.num_predvars);
}

// `state` is the valuation read as a number, as in states(), not the consecutive index that
// get_state_info uses.
float gamecheckert::get_bound(const unsigned &state, approximationt a)
{
  const game_variablest &v = game_ptr->vars;
  return float(DD_GetVectorElement(ddman, a == lower ? lb : ub, v.rvars, v.num_rvars, state));
}

namespace
{

// The smallest choice number (the first variable most significant) at
// which the kinds, whole numbers, have the value `kind`; -1 when there is
// none or it does not fit an int.
int first_choice_of_kind(DdManager *ddman, DdNode *kinds, DdNode **vars, int num_vars, int kind)
{
  // A quarter on either side isolates one whole number: kind 2 selects leaves from 1.75 to 2.25,
  // which neither 1 nor 3 can enter.
  DdNode *with_kind = DD_Interval(ddman, referenced(kinds), kind - 0.25, kind + 0.25);
  DdNode *const zero = Cudd_ReadZero(ddman);
  long long number = with_kind == zero ? -1 : 0;
  DdNode *node = with_kind;
  // Takes the 0 branch whenever it is not empty, else the 1 branch. A nonzero node has a nonzero
  // path below it, so no backtracking is needed and the number is the smallest. If the kind sits
  // at binary 10 and 11, the steps give 1 and then 2.
  for(int i = 0; i < num_vars && number >= 0; i++)
  {
    // Variables are never reordered: a node at or above the variable's
    // index decides it, any other node is the same for both values.
    const bool decides = !Cudd_IsConstant(node) && node->index <= vars[i]->index;
    DdNode *const else_child = decides ? Cudd_E(node) : node;
    number *= 2;
    if(else_child != zero)
      node = else_child;
    else
    {
      number++;
      node = decides ? Cudd_T(node) : node;
    }
    // The number never shrinks while bits are appended, so one that is too large now stays too
    // large. Testing at each step also keeps the long long itself from overflowing.
    if(number > std::numeric_limits<int>::max())
      number = -1;
  }
  Cudd_RecursiveDeref(ddman, with_kind);
  return int(number);
}

}

// Consumes `kinds`, which must range over player 1's bits only. With kind 1 at choice 4 and kind 3
// at choice 2, the lower choice is 4 and the upper falls back to 2. If neither strategy has a
// choice of its own, both results stay -1.
void gamecheckert::lower_and_upper_choice(DdNode *kinds, int &lower_choice, int &upper_choice) const
{
  const game_variablest &v = game_ptr->vars;
  lower_choice = first_choice_of_kind(ddman, kinds, v.ndvars1, v.num_ndvars1, 1);
  upper_choice = first_choice_of_kind(ddman, kinds, v.ndvars1, v.num_ndvars1, 2);
  // the one not found falls back to a choice of both strategies
  if(lower_choice >= 0 || upper_choice >= 0)
  {
    // When both were found this refers to the upper choice, which is not negative, so nothing is
    // replaced.
    int &missing = lower_choice < 0 ? lower_choice : upper_choice;
    if(missing < 0)
      missing = first_choice_of_kind(ddman, kinds, v.ndvars1, v.num_ndvars1, 3);
  }
  Cudd_RecursiveDeref(ddman, kinds);
}

int gamecheckert::get_adversary(approximationt a)
{
  const game_variablest &v = game_ptr->vars;
  // Maximising over the rows removes the state from the diagram. The kinds stay meaningful only if
  // refinable_state holds one state, since those of several states would be merged by their
  // maximum.
  DdNode *m = DD_MaxAbstract(
    ddman, DD_Apply(ddman, APPLY_TIMES, referenced(strat_kinds), referenced(refinable_state)),
    v.rvars, v.num_rvars);
  int lower_choice, upper_choice;
  lower_and_upper_choice(m, lower_choice, upper_choice);
  return a == lower ? lower_choice : upper_choice;
}

int gamecheckert::get_adversary(const unsigned &state, approximationt a)
{
  const game_variablest &v = game_ptr->vars;
  // the row of the state: one literal per row variable, the first most
  // significant
  DdNode *row = DD_Constant(ddman, 1);
  for(int i = 0; i < v.num_rvars; i++)
  {
    // Widened before the shift because there may be more row variables than an unsigned has bits;
    // the bits above those of `state` read as 0.
    const bool bit = (std::uint64_t(state) >> (v.num_rvars - 1 - i)) & 1;
    DdNode *literal = referenced(v.rvars[i]);
    row = DD_And(ddman, row, bit ? literal : DD_Not(ddman, literal));
  }
  // the kinds are whole numbers: truncating them changes nothing
  DdNode *m = DD_MaxAbstract(ddman, DD_Apply(ddman, APPLY_TIMES, referenced(strat_kinds), row),
                             v.rvars, v.num_rvars);
  int lower_choice, upper_choice;
  lower_and_upper_choice(m, lower_choice, upper_choice);
  // The exception is a string literal, so a handler has to catch const char *. The overload that
  // reads refinable_state returns -1 in this situation.
  if(lower_choice < 0 && upper_choice < 0)
    throw "refinable state is unrefinable";
  return a == lower ? lower_choice : upper_choice;
}

// Sets `choice` to a single player-1 choice, preferring one that the other strategy does not use.
// With lower choices 0 and 2 and upper choices 2 and 3, the lower side gets 0 and the upper side
// 3.
void gamecheckert::get_adversary(approximationt a, DdNode *&choice)
{
  const game_variablest &v = game_ptr->vars;
  DdNode *lower_choices = DD_ThereExists(
    ddman, DD_Apply(ddman, APPLY_TIMES, referenced(lb_strat), referenced(refinable_state)), v.rvars,
    v.num_rvars);
  DdNode *upper_choices = DD_ThereExists(
    ddman, DD_Apply(ddman, APPLY_TIMES, referenced(ub_strat), referenced(refinable_state)), v.rvars,
    v.num_rvars);
  // Formed on extra references because the next two lines consume the separate sets.
  DdNode *both = DD_And(ddman, referenced(lower_choices), referenced(upper_choices));
  DdNode *just_lb = DD_And(ddman, lower_choices, DD_Not(ddman, referenced(both)));
  DdNode *just_ub = DD_And(ddman, upper_choices, DD_Not(ddman, referenced(both)));

  DdNode *f = a == lower ? just_lb : just_ub;
  if(f == Cudd_ReadZero(ddman))
    f = both;
  if(f == Cudd_ReadZero(ddman))
    throw std::logic_error("no player-1 choice of the strategies at the chosen state");
  // `f` only aliases one of the three sets released below, so the call that consumes it needs a
  // reference of its own; `choice` ends up owning its result.
  choice = DD_RestrictToFirst(ddman, referenced(f), v.ndvars1, v.num_ndvars1);

  Cudd_RecursiveDeref(ddman, just_lb);
  Cudd_RecursiveDeref(ddman, just_ub);
  Cudd_RecursiveDeref(ddman, both);
}

std::set<unsigned> gamecheckert::states()
{
  return refinable_state_numbers;
}

namespace
{

struct state_info_walkt
{
  const std::map<unsigned, qabstract_programt::const_targett> &at_location;
  gamecheckert::pc_of_statet &pc_of_state;
  gamecheckert::preds_of_statet &preds_of_state;
  DdNode *zero;
  int num_rvars, num_pcvars;
  std::vector<bool> preds;

  void walk(ODDNode *node, int depth, std::int64_t index, unsigned location)
  {
    // Empty branches hold no reachable state and contribute nothing to the numbering, so they are
    // skipped without affecting `index`.
    if(node == nullptr || node->mtbdd == zero)
      return;
    if(depth == num_rvars)
    {
      auto instruction = at_location.find(location);
      // A location number that no instruction carries gets no entry, although the predicate values
      // of the state are still recorded.
      if(instruction != at_location.end())
        pc_of_state[index] = instruction->second;
      std::map<unsigned, bool> &values = preds_of_state[index];
      for(std::size_t k = 0; k < preds.size(); k++)
        values[unsigned(k)] = preds[k];
      return;
    }
    const bool pc_level = depth < num_pcvars;
    walk(node->else_node, depth + 1, index, location);
    // else_count is the number of states below the 0 branch, which are all numbered first: if
    // there are 3, the 1 branch starts at index + 3. The same step adds the weight of this bit to
    // the location.
    if(pc_level)
      walk(node->then_node, depth + 1, index + node->else_count,
           location + (1u << (num_pcvars - depth - 1)));
    else
    {
      preds[depth - num_pcvars] = true;
      walk(node->then_node, depth + 1, index + node->else_count, location);
      // The vector is shared by the whole walk, and the 0 branches expect false at their level, so
      // the entry is reset before returning.
      preds[depth - num_pcvars] = false;
    }
  }
};

}

// Keys are the consecutive numbers that the game's odd gives to reachable states, which differ
// from the valuation numbers of states(). The stored instructions are iterators into the model's
// program and are valid only while that program is unchanged.
void gamecheckert::get_state_info(pc_of_statet &pc_of_state, preds_of_statet &preds_of_state,
                                  bound_of_statet &, bound_of_statet &)
{
  std::map<unsigned, qabstract_programt::const_targett> at_location;
  for(auto it = abtract_model_ptr->goto_program.instructions.begin();
      it != abtract_model_ptr->goto_program.instructions.end(); it++)
    at_location[it->location_number] = it;

  const game_variablest &v = game_ptr->vars;
  // The predicate values must start as false, since the walk sets an entry only on the way into a
  // 1 branch.
  state_info_walkt walk{at_location,
                        pc_of_state,
                        preds_of_state,
                        Cudd_ReadZero(ddman),
                        v.num_rvars,
                        v.num_pcvars,
                        std::vector<bool>(std::size_t(v.num_predvars), false)};
  walk.walk(game_ptr->odd, 0, 0, 0);
}

}
