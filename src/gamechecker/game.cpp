#include "game.h"

#include "tw_engines.h"

#include <dd/dd.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace velmira
{
game::game(DdManager *ddman):
    ddman(ddman), vars(ddman), trans(nullptr), trans01(nullptr), trans_rel(nullptr), init(nullptr),
    reach(nullptr), mask(nullptr), state_rewards(nullptr), num_states(0), odd(nullptr),
    reach_iters(0), target(nullptr), end(nullptr)
{
}

game::~game()
{
  for(DdNode *dd : {trans, trans01, trans_rel, init, reach, mask, state_rewards, target, end})
    if(dd != nullptr)
      Cudd_RecursiveDeref(ddman, dd);
  // The diagram's nodes point into reach without references: nothing else
  // to release.
  free_odd(odd);
}

// `set` (over rows) moved onto the column variables.
static DdNode *to_columns(DdManager *ddman, DdNode *set, const game_variablest &vars)
{
  Cudd_Ref(set);
  return DD_SwapVariables(ddman, set, vars.rvars, vars.cvars, vars.num_rvars);
}

// The state-to-state relation of the 0/1 `relation` (consumed): some
// choices of both players move between the two states.
static DdNode *state_relation(DdManager *ddman, DdNode *relation, const game_variablest &vars)
{
  return DD_ThereExists(ddman, relation, vars.ndvars, vars.num_ndvars);
}

// `transitions` kept only from states of the reachable set `states`
// (consumes `transitions`, not `states`). Every move from a reachable
// state leads to one, so its columns need no restriction.
static DdNode *restrict_to_reachable_rows(DdManager *ddman, DdNode *transitions, DdNode *states)
{
  Cudd_Ref(states);
  return DD_Apply(ddman, APPLY_TIMES, states, transitions);
}

int game::do_reachability()
{
  // the transitions before their restriction, kept while states without
  // a move may still change them
  DdNode *all_trans = nullptr;
  if(deadlock_move != deadlock_error)
  {
    all_trans = trans;
    Cudd_Ref(all_trans);
  }
  Cudd_Ref(trans);
  trans01 = DD_GreaterThan(ddman, trans, 0);
  Cudd_Ref(trans01);
  trans_rel = state_relation(ddman, trans01, vars);
  TW_Reachability(ddman, trans_rel, vars.rvars, vars.num_rvars, vars.cvars, vars.num_rvars, init,
                  reach, reach_iters);
  num_states = std::int64_t(DD_GetNumMinterms(ddman, reach, vars.num_rvars));
  odd = build_odd(ddman, reach, vars.rvars, vars.num_rvars);

  trans = restrict_to_reachable_rows(ddman, trans, reach);
  Cudd_RecursiveDeref(ddman, trans01);
  Cudd_Ref(trans);
  trans01 = DD_GreaterThan(ddman, trans, 0);
  // the choices' moves from reachable states: the restriction of the
  // relation to them (the same as the relation of the restricted trans01)
  Cudd_Ref(reach);
  trans_rel = DD_And(ddman, trans_rel, reach);
  if(state_rewards != nullptr)
  {
    Cudd_Ref(reach);
    state_rewards = DD_Apply(ddman, APPLY_TIMES, state_rewards, reach);
  }

  // Reachable states without any successor.
  Cudd_Ref(trans_rel);
  DdNode *has_successor = DD_ThereExists(ddman, trans_rel, vars.cvars, vars.num_rvars);
  Cudd_Ref(reach);
  DdNode *deadlocks = DD_And(ddman, reach, DD_Not(ddman, has_successor));
  if(deadlocks != Cudd_ReadZero(ddman))
  {
    // No concrete state has such a valuation, so no concrete run takes a
    // choice that may move there: those choices go. Where none does (an
    // initial state), the states get their move, once.
    DdNode *into = Cudd_ReadZero(ddman);
    Cudd_Ref(into);
    if(deadlock_move != deadlock_error)
    {
      Cudd_RecursiveDeref(ddman, into);
      Cudd_Ref(trans01);
      into = DD_AndExists(ddman, trans01, to_columns(ddman, deadlocks, vars), vars.cvars,
                          vars.num_rvars);
    }
    if(deadlock_move == deadlock_error || (into == Cudd_ReadZero(ddman) && deadlocks_moved))
    {
      Cudd_RecursiveDeref(ddman, into);
      if(all_trans != nullptr)
        Cudd_RecursiveDeref(ddman, all_trans);
      std::cout << "\nError: Deadlock states detected:\n";
      print_state_list_sym(ddman, deadlocks, vars.rvars, vars.num_rvars, vars.num_predvars);
      std::cout << std::flush;
      Cudd_RecursiveDeref(ddman, deadlocks);
      throw 0;
    }
    num_deadlocks += std::int64_t(DD_GetNumMinterms(ddman, deadlocks, vars.num_rvars));
    Cudd_RecursiveDeref(ddman, trans);
    if(into != Cudd_ReadZero(ddman))
    {
      Cudd_RecursiveDeref(ddman, deadlocks);
      trans = DD_Apply(ddman, APPLY_TIMES, all_trans, DD_Not(ddman, into));
    }
    else
    {
      Cudd_RecursiveDeref(ddman, into);
      trans = DD_Apply(ddman, APPLY_PLUS, all_trans, deadlock_moves(deadlocks));
      deadlocks_moved = true;
    }
    // the game is built again from its transitions: a move to another
    // location may reach new states
    for(DdNode **dd : {&trans01, &trans_rel, &reach})
    {
      Cudd_RecursiveDeref(ddman, *dd);
      *dd = nullptr;
    }
    free_odd(odd);
    odd = nullptr;
    return do_reachability();
  }
  Cudd_RecursiveDeref(ddman, deadlocks);
  if(all_trans != nullptr)
    Cudd_RecursiveDeref(ddman, all_trans);

  // The combinations without a successor at reachable states.
  Cudd_Ref(trans01);
  DdNode *available = DD_ThereExists(ddman, trans01, vars.cvars, vars.num_rvars);
  Cudd_Ref(reach);
  mask = DD_And(ddman, reach, DD_Not(ddman, available));
  return reach_iters;
}

DdNode *game::deadlock_moves(DdNode *states)
{
  DdNode *moves = states;
  if(vars.num_ndvars1 > 0)
    moves = DD_And(
      ddman, moves,
      DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.ndvars1, vars.num_ndvars1, 0, 1));
  if(vars.num_ndvars2 > 0)
    moves = DD_And(
      ddman, moves,
      DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.ndvars2, vars.num_ndvars2, 0, 1));
  if(deadlock_move == deadlock_self_loop)
    return DD_And(ddman, moves, DD_Identity(ddman, vars.rvars, vars.cvars, vars.num_rvars));
  moves = DD_And(ddman, moves,
                 DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.pccvars, vars.num_pcvars,
                                     deadlock_move, 1));
  return DD_And(ddman, moves,
                DD_Identity(ddman, vars.predrvars, vars.predcvars, vars.num_predvars));
}

