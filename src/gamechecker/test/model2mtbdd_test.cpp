// The game construction on hand-built abstract programs: the commands of
// instructions with their choice numbers and weights, the variables and
// names, and the assembly of the game.
#include "converter_fixture.h"

#include <stdexcept>

#include <dd/dd.h>
#include <qcegar/qabstractor/transitions.h>

#include <util/expr_util.h>

namespace
{

template<typename F> std::string error_of(F f)
{
  try
  {
    f();
  }
  catch(const std::runtime_error &e)
  {
    return e.what();
  }
  return "<nothing thrown>";
}

using velmira::model2mtbdd;

exprmapt map(std::initializer_list<std::pair<const unsigned, bool>> values)
{
  exprmapt m;
  for(const auto &[k, v] : values)
    m[k] = v ? exprt(true_exprt()) : exprt(false_exprt());
  return m;
}

using strings = std::vector<std::string>;

class CommandsTest: public converter_testt
{
protected:
  // a program of one instruction of the test (location 0), a skip and the
  // end, with one predicate
  qabstract_programt::targett first;

  void SetUp() override { first = add(SKIP); }

  DdNode *assignment()
  {
    DdNode *command;
    std::ostringstream out;
    converter->build_assignment(model, first, out, command);
    return command;
  }

  std::vector<std::string> take(DdNode *command)
  {
    std::vector<std::string> e = entries(command);
    Cudd_RecursiveDeref(dd(), command);
    return e;
  }
};

TEST_F(CommandsTest, ProbabilisticAssignmentWeighsItsOutcomes)
{
  qabstract_transition_relationt &r = first->code.transition_relation;
  r.transition_type = qabstract_transition_relationt::PROB_ASSIGN;
  r.concrete_choices = {false_exprt(), true_exprt()};
  r.bias = 0.3;
  r.quant_updates = {{{map({{0, false}}), map({{0, true}})}}};
  build(1);
  initialise();
  // states: location * 2 + b0; from both valuations at 0 to location 1
  EXPECT_EQ(take(assignment()),
            (strings{"0 0 0 2: 0.7", "0 0 0 3: 0.3", "1 0 0 2: 0.7", "1 0 0 3: 0.3"}));

  // both outcomes lead to the same successor
  r.quant_updates = {{{map({{0, true}}), map({{0, true}})}}};
  EXPECT_EQ(take(assignment()), (strings{"0 0 0 3: 1", "1 0 0 3: 1"}));

  // four values weigh a quarter each
  r.concrete_choices = {false_exprt(), true_exprt(), false_exprt(), true_exprt()};
  r.quant_updates = {{{map({{0, false}}), map({{0, true}}), map({{0, true}}), map({{0, true}})}}};
  r.guards = {map({{0, false}})};
  EXPECT_EQ(take(assignment()), (strings{"0 0 0 2: 0.25", "0 0 0 3: 0.75"}));
}

TEST_F(CommandsTest, NondeterministicAssignmentLeavesTheAlternativesToPlayerTwo)
{
  qabstract_transition_relationt &r = first->code.transition_relation;
  r.transition_type = qabstract_transition_relationt::NONDET_ASSIGN;
  r.guards = {map({{0, true}})};
  r.quant_updates = {{{map({{0, false}}), map({{0, true}}), map({{0, false}})}}};
  build(1);
  initialise();
  EXPECT_EQ(converter->vars.num_ndvars2, 2);
  EXPECT_EQ(take(assignment()), (strings{"1 0 0 2: 1", "1 0 1 3: 1", "1 0 2 2: 1"}));
}

TEST_F(CommandsTest, NormalAssignmentNumbersItsUpdatesOverTheCubes)
{
  // Two disjoint cubes share the codes: the updates of b0 = 0 take 0 and
  // 1, the one of b0 = 1 takes 0 again.
  qabstract_transition_relationt &r = first->code.transition_relation;
  r.guards = {map({{0, false}}), map({{0, true}})};
  r.updates = {{map({{0, true}}), map({{0, false}})}, {map({{0, false}})}};
  build(1);
  initialise();
  EXPECT_EQ(converter->vars.num_ndvars1, 2);
  EXPECT_EQ(take(assignment()), (strings{"0 0 0 3: 1", "0 1 0 2: 1", "1 0 0 2: 1"}));

  // A cube that overlaps earlier ones numbers on after all of theirs, so
  // every state keeps its choices apart and in order: the empty cube
  // after both takes 2, and b0 = 1 after it 3.
  r.guards = {map({{0, false}}), map({{0, true}}), exprmapt(), map({{0, true}})};
  r.updates = {{map({{0, true}}), map({{0, false}})},
               {map({{0, false}})},
               {map({{0, true}})},
               {map({{0, true}})}};
  EXPECT_EQ(
    take(assignment()),
    (strings{"0 0 0 3: 1", "0 1 0 2: 1", "0 2 0 3: 1", "1 0 0 2: 1", "1 2 0 3: 1", "1 3 0 3: 1"}));
}

TEST_F(CommandsTest, DisjointCubesOfAnAssignmentShareOneCode)
{
  // y = x == 0 ? 1 : x == 1 ? 2 : ... over the predicates x == i
  // (0 <= i < n) and y == 1 (number n): n + 1 cubes, one for each x == i
  // and one for none of them, no two of which hold in one state, each with
  // one update. With a code of their own the command held n + 1 chains
  // over all predicates, one under each code (n^2 nodes and more); sharing
  // code 0 leaves a few nodes per predicate (280 here, where the codes of
  // their own gave 1,928).
  const unsigned n = 40;
  qabstract_transition_relationt &r = first->code.transition_relation;
  r.guards.clear();
  r.updates.clear();
  for(unsigned i = 0; i <= n; i++)
  {
    exprmapt cube;
    for(unsigned k = 0; k < n; k++)
      cube[k] = k == i ? exprt(true_exprt()) : exprt(false_exprt());
    r.guards.push_back(cube);
    exprmapt update;
    update[n] = i == 0 ? exprt(true_exprt()) : exprt(false_exprt());
    r.updates.push_back({update});
  }
  build(n + 1);
  initialise();
  EXPECT_EQ(converter->vars.num_ndvars1, 1);
  DdNode *command = assignment();
  EXPECT_LT(DD_GetNumNodes(dd(), command), int(10 * n));

  // one move from each valuation of the cubes, to y == 1 exactly from x == 0
  const game_variablest &v = converter->vars;
  auto state = [&](unsigned pc, int one, bool y)
  {
    std::uint64_t s = std::uint64_t(pc) << v.num_predvars;
    if(one >= 0)
      s |= std::uint64_t(1) << (v.num_predvars - 1 - one);
    return y ? s | 1 : s;
  };
  for(int i : {0, 1, int(n) - 1, -1})
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(value(command, state(0, i, false), 0, 0, state(1, i, i == 0)), 1);
    EXPECT_EQ(value(command, state(0, i, false), 0, 0, state(1, i, i != 0)), 0);
    EXPECT_EQ(value(command, state(0, i, false), 1, 0, state(1, i, i == 0)), 0);
  }
  Cudd_RecursiveDeref(dd(), command);
}

