// The refiner base: registering predicates and making them local, the
// re-abstraction marks, the propagation modes of -P, the walks backwards
// along a counterexample and over predecessors under -R, and the
// post-processing of the model.
#include <map>
#include <set>
#include <sstream>

#include <testing/capture.h>

#include <goto-programs/program_facts.h>
#include <goto-programs/unroll_loops.h>
#include <goto-programs/written_objects.h>

#include <qcegar/qrefiner/counters.h>
#include <qcegar/qrefiner/qrefiner.h>
#include <qcegar/qsimulator/qsimulator_symex.h>
#include <qcegar/qsimulator/test/abstract_fixture.h>

using namespace abstract_test;

namespace
{

class test_refinert: public velmira::qrefinert
{
public:
  using qrefinert::qrefinert;
  void do_refinement(qabstract_modelt &, velmira::qresultst &) override { }
  using qrefinert::add_predicates_locally_backward_rec;
  using qrefinert::visitedt;
  using qrefinert::walkt;
};

class RefinerTest: public AbstractTest
{
protected:
  std::unique_ptr<velmira::qsimulator_symext> simulator;
  std::unique_ptr<test_refinert> refiner;

  // a refiner on a driver with the options
  test_refinert &make(std::vector<std::string> options = {})
  {
    velmira::velmirat &d = driver(std::move(options));
    refiner.reset();
    simulator = std::make_unique<velmira::qsimulator_symext>(args(), d);
    refiner = std::make_unique<test_refinert>(args(), d, *simulator);
    return *refiner;
  }

  // the instructions where predicate nr is local
  std::vector<unsigned> where(unsigned nr)
  {
    std::vector<unsigned> result;
    for(const auto &instruction : model.goto_program.instructions)
      if(local(instruction.location_number, nr))
        result.push_back(instruction.location_number);
    return result;
  }

  // the number of the predicate with that text (a test failure when it is
  // not in the table)
  unsigned number(const std::string &text)
  {
    for(unsigned nr = 0; nr < model.predicates.size(); nr++)
      if(predicate(nr) == text)
        return nr;
    std::ostringstream table;
    table << model.predicates;
    ADD_FAILURE() << "no predicate " << text << " in\n" << table.str();
    return 0;
  }

  std::vector<unsigned> refined()
  {
    std::vector<unsigned> result;
    for(const locationt &l : refiner->refined_locations)
      result.push_back(l->location_number);
    return result;
  }

