// The passes of the strategy refiner: how many run and on what, the
// predicates of a spurious path's failure, the dispatch on the kind of
// transition at the chosen state, the spreading of candidates as -P says,
// and the statistics lines.
#include <algorithm>
#include <sstream>

#include <testing/capture.h>

#include <qcegar/qabstractor/transitions.h>

#include "strategy_fixture.h"

using namespace strategy_test;

namespace
{

typedef qabstract_transition_relationt relationt;

// 0: x = 1; 1: if(x > 0) goto 3; 2: y = 1; 3: assert(y > 0); 4: end
class PassTest: public StrategyTest
{
protected:
  void SetUp() override
  {
    StrategyTest::SetUp();
    assign(x, num(1));
    jump(gt(x, num(0)), 3);
    assign(y, num(1));
    add(ASSERT, gt(y, num(0)));
    finish(false);
    at(1)->code.transition_relation.transition_type = relationt::GOTO_TRANSITION;
    script({});
  }

  // fresh results that choose as given, at the goto (1) along the path
  // (0, 1, 2)
  void script(std::vector<int> chosen, unsigned instruction = 1,
              std::vector<unsigned> pcs = {0, 1, 2})
  {
    results = scripted_resultst{};
    results.instruction = instruction;
    results.path = [this, pcs] { return path(pcs); };
    results.chosen = std::move(chosen);
  }

  // What five refinements of the first state along the script's path,
  // whose bounds do not move (a stall), propagate at the path's last
  // location as its facts, sorted.
  std::vector<std::string> stalled_facts(recording_refinert &r, unsigned instruction,
                                         const std::vector<unsigned> &pcs)
  {
    for(unsigned k = 0; k < 5; k++)
    {
      script({0}, instruction, pcs);
      r.log.clear();
      capture_stdout([&] { r.do_refinement(model, results); });
    }
    const std::string last = "predecessors " + std::to_string(pcs.back()) + " ";
    std::vector<std::string> facts;
    for(const std::string &line : r.log)
      if(line.rfind(last, 0) == 0)
        facts.push_back(line.substr(last.size()));
    std::sort(facts.begin(), facts.end());
    return facts;
  }