TEST_F(CommandsTest, GotoNumbersTakenThenFallThroughChoices)
{
  // 0: goto 2 ; 1: skip ; 2: end
  add(SKIP);
  qabstract_programt::targett end = add(END_FUNCTION);
  qabstract_transition_relationt &r = first->code.transition_relation;
  first->type = GOTO;
  first->targets = {end};
  r.transition_type = qabstract_transition_relationt::GOTO_TRANSITION;
  r.guard = predicate_symbol_expr(0);
  r.neg_guard = true_exprt();
  r.guards = {map({{0, true}}), map({{0, true}})};
  r.updates = {{map({{0, false}})}, {exprmapt()}};
  r.neg_guards = {exprmapt()};
  r.neg_updates = {{exprmapt()}};
  build(1);
  initialise();

  auto gotos = [&]
  {
    DdNode *command;
    std::ostringstream out;
    converter->build_goto(model, first, out, command);
    return take(command);
  };
  // the jump from b0 = 1 under choices 0 and 1 to location 2 (states 4,
  // 5); falling through under 2 to location 1, keeping b0
  EXPECT_EQ(gotos(), (strings{"0 2 0 2: 1", "1 0 0 4: 1", "1 1 0 5: 1", "1 2 0 3: 1"}));

  r.guard = false_exprt();
  EXPECT_EQ(gotos(), (strings{"0 2 0 2: 1", "1 2 0 3: 1"}));
}

