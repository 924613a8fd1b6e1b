// The choice of the refinement state on a hand-built game with the
// refinable states set by the test, the queries on the chosen state and on
// states by number, and the limit of the transition-file export.
#include "checker_fixture.h"

#include <filesystem>
#include <stdexcept>

#include <gamechecker/gamechecker.h>
#include <testing/capture.h>
#include <testing/recording_handler.h>
#include <testing/temp_directory.h>

namespace
{

using velmira::gamecheckert;

// Sets up small games by hand and gives them to the checker as if a pass had just ended, then
// tests what follows a pass. The make helper installs the game, the program, the refinable set and
// the bound differences, so choose_refinement_state runs without any model checking, and chosen
// decodes its pick into a state number. Successive choices depend on each other, because a chosen
// state leaves the refinable set. The last two tests do without make: one has no game at all, the
// other exports games of its own.
class ResultsTest: public checker_testt
{
protected:
  qabstract_modelt model;

  // Three location bits and one predicate bit (state = 2 * location +
  // predicate); 8 instructions. From 0 (initial) choice 0 leads to 2,
  // choice 1 to 3; 2 leads to 10 and 3 to 11 (both at location 5, which
  // are absorbing). The refinable states are 10 and 11 with the given
  // bound differences.
  void make(std::vector<const char *> options, double diff10, double diff11)
  {
    make_checker(options, 10);
    // The model outlives a single call, and one test calls make repeatedly; without clearing, each
    // call would add 8 more instructions.
    model.goto_program.instructions.clear();
    for(int i = 0; i < 8; i++)
      model.goto_program.add_instruction(SKIP);
    model.goto_program.number_locations();

    std::unique_ptr<velmira::game> made = make_game(1, 0, 3, 1);
    // A move is source, player-1 choice, player-2 choice, successor, probability. States 2 and 3
    // repeat their move under both choices, so neither encoding of the choice bit lacks a
    // successor.
    std::vector<movet> list = {{0, 0, 0, 2, 1},  {0, 1, 0, 3, 1},  {2, 0, 0, 10, 1},
                               {2, 1, 0, 10, 1}, {3, 0, 0, 11, 1}, {3, 1, 0, 11, 1}};
    absorbing(*made, list, {10, 11});
    made->trans = moves(*made, list);
    made->init = states(*made, {0});
    made->do_reachability();
    // From here g and the checker's game_ptr are two raw pointers to one game.
    g = made.release();
    checker->game_ptr = g;
    checker->abtract_model_ptr = &model;
    checker->refinable_states = states(*g, {10, 11});
    DdNode *d = DD_Constant(dd, 0);
    d = DD_SetVectorElement(dd, d, g->vars.rvars, g->vars.num_rvars, 10, diff10);
    checker->bounds_diff = DD_SetVectorElement(dd, d, g->vars.rvars, g->vars.num_rvars, 11, diff11);
    checker->refinable_state = DD_Constant(dd, 0);
  }