  std::size_t count(const std::string &call) const
  {
    return std::size_t(std::count(results.calls.begin(), results.calls.end(), call));
  }
};

TEST_F(PassTest, PassesRunOnNewlyChosenStatesUntilNoneIsLeft)
{
  struct caset
  {
    std::vector<std::string> options;
    std::vector<int> chosen;
    std::size_t choices, passes;
  };
  const caset cases[] = {{{}, {0, 0}, 1, 1},
                         {{"-r", "3"}, {0, 0, 0, 0}, 3, 3},
                         {{"-r", "3"}, {0, -1}, 2, 1},
                         {{"-r", "3"}, {}, 1, 0}};
  for(const caset &c : cases)
  {
    recording_refinert &r = make(c.options);
    r.scripted = true;
    r.candidates_to_give = {gt(n, num(2))};
    script(c.chosen);
    handler.messages.clear();

    r.do_refinement(model, results);
    const std::string what = c.options.empty() ? "-r 1" : "-r " + c.options[1];
    EXPECT_EQ(count("choose"), c.choices) << what;
    EXPECT_EQ(count("instruction"), c.passes) << what;
    EXPECT_EQ(simulator->calls, c.passes) << what;
    std::vector<std::string> log;
    for(std::size_t k = 0; k < c.passes; k++)
      log.insert(log.end(), {"refine_conditional 1", "predecessors 1 n > 2"});
    EXPECT_EQ(r.log, log) << what;
    EXPECT_EQ(messages(6),
              std::vector<std::string>(c.passes, "Trace to refinable state is genuine"))
      << what;
    // a timer line for each state chosen and for each simulation
    const std::vector<std::string> level8 = messages(8);
    ASSERT_EQ(level8.size(), 2 * c.passes) << what;
    for(std::size_t k = 0; k < c.passes; k++)
    {
      EXPECT_EQ(level8[2 * k].rfind("path_generation_time: ", 0), 0u) << level8[2 * k];
      EXPECT_EQ(level8[2 * k + 1].rfind("velmira_simulation_time: ", 0), 0u);
    }
    EXPECT_EQ(r.simulations, c.passes);
    EXPECT_EQ(r.spurious_traces, 0u);
  }
}

TEST_F(PassTest, SpuriousPathGivesThePredicatesOfItsFailure)
{
  // the path fails at its second step; the guard's trivial part and the
  // constraint's constant are dropped
  for(const bool mix : {false, true})
  {
    std::vector<std::string> options = {"-r", "2", "-P", "trace"};
    if(mix)
      options.push_back("--mix");
    recording_refinert &r = make(options);
    r.scripted = true;
    r.candidates_to_give = {gt(n, num(2))};
    simulator->spurious = {true, true};
    simulator->failure.steps = path({0, 1}).steps;
    simulator->failure.guard = gen_and(gt(x, num(0)), bin("=", x, x, bool_typet()));
    simulator->failure.constraint = gen_and(lnot(gt(y, num(0))), true_exprt());
    script({0, 0, 0});
    handler.messages.clear();

    const std::string out = capture_stdout([&] { r.do_refinement(model, results); });

    const std::vector<std::string> failure = {"trace 1 x > 0", "trace 1 y > 0"};
    std::vector<std::string> expected;
    if(mix)
    {
      // one pass that counts twice: the strategy's candidates follow, from
      // the failing step
      expected = failure;
      expected.push_back("refine_conditional 1");
      expected.push_back("trace 1 n > 2");
    }
    else
    {
      // two passes, no strategy-based refinement whatever -P says
      expected = failure;
      expected.insert(expected.end(), failure.begin(), failure.end());
    }
    EXPECT_EQ(r.log, expected) << mix;
    // the line of each predicate of a guard, not of a constraint
    std::string line = "calling trace_propagation from strategy_refiner [c] with x > 0\n";
    EXPECT_EQ(out, mix ? line : line + line);
    EXPECT_EQ(r.spurious_traces, mix ? 1u : 2u);
    EXPECT_EQ(r.simulations, mix ? 1u : 2u);
    EXPECT_EQ(messages(6),
              std::vector<std::string>(mix ? 1 : 2, "Trace to refinable state is spurious"));
  }
}

TEST_F(PassTest, APassThatAddsNothingFallsBackAndDoesNotCount)
{
  // the path fails at its second step (instruction 1) on x > 0
  auto spurious_on = [&](recording_refinert &r)
  {
    r.scripted = true;
    r.candidates_to_give = {gt(n, num(2))};
    simulator->spurious = {true, true, true};
    simulator->failure.steps = path({0, 1}).steps;
    simulator->failure.guard = gt(x, num(0));
    simulator->failure.constraint = true_exprt();
  };
  const std::string failure = "trace 1 x > 0", strategies = "predecessors 1 n > 2",
                    back = "predecessors 1 x > 0";

  // every location of the path tracks the failure: the strategies at the
  // chosen state follow in the same pass, as with --mix
  recording_refinert &r = make();
  spurious_on(r);
  r.tracked = {failure};
  script({0, 0});
  capture_stdout([&] { r.do_refinement(model, results); });
  EXPECT_EQ(r.log, (std::vector<std::string>{failure, "refine_conditional 1", strategies}));
  EXPECT_EQ(count("choose"), 1u);
  EXPECT_EQ(r.spurious_traces, 1u);

  // the strategies add nothing either: the failure goes back over every
  // path to the failing location
  recording_refinert &s = make();
  spurious_on(s);
  s.tracked = {failure, strategies};
  script({0, 0});
  capture_stdout([&] { s.do_refinement(model, results); });
  EXPECT_EQ(s.log, (std::vector<std::string>{failure, "refine_conditional 1", strategies, back}));
  EXPECT_EQ(count("choose"), 1u);
  EXPECT_TRUE(s.no_progress_detail.empty());

  // Nothing at all: the pass does not count and the next refinable state
  // is tried, until none is left; the detail names the first one, its
  // tracked predicates as the state has them and its location.
  for(const std::vector<int> &chosen : {std::vector<int>{0}, std::vector<int>{0, 0, 0}})
  {
    recording_refinert &t = make();
    spurious_on(t);
    t.tracked = {failure, strategies, back};
    make_local(gt(y, num(0)), {1});
    script(chosen);
    results.values = {{0, false}};
    capture_stdout([&] { t.do_refinement(model, results); });
    EXPECT_EQ(count("choose"), chosen.size() + 1);
    EXPECT_FALSE(t.progress);
    EXPECT_EQ(t.no_progress_detail,
              std::string("the refinable state !(y > 0) of location 1 (file a.c line 2)") +
                (chosen.size() > 1 ? " and 2 other refinable states" : ""));
    t.clean_up();
    EXPECT_TRUE(t.no_progress_detail.empty());
  }
}

TEST_F(PassTest, NoSimulationGoesStraightToTheStrategies)
{
  recording_refinert &r = make({"--no-simulation"});
  r.scripted = true;
  r.candidates_to_give = {gt(n, num(2))};
  script({0});
  r.do_refinement(model, results);
  EXPECT_EQ(simulator->calls, 0u);
  EXPECT_EQ(r.simulations, 0u);
  EXPECT_TRUE(messages(6).empty());
  EXPECT_EQ(messages(8).size(), 1u);
  EXPECT_EQ(r.log, (std::vector<std::string>{"refine_conditional 1", "predecessors 1 n > 2"}));
}

TEST_F(PassTest, CandidatesSpreadAsPSays)
{
  struct caset
  {
    std::vector<std::string> options;
    std::string how;
  };
  // the last step of the path is at position 2
  const caset cases[] = {{{}, "predecessors 1 "},
                         {{"-P", "predecessors"}, "predecessors 1 "},
                         {{"-P", "none"}, "none 1 "},
                         {{"-P", "global"}, "global "},
                         {{"-P", "trace"}, "trace 2 "}};
  for(const caset &c : cases)
  {
    recording_refinert &r = make(c.options);
    r.scripted = true;
    // the same candidate twice is one; a conjunction gives each of its
    // predicates, canonicalised
    r.candidates_to_give = {gen_and(gt(n, num(2)), gt(x, num(0))), lnot(gt(y, x)), lnot(gt(y, x))};
    script({0});
    r.do_refinement(model, results);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.front(), "refine_conditional 1");
    std::sort(r.log.begin() + 1, r.log.end());
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"refine_conditional 1", c.how + "n > 2", c.how + "x > 0",
                                        c.how + "x >= y"}))
      << c.how;
  }
}

