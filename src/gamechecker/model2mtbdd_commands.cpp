// The commands of abstract instructions: from the guard cubes and updates
// of an explicit relation, from a symbolic transition, from the cache of
// an earlier game, and the self-loops of the absorbing locations.
//
// Conjunctions of per-predicate factors are built from the last predicate
// to the first: each factor then lies above everything conjoined so far
// in the variable order, so every step costs a constant.
#include "model2mtbdd.h"

#include <cassert>
#include <iostream>
#include <iterator>

#include <dd/dd.h>
#include <gamechecker/variables/expr2mtbdd.h>
#include <goto-programs/prob_bias.h>
#include <qcegar/qabstractor/transitions.h>

namespace velmira
{

namespace
{

// The references of both operands are used up, here and in times and add_to. A node that is needed
// again must get an extra Cudd_Ref before the call, as base and cube do in build_branch.
DdNode *conjoin(DdManager *ddman, DdNode *a, DdNode *b)
{
  return DD_And(ddman, a, b);
}

// Used where an operand may hold probabilities; conjoin is kept for 0/1 operands.
DdNode *times(DdManager *ddman, DdNode *a, DdNode *b)
{
  return DD_Apply(ddman, APPLY_TIMES, a, b);
}

// sum must already hold a function, so callers start it as the constant 0. Values add up where
// terms overlap, which build_prob_command relies on.
void add_to(DdManager *ddman, DdNode *&sum, DdNode *term)
{
  sum = DD_Apply(ddman, APPLY_PLUS, sum, term);
}

}

// Starts from the zero function and sets the one entry pc to 1. With 3 location bits, pc = 5 is 1
// on the row bits 101 and 0 elsewhere. The number must fit the bits, which initialise_game sizes
// for the failure locations too.
DdNode *model2mtbdd::pc_is(unsigned pc)
{
  return DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.pcrvars, vars.num_pcvars, pc, 1);
}

DdNode *model2mtbdd::next_pc_is(unsigned pc)
{
  return DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.pccvars, vars.num_pcvars, pc, 1);
}

DdNode *model2mtbdd::choice1_is(unsigned choice)
{
  return DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.ndvars1, vars.num_ndvars1, choice,
                             1);
}

DdNode *model2mtbdd::choice2_is(unsigned choice)
{
  return DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.ndvars2, vars.num_ndvars2, choice,
                             1);
}

DdNode *model2mtbdd::row_bit(unsigned k, bool value)
{
  assert(int(k) < vars.num_predvars);
  DdNode *v = vars.predrvars[k];
  // The returned node must carry a reference that the caller can use up, and DD_Not uses up one as
  // well. Without this one the reference held by vars would be consumed.
  Cudd_Ref(v);
  return value ? v : DD_Not(ddman, v);
}

DdNode *model2mtbdd::column_bit(unsigned k, bool value)
{
  assert(int(k) < vars.num_predvars);
  DdNode *v = vars.predcvars[k];
  Cudd_Ref(v);
  return value ? v : DD_Not(ddman, v);
}

DdNode *model2mtbdd::predicate_expr(const exprt &expr)
{
  std::string text;
  return expr2mtbdd(ddman, vars.predrvars, vars.num_predvars, expr, text);
}

model2mtbdd::targett model2mtbdd::next_instruction(qabstract_modelt &model, targett it)
{
  targett next = std::next(it);
  // The last instruction has no successor, so it must not be passed in. model is read only by this
  // assertion, and the cast below keeps the parameter used when assertions are compiled out.
  assert(next != model.goto_program.instructions.end());
  (void)model;
  return next;
}

DdNode *model2mtbdd::build_basic_guard(qabstract_modelt &, targett, const exprmapt &cube,
                                       std::ostream &, bool)
{
  DdNode *g = DD_Constant(ddman, 1);
  // Only a false entry negates its bit; every other value counts as true. The cube {0: true, 2:
  // false} gives b0 * not b2 and leaves b1 open, and an empty cube gives 1, that is, every state.
  for(auto entry = cube.rbegin(); entry != cube.rend(); entry++)
    g = conjoin(ddman, row_bit(entry->first, !entry->second.is_false()), g);
  return g;
}

