// One model-checking pass of the game checker on C programs compiled by
// marlcc, inlined and abstracted over the predicates of their conditions:
// the bounds, the messages of the construction, the passes of a run with
// their clean-up, and a value iteration that runs out of iterations.
#include "pass_fixture.h"

#include <testing/dd_fixture.h>

#include <set>
#include <stdexcept>

namespace
{

const char *coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                   "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }";

const char *guarded = "void assert(_Bool); int nondet_int(void); _Bool prob_coin(double);\n"
                      "int main(void){ int x = nondet_int(); _Bool c = prob_coin(0.5);\n"
                      "  if (x > 0 && c) assert(0); return 0; }";

TEST_F(PassTest, BiasedCoinGivesItsProbabilityAsBothBounds)
{
  VELMIRA_REQUIRE_MARLCC();
  // the choice abstracted explicitly and symbolically
  const std::vector<std::vector<const char *>> runs = {{}, {"--no-pre"}, {"-A", "mtbdd"}};
  for(const auto &options : runs)
  {
    const bool pre = options.empty() || std::string(options[0]) != "--no-pre";
    // a symbolic probabilistic choice takes player-2 bits
    const bool symbolic = !options.empty() && std::string(options[0]) == "-A";
    SCOPED_TRACE(options.empty() ? "" : options[0]);
    handler.messages.clear();
    abstract(coin, options);
    {
      capture_stdiot io;
      checker->do_modelchecking(model());
    }
    EXPECT_NEAR(checker->get_max_init_lb(), 0.3, 1e-6);
    EXPECT_NEAR(checker->get_max_init_ub(), 0.3, 1e-6);
    EXPECT_NEAR(checker->get_min_init_lb(), 0.3, 1e-6);
    EXPECT_LT(checker->get_max_init_diff(), 1e-4);
    EXPECT_TRUE(checker->states().empty());
    EXPECT_EQ(handler.count(6, "\"contructing mtbdd\""), 1u);
    EXPECT_EQ(said("mtbdd_num_ndvars2: 0"), !symbolic);
    EXPECT_EQ(said("mtbdd_ndvars2: "), !symbolic);
    EXPECT_EQ(said_key("mtbdd_lb_yes_states_minterms: "), pre);
    EXPECT_EQ(said_key("mtbdd_ub_precomputation_iterations: "), pre);
    EXPECT_TRUE(said_key("mtbdd_ub_strategy_terminals: "));
    checker->clean_up();
  }
}

TEST_F(PassTest, PlayerTwoMaximisesOrMinimisesAsTheBoundSettingSays)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const bool min : {false, true})
  {
    SCOPED_TRACE(min);
    abstract(guarded, min ? std::vector<const char *>{"-b", "min"} : std::vector<const char *>{});
    {
      capture_stdiot io;
      checker->do_modelchecking(model());
    }
    const double expected = min ? 0 : 0.5;
    EXPECT_NEAR(checker->get_max_init_lb(), expected, 1e-6);
    EXPECT_NEAR(checker->get_max_init_ub(), expected, 1e-6);
    checker->clean_up();
  }
}

// The choice's 32 bits are player 2's: 2^32 encodings at the state that
// chooses, two distributions.  Solved over sparse matrices by default, the
// pass gives the intervals of the MTBDD engines.
TEST_F(PassTest, AThirtyTwoBitChoiceIsSolvedOverSparseMatrices)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const bool min : {false, true})
  {
    SCOPED_TRACE(min);
    abstract(guarded, min ? std::vector<const char *>{"-b", "min"} : std::vector<const char *>{});
    double ends[2][4];
    for(const auto solver :
        {velmira::velmirat::game_solvert::automatic, velmira::velmirat::game_solvert::mtbdd})
    {
      const bool sparse = solver == velmira::velmirat::game_solvert::automatic;
      driver->game_solver = solver;
      {
        capture_stdiot io;
        checker->do_modelchecking(model());
      }
      EXPECT_EQ(checker->game_ptr->vars.num_ndvars2, 32);
      EXPECT_EQ(checker->sparse_game.has_value(), sparse);
      double *e = ends[sparse ? 0 : 1];
      e[0] = checker->get_min_init_lb();
      e[1] = checker->get_max_init_lb();
      e[2] = checker->get_min_init_ub();
      e[3] = checker->get_max_init_ub();
      checker->clean_up();
    }
    for(int k = 0; k < 4; k++)
      EXPECT_NEAR(ends[0][k], ends[1][k], 1e-12) << k;
    EXPECT_NEAR(ends[0][1], min ? 0 : 0.5, 1e-6);
  }
}

TEST_F(PassTest, PassesReleaseWhatTheyTookAndAddUpTheirTimes)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const bool cache : {true, false})
  {
    SCOPED_TRACE(cache);
    abstract(coin, cache ? std::vector<const char *>{} : std::vector<const char *>{"--no-opt2"});
    DdManager *dd = driver->dd_manager;
    const int before = dd_referenced_nodes(dd);

    checker->do_modelchecking(model());
    checker->clean_up();
    const int after_first = dd_referenced_nodes(dd);
    const std::uint64_t first = checker->mtbdd_lb_value_iteration_time.total_time();

    checker->do_modelchecking(model());
    // the same game again, from the cache or built anew
    EXPECT_NEAR(checker->get_max_init_lb(), 0.3, 1e-6);
    EXPECT_NEAR(checker->get_max_init_ub(), 0.3, 1e-6);
    const std::uint64_t second = checker->mtbdd_lb_value_iteration_time.latest_time();
    checker->clean_up();
    // the commands cached in the model's relations stay
    EXPECT_EQ(dd_referenced_nodes(dd), after_first);
    if(!cache)
      EXPECT_EQ(after_first, before);
    else
      EXPECT_GT(after_first, before);
    checker->clean_up();
    EXPECT_EQ(dd_referenced_nodes(dd), after_first);
    EXPECT_EQ(checker->mtbdd_lb_value_iteration_time.total_time(), first + second);
  }
}

TEST_F(PassTest, ValueIterationThatDoesNotConvergeEndsThePass)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(coin);
  // one step: the sparse engines' solution of the chain needs its choices
  // unchanged by a step
  checker->max_iters = 1;
  EXPECT_EQ(pass_error(), "value iteration did not converge within 1 iterations");
  EXPECT_EQ(checker->lb, nullptr);
  EXPECT_EQ(checker->lb_strat, nullptr);
}

}