TEST_F(PassTest, DispatchOnTheKindOfTransition)
{
  enum objectt
  {
    NONE,
    EXPLICIT_NORMAL,
    EXPLICIT_QUANT,
    SYMBOLIC
  };
  struct caset
  {
    objectt object;
    unsigned type;
    std::string result;
  };
  const caset cases[] = {
    {NONE, relationt::GOTO_TRANSITION, "refine_conditional 1"},
    {NONE, relationt::ASSUME_TRANSITION, "refine_conditional 1"},
    {NONE, relationt::ASSERT_TRANSITION, "refine_conditional 1"},
    {NONE, relationt::NORMAL_ASSIGN, "refine_normal_explicit_assign 1"},
    {NONE, relationt::PROB_ASSIGN, "refine_prob_assign 1"},
    {NONE, relationt::NONDET_ASSIGN, "refine_nondet_assign 1"},
    {EXPLICIT_NORMAL, relationt::NORMAL_ASSIGN, "refine_normal_explicit_assign 1"},
    {EXPLICIT_QUANT, relationt::PROB_ASSIGN, "refine_prob_assign 1"},
    {EXPLICIT_QUANT, relationt::NONDET_ASSIGN, "refine_nondet_assign 1"},
    {EXPLICIT_QUANT, relationt::ASSUME_TRANSITION, "error unsupported explicit transition type"},
    {SYMBOLIC, relationt::PROB_ASSIGN, "refine_quant_symbolic_assign 1"},
    {SYMBOLIC, relationt::NONDET_ASSIGN, "refine_quant_symbolic_assign 1"},
    {SYMBOLIC, relationt::NORMAL_ASSIGN, "error unsupported symbolic transition type"},
    {SYMBOLIC, relationt::GOTO_TRANSITION, "error unsupported symbolic transition type"},
  };
  for(const caset &c : cases)
  {
    recording_refinert &r = make();
    r.scripted = true;
    script({0});
    relationt &relation = at(1)->code.transition_relation;
    // the relation's own type says nothing once there is an object
    relation.transition_type =
      c.object == NONE ? relationt::transition_typet(c.type) : relationt::GOTO_TRANSITION;
    const relationt::transition_typet type = relationt::transition_typet(c.type);
    if(c.object == EXPLICIT_NORMAL)
      relation.set_transition(new explicit_normal_transitiont(exprmapt()));
    else if(c.object == EXPLICIT_QUANT)
      relation.set_transition(new explicit_quant_transitiont(type, exprmapt()));
    else if(c.object == SYMBOLIC)
      relation.set_transition(
        new symbolic_normal_and_nondet_transitiont(nullptr, type, relation.values));
    if(relation.transition != nullptr)
      relation.transition->type = type;

    const std::string error = runtime_error_of([&] { r.do_refinement(model, results); });
    const std::string result =
      error == "<nothing thrown>" ? (r.log.empty() ? "" : r.log.front()) : "error " + error;
    EXPECT_EQ(result, c.result) << c.object << " " << c.type;
    relation = relationt();
  }

  // an object of no known method
  recording_refinert &r = make();
  script({0});
  relationt &relation = at(1)->code.transition_relation;
  relation.set_transition(new explicit_normal_transitiont(exprmapt()));
  relation.transition->method = relationt::METHOD_NOT_SET;
  EXPECT_EQ(runtime_error_of([&] { r.do_refinement(model, results); }),
            "unknown abstraction method");
  relation.transition->method = relationt::EXPLICIT;
}

