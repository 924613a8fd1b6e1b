/*
 * Checks that copies share one value until one of them is written, by comparing the addresses that
 * read returns.
 */
#include <gtest/gtest.h>

#include <map>

#include <util/reference_counting.h>

struct mapt: public std::map<int, int>
{
  static const mapt empty;
};

const mapt mapt::empty;

TEST(reference_counting, copy_on_write)
{
  reference_counting<mapt> a;
  EXPECT_EQ(&a.read(), &mapt::empty);

  a.write()[1] = 10;
  reference_counting<mapt> b = a;
  EXPECT_EQ(&a.read(), &b.read());

  b.write()[2] = 20;
  EXPECT_EQ(a.read().size(), 1u);
  EXPECT_EQ(b.read().size(), 2u);

  reference_counting<mapt> c;
  c.copy_from(b);
  EXPECT_EQ(&c.read(), &b.read());
  // Clearing c must only detach it, since b still shares the value.
  c.clear();
  EXPECT_EQ(c.read().size(), 0u);
  EXPECT_EQ(b.read().size(), 2u);
}
