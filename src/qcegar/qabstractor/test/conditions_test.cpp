// Abstraction of conditions and transient instructions: syntactic
// conditions, conditions decided by weakening, the entries of edges into
// locations with newly tracked predicates, and the helpers over cubes and
// updates.
#include <testing/capture.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

typedef std::map<unsigned int, bool> flagst;
typedef std::map<unsigned int, exprt> mapt;

mapt m(std::initializer_list<std::pair<const unsigned, exprt>> entries)
{
  return mapt(entries);
}

class ConditionsTest: public AbstractorTest
{
protected:
  void SetUp() override
  {
    AbstractorTest::SetUp();
    add(SKIP);
    add(SKIP);
    build();
  }

  const flagst &local(unsigned loc) { return relation(loc).local_predicates; }

  // the abstract condition of cond at location 0, towards location 1,
  // and what went to standard output
  exprt condition(const exprt &cond, std::string *out = nullptr)
  {
    exprt dest;
    std::vector<exprmapt> guards;
    qabstract_transition_relationt::updatest updates;
    capture_stdiot io;
    abstractor->pred_abstract_expr(abstract(0), local(1), main_body().instructions.begin(), cond,
                                   dest, guards, updates);
    if(out != nullptr)
      *out = io.out.str();
    return dest;
  }

  struct entriest
  {
    std::vector<exprmapt> guards;
    qabstract_transition_relationt::updatest updates;
  };

  entriest transient(const exprt &cond)
  {
    entriest e;
    capture_stdiot io;
    abstractor->pred_abstract_transient(abstract(0), local(1), cond, e.guards, e.updates);
    return e;
  }
};

TEST_F(ConditionsTest, SyntacticConditionsNeedNoSolver)
{
  predicates({gt(sym("i"), num(1)), gt(sym("n"), num(1)), gt(x, num(0))});
  track({"111", "111"});
  std::string out;
  EXPECT_EQ(condition(gt(x, num(0)), &out), ps(2));
  EXPECT_EQ(out, "");
  EXPECT_EQ(condition(lnot(gt(x, num(0))), &out), lnot(ps(2)));
  EXPECT_EQ(out, "");
  // connectives stay (simplified, which orders the operands)
  EXPECT_EQ(condition(b("and", {gt(x, num(0)), gt(sym("i"), num(1))}), &out),
            b("and", {ps(0), ps(2)}));
  EXPECT_EQ(out, "");
}

TEST_F(ConditionsTest, OtherConditionsByWeakening)
{
  predicates({gt(x, num(0)), gt(x, num(5))});
  track({"11", "11"});
  std::string out;
  // no predicate over y: only whether the condition can hold
  EXPECT_TRUE(condition(gt(y, num(7)), &out).is_true());
  EXPECT_EQ(out, "expression=y > 7\nreach=TRUE\n.\nCUBES (1) \n\n\n");
  EXPECT_TRUE(condition(b("and", {gt(y, num(7)), lt(y, num(3))})).is_false());

  // x > 3 is no predicate: its strongest consequence over x > 0 and x > 5
  // is x > 0 (x > 5 may or may not hold)
  EXPECT_EQ(condition(gt(x, num(3))), ps(0));
  // x > 0 tracked only: x > 3 still implies it
  track({"10", "10"});
  EXPECT_EQ(condition(gt(x, num(3))), ps(0));

  // the reach restricts the valuations: with x > 5 known false, x > 7 is
  // impossible
  track({"11", "11"});
  relation(0).reach = lnot(ps(1));
  EXPECT_TRUE(condition(gt(x, num(7))).is_false());
}

TEST_F(ConditionsTest, EdgeWithoutNewlyTrackedPredicates)
{
  predicates({gt(x, num(0))});
  for(const auto &rows : {std::vector<std::string>{"1", "1"}, {"1", "0"}, {"0", "0"}})
  {
    track(rows);
    for(const exprt &cond : {exprt(true_exprt()), exprt(false_exprt())})
    {
      entriest e = transient(cond);
      ASSERT_EQ(e.guards.size(), 1u);
      EXPECT_TRUE(e.guards[0].empty());
      ASSERT_EQ(e.updates.size(), 1u);
      ASSERT_EQ(e.updates[0].size(), 1u);
      EXPECT_TRUE(e.updates[0][0].empty());
    }
  }
}