TEST_F(CommandsTest, AssertionsAndAssumptionsLeaveTheirFailureCases)
{
  qabstract_transition_relationt &r = first->code.transition_relation;
  first->type = ASSERT;
  r.transition_type = qabstract_transition_relationt::ASSERT_TRANSITION;
  r.guard = predicate_symbol_expr(0);
  r.neg_guard = gen_not(predicate_symbol_expr(0));
  r.neg_guards = {exprmapt()};
  r.neg_updates = {{exprmapt()}};
  build(1);
  initialise();
  std::ostringstream out;
  DdNode *command;
  // the failure location of this assertion is 3 (states 6, 7)
  converter->build_assert(model, first, 3, out, command);
  EXPECT_EQ(take(command), (strings{"0 1 0 6: 1", "1 0 0 3: 1"}));

  // no move to the failure location when the condition cannot fail
  r.neg_guard = false_exprt();
  converter->build_assert(model, first, 3, out, command);
  EXPECT_EQ(take(command), (strings{"1 0 0 3: 1"}));

  // an assumption that can only fail ends at the end location 2
  r.transition_type = qabstract_transition_relationt::ASSUME_TRANSITION;
  r.guard = false_exprt();
  r.neg_guard = true_exprt();
  converter->build_assume(model, first, 2, out, command);
  EXPECT_EQ(take(command), (strings{"0 1 0 4: 1", "1 1 0 5: 1"}));
}

TEST_F(CommandsTest, PredicatesKeepTheirValueOrBecomeFalseWhenUntracked)
{
  // two predicates; b1 is not tracked at location 1
  build(2);
  rel(1).local_predicates[1] = false;
  initialise();
  DdNode *command = assignment();
  // states: location * 4 + b0 b1
  EXPECT_EQ(take(command), (strings{"0 0 0 4: 1", "1 0 0 4: 1", "2 0 0 6: 1", "3 0 0 6: 1"}));

  // an expression value: b0' = b1 (and b1 dropped)
  rel(0).updates = {{exprmapt{{0, predicate_symbol_expr(1)}}}};
  command = assignment();
  EXPECT_EQ(take(command), (strings{"0 0 0 4: 1", "1 0 0 6: 1", "2 0 0 4: 1", "3 0 0 6: 1"}));
}

TEST_F(CommandsTest, SelfLoopKeepsEveryPredicate)
{
  build(2);
  initialise();
  DdNode *loop;
  std::ostringstream out;
  converter->build_selfloop(model, 1, out, loop);
  EXPECT_EQ(take(loop), (strings{"4 0 0 4: 1", "5 0 0 5: 1", "6 0 0 6: 1", "7 0 0 7: 1"}));
}

class ConverterTest: public converter_testt
{
protected:
  std::unique_ptr<velmira::game> game;

  void TearDown() override
  {
    game.reset();
    converter_testt::TearDown();
  }

  // a new program, the game of the old one released first
  void restart()
  {
    game.reset();
    converter.reset();
    checker.reset();
    model = qabstract_modelt();
  }

  velmira::game &build_game()
  {
    std::ostringstream out;
    game.reset(converter->build_game(model, out));
    return *game;
  }

  // the number of a state
  std::uint64_t state(unsigned pc, unsigned preds)
  {
    return (std::uint64_t(pc) << converter->vars.num_predvars) + preds;
  }
};

TEST_F(ConverterTest, ProgramCounterAndChoiceBits)
{
  // last_pc + assertions + 1 program-counter values
  struct
  {
    unsigned skips;
    unsigned pc_bits;
  } cases[] = {{1, 1}, {6, 3}, {7, 4}};
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.skips);
    restart();
    if(c.skips > 1)
      add(ASSERT);
    skips(c.skips - (c.skips > 1 ? 1 : 0));
    build(0);
    initialise();
    EXPECT_EQ(converter->vars.num_pcvars, int(c.pc_bits));
    EXPECT_EQ(converter->vars.num_rvars, int(c.pc_bits));
  }

  // k choices held in the vectors need ceil(log2(k + 1)) player-1 bits
  for(unsigned k : {1u, 2u, 3u, 4u})
  {
    SCOPED_TRACE(k);
    restart();
    skips(1);
    rel(0).updates = {std::vector<exprmapt>(k)};
    build(0);
    initialise();
    EXPECT_EQ(converter->vars.num_ndvars1, int(k == 1 ? 1 : k == 4 ? 3 : 2));
    EXPECT_EQ(converter->vars.num_ndvars2, 0);
  }
  EXPECT_EQ(messages_with("mtbdd_ndvars2: ").back(), "mtbdd_ndvars2: ");
  EXPECT_EQ(messages_with("mtbdd_ndvars1: ").back(), "mtbdd_ndvars1: 0 1 2 ");
}

