// The game engines on generated games: an n-bit counter walk (2^n states)
// in which player 1 steps by 1 or 2 and player 2 picks the bias of the
// direction (up with 0.4 or 0.6, down otherwise); the counter saturates at
// 0, and the top state is the absorbing target.  Values are computed in the
// top 256 states (the window: `maybe` of the value iteration and `b1` of the
// probability-1 states); below it they are 0.  For both bounds (player 2
// maximising): the probability-1 states, the value iteration from them and
// the strategy, timed per phase, with the driver's optimisation flags on
// and off, each in a manager of its own, and with 50,000 further variables
// in the manager (where the abstraction's MTBDDs lie with -A mtbdd).
//
// A walk of bounded steps has a diameter of 2^(n-1) and distinct values at
// all its states: its reachable part, or values over all of it, take about
// 2^n steps over vectors of about 2^n nodes.  The window keeps the number
// of steps and the values fixed while the game, its matrix and its sets
// grow with n.
#include <benchmark/benchmark.h>

#include <dd/dd.h>
#include <gamechecker/game.h>
#include <gamechecker/tw_engines.h>
#include <velmira/base/velmira.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The 0/1 diagram of the number `value` over `vars` (n bits, first most
// significant).
DdNode *number(DdManager *dd, DdNode **vars, int n, std::uint64_t value)
{
  DdNode *cube = DD_Constant(dd, 1);
  for(int k = 0; k < n; k++)
  {
    Cudd_Ref(vars[k]);
    bool bit = ((value >> (n - 1 - k)) & 1) != 0;
    cube = DD_And(dd, cube, bit ? vars[k] : DD_Not(dd, vars[k]));
  }
  return cube;
}

// The relation y = x + k over n bits, without (no_carry) and with a carry
// out of the top bit, built from the least significant bit up.
void adder(DdManager *dd, DdNode **x, DdNode **y, int n, std::uint64_t k, DdNode *&no_carry,
           DdNode *&carry)
{
  DdNode *a[2] = {DD_Constant(dd, 1), DD_Constant(dd, 0)};
  for(int j = n - 1; j >= 0; j--)
  {
    int kb = int((k >> (n - 1 - j)) & 1);
    DdNode *next[2] = {DD_Constant(dd, 0), DD_Constant(dd, 0)};
    for(int cin = 0; cin < 2; cin++)
      for(int xb = 0; xb < 2; xb++)
      {
        int sum = xb + kb + cin;
        Cudd_Ref(x[j]);
        Cudd_Ref(y[j]);
        DdNode *xl = xb ? x[j] : DD_Not(dd, x[j]);
        DdNode *yl = (sum & 1) ? y[j] : DD_Not(dd, y[j]);
        Cudd_Ref(a[cin]);
        DdNode *term = DD_And(dd, DD_And(dd, xl, yl), a[cin]);
        next[sum >> 1] = DD_Or(dd, next[sum >> 1], term);
      }
    Cudd_RecursiveDeref(dd, a[0]);
    Cudd_RecursiveDeref(dd, a[1]);
    a[0] = next[0];
    a[1] = next[1];
  }
  no_carry = a[0];
  carry = a[1];
}