void game::restrict_to_reach(DdNode *&transitions, DdNode *&reachable)
{
  Cudd_Ref(transitions);
  DdNode *rel = state_relation(ddman, DD_GreaterThan(ddman, transitions, 0), vars);
  int iters;
  TW_Reachability(ddman, rel, vars.rvars, vars.num_rvars, vars.cvars, vars.num_rvars, init,
                  reachable, iters);
  Cudd_RecursiveDeref(ddman, rel);
  transitions = restrict_to_reachable_rows(ddman, transitions, reachable);
}

void game::print_state_sym(const bool *bits, int num_vars, int num_preds)
{
  std::uint64_t pc = 0;
  for(int i = 0; i < num_vars - num_preds; i++)
    pc = pc * 2 + (bits[i] ? 1 : 0);
  std::cout << "(" << pc << ":";
  for(int i = num_vars - num_preds; i < num_vars; i++)
    std::cout << (bits[i] ? "1" : "0");
  std::cout << ")\n";
}

void game::print_state(std::int64_t state, int num_preds)
{
  std::cout << state << "(" << (state >> num_preds) << ":";
  for(int i = num_preds - 1; i >= 0; i--)
    std::cout << (((state >> i) & 1) != 0 ? "1" : "0");
  std::cout << ")";
}

namespace
{
// Walks dd along `vars`, writing every assignment on which dd is not 0 (and,
// for vectors, its value) in ascending order; a variable that the diagram
// skips takes both values.
class symbolic_enumeratort
{
public:
  symbolic_enumeratort(DdManager *ddman, DdNode **vars, int num_vars, int num_preds, bool values):
      zero(Cudd_ReadZero(ddman)), vars(vars), num_vars(num_vars), num_preds(num_preds),
      values(values), bits(new bool[std::size_t(num_vars > 0 ? num_vars : 1)]())
  {
  }

  void walk(DdNode *node, int position)
  {
    if(node == zero)
      return;
    if(position == num_vars)
    {
      game::print_state_sym(bits.get(), num_vars, num_preds);
      if(values)
        std::cout << ": " << Cudd_V(node) << "\n";
      return;
    }
    DdNode *else_branch = node, *then_branch = node;
    if(!Cudd_IsConstant(node) && node->index == vars[position]->index)
    {
      else_branch = Cudd_E(node);
      then_branch = Cudd_T(node);
    }
    bits[std::size_t(position)] = false;
    walk(else_branch, position + 1);
    bits[std::size_t(position)] = true;
    walk(then_branch, position + 1);
  }

private:
  DdNode *zero;
  DdNode **vars;
  int num_vars, num_preds;
  bool values;
  std::unique_ptr<bool[]> bits;
};

// An assignment of every variable of the manager, 0 unless set, at which
// diagrams are evaluated.
class assignmentt
{
public:
  explicit assignmentt(DdManager *ddman):
      ddman(ddman), inputs(std::size_t(Cudd_ReadSize(ddman)) + 1, 0)
  {
  }