TEST_F(ConditionsTest, NewlyTrackedPredicateTakesEveryPossibleValue)
{
  // predicate 3 (x > 0) newly tracked at the successor, predicate 1
  // (x > 5) tracked at the skip
  predicates({gt(y, num(0)), gt(x, num(5)), gt(sym("i"), num(0)), gt(x, num(0))});
  track({"1110", "1111"});
  entriest e = transient(true_exprt());

  const exprt t = true_exprt(), f = false_exprt();
  // 00, 10, 11 over (3, 1): either 00 and 1*, or 11 and *0
  const entriest first{{m({{1, f}}), m({})}, {{m({{3, f}})}, {m({{3, t}})}}};
  const entriest second{{m({{1, t}}), m({{1, f}})}, {{m({{3, t}})}, {m({{3, f}}), m({{3, t}})}}};
  const bool is_first = e.guards == first.guards && e.updates == first.updates;
  const bool is_second = e.guards == second.guards && e.updates == second.updates;
  EXPECT_TRUE(is_first || is_second);

  // a branch condition false: no entry at all
  EXPECT_TRUE(transient(false_exprt()).guards.empty());
  // a condition fixes the new predicate
  entriest fixed = transient(gt(x, num(5)));
  ASSERT_EQ(fixed.guards.size(), 1u);
  EXPECT_EQ(fixed.guards[0], m({{1, t}}));
  EXPECT_EQ(fixed.updates[0], std::vector<exprmapt>{m({{3, t}})});
}

TEST_F(ConditionsTest, BranchesOfAnAbstractedProgram)
{
  // a goto whose target tracks x > 0 anew, and whose next instruction
  // does not
  main_body().clear();
  goto_programt::targett jump = add(GOTO, gt(x, num(0)));
  add(SKIP);
  goto_programt::targett target = add(SKIP);
  jump->targets.push_back(target);
  build();
  predicates({gt(x, num(0))});
  track({"0", "0", "1", "1"});
  {
    capture_stdiot io;
    abstractor->do_abstraction();
  }
  const qabstract_transition_relationt &r = relation(0);
  EXPECT_EQ(r.transition_type, 6u);
  // taken: x > 0 holds at the target
  ASSERT_EQ(r.updates.size(), 1u);
  EXPECT_EQ(r.updates[0], std::vector<exprmapt>{m({{0, true_exprt()}})});
  // not taken: nothing new at the next instruction
  ASSERT_EQ(r.neg_updates.size(), 1u);
  EXPECT_TRUE(r.neg_updates[0][0].empty());
  // x > 0 is not tracked at the goto: its condition is not known there
  EXPECT_TRUE(r.guard.is_true());
  EXPECT_TRUE(r.neg_guard.is_true());
}

TEST_F(ConditionsTest, AssertionFailureTracksNothing)
{
  main_body().clear();
  add(ASSERT, lt(x, num(3)));
  build();
  predicates({lt(x, num(3))});
  track({"1", "1"});
  {
    capture_stdiot io;
    abstractor->do_abstraction();
  }
  const qabstract_transition_relationt &r = relation(0);
  EXPECT_EQ(r.transition_type, 5u);
  EXPECT_EQ(r.guard, ps(0));
  EXPECT_EQ(r.neg_guard, lnot(ps(0)));
  ASSERT_EQ(r.neg_guards.size(), 1u);
  EXPECT_TRUE(r.neg_updates[0][0].empty());
}

TEST_F(ConditionsTest, ResolveNondet)
{
  const exprt nd("nondet_symbol", bool_typet()), t = true_exprt(), f = false_exprt();
  mapt updates = m({{1, nd}, {2, t}, {4, nd}});
  std::vector<mapt> out;
  resolve_nondet(updates, out);
  EXPECT_EQ(out,
            (std::vector<mapt>{m({{1, f}, {2, t}, {4, f}}), m({{1, f}, {2, t}, {4, t}}),
                               m({{1, t}, {2, t}, {4, f}}), m({{1, t}, {2, t}, {4, t}})}));

  mapt fixed = m({{0, ps(3)}});
  std::vector<mapt> one;
  resolve_nondet(fixed, one);
  EXPECT_EQ(one, std::vector<mapt>{fixed});
}

TEST_F(ConditionsTest, CubesAsExpressions)
{
  cube_sett none;
  exprt dest;
  abstractor->cubes_to_expr(none, flagst{{0, true}}, dest);
  EXPECT_TRUE(dest.is_false());

  cube_sett all;
  all.insert({true, true}, {});
  abstractor->cubes_to_expr(all, flagst{{0, true}, {1, true}}, dest);
  EXPECT_TRUE(dest.is_true());

  // positions are the flagged predicates 1 and 2
  cube_sett two;
  two.insert({false, false}, {true, false});
  two.insert({true, false}, {true});
  abstractor->cubes_to_expr(two, flagst{{0, false}, {1, true}, {2, true}}, dest);
  EXPECT_EQ(dest, b("or", {b("and", {ps(1), lnot(ps(2))}), ps(2)}));
}

} // namespace
