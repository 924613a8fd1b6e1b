// The run timer: intervals, totals and their texts, on a clock the test
// sets.
#include <gtest/gtest.h>

#include <sstream>

#include <util/qtimer.h>

namespace
{

// Start and stop read the time through the virtual now(), so moving the clock between them gives
// exact intervals without waiting.
class set_clock_timert: public velmira::qtimert
{
public:
  using qtimert::qtimert;
  std::int64_t clock = 0;

  // one interval of `ms` milliseconds
  void measure(std::int64_t ms)
  {
    start();
    clock += ms;
    stop();
  }

protected:
  std::int64_t now() const override { return clock; }
};

}

TEST(Qtimer, IntervalsAndTexts)
{
  set_clock_timert t("t");
  EXPECT_EQ(t.output_latest_time(), "t: 0");
  EXPECT_EQ(t.output_total_time(), "total_t: 0");

  t.measure(1500);
  t.measure(500);
  // The latest interval is replaced while the total adds up: 1500 + 500 = 2000 ms, printed as 2
  // seconds.
  EXPECT_EQ(t.latest_time(), 500u);
  EXPECT_EQ(t.total_time(), 2000u);
  EXPECT_EQ(t.output_latest_time(), "t: 0.5");
  EXPECT_EQ(t.output_total_time(), "total_t: 2");

  std::ostringstream out;
  out << t;
  EXPECT_EQ(out.str(), "2");

  set_clock_timert v("velmira_time");
  v.measure(1234);
  EXPECT_EQ(v.output_total_time(), "total_velmira_time: 1.234");
}

TEST(Qtimer, ClearKeepsTheLatestInterval)
{
  set_clock_timert t("t");
  t.measure(1500);
  t.clear();
  EXPECT_EQ(t.total_time(), 0u);
  EXPECT_EQ(t.latest_time(), 1500u);
  t.measure(500);
  // Only the 500 ms measured after clear() count.
  EXPECT_EQ(t.output_total_time(), "total_t: 0.5");
}

TEST(Qtimer, ClockSetBackCountsAsEmptyInterval)
{
  set_clock_timert t("t");
  t.measure(1000);
  t.start();
  // The clock goes from 1000 to -4000, a difference of -5000 that stop() turns into 0, leaving the
  // total at 1000.
  t.clock -= 5000;
  t.stop();
  EXPECT_EQ(t.latest_time(), 0u);
  EXPECT_EQ(t.total_time(), 1000u);
}