DdNode *model2mtbdd::build_guard(qabstract_modelt &model, targett it, const exprmapt &cube,
                                 std::ostream &out, bool flag)
{
  return conjoin(ddman, build_basic_guard(model, it, cube, out, flag), pc_is(it->location_number));
}

DdNode *model2mtbdd::build_guard(qabstract_modelt &, targett it, exprt &expr, std::ostream &)
{
  return conjoin(ddman, predicate_expr(expr), pc_is(it->location_number));
}

namespace
{

// The successor bits of an update, conjoined from the last predicate to
// the first. With the frame (here and next given) a predicate tracked
// here but not in next becomes false, and a predicate neither set nor so
// dropped keeps its value. Factors of expression values, which may test
// any predicate, come last.
class update_buildert
{
public:
  // The variable set is held by reference, so a builder must not outlive it; the callers use it as
  // a temporary within one expression.
  update_buildert(DdManager *_ddman, const game_variablest &_vars, unsigned _num_predicates):
      ddman(_ddman), vars(_vars), num_predicates(_num_predicates)
  {
  }

  // Without here and next, only the bits named by update are constrained and the others may take
  // either value. With them every bit gets a rule. For four predicates, update {0: true}, and
  // predicate 2 tracked here but not in next, the result is b0' * (b1' = b1) * not b2' * (b3' =
  // b3).
  DdNode *build(const exprmapt &update,
                const qabstract_transition_relationt::local_predicatest *here,
                const qabstract_transition_relationt::local_predicatest *next,
                std::vector<bool> &touched)
  {
    touched.assign(num_predicates, false);
    for(const auto &entry : update)
      if(entry.first < num_predicates)
        touched[entry.first] = true;

    // untracked at the successor: the key of next's entry
    std::vector<bool> dropped(num_predicates, false);
    // The two maps are walked in step, the i-th entry of one against the i-th of the other. This
    // compares the same predicate only while both maps hold the same keys.
    if(here != nullptr && next != nullptr)
      for(auto h = here->begin(), n = next->begin(); h != here->end() && n != next->end(); h++, n++)
        if(h->second && !n->second && n->first < num_predicates)
        {
          dropped[n->first] = true;
          touched[n->first] = true;
        }

    DdNode *u = DD_Constant(ddman, 1);
    // The pointers lead into update, which the caller keeps alive for the whole call.
    std::vector<std::pair<unsigned, const exprt *>> expressions;
    auto value = update.rbegin();
    // k is unsigned, so it is tested before the decrement; a test for k >= 0 would never end the
    // loop.
    for(unsigned k = num_predicates; k-- > 0;)
    {
      DdNode *factor = DD_Constant(ddman, 1);
      // Both walks run downwards, so one pass over update is enough. This also steps over keys at
      // or beyond num_predicates, which have no column bit.
      while(value != update.rend() && value->first > k)
        value++;
      if(value != update.rend() && value->first == k)
      {
        const exprt &e = value->second;
        if(e.is_false() || e.is_true())
          factor = DD_And(ddman, column(k, e.is_true()), factor);
        else
          expressions.emplace_back(k, &e);
      }
      if(dropped[k])
        factor = DD_And(ddman, column(k, false), factor);
      // An untouched predicate gets the one-bit identity b_k' = b_k. Without it both successor
      // values would be allowed, and the row would hold two moves where one is meant.
      if(here != nullptr && !touched[k])
        factor =
          DD_And(ddman, DD_Identity(ddman, vars.predrvars + k, vars.predcvars + k, 1), factor);
      u = DD_And(ddman, factor, u);
    }
    // an update of a predicate beyond the game's (none in a well-formed
    // model) is left out, as one of the game's own would be
    for(const auto &[k, e] : expressions)
    {
      std::string text;
      DdNode *m = expr2mtbdd(ddman, vars.predrvars, vars.num_predvars, *e, text);
      // The successor bit must equal the value of the expression in the current state: an update
      // {1: b0 && b2} allows b1' = 1 just where b0 and b2 both hold, and b1' = 0 in all other
      // rows.
      u = DD_And(ddman, u, DD_ITE(ddman, m, column(k, true), column(k, false)));
    }
    return u;
  }

private:
  DdManager *ddman;
  const game_variablest &vars;
  unsigned num_predicates;

