// Game variables: construction, copies and their references, printing, and
// moving diagrams from one set of variables onto another.
#include <dd/dd.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>

#include "game_variables_fixture.h"
#include <gamechecker/variables/game_variables.h>

namespace
{
using game_variables_testt = game_variables_fixturet;

// The indices follow from the counts: player-1 bits 0 and 1, player-2 bit 2, the program-counter
// pair 3 and 4, then predicate pairs 5 and 6, 7 and 8. Rows are therefore 3 5 7 and columns 4 6 8.
TEST_F(game_variables_testt, SetsGiveArraysInIndexOrder)
{
  game_variablest g = game_vars(2, 1, 1, 2);
  std::string out = capture_stdout([&] { g.print(); });
  EXPECT_EQ(out,
            "nd1=2, nd2=1, r/c=3 (pc=1, pred=2)\n"
            "nd1: 0 1\n"
            "nd2: 2\n"
            "r: 3 5 7\n"
            "c: 4 6 8\n");
  EXPECT_EQ(g.num_ndvars, 3);
  EXPECT_EQ(g.ndvars[2], g.ndvars2[0]);
  EXPECT_EQ(g.rvars[1], g.predrvars[0]);
  EXPECT_EQ(g.cvars[0], g.pccvars[0]);

  std::string ptrs = capture_stdout([&] { g.print_ptrs(); });
  // Addresses differ between runs, so only the text before the first one is compared.
  EXPECT_EQ(ptrs.rfind("nd1=2, nd2=1, r/c=3 (pc=1, pred=2)\nnd1:ndvars1[0]=", 0), 0u) << ptrs;
  EXPECT_NE(ptrs.find("predcvars[1]="), std::string::npos);
}

TEST_F(game_variables_testt, EveryObjectHoldsOneReferencePerVariable)
{
  game_variablest g = game_vars(1, 1, 1, 1);
  std::vector<DdNode *> all{g.ndvars1[0], g.ndvars2[0], g.rvars[0],
                            g.rvars[1],   g.cvars[0],   g.cvars[1]};
  // Reads the raw counts in the nodes, which include references held by others, so the checks
  // below compare differences from a baseline.
  auto refs = [&]
  {
    std::vector<DdHalfWord> r;
    for(DdNode *v : all)
      r.push_back(v->ref);
    return r;
  };
  std::vector<DdHalfWord> one = refs();
  {
    game_variablest copy(g);
    game_variablest assigned(dd);
    assigned = g;
    assigned = assigned;
    // The copy and the assigned object add one reference each; the self-assignment in between must
    // add none.
    for(std::size_t i = 0; i < all.size(); i++)
      EXPECT_EQ(refs()[i], one[i] + 2) << i;
    // Assigning over a set releases what it held.
    assigned = game_variablest(dd);
    // Overwriting with an empty set gives back the second group of references, while both objects
    // are still alive.
    copy = assigned;
    EXPECT_EQ(refs(), one);
    EXPECT_EQ(copy.num_rvars, 0);
  }
  g = g;
  EXPECT_EQ(refs(), one);

  // The array constructor copies and references; the caller keeps its own.
  game_variablest arrays(dd, g.rvars, g.cvars, 2, g.pcrvars, g.pccvars, 1, g.predrvars, g.predcvars,
                         1, g.ndvars1, 1, g.ndvars2, 1, g.ndvars, 2);
  // The array is new but its entries are the same nodes, so the extra reference shows in g's
  // variables too.
  EXPECT_NE(arrays.rvars, g.rvars);
  EXPECT_EQ(arrays.rvars[1], g.rvars[1]);
  for(std::size_t i = 0; i < all.size(); i++)
    EXPECT_EQ(refs()[i], one[i] + 1) << i;
}

TEST_F(game_variables_testt, PermuteAlignsChoiceBitsAtTheEnd)
{
  // One player-1 bit, no player-2 bit, one pc pair, one predicate pair;
  // onto three player-1 bits, one player-2 bit, one pc pair, two predicates.
  // The two index ranges overlap.
  game_variablest current = game_vars(1, 0, 1, 1);
  // Current uses indices 0 to 4, next 0 to 9. The program-counter row moves from 1 to 4 and the
  // predicate column from 4 to 7, so replacing variables one after another could carry the first
  // on to 7; the move has to be simultaneous.
  game_variablest next = game_vars(3, 1, 1, 2);
  // The row bit is required and the column bit negated, so swapping the two sides of the
  // program-counter pair would change the result.
  DdNode *dd_over_current =
    DD_And(dd, DD_And(dd, ref(current.ndvars1[0]), ref(current.pcrvars[0])),
           DD_And(dd, DD_Not(dd, ref(current.pccvars[0])),
                  DD_Or(dd, ref(current.predrvars[0]), ref(current.predcvars[0]))));
  DdNode *expected = DD_And(dd, DD_And(dd, ref(next.ndvars1[2]), ref(next.pcrvars[0])),
                            DD_And(dd, DD_Not(dd, ref(next.pccvars[0])),
                                   DD_Or(dd, ref(next.predrvars[0]), ref(next.predcvars[0]))));
  DdNode *moved = permute_game_variables(dd, dd_over_current, current, next);
  EXPECT_EQ(moved, expected);
  // dd_over_current is not released here, because the permutation consumed it.
  release(moved);
  release(expected);

  // Two empty sets move nothing: the diagram comes back with its reference.
  game_variablest none(dd);
  DdNode *f = DD_Constant(dd, 0.25);
  DdHalfWord before = f->ref;
  DdNode *same = permute_game_variables(dd, f, none, none);
  EXPECT_EQ(same, f);
  EXPECT_EQ(same->ref, before);
  release(same);
}

// Two player-1 bits onto one would give a shift of -1, so the assertion must stop the call before
// any entry is paired.
void move_onto_fewer_player1_bits()
{
  DdManager *dd = DD_InitialiseCUDD(20000, 1e-15);
  DdNode *v[2] = {DD_Var(dd, 0), DD_Var(dd, 1)};
  game_variablest two(dd, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, v, 2,
                      nullptr, 0, v, 2);
  game_variablest one(dd, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, v, 1,
                      nullptr, 0, v, 1);
  permute_game_variables(dd, DD_Constant(dd, 1), two, one);
}

// Two row variables against one column variable: the constructor must stop before it copies
// anything.
void unequal_program_counter_sets()
{
  DdManager *dd = DD_InitialiseCUDD(20000, 1e-15);
  mtbdd_var_sett pcr{DD_Var(dd, 0), DD_Var(dd, 2)}, pcc{DD_Var(dd, 1)}, empty;
  game_variablest g(dd, pcr, pcc, empty, empty, empty, empty);
}

TEST(game_variables_death_test, InconsistentSetsAreInternalErrors)
{
  // The expected text is a regular expression matched against the assertion's message, hence the
  // escaped parentheses in the second one. Both checks need a build in which assert is active.
  EXPECT_DEATH(move_onto_fewer_player1_bits(), "new_vars.num_ndvars1 >= current_vars.num_ndvars1");
  EXPECT_DEATH(unequal_program_counter_sets(), "_pcrvars.size\\(\\) == _pccvars.size\\(\\)");
}
} // namespace