// the choices of the last refinement, in order
std::vector<std::string> choices_of(const scripted_resultst &results)
{
  std::vector<std::string> choices;
  for(const std::string &call : results.calls)
    if(call.rfind("choose", 0) == 0)
      choices.push_back(call);
  return choices;
}

TEST_F(PassTest, StalledRefinementsEscalateUntilTheBoundsMove)
{
  recording_refinert &r = make();
  r.scripted = true;
  // each pass adds a predicate (a pass that adds none tries another state)
  r.candidates_to_give = {gt(n, num(2))};
  typedef std::vector<std::string> choicest;
  // the bounds stay [0,1]: four refinements as -C says, then the nearest
  // state, the coarsest, and the coarsest with one, three, seven ... more
  const choicest plain = {"choose"};
  const std::vector<choicest> stalled = {
    plain,
    plain,
    plain,
    plain,
    {"choose nearest"},
    {"choose coarsest"},
    {"choose coarsest", "choose nearest"},
    {"choose coarsest", "choose nearest", "choose nearest", "choose nearest"}};
  for(std::size_t k = 0; k < stalled.size(); k++)
  {
    script(std::vector<int>(8, 0));
    r.do_refinement(model, results);
    EXPECT_EQ(choices_of(results), stalled[k]) << k;
  }
  // the upper bound moves: the ordinary choice again
  script(std::vector<int>(8, 0));
  results.max_init_ub = 0.5;
  r.do_refinement(model, results);
  EXPECT_EQ(choices_of(results), plain);

  // when fewer states are refinable, the refinement ends with the last
  for(unsigned k = 0; k < 7; k++)
  {
    script({0, 0, -1});
    results.max_init_ub = 0.5;
    r.do_refinement(model, results);
  }
  EXPECT_EQ(choices_of(results), (choicest{"choose coarsest", "choose nearest", "choose nearest"}));
}