  DdNode *column(unsigned k, bool value)
  {
    DdNode *v = vars.predcvars[k];
    Cudd_Ref(v);
    return value ? v : DD_Not(ddman, v);
  }
};

}

DdNode *model2mtbdd::build_basic_update(qabstract_modelt &, targett, const localst &,
                                        const exprmapt &, const exprmapt &update, bool *touched,
                                        std::ostream &)
{
  std::vector<bool> set;
  // The two null pointers switch the frame off, so bits outside the update stay open. The marks go
  // through a local vector because std::vector<bool> packs its bits and cannot fill a bool array
  // directly.
  DdNode *u = update_buildert(ddman, vars, num_predicates).build(update, nullptr, nullptr, set);
  if(touched != nullptr)
    for(unsigned k = 0; k < num_predicates; k++)
      touched[k] = set[k];
  return u;
}

DdNode *model2mtbdd::build_update(qabstract_modelt &, targett it, const localst &next_locals,
                                  const exprmapt &, const exprmapt &update, std::ostream &)
{
  std::vector<bool> touched;
  // The tracked predicates at this end are read from the instruction itself, so callers pass only
  // those of the successor. The marks in touched are not needed here and are dropped.
  return update_buildert(ddman, vars, num_predicates)
    .build(update, &it->code.transition_relation.local_predicates, &next_locals, touched);
}

void model2mtbdd::set_non_locals_to_false(DdNode *&dd, const localst &here_locals,
                                          const localst &next_locals)
{
  // one cube of all factors, from the last predicate up
  auto untracked = [](const localst &locals, unsigned k)
  {
    // Untracked means an entry that says false. A predicate without an entry is left alone.
    auto entry = locals.find(k);
    return entry != locals.end() && !entry->second;
  };
  DdNode *cube = DD_Constant(ddman, 1);
  for(unsigned k = unsigned(vars.num_predvars); k-- > 0;)
  {
    // The column factor comes first because the row bit lies above it in the order. Where dd
    // leaves an untracked successor bit open, this factor picks the value 0; otherwise the row
    // would have two successors of full weight.
    if(untracked(next_locals, k))
      cube = conjoin(ddman, column_bit(k, false), cube);
    if(untracked(here_locals, k))
      cube = conjoin(ddman, row_bit(k, false), cube);
  }
  // A product and not a conjunction, since dd may carry probabilities that have to survive.
  dd = times(ddman, dd, cube);
}

void model2mtbdd::build_update_from_symbolic(DdNode *dd, unsigned pc, const localst &here_locals,
                                             unsigned next_pc, const localst &next_locals,
                                             DdNode *&result)
{
  // times uses up a reference. This extra one leaves the caller's own in place, so
  // build_symbolic_command can leave t->dd with the transition.
  Cudd_Ref(dd);
  DdNode *move = DD_SetMatrixElement(ddman, DD_Constant(ddman, 0), vars.pcrvars, vars.num_pcvars,
                                     vars.pccvars, vars.num_pcvars, pc, next_pc, 1);
  result = times(ddman, dd, move);
  set_non_locals_to_false(result, here_locals, next_locals);
}

void model2mtbdd::build_selfloop(qabstract_modelt &, unsigned pc, std::ostream &, DdNode *&result)
{
  DdNode *stay = DD_SetMatrixElement(ddman, DD_Constant(ddman, 0), vars.pcrvars, vars.num_pcvars,
                                     vars.pccvars, vars.num_pcvars, pc, pc, 1);
  DdNode *keep = DD_Identity(ddman, vars.predrvars, vars.predcvars, vars.num_predvars);
  // Only the codes 0 and 0 have a move, so an absorbing state offers exactly one, with value 1.
  // The identity covers all predicates, tracked or not.
  result = conjoin(ddman, conjoin(ddman, choice1_is(0), choice2_is(0)), conjoin(ddman, stay, keep));
}