// The walk over `n` bits on a manager whose variables are the player-1 bit
// 0, the player-2 bit 1, then row/column pairs.
void build(velmira::game &g, int n)
{
  DdManager *dd = g.ddman;
  mtbdd_var_sett n1, n2, r, c, none;
  n1.insert(DD_Var(dd, 0));
  n2.insert(DD_Var(dd, 1));
  for(int i = 0; i < n; i++)
  {
    r.insert(DD_Var(dd, 2 + 2 * i));
    c.insert(DD_Var(dd, 3 + 2 * i));
  }
  g.vars = game_variablest(dd, r, c, none, none, n1, n2);
  for(auto *set : {&n1, &n2, &r, &c})
    for(DdNode *v : *set)
      Cudd_RecursiveDeref(dd, v);

  DdNode **rv = g.vars.rvars, **cv = g.vars.cvars;
  std::uint64_t top = (std::uint64_t(1) << n) - 1;
  DdNode *trans = DD_Constant(dd, 0);
  for(std::uint64_t step : {1, 2})
  {
    DdNode *up, *over;
    adder(dd, rv, cv, n, step, up, over);
    // saturating at the top
    over = DD_ThereExists(dd, over, cv, n);
    up = DD_Or(dd, up, DD_And(dd, over, number(dd, cv, n, top)));
    // down: x = y + step; saturating at 0
    DdNode *down, *under;
    adder(dd, cv, rv, n, step, down, under);
    Cudd_RecursiveDeref(dd, under);
    Cudd_Ref(down);
    DdNode *below = DD_Not(dd, DD_ThereExists(dd, down, cv, n));
    down = DD_Or(dd, down, DD_And(dd, below, number(dd, cv, n, 0)));
    for(std::uint64_t bias : {0, 1})
    {
      double p = bias ? 0.6 : 0.4;
      Cudd_Ref(up);
      Cudd_Ref(down);
      DdNode *move = DD_Apply(dd, APPLY_PLUS, DD_Apply(dd, APPLY_TIMES, up, DD_Constant(dd, p)),
                              DD_Apply(dd, APPLY_TIMES, down, DD_Constant(dd, 1 - p)));
      DdNode *choices =
        DD_And(dd, number(dd, g.vars.ndvars1, 1, step - 1), number(dd, g.vars.ndvars2, 1, bias));
      trans = DD_Apply(dd, APPLY_PLUS, trans, DD_Apply(dd, APPLY_TIMES, choices, move));
    }
    Cudd_RecursiveDeref(dd, up);
    Cudd_RecursiveDeref(dd, down);
  }
  // The top is absorbing.
  g.trans = DD_ITE(dd, number(dd, rv, n, top), number(dd, cv, n, top), trans);
  g.target = number(dd, rv, n, top);
  g.init = number(dd, rv, n, 0);
  // Every state is reachable, every combination of choices available.
  g.reach = DD_Constant(dd, 1);
  g.mask = DD_Constant(dd, 0);
  Cudd_Ref(g.trans);
  g.trans01 = DD_GreaterThan(dd, g.trans, 0);
  g.odd = build_odd(dd, g.reach, rv, n);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Same shape and leaf values, in two managers with the same variables.
bool same_diagram(DdNode *a, DdNode *b, std::map<std::pair<DdNode *, DdNode *>, bool> &memo)
{
  if(Cudd_IsConstant(a) || Cudd_IsConstant(b))
    return Cudd_IsConstant(a) && Cudd_IsConstant(b) && Cudd_V(a) == Cudd_V(b);
  auto found = memo.find({a, b});
  if(found != memo.end())
    return found->second;
  bool same = a->index == b->index && same_diagram(Cudd_T(a), Cudd_T(b), memo) &&
    same_diagram(Cudd_E(a), Cudd_E(b), memo);
  memo[{a, b}] = same;
  return same;
}

// One manager with the game and the results of both bounds.
struct runt
{
  int n;
  DdManager *dd;
  velmira::game *g;
  DdNode *sol[2] = {nullptr, nullptr};
  DdNode *strat[2] = {nullptr, nullptr};

  runt(int n, int further): n(n), dd(DD_InitialiseCUDD(8000000, 1e-15))
  {
    if(further > 0)
      Cudd_RecursiveDeref(dd, DD_Var(dd, 2 + 2 * n + further - 1));
    g = new velmira::game(dd);
    build(*g, n);
  }
  runt(const runt &) = delete;
  ~runt()
  {
    for(DdNode *d : {sol[0], sol[1], strat[0], strat[1]})
      if(d != nullptr)
        Cudd_RecursiveDeref(dd, d);
    delete g;
    DD_CloseDownCUDD(dd);
  }

  double value(int b, std::int64_t s)
  {
    return DD_GetVectorElement(dd, sol[b], g->vars.rvars, n, s);
  }
};

// The phases of both bounds in one manager; counters named with `flags`.
void solve(benchmark::State &state, runt &run, const std::string &flags,
           const mtbdd_optimisationst &optimisations)
{
  DdManager *dd = run.dd;
  velmira::game &g = *run.g;
  game_variablest &v = g.vars;
  int n = run.n;
  // the window: the first n - 8 bits set
  DdNode *window = number(dd, v.rvars, n - 8, (std::uint64_t(1) << (n - 8)) - 1);
  for(int b = 0; b < 2; b++)
  {
    bool min1 = b == 0;
    auto name = [&](const char *what) { return flags + (min1 ? "lb_" : "ub_") + what; };
    DdNode *yes = nullptr;
    auto start = std::chrono::steady_clock::now();
    int pre = TW_Prob1(dd, g.trans01, g.mask, v.rvars, n, v.cvars, n, v.ndvars1, 1, v.ndvars2, 1,
                       window, g.target, min1, false, yes, optimisations);
    state.counters[name("prob1_s")] = seconds_since(start);
    state.counters[name("prob1_steps")] = pre;
    start = std::chrono::steady_clock::now();
    DdNode *upper = nullptr;
    int iters =
      TW_NondetUntil(dd, g.trans, g.mask, v.rvars, n, v.cvars, n, v.ndvars1, 1, v.ndvars2, 1, yes,
                     window, min1, false, run.sol[b], upper, 1000000, 2, 1e-6, 1e-6, optimisations);
    if(upper != nullptr)
      Cudd_RecursiveDeref(dd, upper);
    state.counters[name("until_s")] = seconds_since(start);
    state.counters[name("until_iters")] = iters;
    Cudd_RecursiveDeref(dd, yes);
    if(iters == 0)
      continue;
    start = std::chrono::steady_clock::now();
    TW_NondetUntilStrat(dd, g.trans, g.odd, g.mask, v.rvars, n, v.cvars, n, v.ndvars1, 1, v.ndvars2,
                        1, run.sol[b], min1, false, run.strat[b], 2, 1e-6, optimisations);
    state.counters[name("strat_s")] = seconds_since(start);
    state.counters[name("sol_nodes")] = DD_GetNumNodes(dd, run.sol[b]);
    state.counters[name("strat_nodes")] = DD_GetNumNodes(dd, run.strat[b]);
  }
  Cudd_RecursiveDeref(dd, window);
  state.counters[flags + "peak_nodes"] = double(Cudd_ReadPeakNodeCount(dd));
}

// state.range: bits, further variables.
void BM_CounterWalk(benchmark::State &state)
{
  int n = int(state.range(0));
  for(auto _ : state)
  {
    runt on(n, int(state.range(1))), off(n, int(state.range(1)));
    state.counters["trans_nodes"] = DD_GetNumNodes(on.dd, on.g->trans);
    solve(state, on, "on_", {true, true});
    solve(state, off, "off_", {false, false});

    // The package keeps one leaf for values within 1e-15 of each other, the
    // first one made, which depends on the manager's history: two managers,
    // with the same flags too, can differ in the last bits of a value.
    std::map<std::pair<DdNode *, DdNode *>, bool> memo;
    bool same_strategies = true;
    double diff = 0;
    for(int b = 0; b < 2; b++)
    {
      same_strategies = same_strategies && on.strat[b] != nullptr && off.strat[b] != nullptr &&
        same_diagram(on.strat[b], off.strat[b], memo);
      for(std::int64_t s = (std::int64_t(1) << n) - 256; s < (std::int64_t(1) << n); s++)
        if(on.sol[b] != nullptr && off.sol[b] != nullptr)
          diff = std::max(diff, std::fabs(on.value(b, s) - off.value(b, s)));
    }
    state.counters["same_strategies"] = same_strategies;
    state.counters["max_sol_diff"] = diff;
    state.counters["lb_mid_window"] = on.value(0, (std::int64_t(1) << n) - 128);
    state.counters["ub_mid_window"] = on.value(1, (std::int64_t(1) << n) - 128);
  }
}
} // namespace

BENCHMARK(BM_CounterWalk)
  ->ArgsProduct({{8, 10, 12, 14, 16, 18, 20, 22}, {0, 50000}})
  ->Iterations(1)
  ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