// A game whose reachable part grows by half per refined state has not
// stalled, whatever its bounds: a walk that follows a list node by node or
// unrolls a loop separates reachable states in every pass. Before an
// escalation such a growth holds the count of unchanged refinements; an
// escalation of k states ends on a growth by 1.5^k.
TEST_F(PassTest, ReachableStatesThatGrowAreNoStall)
{
  recording_refinert &r = make();
  r.scripted = true;
  r.candidates_to_give = {gt(n, num(2))};
  typedef std::vector<std::string> choicest;
  const choicest plain = {"choose"};
  const struct
  {
    double states;
    choicest choices;
  } calls[] = {
    // growing by half (and more) each time: never escalates
    {100, plain},
    {150, plain},
    {225, plain},
    {400, plain},
    // growing less: unchanged; a growth in between holds the count
    {450, plain},
    {500, plain},
    {800, plain},
    {850, plain},
    {900, {"choose nearest"}},
    {950, {"choose coarsest"}},
    {1000, {"choose coarsest", "choose nearest"}},
    // two states refined: growing by half is not enough; four refined,
    // a growth by 1.5^4 ends the escalation
    {1500, {"choose coarsest", "choose nearest", "choose nearest", "choose nearest"}},
    {1500 * 1.5 * 1.5 * 1.5 * 1.5, plain},
    // a game that shrinks has not grown
    {100, plain},
  };
  for(std::size_t k = 0; k < sizeof(calls) / sizeof(calls[0]); k++)
  {
    script(std::vector<int>(8, 0));
    results.reachable_states = calls[k].states;
    r.do_refinement(model, results);
    EXPECT_EQ(choices_of(results), calls[k].choices) << k;
  }
}

// A stalled refinement adds what the path decided before the step it
// refines: here x == 1 from x = 1, the condition x > 0 of the goto and
// y > 0, tracked at the first step, but not x > 5, which x = 1 overwrites,
// nor n > 2, which shares no variable with what the step tracks or finds.
// The path falls through the goto that x == 1 takes: spurious there, it
// keeps the values it had. (x and y are set only to constants, so that
// the conditions over them are tracked as their values: x == 1 comes
// twice, from the path's values and from the goto's condition, and y > 0
// is y == 1.)
TEST_F(PassTest, StalledRefinementAddsThePathsFacts)
{
  // the values along the path are the program facts' of main
  concrete.goto_functions.function_map["main"].body.instructions.splice(
    concrete.goto_functions.function_map["main"].body.instructions.end(), program.instructions);
  make_local(gt(x, num(5)), {0});
  make_local(gt(y, num(0)), {0});
  make_local(gt(n, num(2)), {0, 1});
  make_local(gt(y, x), {2});
  for(const bool spurious : {false, true})
  {
    recording_refinert &r = make();
    r.scripted = true;
    r.candidates_to_give = {gt(x, y)};
    if(spurious)
    {
      // the path fails at its last step, whose failure is the candidate
      simulator->spurious = std::vector<bool>(5, true);
      simulator->failure.steps = path({0, 1, 2}).steps;
      simulator->failure.guard = gt(x, y);
      simulator->failure.constraint = true_exprt();
    }
    EXPECT_EQ(stalled_facts(r, 1, {0, 1, 2}),
              (std::vector<std::string>{"x == 1", "x == 1", "y == 1"}))
      << spurious;
  }
}