void model2mtbdd::build_normal_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                                       const exprmapt &update, std::ostream &out, DdNode *&result,
                                       unsigned &choice)
{
  const targett next = next_instruction(model, it);
  DdNode *from = build_guard(model, it, cube, out, false);
  DdNode *to = conjoin(
    ddman,
    build_update(model, it, next->code.transition_relation.local_predicates, cube, update, out),
    next_pc_is(next->location_number));
  // Player 2 has nothing to decide here, so its code is fixed to 0. Left open, the same move would
  // appear under each of its codes.
  DdNode *choices = conjoin(ddman, choice1_is(choice), choice2_is(0));
  result = times(ddman, choices, times(ddman, from, to));
  // The increment is how the calling loop numbers the updates of one guard one after the other.
  choice++;
}

namespace
{

// the weight of map i of n of a probabilistic choice
double weight(const qabstract_transition_relationt &rel, std::size_t i, std::size_t n)
{
  // With two concrete choices the bias decides: map 1 gets rel.bias and map 0 its complement, so
  // the order of the maps matters. Otherwise the weights are uniform, e.g. 0.25 each for four
  // maps.
  if(rel.concrete_choices.size() == 2)
    return i == 0 ? complement_bias(rel.bias) : rel.bias;
  return 1.0 / double(n);
}

}

void model2mtbdd::build_prob_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                                     const std::vector<exprmapt> &to_maps, std::ostream &out,
                                     DdNode *&result, unsigned &choice)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  const targett next = next_instruction(model, it);
  const localst &next_locals = next->code.transition_relation.local_predicates;

  DdNode *sum = DD_Constant(ddman, 0);
  for(std::size_t i = 0; i < to_maps.size(); i++)
  {
    assert(rel.concrete_choices.size() > 0);
    assert(to_maps.size() > 0);
    DdNode *to = conjoin(ddman, build_update(model, it, next_locals, cube, to_maps[i], out),
                         next_pc_is(next->location_number));
    // The maps share one pair of codes, so their weights add up where they lead to the same
    // successor: of four uniform maps, two with equal updates give that successor 0.25 + 0.25 =
    // 0.5.
    add_to(ddman, sum, times(ddman, DD_ExactConstant(ddman, weight(rel, i, to_maps.size())), to));
  }
  DdNode *choices = conjoin(ddman, choice1_is(choice), choice2_is(0));
  result = times(ddman, choices, times(ddman, build_guard(model, it, cube, out, false), sum));
  choice++;
}

void model2mtbdd::build_nondet_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                                       const std::vector<exprmapt> &to_maps, std::ostream &out,
                                       DdNode *&result, unsigned &choice)
{
  const targett next = next_instruction(model, it);
  const localst &next_locals = next->code.transition_relation.local_predicates;

  DdNode *g = build_guard(model, it, cube, out, false);
  DdNode *sum = DD_Constant(ddman, 0);
  for(std::size_t i = 0; i < to_maps.size(); i++)
  {
    DdNode *to = conjoin(ddman, build_update(model, it, next_locals, cube, to_maps[i], out),
                         next_pc_is(next->location_number));
    // Alternative i is reachable only under player-2 code i, so equal successors stay separate
    // moves and do not add up. Codes past the last alternative have no move: three alternatives
    // over two bits leave code 3 at 0.
    add_to(ddman, sum, times(ddman, choice2_is(unsigned(i)), to));
  }
  result = times(ddman, choice1_is(choice), times(ddman, g, sum));
  choice++;
}

