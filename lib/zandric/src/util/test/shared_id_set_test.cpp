#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include <util/shared_id_set.h>

namespace
{

std::vector<irep_idt> as_vector(const shared_id_sett &s)
{
  return std::vector<irep_idt>(s.begin(), s.end());
}

std::vector<irep_idt> as_vector(const std::set<irep_idt> &s)
{
  return std::vector<irep_idt>(s.begin(), s.end());
}

} // namespace

// Random insertions, erasures, unions and differences against std::set: the same
// names, in the same order, and earlier copies unchanged by later
// insertions.
TEST(SharedIdSet, AgreesWithStdSet)
{
  std::mt19937 random(7);
  // names interned in scattered order, so that the order by number is not
  // the order of the texts
  std::vector<irep_idt> names;
  for(int i = 0; i < 300; i++)
    names.push_back(irep_idt("shared_id_set_test::" + std::to_string((i * 7919) % 300)));

  std::vector<shared_id_sett> sets(1);
  std::vector<std::set<irep_idt>> expected(1);
  for(int step = 0; step < 2000; step++)
  {
    std::size_t from = random() % sets.size();
    shared_id_sett s = sets[from];
    std::set<irep_idt> e = expected[from];
    switch(random() % 4)
    {
    case 2:
      for(unsigned k = random() % 3; k > 0; k--)
      {
        // a name of the set or, as often, one it does not hold
        const irep_idt &name = names[random() % names.size()];
        s.erase(name);
        e.erase(name);
      }
      break;
    case 0:
    case 1:
      for(unsigned k = random() % 4; k > 0; k--)
      {
        const irep_idt &name = names[random() % names.size()];
        s.insert(name);
        e.insert(name);
      }
      break;
    default:
    {
      std::size_t other = random() % sets.size();
      s.insert(sets[other]);
      e.insert(expected[other].begin(), expected[other].end());
    }
    }
    sets.push_back(s);
    expected.push_back(e);
  }

  for(std::size_t i = 0; i < sets.size(); i++)
  {
    ASSERT_EQ(as_vector(sets[i]), as_vector(expected[i])) << "set " << i;
    ASSERT_EQ(sets[i].size(), expected[i].size());
    ASSERT_EQ(sets[i].count(names[i % names.size()]), expected[i].count(names[i % names.size()]));
  }

  for(int pair = 0; pair < 500; pair++)
  {
    std::size_t a = random() % sets.size(), b = random() % sets.size();
    std::vector<irep_idt> only_a;
    for(const irep_idt &name : expected[a])
      if(expected[b].count(name) == 0)
        only_a.push_back(name);
    ASSERT_EQ(sets[a].difference(sets[b]), only_a) << a << " minus " << b;
    ASSERT_EQ(sets[a] == sets[b], expected[a] == expected[b]) << a << " and " << b;
  }
}

TEST(SharedIdSet, EqualSetsBuiltApart)
{
  // built in opposite orders: equal, and no difference either way
  shared_id_sett a, b;
  for(int i = 0; i < 100; i++)
  {
    a.insert(irep_idt("shared_id_set_apart::" + std::to_string(i)));
    b.insert(irep_idt("shared_id_set_apart::" + std::to_string(99 - i)));
  }
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.shares_root(b));
  EXPECT_TRUE(a.difference(b).empty());

  // a copy shares, an insertion of a present name changes nothing
  shared_id_sett c = a;
  c.insert(irep_idt("shared_id_set_apart::5"));
  EXPECT_TRUE(c.shares_root(a));

  shared_id_sett empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.begin(), empty.end());
  EXPECT_EQ(a.difference(empty).size(), 100u);
  EXPECT_TRUE(empty.difference(a).empty());
  c.clear();
  EXPECT_EQ(c, empty);
}