  // `vars` take the bits of `number`, the first variable most significant.
  void set(DdNode **vars, int num_vars, std::uint64_t number)
  {
    for(int k = 0; k < num_vars; k++)
      inputs[vars[k]->index] = int((number >> (num_vars - 1 - k)) & 1);
  }

  double value(DdNode *dd) { return Cudd_V(Cudd_Eval(ddman, dd, inputs.data())); }

private:
  DdManager *ddman;
  std::vector<int> inputs;
};

std::uint64_t count_of(int num_vars)
{
  return std::uint64_t(1) << num_vars;
}
} // namespace

void game::print_state_list_sym(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                int num_preds)
{
  symbolic_enumeratort(ddman, vars, num_vars, num_preds, false).walk(dd, 0);
}

void game::print_state_list(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                            int num_preds)
{
  print_state_list_sym(ddman, dd, vars, num_vars, num_preds);
}

void game::print_vector_sym(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                            int num_preds)
{
  symbolic_enumeratort(ddman, vars, num_vars, num_preds, true).walk(dd, 0);
}

void game::print_vector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars, int num_preds)
{
  print_vector_sym(ddman, dd, vars, num_vars, num_preds);
}

// The explicit enumerations: every number of `vars` in turn, where dd is
// not 0 (a list) or positive (a vector, with ": " and the value).
static void print_explicitly(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                             int num_preds, bool values)
{
  assignmentt at(ddman);
  for(std::uint64_t i = 0; i < count_of(num_vars); i++)
  {
    at.set(vars, num_vars, i);
    double v = at.value(dd);
    if(values ? v > 0 : v != 0)
    {
      game::print_state(std::int64_t(i), num_preds);
      if(values)
        std::cout << ": " << v;
      std::cout << "\n";
    }
  }
}

void game::print_state_list_exp(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                int num_preds)
{
  print_explicitly(ddman, dd, vars, num_vars, num_preds, false);
}

void game::print_vector_exp(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                            int num_preds)
{
  print_explicitly(ddman, dd, vars, num_vars, num_preds, true);
}

// Calls visit(numbers) for every assignment of the arrays (the first
// array outermost) at which dd is positive, with the value.
template<class visitt>
static void for_each_positive(DdManager *ddman, DdNode *dd,
                              const std::vector<std::pair<DdNode **, int>> &arrays, visitt visit)
{
  assignmentt at(ddman);
  std::vector<std::uint64_t> numbers(arrays.size());
  auto walk = [&](auto &self, std::size_t level) -> void
  {
    if(level == arrays.size())
    {
      double v = at.value(dd);
      if(v > 0)
        visit(numbers, v);
      return;
    }
    auto [vars, count] = arrays[level];
    for(numbers[level] = 0; numbers[level] < count_of(count); numbers[level]++)
    {
      at.set(vars, count, numbers[level]);
      self(self, level + 1);
    }
  };
  walk(walk, 0);
}

void game::print_matrix(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_r, DdNode **cvars,
                        int num_c, int num_preds)
{
  for_each_positive(ddman, dd, {{rvars, num_r}, {cvars, num_c}},
                    [&](const std::vector<std::uint64_t> &n, double v)
                    {
                      print_state(std::int64_t(n[0]), num_preds);
                      std::cout << " -> ";
                      print_state(std::int64_t(n[1]), num_preds);
                      std::cout << " " << v << "\n";
                    });
}

void game::print_3d_matrix(DdManager *ddman, DdNode *dd, DdNode **vars1, int count1, DdNode **vars2,
                           int count2, DdNode **vars3, int count3, int num_preds)
{
  for_each_positive(ddman, dd, {{vars2, count2}, {vars1, count1}, {vars3, count3}},
                    [&](const std::vector<std::uint64_t> &n, double v)
                    {
                      print_state(std::int64_t(n[0]), num_preds);
                      std::cout << "[" << n[1] << "] -> ";
                      print_state(std::int64_t(n[2]), num_preds);
                      std::cout << " " << v << "\n";
                    });
}

void game::print_trans() const
{
  Cudd_Ref(trans);
  DdNode *sum = DD_SumAbstract(ddman, trans, vars.ndvars, vars.num_ndvars);
  print_matrix(ddman, sum, vars.rvars, vars.num_rvars, vars.cvars, vars.num_rvars,
               vars.num_predvars);
  Cudd_RecursiveDeref(ddman, sum);
}

void game::print_vars() const
{
  vars.print();
}

void game::print_ptrs() const
{
  std::cout << "trans=" << trans << "\n"
            << "trans01=" << trans01 << "\n"
            << "trans_rel=" << trans_rel << "\n"
            << "init=" << init << "\n"
            << "reach=" << reach << "\n"
            << "mask=" << mask << "\n"
            << "state_rewards=" << state_rewards << "\n"
            << "target=" << target << "\n"
            << "end=" << end << "\n";
  vars.print_ptrs();
}
} // namespace velmira