void model2mtbdd::build_assignment(qabstract_modelt &model, targett it, std::ostream &out,
                                   DdNode *&result)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  if(rel.transition_type == qabstract_transition_relationt::NORMAL_ASSIGN)
  {
    const p1_codest codes = p1_codes(rel.guards, rel.updates);
    result = DD_Constant(ddman, 0);
    auto update_it = rel.updates.begin();
    for(auto guard_it = rel.guards.begin(); guard_it != rel.guards.end(); guard_it++, update_it++)
    {
      assert(update_it != rel.updates.end());
      // The counter is reset for each guard instead of running on. The guards b0 and not b0 with
      // two updates each may both take codes 0 and 1, because their commands lie on different rows
      // and the sum cannot mix them.
      unsigned choice = codes.first[std::size_t(guard_it - rel.guards.begin())];
      for(const exprmapt &u : *update_it)
      {
        DdNode *command;
        build_normal_command(model, it, *guard_it, u, out, command, choice);
        add_to(ddman, result, command);
      }
    }
    return;
  }

  build_quant_commands(model, it, out, result, false);
}

void model2mtbdd::build_quant_commands(qabstract_modelt &model, targett it, std::ostream &out,
                                       DdNode *&result, bool basic)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  // Anything that is not PROB_ASSIGN is handled as non-deterministic, so the callers must have
  // dealt with or ruled out NORMAL_ASSIGN.
  const bool prob = rel.transition_type == qabstract_transition_relationt::PROB_ASSIGN;
  // The codes come from the same p1_codes call as the count in count_p1_nondet. The two must stay
  // alike, or a code could exceed the player-1 bits allocated by initialise_game.
  const p1_codest codes = p1_codes(rel.guards, rel.quant_updates);
  result = DD_Constant(ddman, 0);
  auto quant_update_it = rel.quant_updates.begin();
  for(auto guard_it = rel.guards.begin(); guard_it != rel.guards.end();
      guard_it++, quant_update_it++)
  {
    assert(quant_update_it != rel.quant_updates.end());
    unsigned choice = codes.first[std::size_t(guard_it - rel.guards.begin())];
    for(const std::vector<exprmapt> &p : *quant_update_it)
    {
      DdNode *command;
      if(prob && basic)
        build_basic_explicit_prob_command(model, it, *guard_it, p, out, command, choice);
      else if(prob)
        build_prob_command(model, it, *guard_it, p, out, command, choice);
      else if(basic)
        build_basic_explicit_nondet_command(model, it, *guard_it, p, out, command, choice);
      else
        build_nondet_command(model, it, *guard_it, p, out, command, choice);
      add_to(ddman, result, command);
    }
  }
}

void model2mtbdd::build_branch(qabstract_modelt &model, targett it, const exprt &condition,
                               const std::vector<exprmapt> &guards,
                               const qabstract_transition_relationt::updatest &updates,
                               unsigned next_pc, const localst &next_locals, std::ostream &out,
                               DdNode *&result, unsigned &choice)
{
  // With a false condition no diagram is built at all, but the loops still run to keep the
  // numbering.
  const bool possible = !condition.is_false();
  DdNode *base = nullptr;
  if(possible)
  {
    // A copy, because build_guard takes the expression by non-const reference.
    exprt c = condition;
    base = conjoin(ddman, build_guard(model, it, c, out),
                   conjoin(ddman, next_pc_is(next_pc), choice2_is(0)));
  }

  auto update_it = updates.begin();
  for(auto guard_it = guards.begin(); guard_it != guards.end(); guard_it++, update_it++)
  {
    assert(update_it != updates.end());
    DdNode *cube = nullptr;
    if(possible)
    {
      // base serves every guard and cube every update of its guard. Each conjunction uses up a
      // reference, so one is taken before each use, and the original is released after its loop.
      Cudd_Ref(base);
      cube = conjoin(ddman, base, build_basic_guard(model, it, *guard_it, out));
    }
    for(const exprmapt &u : *update_it)
    {
      if(possible)
      {
        Cudd_Ref(cube);
        DdNode *command = conjoin(ddman, conjoin(ddman, choice1_is(choice), cube),
                                  build_update(model, it, next_locals, exprmapt(), u, out));
        add_to(ddman, result, command);
      }
      // The code is spent even when no command was built. The second branch therefore gets the
      // same codes whatever the first condition is, in line with count_p1_nondet, which counts
      // every update.
      choice++;
    }
    if(cube != nullptr)
      Cudd_RecursiveDeref(ddman, cube);
  }
  if(base != nullptr)
    Cudd_RecursiveDeref(ddman, base);
}