TEST_F(ConverterTest, ReadableNamesOfPredicates)
{
  skips(1);
  build(4);
  const char *texts[] = {"x >= 5", "a[i] == 1", "x+1 < y", "*p != q && r"};
  for(unsigned i = 0; i < 4; i++)
    model.variables[i].description = texts[i];
  converter->get_variable_names(model);
  EXPECT_EQ(converter->variable_names,
            (strings{"b0_x_ge_5", "b1", "b2", "b3_deref_p_neq_q_and_r"}));
  EXPECT_TRUE(model2mtbdd::is_variable_name("9_a"));
  EXPECT_FALSE(model2mtbdd::is_variable_name(""));
}

TEST_F(ConverterTest, CostLocationsAndInitialStates)
{
  // 0, 1, 2: skips, 3: cost, 4: end; b1 is not tracked at the start
  skips(3);
  add(OTHER, "cost");
  build(2);
  rel(0).local_predicates[1] = false;
  velmira::game &g = build_game();
  for(unsigned preds = 0; preds < 4; preds++)
  {
    EXPECT_EQ(value(g.init, state(0, preds), &g.vars), preds == 0 || preds == 2 ? 1 : 0);
    // every valuation reaches location 3 (b1 stays 0 from the start)
    EXPECT_EQ(value(g.state_rewards, state(3, preds), &g.vars), preds == 0 || preds == 2 ? 1 : 0);
    EXPECT_EQ(value(g.state_rewards, state(2, preds), &g.vars), 0);
  }
}

TEST_F(ConverterTest, CostLocationCostsOnEveryStateBeforeReachability)
{
  skips(3);
  add(OTHER, "cost");
  build(2);
  velmira::game &g = build_game();
  for(unsigned preds = 0; preds < 4; preds++)
    EXPECT_EQ(value(g.state_rewards, state(3, preds), &g.vars), 1);
}

TEST_F(ConverterTest, AssertionsFailToTheirOwnLocations)
{
  // 0: goto 2, 1: assert, 2: assert, 3: end; both assertions can fail
  qabstract_programt::targett jump = add(GOTO);
  for(unsigned i = 0; i < 2; i++)
    add(ASSERT)->code.transition_relation.neg_guard = true_exprt();
  jump->targets = {at(2)};
  build(0);
  velmira::game &g = build_game();
  // last_pc is 3: the assertions fail to 4 and 5
  EXPECT_EQ(value(g.trans, 0, 0, 0, 2, &g.vars), 1);
  EXPECT_EQ(value(g.trans, 2, 1, 0, 5, &g.vars), 1);
  EXPECT_EQ(value(g.target, 5, &g.vars), 1);
  EXPECT_EQ(value(g.target, 4, &g.vars), 0);
  EXPECT_EQ(value(g.end, 3, &g.vars), 1);
  // the assertion at 1 was found unreachable
  EXPECT_TRUE(rel(1).reach.is_false());
  EXPECT_TRUE(rel(2).reach.is_true());

  // the next game skips it: the other one fails to 4, and 5 keeps its
  // self-loop
  velmira::game &h = build_game();
  EXPECT_EQ(value(h.trans, 2, 1, 0, 4, &h.vars), 1);
  EXPECT_EQ(value(h.trans, 2, 1, 0, 5, &h.vars), 0);
  EXPECT_EQ(value(h.target, 4, &h.vars), 1);
}

