// The all-solutions checker: the models it enumerates into cubes, its
// progress dots, its report and its ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <satqe/satqe_satcheck.h>
#include <testing/capture.h>
#include <testing/recording_handler.h>

namespace
{

std::string text(const cubest &cubes)
{
  std::ostringstream out;
  out << cubes;
  return out.str();
}

// every valuation of n positions that some cube covers
unsigned covered(const cubest &cubes, unsigned n)
{
  // Bit p of m is the value of position p, so position 0 is the lowest bit. Going through the
  // valuations instead of the cubes counts one that lies in several overlapping cubes once. The
  // shift limits n to less than the width of unsigned.
  unsigned count = 0;
  for(unsigned m = 0; m < (1u << n); m++)
  {
    bool hit = false;
    for(const auto &[mask, set] : cubes.star_map)
      for(const cubest::bitvt &bits : set)
      {
        bool match = true;
        // b moves on at unstarred positions alone, because the mask test comes first and cuts the
        // condition short.
        for(unsigned p = 0, b = 0; p < n; p++)
          if(!mask[p] && bits[b++] != (((m >> p) & 1) != 0))
            match = false;
        hit = hit || match;
      }
    count += hit ? 1 : 0;
  }
  return count;
}

TEST(SatqeSatcheckTest, UnconstrainedVariablesGiveEveryValuation)
{
  satqe_satcheckt sat;
  cube_sett cubes, second;
  // Both sets receive the same insertions in the same order, so their texts must agree as well as
  // their counters.
  sat.cube_set = &cubes;
  sat.second_cube_set = &second;
  for(int i = 0; i < 3; i++)
    sat.quantify(sat.new_variable());

  capture_stdiot io;
  EXPECT_EQ(sat.prop_solve(), propt::P_UNSATISFIABLE);
  // Three free variables have 2 * 2 * 2 = 8 valuations, with one dot for each.
  EXPECT_EQ(io.out.str(), "........\n");
  EXPECT_EQ(cubes.no_insertions(), 8u);
  EXPECT_EQ(covered(cubes, 3), 8u);
  EXPECT_EQ(text(second), text(cubes));
  EXPECT_EQ(second.no_insertions(), 8u);
}

TEST(SatqeSatcheckTest, ProjectionOntoTheImportantVariables)
{
  // (a xor b) over the important a and b, with c and d free: two
  // projections, many models of the whole formula
  satqe_satcheckt sat;
  literalt a = sat.new_variable(), b = sat.new_variable();
  literalt c = sat.new_variable(), d = sat.new_variable();
  // The variables behind these gates, like c and d, are not marked, so models that differ in them
  // alone count as one projection.
  sat.l_set_to(sat.lxor(a, b), true);
  sat.l_set_to(sat.lor(c, d), true);
  cube_sett cubes;
  sat.cube_set = &cubes;
  sat.quantify(a);
  sat.quantify(b);

  capture_stdiot io;
  EXPECT_EQ(sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(io.out.str(), "..\n");
  // they differ in both positions, so they do not merge
  EXPECT_EQ(text(cubes), "01\n10\n");
}

TEST(SatqeSatcheckTest, NoImportantVariables)
{
  // With nothing marked, a satisfiable formula gives one cube without positions, which is the
  // all-stars cube; a contradictory one gives none.
  for(bool satisfiable : {true, false})
  {
    satqe_satcheckt sat;
    literalt a = sat.new_variable();
    sat.l_set_to(a, true);
    if(!satisfiable)
      sat.l_set_to(a, false);
    cube_sett cubes;
    sat.cube_set = &cubes;

    capture_stdiot io;
    EXPECT_EQ(sat.prop_solve(), propt::P_UNSATISFIABLE);
    EXPECT_EQ(io.out.str(), satisfiable ? ".\n" : "\n");
    EXPECT_EQ(cubes.no_insertions(), satisfiable ? 1u : 0u);
    EXPECT_EQ(cubes.all_stars, satisfiable);
    // A cube without positions prints as an empty line, so the end of line alone tells it from an
    // empty set.
    EXPECT_EQ(text(cubes), satisfiable ? "\n" : "");
  }
}

TEST(SatqeSatcheckTest, ReportsTheFormulaSizeAtLevelSix)
{
  satqe_satcheckt sat;
  recording_handlert handler;
  sat.set_message_handler(&handler);
  literalt a = sat.new_variable(), b = sat.new_variable();
  sat.lcnf({a, b});
  sat.quantify(a);

  capture_stdiot io;
  sat.prop_solve();
  ASSERT_FALSE(handler.messages.empty());
  EXPECT_EQ(handler.messages[0].level, 6u);
  // Two variables were made but 3 are reported: the figure is a bound above every variable number,
  // and index 0 is included.
  EXPECT_EQ(handler.messages[0].text, "3 variables, 1 clauses");
}

TEST(SatqeSatcheckDeathTest, NegatedLiteralIsNotQuantified)
{
  satqe_satcheckt sat;
  literalt a = sat.new_variable();
  // The pattern is the text of the failed assertion, so the test needs a build with assertions
  // enabled.
  EXPECT_DEATH(sat.quantify(!a), "!l.sign\\(\\)");
}

} // namespace