void model2mtbdd::build_goto(qabstract_modelt &model, targett it, std::ostream &out,
                             DdNode *&result)
{
  assert(it->targets.size() == 1);
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  const targett target = it->targets.front();
  const targett next = next_instruction(model, it);
  unsigned choice = 0;
  result = DD_Constant(ddman, 0);
  build_branch(model, it, rel.guard, rel.guards, rel.updates, target->location_number,
               target->code.transition_relation.local_predicates, out, result, choice);
  // choice carries on from the taken branch: with two updates there, the first update here gets
  // code 2. Each branch uses the tracked predicates of its own destination for the frame.
  build_branch(model, it, rel.neg_guard, rel.neg_guards, rel.neg_updates, next->location_number,
               next->code.transition_relation.local_predicates, out, result, choice);
}

void model2mtbdd::build_assert(qabstract_modelt &model, targett it, unsigned fail_pc,
                               std::ostream &out, DdNode *&result)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  const targett next = next_instruction(model, it);
  const localst &next_locals = next->code.transition_relation.local_predicates;
  unsigned choice = 0;
  result = DD_Constant(ddman, 0);
  build_branch(model, it, rel.guard, rel.guards, rel.updates, next->location_number, next_locals,
               out, result, choice);
  // The failure location is a number past the last instruction and has no tracked predicates of
  // its own, so the frame is that of the next instruction.
  build_branch(model, it, rel.neg_guard, rel.neg_guards, rel.neg_updates, fail_pc, next_locals, out,
               result, choice);
}

void model2mtbdd::build_assume(qabstract_modelt &model, targett it, unsigned end_pc,
                               std::ostream &out, DdNode *&result)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  const targett next = next_instruction(model, it);
  const localst &next_locals = next->code.transition_relation.local_predicates;
  unsigned choice = 0;
  result = DD_Constant(ddman, 0);
  build_branch(model, it, rel.guard, rel.guards, rel.updates, next->location_number, next_locals,
               out, result, choice);

  // The violating part must be a single empty cube with a single empty update. That is why one
  // command built from the condition alone covers it and no call of build_branch is needed.
  assert(rel.neg_guards.size() == 1 && rel.neg_guards.begin()->size() == 0);
  assert(rel.neg_updates.size() == 1 && rel.neg_updates.begin()->size() == 1 &&
         rel.neg_updates.begin()->begin()->size() == 0);
  if(!rel.neg_guard.is_false())
  {
    exprt c = rel.neg_guard;
    DdNode *command = conjoin(ddman, build_guard(model, it, c, out), next_pc_is(end_pc));
    command =
      conjoin(ddman, command, build_update(model, it, next_locals, exprmapt(), exprmapt(), out));
    // choice now stands just after the codes of the positive part: with two updates there this
    // command gets code 2, and count_p1_nondet gives 3.
    command = conjoin(ddman, command, conjoin(ddman, choice1_is(choice), choice2_is(0)));
    add_to(ddman, result, command);
  }
}

void model2mtbdd::build_skip(qabstract_modelt &model, targett it, std::ostream &out,
                             DdNode *&result)
{
  const targett next = next_instruction(model, it);
  DdNode *move =
    DD_SetMatrixElement(ddman, DD_Constant(ddman, 0), vars.pcrvars, vars.num_pcvars, vars.pccvars,
                        vars.num_pcvars, it->location_number, next->location_number, 1);
  // The update is empty but the frame still works: predicates that the next instruction does not
  // track become false and the others keep their values.
  DdNode *u = build_update(model, it, next->code.transition_relation.local_predicates, exprmapt(),
                           exprmapt(), out);
  result = conjoin(ddman, conjoin(ddman, choice1_is(0), choice2_is(0)), conjoin(ddman, move, u));
}

