/*******************************************************************\
 Wall-clock time in milliseconds.
\*******************************************************************/
#include "time_stopping.h"

#include <ostream>
#include <sstream>

#include <sys/time.h>

fine_timet current_time()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  // The seconds are widened to 64 bits before the multiplication; the microseconds are cut, not
  // rounded: 2 s and 345678 us give 2345.
  return static_cast<fine_timet>(tv.tv_sec) * 1000 + static_cast<fine_timet>(tv.tv_usec) / 1000;
}

void output_time(const fine_timet &fine_time, std::ostream &out)
{
  // Dividing as a double keeps the fraction: 1500 gives 1.5.
  out << (static_cast<double>(fine_time) / 1000);
}

std::string time2string(const fine_timet &fine_time)
{
  std::ostringstream out;
  output_time(fine_time, out);
  return out.str();
}
