// Cube sets: merging of neighbours in arrival order, the counters, the
// text forms and the blocking clauses of cubes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <satqe/cube_set.h>

namespace
{

typedef cubest::bitvt bitvt;

// "01*" -> mask 001, bits 01
void parse(const std::string &text, bitvt &stars, bitvt &bits)
{
  stars = bitvt();
  bits = bitvt();
  for(char c : text)
  {
    stars.push_back(c == '*');
    if(c != '*')
      bits.push_back(c == '1');
  }
}

void insert(cube_sett &cubes, const std::vector<std::string> &texts)
{
  for(const std::string &t : texts)
  {
    bitvt stars, bits;
    parse(t, stars, bits);
    cubes.insert(stars, bits);
  }
}

std::string text(const cubest &cubes)
{
  std::ostringstream out;
  out << cubes;
  return out.str();
}

TEST(CubeSetTest, NeighboursMergeInArrivalOrder)
{
  struct caset
  {
    std::vector<std::string> inserted;
    std::string held;
    unsigned cube_count;
    bool all_stars;
  };
  const caset cases[] = {
    // 01 joins 00 into 0*, 11 joins 10 into 1*, which joins 0* into **
    {{"00", "01", "10", "11"}, "**\n", 0, true},
    // 00 merges with 10 at position 0 first; 01 stays
    {{"10", "01", "00"}, "01\n*0\n", 2, false},
    // a repeat only counts
    {{"101", "101"}, "101\n", 1, false},
    // no neighbour at all
    {{"00", "11"}, "00\n11\n", 2, false},
    // cubes of other masks are not looked at: the later 11 lies in 1*
    {{"10", "11", "11"}, "11\n1*\n", 2, false},
    {{"0*", "11"}, "11\n0*\n", 2, false},
  };
  for(const caset &c : cases)
  {
    cube_sett cubes;
    insert(cubes, c.inserted);
    EXPECT_EQ(text(cubes), c.held) << c.inserted.size() << " cubes, first " << c.inserted[0];
    EXPECT_EQ(cubes.no_insertions(), c.inserted.size());
    EXPECT_EQ(cubes.cube_count, c.cube_count);
    EXPECT_EQ(cubes.all_stars, c.all_stars);
  }

  cube_sett full;
  insert(full, {"00", "01", "10", "11"});
  EXPECT_EQ(full.count_cubes(), 1u);
}

TEST(CubeSetTest, RandomArrivalStillCoversEveryMinterm)
{
  // all 16 minterms over 4 positions in a scrambled order: the cubes
  // may overlap but cover exactly everything
  cube_sett cubes;
  bitvt stars(4, false);
  for(unsigned k = 0; k < 16; k++)
  {
    unsigned m = (k * 7 + 3) % 16;
    bitvt bits{(m & 8) != 0, (m & 4) != 0, (m & 2) != 0, (m & 1) != 0};
    cubes.insert(stars, bits);
  }
  for(unsigned m = 0; m < 16; m++)
  {
    bool covered = false;
    for(const auto &[mask, set] : cubes.star_map)
      for(const bitvt &bits : set)
      {
        bool match = true;
        for(unsigned p = 0, b = 0; p < 4; p++)
          if(!mask[p] && bits[b++] != (((m >> (3 - p)) & 1) != 0))
            match = false;
        covered = covered || match;
      }
    EXPECT_TRUE(covered) << m;
  }
  EXPECT_EQ(cubes.no_insertions(), 16u);
}

TEST(CubeSetTest, TextFormsAndClauses)
{
  cube_sett cubes;
  insert(cubes, {"0*", "11"});
  std::ostringstream dimacs;
  cubes.write_as_dimacs_comment(dimacs);
  // the all-false mask first
  EXPECT_EQ(dimacs.str(), "c 11\nc 0*\n");
  EXPECT_EQ(cubes.count_cubes(), 2u);

  bitvt stars, bits;
  parse("10", stars, bits);
  bvt clause;
  cubest::make_vector({5, 7}, stars, bits, clause);
  ASSERT_EQ(clause.size(), 2u);
  EXPECT_EQ(clause[0], literalt(5, true));
  EXPECT_EQ(clause[1], literalt(7, false));

  // starred positions give no literal and take no variable's place
  parse("*1", stars, bits);
  cubest::make_vector({5, 7}, stars, bits, clause);
  EXPECT_EQ(clause, bvt{literalt(7, true)});

  std::set<unsigned> unstarred;
  parse("1*0*", stars, bits);
  cubest::make_vector(stars, bits, unstarred);
  EXPECT_EQ(unstarred, (std::set<unsigned>{0, 2}));
}

TEST(CubeSetDeathTest, MalformedCubeStopsTheClause)
{
  // two unstarred positions but one bit
  const bitvt stars{false, false}, bits{true};
  bvt clause;
  EXPECT_DEATH(cubest::make_vector({1, 2}, stars, bits, clause), "bit ?< ?bits.size\\(\\)");
}

} // namespace