void model2mtbdd::build_basic_explicit_prob_command(qabstract_modelt &model, targett it,
                                                    const exprmapt &cube,
                                                    const std::vector<exprmapt> &to_maps,
                                                    std::ostream &out, DdNode *&result,
                                                    unsigned &choice)
{
  const qabstract_transition_relationt &rel = it->code.transition_relation;
  const localst &next_locals =
    next_instruction(model, it)->code.transition_relation.local_predicates;
  DdNode *sum = DD_Constant(ddman, 0);
  for(std::size_t i = 0; i < to_maps.size(); i++)
  {
    assert(rel.concrete_choices.size() > 0);
    assert(to_maps.size() > 0);
    // No frame and no location here: successor bits that the map does not set stay open, and
    // next_locals is accepted but not read by build_basic_update.
    DdNode *to = build_basic_update(model, it, next_locals, cube, to_maps[i], nullptr, out);
    add_to(ddman, sum, times(ddman, DD_ExactConstant(ddman, weight(rel, i, to_maps.size())), to));
  }
  DdNode *choices = conjoin(ddman, choice1_is(choice), choice2_is(0));
  result = times(ddman, choices, times(ddman, build_basic_guard(model, it, cube, out), sum));
  choice++;
}

void model2mtbdd::build_basic_explicit_nondet_command(qabstract_modelt &model, targett it,
                                                      const exprmapt &cube,
                                                      const std::vector<exprmapt> &to_maps,
                                                      std::ostream &out, DdNode *&result,
                                                      unsigned &choice)
{
  std::cout << "velmira::model2mtbdd::build_basic_explicit_nondet_command" << std::endl;
  const localst &next_locals =
    next_instruction(model, it)->code.transition_relation.local_predicates;
  DdNode *g = build_basic_guard(model, it, cube, out);
  DdNode *sum = DD_Constant(ddman, 0);
  for(std::size_t i = 0; i < to_maps.size(); i++)
  {
    DdNode *to = build_basic_update(model, it, next_locals, cube, to_maps[i], nullptr, out);
    add_to(ddman, sum, times(ddman, choice2_is(unsigned(i)), to));
  }
  // Codes are given out as in build_nondet_command, player 1 from choice and player 2 from the
  // position of the alternative.
  result = times(ddman, choice1_is(choice), times(ddman, g, sum));
  choice++;
}

void model2mtbdd::build_basic_assignment(qabstract_modelt &model, targett it, std::ostream &out,
                                         DdNode *&result)
{
  // build_quant_commands reads quant_updates, while a NORMAL_ASSIGN keeps its moves in updates.
  assert(it->code.transition_relation.transition_type !=
         qabstract_transition_relationt::NORMAL_ASSIGN);
  build_quant_commands(model, it, out, result, true);
}

DdNode *model2mtbdd::fix_leading_bits(DdNode *dd, DdNode **bits, int count)
{
  // Equal widths need no padding, and dd goes back with the reference it came with.
  if(count <= 0)
    return dd;
  // the product of the negated bits, built from the last up (each bit
  // above the product of the later ones), applied in one multiplication
  DdNode *none = DD_Constant(ddman, 1);
  for(int j = count - 1; j >= 0; j--)
  {
    Cudd_Ref(bits[j]);
    // Each step multiplies by the negation of bit j. When a command with one choice bit enters a
    // game with three, the two leading bits are forced to 0 and code c becomes 00c; left open,
    // each move would appear under four codes.
    none = DD_ITE(ddman, bits[j], DD_Constant(ddman, 0), none);
  }
  return times(ddman, dd, none);
}