// The values at a path's end that become its facts: the cells of a small
// array (a[0] == 0, a[1] == 3) and a Boolean that the path's branch
// decides (it falls through if(b): !b, whose atom is b, beside the
// branch's own condition b); no cell of an array of more than stall_cells
// cells (big) and no pointer's address (p, &x). (The cells of a are set
// only to 0 and 3: each cell's equality is tracked as its two values.)
// 0: a = {0, 0}; 1: a[1] = 3; 2: big = {5, ...}; 3: p = &x;
// 4: if(b) goto 6; 5: y = 1; 6: assert(y > 0); 7: end
class PathValuesTest: public PassTest
{
protected:
  exprt a, big, b, p;

  static exprt all(const exprt &array, long value)
  {
    exprt e("array_of", array.type());
    e.copy_to_operands(num(value));
    return e;
  }

  void SetUp() override
  {
    StrategyTest::SetUp();
    // (after the target is set, which gives int its width)
    a = sym("a", array_of(int_type(), 2));
    big = sym("big", array_of(int_type(), 17));
    b = sym("b", bool_typet());
    p = sym("p", pointer_typet(int_type()));
    assign(a, all(a, 0));
    assign(index(a, num(1)), num(3));
    assign(big, all(big, 5));
    assign(p, address(x));
    jump(b, 6);
    assign(y, num(1));
    add(ASSERT, gt(y, num(0)));
    finish(false);
    at(4)->code.transition_relation.transition_type = relationt::GOTO_TRANSITION;
    concrete.goto_functions.function_map["main"].body.instructions.splice(
      concrete.goto_functions.function_map["main"].body.instructions.end(), program.instructions);
  }
};

TEST_F(PathValuesTest, OnlyConstantsOfScalarsAndOfSmallArraysCount)
{
  make_local(gt(plus(index(a, num(0)), index(big, num(0))), y), {5});
  make_local(b, {5});
  constant_exprt null(p.type());
  null.set_value("NULL");
  make_local(equality_exprt(p, null), {5});
  recording_refinert &r = make();
  r.scripted = true;
  r.candidates_to_give = {gt(x, y)};
  EXPECT_EQ(
    stalled_facts(r, 4, {0, 1, 2, 3, 4, 5}),
    (std::vector<std::string>{"a[0] == 0", "a[0] == 3", "a[1] == 0", "a[1] == 3", "b", "b"}));
}

TEST_F(PassTest, StatisticsLines)
{
  struct caset
  {
    std::vector<std::string> options;
    unsigned verbosity;
    std::vector<std::string> prefixes;
  };
  const std::string paths = "[end] total_path_generation_time: ";
  const std::string simulation = "[end] total_velmira_simulation_time: ";
  const std::string spurious = "[end] spurious_traces: 1 (out of 2)";
  const caset cases[] = {
    {{"-r", "2"}, 7, {simulation, spurious}},
    {{"-r", "2"}, 8, {paths, simulation, spurious}},
    {{"-r", "2", "--no-simulation"}, 10, {}},
    {{"-r", "2", "--no-simulation", "-P", "trace"}, 8, {paths}},
    {{"-r", "2", "--no-simulation", "-P", "trace"}, 7, {}},
  };
  for(const caset &c : cases)
  {
    recording_refinert &r = make(c.options);
    r.set_verbosity(c.verbosity);
    r.scripted = true;
    simulator->spurious = {false, true};
    simulator->failure.steps = path({0}).steps;
    simulator->failure.guard = true_exprt();
    simulator->failure.constraint = true_exprt();
    script({0, 0});
    capture_stdout([&] { r.do_refinement(model, results); });

    std::ostringstream out;
    r.print_statistics(out);
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    for(std::string line; std::getline(lines, line);)
      got.push_back(line);
    ASSERT_EQ(got.size(), c.prefixes.size()) << out.str();
    for(std::size_t k = 0; k < got.size(); k++)
    {
      EXPECT_EQ(got[k].rfind(c.prefixes[k], 0), 0u) << got[k];
      // a time is a number of seconds
      if(c.prefixes[k] != spurious)
      {
        EXPECT_NE(got[k].find_first_of("0123456789", c.prefixes[k].size()), std::string::npos);
      }
    }
  }
}

} // namespace