  // the number of the chosen state
  std::uint64_t chosen()
  {
    std::vector<std::uint64_t> m = members(*g, checker->refinable_state);
    EXPECT_EQ(m.size(), 1u);
    // The states have 4 bits and so end at 15; 99 makes an empty set fail the caller's comparison
    // instead of reading the front of an empty vector.
    return m.empty() ? 99 : m.front();
  }
};

TEST_F(ResultsTest, AnyChoosesInVariableOrderUntilNoneIsLeft)
{
  make({"-C", "any"}, 0.5, 0.5);
  ASSERT_EQ(checker->choose_refinement_state(), 0);
  EXPECT_EQ(chosen(), 10u);
  EXPECT_EQ(checker->get_instruction(), 5u);
  // State 10 is 2 * 5 + 0, so location 5 with the predicate false; 11 differs only in the
  // predicate.
  EXPECT_FALSE(checker->get_refinable_state_value(0));
  EXPECT_EQ(handler.count(10, "\"choosing any refinable state\""), 1u);
  EXPECT_EQ(members(*g, checker->refinable_states), (std::vector<std::uint64_t>{11}));

  ASSERT_EQ(checker->choose_refinement_state(), 0);
  EXPECT_EQ(chosen(), 11u);
  EXPECT_EQ(checker->get_instruction(), 5u);
  EXPECT_TRUE(checker->get_refinable_state_value(0));

  // With the set empty the call returns -1 and leaves the previously chosen state in place.
  EXPECT_EQ(checker->choose_refinement_state(), -1);
  EXPECT_EQ(chosen(), 11u);
}

TEST_F(ResultsTest, CoarsestTakesTheLargestDifferenceAndTheFirstOfATie)
{
  struct caset
  {
    double diff10, diff11;
    std::uint64_t state;
  } cases[] = {{0.5, 0.5, 10}, {0.2, 0.7, 11}, {0.7, 0.2, 10}};
  // the help text's spelling "coarest" is the same method
  unsigned passes = 0;
  for(const char *spelling : {"coarsest", "coarest"})
    for(const caset &c : cases)
    {
      SCOPED_TRACE(std::string(spelling) + " " + std::to_string(c.diff11));
      // There is no checker in the first round; later rounds release the previous game before make
      // installs another.
      if(checker)
        checker->clean_up();
      make({"-C", spelling}, c.diff10, c.diff11);
      ASSERT_EQ(checker->choose_refinement_state(), 0);
      EXPECT_EQ(chosen(), c.state);
      // Messages accumulate over the rounds, so the expected count runs from 1 to 6.
      EXPECT_EQ(handler.count(10, "\"choosing coarsest refinable state\""), ++passes);
    }
}

TEST_F(ResultsTest, NearestFollowsAShortestPathThatTheRefinerTakesOver)
{
  // Without options the method is the nearest state. Both candidates are two moves from 0, and the
  // tie goes to 10, listed as (5:0).
  make({}, 0.5, 0.5);
  int result = 1;
  const std::string listing = capture_stdout([&] { result = checker->choose_refinement_state(); });
  ASSERT_EQ(result, 0);
  EXPECT_NE(listing.find("\nShortest-path refinable states:\n(5:0)\n"), std::string::npos)
    << listing;
  EXPECT_EQ(handler.count(10, "\"choosing nearest refinable state\""), 1u);
  EXPECT_EQ(chosen(), 10u);

  std::unique_ptr<qabstract_counterexamplet> path = checker->get_counterexample();
  ASSERT_NE(path, nullptr);
  // Two moves make three steps, since the initial state counts: 0, 2, 10.
  ASSERT_EQ(path->steps.size(), 3u);
  EXPECT_EQ(path->steps.back().pc->location_number, 5u);
  // The path is handed over, not copied, so a second request gets null.
  EXPECT_EQ(checker->counterexample_ptr, nullptr);
  EXPECT_EQ(checker->get_counterexample(), nullptr);

  // the next choice holds a new path
  ASSERT_EQ(checker->choose_refinement_state(), 0);
  EXPECT_EQ(chosen(), 11u);
  EXPECT_NE(checker->counterexample_ptr, nullptr);

  DdNode *state;
  checker->get_refinable_state(state);
  EXPECT_EQ(state, checker->refinable_state);
  // The caller receives a reference of its own and has to give it back.
  Cudd_RecursiveDeref(dd, state);
}

TEST_F(ResultsTest, StatesByNumber)
{
  make({}, 0.5, 0.5);
  EXPECT_EQ(checker->get_instruction(11u), 5u);
  // State 4 is unreachable in this game, yet its number still decodes to location 2.
  EXPECT_EQ(checker->get_instruction(4u), 2u);
  EXPECT_TRUE(checker->get_refinable_state_value(11u, 0u));
  EXPECT_FALSE(checker->get_refinable_state_value(10u, 0u));
  EXPECT_EQ(&checker->get_variables(), &g->vars);
}

TEST_F(ResultsTest, ChoosingBeforeAnyPassIsAnError)
{
  make_checker({}, 10);
  EXPECT_THROW(checker->choose_refinement_state(), std::logic_error);
}

TEST_F(ResultsTest, TransitionFilesTakeAtMostSixtyFourChoiceBits)
{
  const std::string file = test_temp_directory() + "/results-choice-bits.tra";
  // With player 2's 32 bits these make 64, which still fits, and 65, which is refused.
  for(int nd1 : {32, 33})
  {
    SCOPED_TRACE(nd1);
    // A file left from an earlier round would make the existence check below meaningless.
    std::filesystem::remove(file);
    make_checker({}, 10);
    std::unique_ptr<velmira::game> made = make_game(nd1, 32, 1, 0);
    made->trans = moves(*made, {{0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}});
    made->init = states(*made, {0});
    made->do_reachability();
    checker->game_ptr = made.release();
    const bool fits = nd1 + 32 <= 64;
    EXPECT_EQ(checker->export_tra_file(checker->game_ptr->trans, file.c_str()), fits ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(file), fits);
    EXPECT_EQ(handler.count(2, "error: failed to output game (too much non-determinism)"),
              fits ? 0u : 1u);
    checker->clean_up();
  }
  std::filesystem::remove(file);
}

}