  std::vector<unsigned> reabstracted()
  {
    std::vector<unsigned> result;
    for(auto &instruction : model.goto_program.instructions)
      if(instruction.code.reabstract)
        result.push_back(instruction.location_number);
    return result;
  }
};

// 0: x = 0; 1: if(!(i < n)) goto 5; 2: y = y + 1; 3: i = i + 1;
// 4: goto 1; 5: assert(y > 0); 6: end
class LoopTest: public RefinerTest
{
protected:
  void SetUp() override
  {
    RefinerTest::SetUp();
    assign(x, num(0));
    jump(lnot(lt(i, n)), 5);
    assign(y, plus(y, num(1)));
    assign(i, plus(i, num(1)));
    jump(true_exprt(), 1);
    add(ASSERT, gt(y, num(0)));
    finish();
  }
};

TEST_F(LoopTest, NewPredicateLocalAtOneOrEveryLocation)
{
  test_refinert &r = make();
  EXPECT_EQ(r.get_verbosity(), 10u);
  EXPECT_FALSE(r.progress);

  // predicate 0 at location 2, which comes from a.c line 3
  r.no_propagation(model, at(2), gt(x, num(0)));
  ASSERT_EQ(model.predicates.size(), 1u);
  EXPECT_EQ(predicate(0), "x > 0");
  for(auto &instruction : model.goto_program.instructions)
    EXPECT_EQ(instruction.code.transition_relation.local_predicates.count(0), 1u);
  EXPECT_EQ(where(0), std::vector<unsigned>{2});
  EXPECT_TRUE(r.progress);
  EXPECT_EQ(refined(), std::vector<unsigned>{2});
  EXPECT_EQ(
    messages(10),
    std::vector<std::string>{"\"adding predicate 0 (\"x > 0\") to file a.c line 3 [pc=2]\""});

  // already local: nothing printed, nothing recorded, no progress
  r.clean_up();
  handler.messages.clear();
  r.no_propagation(model, at(2), lnot(gt(x, num(0))));
  EXPECT_TRUE(handler.messages.empty());
  EXPECT_FALSE(r.progress);
  EXPECT_TRUE(r.refined_locations.empty());

  // nothing to discover
  r.global_propagation(model, true_exprt());
  r.no_propagation(model, at(2), gt(num(1), num(0)));
  EXPECT_EQ(model.predicates.size(), 1u);
  EXPECT_FALSE(r.progress);

  // everywhere: every instruction once, in program order
  r.global_propagation(model, gt(y, x));
  const unsigned nr = number("x >= y");
  EXPECT_EQ(where(nr), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(refined(), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(messages(10).size(), 7u);

  // the end of the iteration keeps the flags
  r.clean_up();
  EXPECT_FALSE(r.progress);
  EXPECT_TRUE(r.refined_locations.empty());
  EXPECT_EQ(where(nr).size(), 7u);
  EXPECT_EQ(where(0), std::vector<unsigned>{2});
}

TEST_F(LoopTest, ReabstractionMarks)
{
  for(auto &instruction : model.goto_program.instructions)
    instruction.code.reabstract = false;

  // the goto at 1: itself, where it is reached from (0 and 4) and its
  // target (5); not its fall-through successor
  make().no_propagation(model, at(1), gt(x, num(0)));
  EXPECT_EQ(reabstracted(), (std::vector<unsigned>{0, 1, 4, 5}));

  for(auto &instruction : model.goto_program.instructions)
    instruction.code.reabstract = false;
  make({"--no-opt1"}).no_propagation(model, at(3), gt(y, num(0)));
  EXPECT_EQ(where(number("y > 0")), std::vector<unsigned>{3});
  EXPECT_TRUE(reabstracted().empty());
}

TEST_F(LoopTest, CustomPropagationFollowsP)
{
  struct caset
  {
    std::vector<std::string> options;
    std::vector<unsigned> where;
  };
  // from the assertion: there only, everywhere, or backwards (to
  // predecessors, also under "trace")
  const caset cases[] = {{{"-P", "none"}, {5}},
                         {{"-P", "global"}, {0, 1, 2, 3, 4, 5, 6}},
                         {{"-P", "trace"}, {0, 1, 2, 3, 4, 5}},
                         {{}, {0, 1, 2, 3, 4, 5}}};
  for(const caset &c : cases)
  {
    qabstract_modelt fresh;
    model.predicates = fresh.predicates;
    for(auto &instruction : model.goto_program.instructions)
      instruction.code.transition_relation.local_predicates.clear();
    make(c.options).custom_propagation(model, at(5), gt(n, num(7)));
    EXPECT_EQ(where(0), c.where) << (c.options.empty() ? "" : c.options[1]);
  }
}

TEST_F(LoopTest, PredecessorPropagationWalksTheLoopOnce)
{
  test_refinert &r = make();
  r.predecessor_propagation(model, at(5), gt(y, num(0)));

  // y > 0 reaches the loop head from the exit and through the back edge;
  // over y = y + 1 it becomes y + 1 > 0, which stops at the head, already
  // visited
  EXPECT_EQ(where(number("y > 0")), (std::vector<unsigned>{0, 1, 3, 4, 5}));
  EXPECT_EQ(where(number("1 + y > 0")), std::vector<unsigned>{2});
  EXPECT_EQ(refined(), (std::vector<unsigned>{5, 1, 0, 4, 3, 2}));
}

TEST_F(LoopTest, PredecessorPropagationStops)
{
  // a location that already has the predicate stops the walk
  {
    make_local(gt(y, num(0)), {1});
    make().predecessor_propagation(model, at(5), gt(y, num(0)));
    EXPECT_EQ(where(0), (std::vector<unsigned>{1, 5}));
  }

  struct caset
  {
    std::vector<std::string> options;
    bool unreachable_head;
    std::vector<unsigned> where;
  };
  const caset cases[] = {
    // the loop head is unreachable: it neither gets the predicate nor
    // passes it on
    {{}, true, {5}},
    {{"--refine-unreachable"}, true, {0, 1, 2, 3, 4, 5}},
    {{"--no-propagate"}, false, {5}},
    // the loop's condition mentions n: under normal (and lazy) it blocks,
    // under eager (the default) not
    {{"-R", "normal"}, false, {5}},
    {{"-R", "lazy"}, false, {5}},
    {{"-R", "eager"}, false, {0, 1, 2, 3, 4, 5}},
    {{}, false, {0, 1, 2, 3, 4, 5}},
  };
  for(const caset &c : cases)
  {
    qabstract_modelt fresh;
    model.predicates = fresh.predicates;
    for(auto &instruction : model.goto_program.instructions)
    {
      instruction.code.transition_relation.local_predicates.clear();
      instruction.code.transition_relation.reach = true_exprt();
    }
    if(c.unreachable_head)
      at(1)->code.transition_relation.reach = false_exprt();
    make(c.options).predecessor_propagation(model, at(5), gt(n, num(7)));
    EXPECT_EQ(where(0), c.where) << (c.options.empty() ? "-" : c.options[0])
                                 << (c.unreachable_head ? " unreachable" : "");
  }
}

TEST_F(RefinerTest, BothArmsOfABranchGiveTheirAtomsToIt)
{
  // 0: if(c) goto 3; 1: y = y + 1; 2: goto 4; 3: skip; 4: assert(x + y >
  // 0); 5: end. The walk comes to the branch through the arm that steps y
  // first and brings 1 + x + y > 0; the other arm keeps x + y > 0, which
  // the branch tracks too, so that the edge into that arm takes up
  // nothing fresh.
  jump(c, 3);
  assign(y, plus(y, num(1)));
  jump(true_exprt(), 4);
  add(SKIP);
  add(ASSERT, gt(plus(x, y), num(0)));
  finish();

  make().predecessor_propagation(model, at(4), gt(plus(x, y), num(0)));
  EXPECT_EQ(where(number("x + y > 0")), (std::vector<unsigned>{0, 2, 3, 4}));
  EXPECT_EQ(where(number("1 + x + y > 0")), (std::vector<unsigned>{0, 1}));
}

// 0: y = i; 1: n = i + 1; 2: x = c ? y : n; 3: assert(x > 0); 4: end
class ChainTest: public RefinerTest
{
protected:
  void SetUp() override
  {
    RefinerTest::SetUp();
    assign(y, i);
    assign(n, plus(i, num(1)));
    exprt choice("if", x.type());
    choice.copy_to_operands(c, y, n);
    assign(x, choice);
    add(ASSERT, gt(x, num(0)));
    finish();
  }
};

TEST_F(ChainTest, PreconditionsAreNumberedAfterTheirPredicates)
{
  make().predecessor_propagation(model, at(3), gt(x, num(0)));

  // where the predicates go is the walk's ...
  EXPECT_EQ(where(number("x > 0")), std::vector<unsigned>{3});
  EXPECT_EQ(where(number("c")), (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(where(number("y > 0")), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(where(number("n > 0")), std::vector<unsigned>{2});
  EXPECT_EQ(where(number("1 + i > 0")), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(where(number("i > 0")), std::vector<unsigned>{0});
  EXPECT_EQ(model.predicates.size(), 6u);
  // ... but each precondition follows the predicate it is the
  // precondition of, not the block of all atoms at 2: their decision-
  // diagram variables are neighbours, and the updates of the assignments
  // that copy one onto the other stay small
  EXPECT_EQ(number("1 + i > 0"), number("n > 0") + 1);
  EXPECT_EQ(number("i > 0"), number("y > 0") + 1);
}

// 0: x = 0; 1: if(c) goto 3; 2: skip; 3: assert(x > 0); 4: end, whose goto
// gets a constant guard after its edges were computed
class ConstantGotoTest: public RefinerTest
{
protected:
  void SetUp() override
  {
    RefinerTest::SetUp();
    assign(x, num(0));
    jump(c, 3);
    add(SKIP);
    add(ASSERT, gt(x, num(0)));
    finish();
  }

  void set_guard(const exprt &guard)
  {
    at(1)->guard = guard;
    const_cast<goto_programt::instructiont &>(*at(1)->code.concrete_pc).guard = guard;
  }
};

TEST_F(ConstantGotoTest, ConstantGuardRulesOutAnEdge)
{
  // always jumping: not entered from the instruction after it
  set_guard(true_exprt());
  make().predecessor_propagation(model, at(2), gt(x, num(5)));
  EXPECT_EQ(where(0), std::vector<unsigned>{2});

  // never jumping: not entered from its target (the instruction after it
  // has the predicate already and stops the walk), but from the
  // instruction after it
  set_guard(false_exprt());
  make_local(gt(y, num(2)), {2});
  make().predecessor_propagation(model, at(3), gt(y, num(2)));
  EXPECT_EQ(where(1), (std::vector<unsigned>{2, 3}));
  make().predecessor_propagation(model, at(2), gt(y, num(3)));
  EXPECT_EQ(where(2), (std::vector<unsigned>{0, 1, 2}));
}

// 0: i = 0; 1: if(i > 5) goto 3; 2: y = y + 1; 3: if(y > x) goto 5;
// 4: x = x + 1; 5: assert(x > 0); 6: end
class TraceTest: public RefinerTest
{
protected:
  void SetUp() override
  {
    RefinerTest::SetUp();
    assign(i, num(0));
    jump(gt(i, num(5)), 3);
    assign(y, plus(y, num(1)));
    jump(gt(y, x), 5);
    assign(x, plus(x, num(1)));
    add(ASSERT, gt(x, num(0)));
    finish();
  }

  void trace(qabstract_counterexamplet &cex, const exprt &e)
  {
    refiner->trace_propagation(model, cex, std::prev(cex.steps.end()), e, false);
  }
};

TEST_F(TraceTest, EagerConjoinsBranchesAndStopsAtFalse)
{
  make();
  // i = 0 makes the jump at 1 impossible: (i > 5 && x > 0) becomes false
  // at 0
  qabstract_counterexamplet cex = path({0, 1, 3, 5});
  trace(cex, gt(x, num(0)));
  EXPECT_EQ(where(number("x > 0")), (std::vector<unsigned>{1, 3, 5}));
  EXPECT_EQ(where(number("i > 5")), std::vector<unsigned>{1});
  EXPECT_EQ(where(number("x >= y")), (std::vector<unsigned>{1, 3}));

  // one step: only its location
  refiner->clean_up();
  qabstract_counterexamplet one = path({4});
  trace(one, gt(y, num(9)));
  EXPECT_EQ(where(number("y > 9")), std::vector<unsigned>{4});
}

TEST_F(TraceTest, LoopMarkersArePassedOver)
{
  make();
  qabstract_counterexamplet cex = path({0, 1, 3, 5});
  qabstract_stept marker;
  marker.step_type = qabstract_stept::LOOP_BEGIN;
  cex.steps.insert(std::next(cex.steps.begin(), 3), marker);
  qabstract_stept end = marker;
  end.step_type = qabstract_stept::LOOP_END;
  cex.steps.push_front(end);

  // as without the markers, and nothing added for them
  trace(cex, gt(x, num(0)));
  EXPECT_EQ(where(number("x > 0")), (std::vector<unsigned>{1, 3, 5}));
}

TEST_F(TraceTest, IrrelevantStepsPassThePredicateUnchanged)
{
  make();
  qabstract_counterexamplet cex = path({0, 1, 2, 3, 4, 5});
  for(qabstract_stept &s : cex.steps)
    s.relevant = s.pc->location_number != 4 && s.pc->location_number != 3;
  trace(cex, gt(x, num(0)));
  // no x + 1 > 0 over the irrelevant assignment, no y > x from the
  // irrelevant branch; !(i > 5) from the relevant one
  EXPECT_EQ(where(number("x > 0")), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(model.predicates.size(), 2u);
  EXPECT_EQ(where(number("i > 5")), std::vector<unsigned>{1});
}

TEST_F(TraceTest, LazyFallsBackOnTheBranchNearestTheStart)
{
  make({"-R", "lazy"});
  refiner->global_propagation(model, gt(x, num(0)));
  refiner->clean_up();

  // nothing new on the way back: the condition of the branch at 1 (not
  // taken) is propagated from there, and that is progress, so the branch
  // at 3 is not tried
  qabstract_counterexamplet cex = path({0, 1, 2, 3, 5});
  capture_stdiot io;
  trace(cex, gt(x, num(0)));
  EXPECT_EQ(io.out.str(), "propagation stopped without progress (guard) !(i > 5) [pc=1]\n");
  EXPECT_TRUE(refiner->progress);
  EXPECT_EQ(where(number("i > 5")), std::vector<unsigned>{1});

  // under eager the line is never written
  make();
  refiner->global_propagation(model, gt(x, num(0)));
  refiner->clean_up();
  capture_stdiot eager;
  trace(cex, gt(x, num(0)));
  EXPECT_EQ(eager.out.str(), "");
}

TEST_F(TraceTest, LazyStopsWithoutNews)
{
  // once there is progress, the walk stops where nothing new is added
  make({"-R", "normal"});
  make_local(gt(x, num(0)), {3});
  qabstract_counterexamplet cex = path({0, 1, 3, 5});
  trace(cex, gt(x, num(0)));
  EXPECT_EQ(where(0), (std::vector<unsigned>{3, 5}));
}

// 0: c = nondet; 1: x = nondet; 2: y = nondet; 3: i = 1; 4: assert(x > y);
// 5: end
class PostprocessTest: public RefinerTest
{
protected:
  void SetUp() override
  {
    RefinerTest::SetUp();
    assign(c, nondet(bool_typet()));
    assign(x, nondet(int_type()));
    assign(y, nondet(int_type()));
    assign(i, num(1));
    add(ASSERT, gt(x, y));
    finish();
  }
};

TEST_F(PostprocessTest, NondetAssignmentsGetThePredicatesAfterThem)
{
  // i > 0 after the ordinary assignment stays where it is
  make_local(gt(i, num(0)), {4});
  const unsigned nr = make_local(gt(x, y), {3});

  make({"-A", "mtbdd"}).postprocess_model(model);
  EXPECT_EQ(where(nr), std::vector<unsigned>{3});
  EXPECT_FALSE(refiner->progress);

  // the second assignment in the first pass, the first in the second, the
  // Boolean one never
  make().postprocess_model(model);
  EXPECT_EQ(where(nr), (std::vector<unsigned>{1, 2, 3}));
  EXPECT_EQ(refined(), (std::vector<unsigned>{2, 1}));
  EXPECT_EQ(where(0), std::vector<unsigned>{4});
}

TEST_F(RefinerTest, Successors)
{
  // 0: goto 2 (c); 1: goto 0 (true); 2: goto 4 (false); 3: assume(c);
  // 4: assume(false); 5: assume(true); 6: assert(false); 7: assert(c);
  // 8: skip; 9: atomic begin; 10: atomic end; 11: goto 12 (c), which
  // reaches 12 either way; 12: end
  jump(c, 2);
  jump(true_exprt(), 0);
  jump(false_exprt(), 4);
  add(ASSUME, c);
  add(ASSUME, false_exprt());
  add(ASSUME, true_exprt());
  add(ASSERT, false_exprt());
  add(ASSERT, c);
  add(SKIP);
  add(ATOMIC_BEGIN);
  add(ATOMIC_END);
  jump(c, 12);
  finish();

  const std::vector<std::vector<unsigned>> expected = {{1, 2}, {0}, {3},  {4, 3}, {4},  {6}, {},
                                                       {8},    {9}, {10}, {11},   {12}, {}};
  for(unsigned k = 0; k < expected.size(); k++)
  {
    std::vector<unsigned> successors;
    locationt s = at(k);
    for(bool more = velmira::first_succ(at(k), s); more; more = velmira::next_succ(at(k), s))
      successors.push_back(s->location_number);
    EXPECT_EQ(successors, expected[k]) << "instruction " << k;
  }
}

TEST_F(RefinerTest, TembixGapsAreFilledWhereNothingChangesThePredicate)
{
  // 0: skip; 1: skip; 2: skip; 3: x = 1; 4: skip; 5: end, with x > 0 local
  // at 0, 2 and 4: the skip between 0 and 2 gets it, the path from 2 to 4
  // passes the assignment
  add(SKIP);
  add(SKIP);
  add(SKIP);
  assign(x, num(1));
  add(SKIP);
  finish();
  const unsigned nr = make_local(gt(x, num(0)), {0, 2, 4});
  make_local(gt(y, num(0)), {1});

  make().postprocess_tembix_model(model);
  EXPECT_EQ(where(nr), (std::vector<unsigned>{0, 1, 2, 4}));
  EXPECT_EQ(where(1), std::vector<unsigned>{1});
}

TEST_F(RefinerTest, GapsAreClosedOnThePathsThatKeepThePredicate)
{
  // 0: x = 0; 1: if(!(i < n)) goto 6; 2: y = y + 1; 3: c = y > 3;
  // 4: i = i + 1; 5: goto 1; 6: assert(y > 0); 7: end
  assign(x, num(0));
  jump(lnot(lt(i, n)), 6);
  assign(y, plus(y, num(1)));
  assign(c, gt(y, num(3)));
  assign(i, plus(i, num(1)));
  jump(true_exprt(), 1);
  add(ASSERT, gt(y, num(0)));
  finish();
  // d, which nothing assigns, at 1 and 4: the loop keeps it, so 2, 3 and 5
  // get it; the exit to the assertion leads to no location that tracks
  // it. c at 1 and 4: 3 sets it, so only the way back, 5, gets it. x > 0
  // is over an integer, whose gaps stay.
  const exprt d = sym("d", bool_typet());
  const unsigned ds = make_local(d, {1, 4});
  const unsigned cs = make_local(c, {1, 4});
  const unsigned xs = make_local(gt(x, num(0)), {1, 4});
  test_refinert &r = make();
  r.fill_gaps(model, {ds, cs, xs});
  EXPECT_EQ(where(ds), (std::vector<unsigned>{1, 2, 3, 4, 5}));
  EXPECT_EQ(where(cs), (std::vector<unsigned>{1, 4, 5}));
  EXPECT_EQ(where(xs), (std::vector<unsigned>{1, 4}));
  EXPECT_EQ(refined(), (std::vector<unsigned>{2, 3, 5, 5}));
}

TEST_F(RefinerTest, CopiesOfAnUnrolledLoopShareWhatMeansTheSameInEach)
{
  // two rounds of an unrolled loop: 0 and 2 copies of y = y + 1, 1 and 3
  // of the counter's step (i = 1, i = 2); 4: assert(y > 0); 5: end
  for(unsigned round = 1; round <= 2; round++)
  {
    set_unrolled_origin(*assign(y, plus(y, num(1))), "1");
    set_unrolled_origin(*assign(i, num(long(round))), "2");
  }
  add(ASSERT, gt(y, num(0)));
  finish();
  // n > 1 (which no copy writes) and the Boolean c at the first round's
  // copies go to the second's; y > 1 is over what the rounds compute,
  // i == 1 over the counter, which the copies set differently, and y > 0
  // at the assertion is in no copy
  const unsigned bounds = make_local(gt(n, num(1)), {0});
  const unsigned cs = make_local(c, {1});
  const unsigned ys = make_local(gt(y, num(1)), {0});
  const unsigned is = make_local(bin("=", i, num(1), bool_typet()), {0, 1});
  const unsigned asserted = make_local(gt(y, num(0)), {4});
  test_refinert &r = make();
  r.share_among_copies(model);
  EXPECT_EQ(where(bounds), (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(where(cs), (std::vector<unsigned>{1, 3}));
  EXPECT_EQ(where(ys), std::vector<unsigned>{0});
  EXPECT_EQ(where(is), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(where(asserted), std::vector<unsigned>{4});
  EXPECT_EQ(refined(), (std::vector<unsigned>{2, 3}));

  // shared once, nothing is left to share
  r.clean_up();
  r.share_among_copies(model);
  EXPECT_FALSE(r.progress);

  // a copy that the last game did not reach gets nothing until it is
  // reached
  const unsigned ds = make_local(sym("d", bool_typet()), {1});
  at(3)->code.transition_relation.reach = false_exprt();
  r.share_among_copies(model);
  EXPECT_EQ(where(ds), std::vector<unsigned>{1});
  at(3)->code.transition_relation.reach = true_exprt();
  r.share_among_copies(model);
  EXPECT_EQ(where(ds), (std::vector<unsigned>{1, 3}));
}

TEST_F(RefinerTest, WalksThroughCopiesCarryAtoms)
{
  // 0: d = FALSE; twelve rounds of an unrolled loop, each 2k + 1: c = c ?
  // d : !c and 2k + 2: d = d ? c : !d; 25: assert(c); 26: end. Each
  // assignment reads its variable twice, so the precondition of c over k
  // rounds, taken whole, holds c and d some 3^k times; its atoms are c and
  // d in every round.
  const exprt d = sym("d", bool_typet());
  auto choice = [](const exprt &condition, const exprt &then, const exprt &otherwise)
  {
    exprt e("if", bool_typet());
    e.copy_to_operands(condition, then, otherwise);
    return e;
  };
  const unsigned rounds = 12, last = 2 * rounds + 1;
  assign(d, false_exprt());
  for(unsigned round = 0; round < rounds; round++)
  {
    set_unrolled_origin(*assign(c, choice(c, d, lnot(c))), "1");
    set_unrolled_origin(*assign(d, choice(d, c, lnot(d))), "2");
  }
  add(ASSERT, c);
  finish();

  test_refinert &r = make();
  test_refinert::walkt walk;
  test_refinert::visitedt visited;
  r.add_predicates_locally_backward_rec(model, at(last), visited, c, true, &walk, 0, false);
  ASSERT_EQ(walk.size(), last + 1);
  // what the walk carries stays as small in the first round as in the
  // last (the last round, entered first, takes its expressions whole, as
  // the walk of the loop would)
  for(const auto &entry : walk)
  {
    std::size_t nodes = 0;
    visit_all(entry.e, [&](const exprt &) { nodes++; });
    EXPECT_LE(nodes, 20u) << entry.location->location_number;
  }

  r.predecessor_propagation(model, at(last), c);
  EXPECT_EQ(model.predicates.size(), 2u);
  std::vector<unsigned> all;
  for(unsigned k = 0; k <= last; k++)
    all.push_back(k);
  // the atoms go on one by one: d = FALSE decides d, not c
  EXPECT_EQ(where(number("c")), all);
  // (the last assignment to d leaves c as it is)
  all.resize(last - 1);
  all.erase(all.begin());
  EXPECT_EQ(where(number("d")), all);
}

TEST_F(RefinerTest, AtomsThatGrowWithTheRoundsStopWithinAFew)
{
  // sixteen rounds of an unrolled loop, k: y = y + v<k> (each copy reads a
  // variable of its own, as the copies of s = s + x[i] read x[0] ..
  // x[15]); 16: assert(y > 0); 17: end. The precondition of y > 0 gains a
  // term in every round: the copy entered first has v15 + y > 0 (five
  // nodes), and the walk goes on while the sums have at most ten, up to
  // v10 + ... + v15 + y > 0 at copy 10.
  const unsigned rounds = 16;
  for(unsigned k = 0; k < rounds; k++)
    set_unrolled_origin(*assign(y, plus(y, sym("v" + std::to_string(k)))), "1");
  add(ASSERT, gt(y, num(0)));
  finish();

  make().predecessor_propagation(model, at(rounds), gt(y, num(0)));
  std::vector<unsigned> with_predicates;
  for(unsigned k = 0; k < rounds; k++)
    for(const auto &[nr, local] : at(k)->code.transition_relation.local_predicates)
      if(local)
      {
        std::size_t nodes = 0;
        visit_all(model.predicates[nr], [&](const exprt &) { nodes++; });
        EXPECT_EQ(nodes, 5 + rounds - 1 - k) << k;
        with_predicates.push_back(k);
      }
  EXPECT_EQ(with_predicates, (std::vector<unsigned>{10, 11, 12, 13, 14, 15}));
}

} // namespace

TEST_F(RefinerTest, CountersAreSteppedByConstantsAndComparedWithThem)
{
  // i: set to 0, stepped by 1, compared i < 3: 0 to 3. k: stepped by 2
  // against k <= 5 and 7 > k: 0 to 7 (the borders 5, 6 and 6, 7). y: a
  // step by a variable. n: never stepped. w: its address is taken. d: 0
  // and 20 are too far apart. b positions a Boolean cell, e an int cell.
  const exprt k = sym("k"), w = sym("w"), d = sym("d"), b = sym("b"), e = sym("e");
  for(const exprt &v : {b, e})
  {
    assign(v, num(0));
    jump(lt(v, num(2)), 0);
    assign(v, plus(v, num(1)));
  }
  assign(c, index(sym("bits", array_of(bool_typet(), 2)), b));
  assign(x, index(sym("ints", array_of(int_type(), 2)), e));
  assign(i, num(0));
  assign(k, num(0));
  assign(w, num(0));
  assign(d, num(0));
  assign(n, num(1));
  jump(lnot(lt(i, num(3))), 0);
  jump(bin("<=", k, num(5), bool_typet()), 0);
  jump(gt(num(7), k), 0);
  jump(lt(w, num(3)), 0);
  jump(lt(d, num(20)), 0);
  jump(lt(y, num(3)), 0);
  jump(lt(n, num(3)), 0);
  assign(i, plus(i, num(1)));
  assign(k, plus(num(2), k));
  assign(w, plus(w, num(1)));
  assign(d, plus(d, num(1)));
  assign(y, plus(y, x));
  assign(sym("p", pointer_typet(int_type())), address(w));
  finish();

  const velmira::counterst counters = velmira::find_counters(program, ns);
  std::map<std::string, std::pair<long, long>> found;
  for(const auto &[id, range] : counters)
    found[id.as_string()] = {range.lower.to_long(), range.upper.to_long()};
  const std::map<std::string, std::pair<long, long>> expected = {
    {i.get("identifier").as_string(), {0, 3}},
    {k.get("identifier").as_string(), {0, 7}},
    {b.get("identifier").as_string(), {0, 2}}};
  EXPECT_EQ(found, expected);

  // an atom over a counter alone gives the counter's values; over two
  // variables or another variable, nothing
  const struct
  {
    exprt atom;
    std::vector<std::string> values;
  } cases[] = {
    {lt(plus(i, num(1)), num(3)), {"i == 0", "i == 1", "i == 2", "i == 3"}},
    {lt(i, x), {}},
    {gt(y, num(0)), {}},
  };
  for(const auto &c : cases)
  {
    std::vector<std::string> values;
    for(const exprt &v : velmira::counter_values(c.atom, counters, ns))
      values.push_back(c_text(v));
    EXPECT_EQ(values, c.values) << c_text(c.atom);
  }
}

// What is a cell is read from the variable's own name, not from the rest
// of its identifier: a file's name may hold dots (ring.v2.c), and a cell
// that the preprocessing made a variable has its position in its name.
// Beside a variable of unknown values, a cell's values take the atom
// apart and a scalar's do not.
TEST_F(RefinerTest, FewValuedCellsDoNotDependOnTheFileName)
{
  const exprt n = sym("c::ring.v2::main::1::n", int_type());
  const exprt cell = sym("c::ring.v2::main::1::x[1]", int_type());
  for(const exprt &variable : {n, cell})
  {
    assign(variable, num(1));
    assign(variable, num(3));
  }
  finish();
  const velmira::few_valuedt few_valued = velmira::find_few_valued(program, ns);
  EXPECT_EQ(few_valued.count(n.get("identifier").as_string()), 1u);
  EXPECT_EQ(few_valued.count(cell.get("identifier").as_string()), 1u);
  EXPECT_TRUE(velmira::few_value_atoms(lt(y, n), few_valued, ns).empty());
  EXPECT_EQ(velmira::few_value_atoms(lt(y, cell), few_valued, ns).size(), 4u);
}

// A wide choice has no few values until a condition it passes bounds it:
// an assumption or the branch of a goto, the conjuncts where the
// condition holds and the disjuncts' negations where it fails, a constant
// on either side. A bound that leaves more than max_values values, and a
// condition that may also hold outside its bounds, give none.
TEST_F(RefinerTest, ConditionsThatBoundAChoiceGiveItsValues)
{
  const exprt u = sym("u", unsignedbv_typet(32));
  auto land = [](const exprt &a, const exprt &b) { return bin("and", a, b, bool_typet()); };
  auto lor = [](const exprt &a, const exprt &b) { return bin("or", a, b, bool_typet()); };
  assign(x, nondet(int_type()));                                        // 0
  add(ASSUME, land(bin(">=", x, num(0), bool_typet()), gt(num(4), x))); // 1
  add(ASSUME, bin("notequal", x, num(2), bool_typet()));                // 2
  assign(y, nondet(int_type()));                                        // 3
  jump(lor(lt(y, num(-1)), gt(y, num(1))), 7);                          // 4
  assign(i, nondet(int_type()));                                        // 5
  add(ASSUME, lor(lt(i, num(0)), gt(i, num(1))));                       // 6
  assign(n, nondet(int_type()));                                        // 7
  add(ASSUME, bin(">=", n, num(0), bool_typet()));                      // 8
  assign(u, nondet(u.type()));                                          // 9
  add(ASSUME, lt(u, num(3, u.type())));                                 // 10
  add(SKIP);                                                            // 11
  finish();
  const program_factst facts(ns, program);
  auto values = [&](unsigned k, const exprt &v) { return fact_values(facts, k, v); };
  typedef std::set<std::string> textst;
  EXPECT_EQ(values(1, x), textst{"none"});
  EXPECT_EQ(values(2, x), (textst{"0", "1", "2", "3"}));
  EXPECT_EQ(values(3, x), (textst{"0", "1", "3"}));
  // where the goto does not jump: neither y < -1 nor y > 1
  EXPECT_EQ(values(5, y), (textst{"-1", "0", "1"}));
  // where it jumps, and where the two ways meet, y may be anything
  EXPECT_EQ(values(7, y), textst{"none"});
  EXPECT_EQ(values(7, i), textst{"none"});
  EXPECT_EQ(values(9, n), textst{"none"});
  // an unsigned choice below 3: its type bounds it from below
  EXPECT_EQ(values(11, u), (textst{"0", "1", "2"}));
}

// An atom over variables of few values at its location is tracked as
// their values, a comparison of two of them as well as one of a variable
// with a constant, a sum as well as any other atom.
TEST_F(RefinerTest, SumsOverFewValuesAreTakenAsTheValues)
{
  auto between = [&](const exprt &v, long upper)
  {
    return bin("and", bin(">=", v, num(0), bool_typet()), bin("<=", v, num(upper), bool_typet()),
               bool_typet());
  };
  assign(x, nondet(int_type())); // 0
  add(ASSUME, between(x, 3));    // 1
  assign(y, nondet(int_type())); // 2
  add(ASSUME, between(y, 1));    // 3
  assign(n, nondet(int_type())); // 4
  add(ASSUME, between(n, 8));    // 5
  for(int k = 0; k < 4; k++)
    add(SKIP); // 6 .. 9: one for each case
  finish();
  // the refiner reads the values of the concrete program's main (the
  // abstract instructions keep pointing into the moved list)
  concrete.goto_functions.function_map["main"].body.instructions.splice(
    concrete.goto_functions.function_map["main"].body.instructions.end(), program.instructions);
  const std::set<std::string> values{"x == 0", "x == 1", "x == 2", "x == 3", "y == 0", "y == 1"};
  const struct
  {
    exprt atom;
    std::set<std::string> expected;
  } cases[] = {
    {bin(">=", x, y, bool_typet()), values},
    {equality_exprt(y, x), values},
    {lt(plus(x, num(1)), num(3)), {"x == 0", "x == 1", "x == 2", "x == 3"}},
    {gt(n, x),
     {"x == 0", "x == 1", "x == 2", "x == 3", "n == 0", "n == 1", "n == 2", "n == 3", "n == 4",
      "n == 5", "n == 6", "n == 7", "n == 8"}},
  };
  test_refinert &r = make();
  unsigned k = 6;
  for(const auto &c : cases)
  {
    r.no_propagation(model, at(k), c.atom);
    std::set<std::string> found;
    for(unsigned nr = 0; nr < model.predicates.size(); nr++)
      if(local(k, nr))
        found.insert(predicate(nr));
    EXPECT_EQ(found, c.expected) << c_text(c.atom);
    k++;
  }
}

TEST_F(RefinerTest, FewValuedCellsGiveTheirValuesAndTheAtomsOverThem)
{
  // a: zeroed, then coins at a variable position: 0 and 1 in every cell.
  // r.f: 2 or a copy of x, which is 1 or 3. r.g: a sum. w.f: 0, but w
  // has its address taken and the program writes through a pointer. r.d:
  // nine values.
  const exprt a = sym("a", array_of(int_type(), 3));
  struct_typet record;
  for(const char *name : {"f", "g", "d"})
    record.components().push_back(struct_typet::componentt(name, int_type()));
  const exprt r = sym("r", record), f = member(r, "f", int_type());
  const exprt g = member(r, "g", int_type()), d = member(r, "d", int_type());
  const exprt w = sym("w", record), p = sym("p", pointer_typet(record));
  exprt zeroes("array_of", a.type());
  zeroes.copy_to_operands(num(0));
  assign(a, zeroes);
  assign(index(a, i), typecast_exprt(c, int_type()));
  assign(x, num(1));
  assign(x, num(3));
  assign(f, num(2));
  assign(f, x);
  assign(g, plus(g, x));
  assign(member(w, "f", int_type()), num(0));
  assign(p, address(w));
  assign(deref(p), w);
  for(long v = 0; v < 9; v++)
    assign(d, num(v));
  finish();

  const velmira::few_valuedt few_valued = velmira::find_few_valued(program, ns);
  std::map<std::string, std::set<long>> found;
  for(const auto &[path, values] : few_valued)
    for(const mp_integer &v : values)
      found[path].insert(v.to_long());
  const std::map<std::string, std::set<long>> expected = {
    {a.get("identifier").as_string() + "[]", {0, 1}},
    {r.get("identifier").as_string() + ".f", {1, 2, 3}},
    {x.get("identifier").as_string(), {1, 3}}};
  EXPECT_EQ(found, expected);

  // the values of the few-valued cells, and the atom over the others
  // with each combination of them put in; nothing without one. A
  // few-valued scalar (x) counts only where nothing else is read.
  const struct
  {
    exprt atom;
    std::set<std::string> atoms;
  } cases[] = {
    {equality_exprt(plus(y, index(a, num(0))), num(6)),
     {"a[0] == 0", "a[0] == 1", "y == 6", "y == 5"}},
    {equality_exprt(plus(index(a, num(0)), index(a, num(2))), num(1)),
     {"a[0] == 0", "a[0] == 1", "a[2] == 0", "a[2] == 1"}},
    {lt(x, f), {c_text(f) + " == 1", c_text(f) + " == 2", c_text(f) + " == 3", "x == 1", "x == 3"}},
    {lt(y, f),
     {c_text(f) + " == 1", c_text(f) + " == 2", c_text(f) + " == 3", "y < 1", "y < 2", "y < 3"}},
    {lt(y, x), {}},
    {lt(y, d), {}},
    {equality_exprt(x, num(1)), {"x == 1", "x == 3"}},
    {equality_exprt(index(a, i), num(1)), {}},
  };
  for(const auto &c : cases)
  {
    std::set<std::string> atoms;
    for(const exprt &e : velmira::few_value_atoms(c.atom, few_valued, ns))
      atoms.insert(c_text(e));
    EXPECT_EQ(atoms, c.atoms) << c_text(c.atom);
  }
}

TEST_F(RefinerTest, ReadsOfSmallArraysAtVariablePositionsAreTakenApartIntoCells)
{
  // A read at a variable position of an array of at most 16 scalar cells
  // gives the position's values and the atoms over each cell; Boolean
  // cells are tracked as themselves. Arrays of structures, larger arrays,
  // constant positions and positions computed from pointers keep the atom.
  const exprt l = sym("l");
  const exprt bits = sym("bits", array_of(bool_typet(), 3));
  const exprt small = sym("small", array_of(int_type(), 2));
  const exprt large = sym("large", array_of(int_type(), 17));
  struct_typet cell;
  cell.components().push_back(struct_typet::componentt("f", int_type()));
  const exprt cells = sym("cells", array_of(cell, 2));
  exprt offset("pointer_offset", int_type());
  offset.copy_to_operands(sym("p", pointer_typet(int_type())));

  const struct
  {
    exprt atom;
    std::set<std::string> expected; // none: the atom itself
  } cases[] = {
    {equality_exprt(index(bits, i), index(bits, l)),
     {"i == 0", "i == 1", "i == 2", "l == 0", "l == 1", "l == 2", "bits[0]", "bits[1]", "bits[2]"}},
    {equality_exprt(index(small, plus(i, num(1))), num(3)),
     {"i == -1", "i == 0", "small[0] == 3", "small[1] == 3"}},
    {equality_exprt(index(small, index(small, i)), num(0)),
     {"i == 0", "i == 1", "small[0] == 0", "small[0] == 1", "small[1] == 0", "small[1] == 1"}},
    {equality_exprt(member(index(cells, i), "f", int_type()), num(1)), {}},
    {equality_exprt(index(large, i), num(1)), {}},
    {equality_exprt(index(small, num(1)), num(1)), {}},
    {equality_exprt(index(small, offset), num(1)), {}},
  };
  for(const auto &c : cases)
  {
    std::set<std::string> found;
    for(const exprt &p : velmira::predicates_of(c.atom, ns))
      found.insert(c_text(p));
    const std::set<std::string> expected =
      c.expected.empty() ? std::set<std::string>{c_text(c.atom)} : c.expected;
    EXPECT_EQ(found, expected) << c_text(c.atom);
  }
}

// The facts of the program that the refiner finds once. e positions
// cells of integers, and x has 1 and then 3 before the instructions after
// it. The allocation at instruction 4 makes 8 bytes, the one at 5 a
// number of bytes that is no constant.
TEST_F(RefinerTest, FactsOfTheProgramAreFoundOnce)
{
  const exprt e = sym("e"), p = sym("p", pointer_typet(int_type()));
  auto allocation = [&](const exprt &bytes)
  {
    side_effect_exprt malloc("malloc");
    malloc.type() = p.type();
    malloc.copy_to_operands(bytes);
    return malloc;
  };
  assign(x, num(1));                                         // 0
  assign(x, num(3));                                         // 1
  assign(e, num(1));                                         // 2
  assign(n, index(sym("ints", array_of(int_type(), 4)), e)); // 3
  assign(p, allocation(num(8)));                             // 4
  assign(p, allocation(y));                                  // 5
  assign(y, nondet(int_type()));                             // 6
  add(ASSUME,
      bin("and", bin(">=", y, num(0), bool_typet()), bin("<=", y, num(8), bool_typet()),
          bool_typet())); // 7
  add(SKIP);              // 8
  finish();
  concrete.goto_functions.function_map["main"].body.instructions.splice(
    concrete.goto_functions.function_map["main"].body.instructions.end(), program.instructions);

  const velmira::refiner_factst facts(concrete, velmira::limitst());
  auto id = [](const exprt &v) { return v.get("identifier"); };
  EXPECT_TRUE(facts.positions_others(id(e)));
  EXPECT_FALSE(facts.positions_others(id(x)));
  const std::set<exprt> *values = facts.values(at(2)->code.concrete_pc, id(x));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(*values, std::set<exprt>{num(3)});
  EXPECT_TRUE(facts.heap());
  EXPECT_EQ(facts.allocation_size(at(4)->code.concrete_pc->location_number), 8);
  EXPECT_EQ(facts.allocation_size(at(5)->code.concrete_pc->location_number), -1);
  EXPECT_FALSE(velmira::refiner_factst().heap());
}
