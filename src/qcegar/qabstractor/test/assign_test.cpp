// Abstraction of ordinary assignments: the new values that follow
// syntactically, the dispatch to an image, the explicit transitions of
// the image, and an image that the reach would leave empty.
#include <stdexcept>

#include <testing/capture.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

typedef std::map<unsigned int, bool> flagst;
typedef std::map<unsigned int, exprt> mapt;

class AssignTest: public AbstractorTest
{
protected:
  std::string out;

  // one abstraction, its standard output kept
  void run()
  {
    capture_stdiot io;
    abstractor->do_abstraction();
    out = io.out.str();
  }

  std::string statistics()
  {
    std::ostringstream s;
    abstractor->print_statistics(s);
    return s.str();
  }

  const explicit_normal_transitiont &normal(unsigned loc)
  {
    const transitiont *t = relation(loc).transition;
    EXPECT_NE(t, nullptr);
    return dynamic_cast<const explicit_normal_transitiont &>(*t);
  }
};

TEST_F(AssignTest, ValuesKnownSyntactically)
{
  struct caset
  {
    const char *name;
    exprt rhs;
    std::string before, after;
    exprmapt values;
  };
  const exprt t = true_exprt();
  const caset cases[] = {
    // x > 3 after x = 5 is the constant true
    {"x = 5", num(5), "000", "100", exprmapt{{0, t}}},
    // x > 0 after x = y is y > 0 before
    {"x = y", y, "010", "001", exprmapt{{2, ps(1)}}},
    // nothing tracked mentions x, and everything tracked after was before
    {"x = i", sym("i"), "010", "010", exprmapt()},
  };
  for(const caset &c : cases)
  {
    main_body().clear();
    add_assign(x, c.rhs);
    build();
    predicates({gt(x, num(3)), gt(y, num(0)), gt(x, num(0))});
    track({c.before, c.after});
    run();
    // no solver runs for the assignment: the initial state's weakening
    // comes next, if any
    const std::string line = "no non-determinism in assignment [0]\n";
    EXPECT_EQ(out.substr(0, line.size()), line) << c.name;
    EXPECT_TRUE(out.size() == line.size() || out.substr(line.size()).rfind("expression=", 0) == 0)
      << out;
    EXPECT_EQ(relation(0).values, c.values) << c.name;
    const explicit_normal_transitiont &tr = normal(0);
    EXPECT_EQ(tr.guards, std::vector<exprmapt>{exprmapt()}) << c.name;
    EXPECT_EQ(tr.updates, (std::vector<std::vector<exprmapt>>{{c.values}})) << c.name;
    EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::NORMAL_ASSIGN);
    EXPECT_EQ(relation(0).method, qabstract_transition_relationt::EXPLICIT);
    EXPECT_EQ(statistics().substr(0, statistics().find('\n')),
              "[end] number_syntax_abstractions: 1")
      << c.name;
  }
}

TEST_F(AssignTest, UnknownValueTakesTheImage)
{
  // y > 0 not tracked before x = y: its shortcut is refused
  add_assign(x, y);
  build();
  predicates({gt(x, num(0)), gt(y, num(0))});
  track({"00", "10"});
  run();
  EXPECT_EQ(out.rfind("   non-determinism in assignment [0]\n", 0), 0u) << out;
  EXPECT_TRUE(relation(0).values.at(0).is_nil());
  const explicit_normal_transitiont &tr = normal(0);
  // x > 0 can become either: one empty guard, two alternatives
  EXPECT_EQ(tr.guards, std::vector<exprmapt>{exprmapt()});
  EXPECT_EQ(
    tr.updates,
    (std::vector<std::vector<exprmapt>>{{mapt{{0, false_exprt()}}, mapt{{0, true_exprt()}}}}));
  EXPECT_NE(statistics().find("number_sat_abstractions: 1 (normal: 1,"), std::string::npos);

  // tracked before, y > 0 becomes a from predicate of the image
  track({"01", "10"});
  abstract(0)->code.reabstract = true;
  run();
  const explicit_normal_transitiont &linked = normal(0);
  EXPECT_EQ(relation(0).values.at(0), ps(1));
  EXPECT_EQ(linked.updates.size(), 1u);
}

TEST_F(AssignTest, EngineChoiceOnlyForChoices)
{
  // an ordinary assignment takes the SAT image whatever the engine
  for(const auto engine :
      {velmira::velmira_optionst::enginet::sat, velmira::velmira_optionst::enginet::mtbdd})
  {
    main_body().clear();
    add_assign(x, y);
    build();
    driver->options.engine = engine;
    predicates({gt(x, num(0))});
    track({"0", "1"});
    run();
    EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::NORMAL_ASSIGN);
  }
}

TEST_F(AssignTest, CubesBecomeGuardsWithUpdates)
{
  add(SKIP);
  build();
  predicates({gt(x, num(0))});
  // predicate 0 before (position 0) and after (position 1): 11 and 0*
  cube_sett cubes;
  cubes.insert({false, false}, {true, true});
  cubes.insert({false, true}, {false});
  exprmapt values;
  values[0].make_nil();
  std::unique_ptr<explicit_normal_transitiont> t(
    abstractor->make_explicit_normal_transitions({{0, true}}, {{0, true}}, values, cubes));
  const exprt T = true_exprt(), F = false_exprt();
  EXPECT_EQ(t->guards, (std::vector<exprmapt>{mapt{{0, T}}, mapt{{0, F}}}));
  EXPECT_EQ(t->updates,
            (std::vector<std::vector<exprmapt>>{{mapt{{0, T}}}, {mapt{{0, F}}, mapt{{0, T}}}}));
  // the two cubes share no state, so their updates share the codes 0 and
  // 1: one bit
  EXPECT_EQ(t->num_ndvars1_required(), 1u);

  // a resolved value stands in every update and takes no position
  exprmapt more = values;
  more[1] = ps(0);
  cube_sett all;
  all.insert({true, true}, {});
  std::unique_ptr<explicit_normal_transitiont> u(abstractor->make_explicit_normal_transitions(
    {{0, true}, {1, false}}, {{0, true}, {1, false}}, more, all));
  EXPECT_EQ(
    u->updates,
    (std::vector<std::vector<exprmapt>>{{mapt{{0, F}, {1, ps(0)}}, mapt{{0, T}, {1, ps(0)}}}}));
}

TEST_F(AssignTest, ImageEmptyUnderAnInconsistentReach)
{
  // x > 5 and x < 3 cannot both hold: under that reach the image of
  // x = x + 1 is empty, and it is taken again without the reach
  add_assign(x, plus(x, num(1)));
  build();
  predicates({gt(x, num(5)), lt(x, num(3))});
  track({"11", "11"});
  relation(0).reach = b("and", {ps(0), ps(1)});
  run();
  ASSERT_NE(relation(0).transition, nullptr);
  EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::NORMAL_ASSIGN);
  // x > 5 stays, x < 3 ... either way some guard from every state
  EXPECT_FALSE(normal(0).guards.empty());
}

} // namespace
