// Shortest abstract paths: the tie-breaks, the decoded steps with their
// guards, and a path of no step.
#include "game_fixture.h"

#include <gamechecker/tw_engines.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>
#include <testing/capture.h>

namespace
{
using velmira::game;

// Locations 0 GOTO (to 2), 1 ASSERT, 2 ASSIGN, 3 END_FUNCTION over one
// predicate; a state is location * 2 + predicate.
class path_finder_testt: public game_testt
{
protected:
  void SetUp() override
  {
    game_testt::SetUp();
    g = make_game(0, 0, 2, 1);
    auto &program = model.goto_program;
    for(auto type : {GOTO, ASSERT, ASSIGN, END_FUNCTION})
      program.add_instruction(type);
    program.instructions.front().targets.push_back(std::next(program.instructions.begin(), 2));
    program.number_locations();
    // 0 steps to 1 (either predicate value) or jumps to 2 with the
    // predicate true; 1 goes on to 2; 2 ends with either value.
    rel = DD_Constant(dd, 0);
    for(auto [from, to] : std::vector<std::pair<int, int>>{
          {0, 2}, {0, 3}, {1, 5}, {2, 4}, {3, 4}, {4, 6}, {4, 7}, {5, 7}, {6, 6}, {7, 7}})
      rel = DD_Or(dd, rel,
                  DD_And(dd, number(g->vars.rvars, 3, std::uint64_t(from)),
                         number(g->vars.cvars, 3, std::uint64_t(to))));
    hold(rel);
  }

  void TearDown() override
  {
    g.reset();
    game_testt::TearDown();
  }

  // The path from `init` to `target`: what it prints on standard output,
  // and its steps as (location, predicate, guard).
  std::string find(const std::vector<std::uint64_t> &init, const std::vector<std::uint64_t> &target,
                   std::vector<std::tuple<unsigned, bool, bool>> &path, DdNode *&chosen)
  {
    DdNode *i = hold(states(*g, init)), *t = hold(states(*g, target));
    qabstract_counterexamplet c;
    std::string out;
    std::string info = capture_file(dd_out,
                                    [&]
                                    {
                                      out = capture_stdout(
                                        [&] {
                                          TW_PathFinder(dd, rel, g->vars.rvars, 3, g->vars.cvars, 3,
                                                        i, t, 3, 2, model, c, chosen);
                                        });
                                    });
    EXPECT_NE(info, "");
    hold(chosen);
    path.clear();
    for(const qabstract_stept &s : c.steps)
    {
      EXPECT_EQ(s.step_type, qabstract_stept::STATE);
      EXPECT_TRUE(s.has_pc && s.relevant);
      EXPECT_EQ(s.predicate_values.size(), 1u);
      path.emplace_back(s.pc->location_number, s.predicate_values[0], s.guard);
    }
    return out;
  }

  std::unique_ptr<game> g;
  qabstract_modelt model;
  DdNode *rel = nullptr;
};

using stepst = std::vector<std::tuple<unsigned, bool, bool>>;

TEST_F(path_finder_testt, ShortestPathWithTheSmallestStates)
{
  stepst path;
  DdNode *chosen = nullptr;
  // Of the predecessors 2 and 3 of 4 the smaller is taken, of the targets
  // 6 and 7 the smaller; the GOTO falls through, the ASSERT goes on.
  EXPECT_EQ(find({0}, {6, 7}, path, chosen), "Path to target found in 3 steps\n");
  EXPECT_EQ(path,
            (stepst{{0, false, false}, {1, false, true}, {2, false, true}, {3, false, true}}));
  EXPECT_EQ(chosen, hold(states(*g, {6})));

  // From 1 the jump is shorter; taken, it has the guard true.
  EXPECT_EQ(find({1}, {6, 7}, path, chosen), "Path to target found in 2 steps\n");
  EXPECT_EQ(path, (stepst{{0, true, true}, {2, true, true}, {3, true, true}}));
  EXPECT_EQ(chosen, hold(states(*g, {7})));
}

TEST_F(path_finder_testt, AnInitialTargetIsAPathOfNoStep)
{
  stepst path;
  DdNode *chosen = nullptr;
  EXPECT_EQ(find({0, 7, 6}, {6, 7}, path, chosen), "Path to target found in 0 steps\n");
  EXPECT_EQ(path, (stepst{{3, false, true}}));
  EXPECT_EQ(chosen, hold(states(*g, {6})));
}

TEST_F(path_finder_testt, AnUnreachableTargetGivesNoPath)
{
  stepst path;
  DdNode *chosen = nullptr;
  EXPECT_EQ(find({6}, {0}, path, chosen), "");
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(chosen, Cudd_ReadZero(dd));
}
} // namespace
