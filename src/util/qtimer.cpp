#include "qtimer.h"

#include <ostream>

#include <util/time_stopping.h>

namespace velmira
{

void qtimert::start()
{
  start_stamp = now();
}

void qtimert::stop()
{
  // The wall clock may be set back while the timer runs; such an
  // interval counts as empty instead of as a huge unsigned number.
  std::int64_t d = now() - start_stamp;
  latest = d < 0 ? 0 : static_cast<std::uint64_t>(d);
  total += latest;
}

void qtimert::clear()
{
  total = 0;
  start_stamp = 0;
}

std::string qtimert::output_latest_time() const
{
  return name + ": " + time2string(latest);
}

std::string qtimert::output_total_time() const
{
  return "total_" + name + ": " + time2string(total);
}

std::int64_t qtimert::now() const
{
  return static_cast<std::int64_t>(current_time());
}

std::ostream &operator<<(std::ostream &out, const qtimert &timer)
{
  return out << time2string(timer.total_time());
}

}