TEST_F(ConverterTest, UnreachableInstructionsAreSkippedUnlessNoOpt4)
{
  // 0: goto 2, 1: skip, 2: end; location 1 marked unreachable by an
  // earlier game. The moves are counted before the reachable part is
  // taken: the goto and the self-loop, and the skip when it is converted.
  for(const bool no_opt4 : {false, true})
  {
    SCOPED_TRACE(no_opt4);
    restart();
    handler.messages.clear();
    qabstract_programt::targett jump = add(GOTO);
    skips(1);
    add(END_FUNCTION);
    jump->targets = {at(2)};
    build(0, no_opt4 ? strings{"--no-opt4"} : strings{});
    rel(1).reach = false_exprt();
    build_game();
    EXPECT_EQ(
      messages_with("mtbdd_transitions_minterms: "),
      (strings{no_opt4 ? "mtbdd_transitions_minterms: 3" : "mtbdd_transitions_minterms: 2"}));
    EXPECT_EQ(messages_with("\"storing reachable\"").size(), no_opt4 ? 0u : 1u);
    EXPECT_TRUE(rel(1).reach.is_false());
  }
}

TEST_F(ConverterTest, ReachableValuationsAreStoredInTheModel)
{
  // 0: b0 := false, 1: skip, 2: end
  skips(2);
  rel(0).updates = {{map({{0, false}})}};
  build(1);
  build_game();
  EXPECT_TRUE(rel(0).reach.is_true());
  EXPECT_EQ(rel(1).reach, gen_not(predicate_symbol_expr(0)));
  EXPECT_EQ(messages_with("mtbdd_reachable_states_minterms: "),
            (strings{"mtbdd_reachable_states_minterms: 4"}));
}

TEST_F(ConverterTest, StoredValuationsOfTheNextGameFollowItsTrackedPredicates)
{
  // 0: b0 := false, 1: skip, 2: end; the next game of the same checker no
  // longer tracks b0 at 1: the same states there, but a valuation that
  // does not name b0, the one a new checker stores
  skips(2);
  rel(0).updates = {{map({{0, false}})}};
  build(1);
  build_game();
  const exprt tracked = rel(1).reach;
  EXPECT_EQ(tracked, gen_not(predicate_symbol_expr(0)));
  rel(1).local_predicates[0] = false;
  build_game();
  const exprt next = rel(1).reach;
  EXPECT_NE(next, tracked);
  game.reset();
  build(1);
  build_game();
  EXPECT_EQ(rel(1).reach, next);
}

TEST_F(ConverterTest, RelationsWithoutTypeOrMethodAreRejected)
{
  skips(1);
  build(0);
  rel(0).transition_type = qabstract_transition_relationt::TRANSITION_NOT_SET;
  EXPECT_EQ(error_of([&] { build_game(); }), "transition type not set");
  rel(0).method = qabstract_transition_relationt::METHOD_NOT_SET;
  EXPECT_EQ(error_of([&] { build_game(); }), "abstraction method not set");
  rel(0).method = qabstract_transition_relationt::SYMBOLIC;
  EXPECT_EQ(error_of([&] { build_game(); }), "no symbolic transition set");
}

TEST_F(ConverterTest, CachedCommandsMoveOntoTheNextGamesChoiceBits)
{
  // 0: b0 := false or true (a transition of two choices), 1: skip, 2: end
  skips(2);
  build(1);
  auto *t = new explicit_normal_transitiont(exprmapt());
  t->guards = {exprmapt()};
  t->updates = {{map({{0, false}}), map({{0, true}})}};
  rel(0).set_transition(t);
  build_game();
  ASSERT_NE(rel(0).cache, nullptr);
  const cached_transitiont *cache = rel(0).cache;
  EXPECT_EQ(game->vars.num_ndvars1, 1);

  // the skip now has four choices, so the next game has three player-1
  // bits; the cached command keeps its choice numbers
  rel(1).updates = {std::vector<exprmapt>(4)};
  velmira::game &g = build_game();
  EXPECT_EQ(rel(0).cache, cache);
  ASSERT_EQ(g.vars.num_ndvars1, 3);
  std::vector<std::string> from_start;
  for(const std::string &e : entries(g.trans, &g.vars))
    if(e.rfind("0 ", 0) == 0 || e.rfind("1 ", 0) == 0)
      from_start.push_back(e);
  EXPECT_EQ(from_start, (strings{"0 0 0 2: 1", "0 1 0 3: 1", "1 0 0 2: 1", "1 1 0 3: 1"}));
}

}