DdNode *model2mtbdd::build_symbolic_command(targett it)
{
  qabstract_transition_relationt &rel = it->code.transition_relation;
  auto *t = dynamic_cast<symbolic_normal_and_nondet_transitiont *>(rel.transition);
  assert(t != nullptr && t->dd != nullptr);

  // the transition keeps the moved MTBDDs, over the game's variables
  auto move = [this](DdNode *dd, game_variablest &from)
  {
    // The old set tells which variables dd is over and how wide its choice bits were, so dd and
    // from must belong together. Bits that the old set lacked are then fixed to 0.
    DdNode *moved = permute_game_variables(ddman, dd, from, vars);
    moved = fix_leading_bits(moved, vars.ndvars1, vars.num_ndvars1 - from.num_ndvars1);
    return fix_leading_bits(moved, vars.ndvars2, vars.num_ndvars2 - from.num_ndvars2);
  };
  t->dd = move(t->dd, t->vars);
  if(rel.transition_type == qabstract_transition_relationt::PROB_ASSIGN)
  {
    auto *p = dynamic_cast<symbolic_prob_transitiont *>(t);
    assert(p != nullptr);
    if(p->prob_dd != nullptr)
      p->prob_dd = move(p->prob_dd, p->prob_vars);
    p->prob_vars = vars;
  }
  // This comes only after the moves, which still read the old set. From here on dd and vars match
  // again, and a later game can move the diagram once more.
  t->vars = vars;

  // a symbolic transition is an assignment: it always has a successor
  targett next = std::next(it);
  DdNode *command;
  build_update_from_symbolic(t->dd, it->location_number, rel.local_predicates,
                             next->location_number, next->code.transition_relation.local_predicates,
                             command);
  return command;
}

DdNode *model2mtbdd::build_cached_command(targett it)
{
  qabstract_transition_relationt &rel = it->code.transition_relation;
  cached_transitiont &cache = *rel.cache;
  game_variablest &cached = cache.vars;
  const int r1 = int(cache.num_ndvars1), r2 = int(cache.num_ndvars2);
  assert(r1 <= cached.num_ndvars1 && r2 <= cached.num_ndvars2);

  // the leading choice bits beyond the last r1 (r2), on which the command
  // is 0 unless they are 0, abstracted from the innermost outwards
  // (a maximum over several bits at once is the one over each in turn)
  DdNode *command = cache.dd;
  // DD_MaxAbstract and the permutation use up references, and the cache has to keep its own.
  Cudd_Ref(command);
  std::vector<DdNode *> unused;
  // The indices run from just before the used bits down to 0: with 4 cached bits and r1 = 2 they
  // are 1 and 0, and bits 2 and 3 remain.
  for(int u = r1; u < cached.num_ndvars1; u++)
    unused.push_back(cached.ndvars1[cached.num_ndvars1 - 1 - u]);
  for(int u = r2; u < cached.num_ndvars2; u++)
    unused.push_back(cached.ndvars2[cached.num_ndvars2 - 1 - u]);
  if(!unused.empty())
    command = DD_MaxAbstract(ddman, command, unused.data(), int(unused.size()));

  DdNode **nd1 = cached.ndvars1 + (cached.num_ndvars1 - r1);
  DdNode **nd2 = cached.ndvars2 + (cached.num_ndvars2 - r2);
  std::vector<DdNode *> nd(nd1, nd1 + r1);
  nd.insert(nd.end(), nd2, nd2 + r2);
  // A narrowed view of the cached set with the same rows and columns but only the last r1 and r2
  // choice bits, so that the permutation no longer deals with the abstracted ones.
  game_variablest used(ddman, cached.rvars, cached.cvars, cached.num_rvars, cached.pcrvars,
                       cached.pccvars, cached.num_pcvars, cached.predrvars, cached.predcvars,
                       cached.num_predvars, nd1, r1, nd2, r2, nd.data(), r1 + r2);

  command = permute_game_variables(ddman, command, used, vars);
  // The padding is measured from r1 and r2, not from the cached widths, since the abstraction has
  // reduced the command to those bits.
  command = fix_leading_bits(command, vars.ndvars1, vars.num_ndvars1 - r1);
  command = fix_leading_bits(command, vars.ndvars2, vars.num_ndvars2 - r2);
  targett next = std::next(it);
  // The frame is applied again with the predicates tracked now at both ends. Unlike
  // build_symbolic_command, no location move is multiplied in, so the cached command must already
  // contain it.
  set_non_locals_to_false(command, rel.local_predicates,
                          next->code.transition_relation.local_predicates);
  return command;
}

}
