/*******************************************************************\
 A named stopwatch over the wall clock: it adds up the intervals
 between start and stop, in milliseconds, and shows them in seconds
 for progress messages and the closing report.
\*******************************************************************/
#ifndef VELMIRA_UTIL_QTIMER_H
#define VELMIRA_UTIL_QTIMER_H

#include <cstdint>
#include <iosfwd>
#include <string>

namespace velmira
{

class qtimert
{
public:
  explicit qtimert(const std::string &_name): total(0), start_stamp(0), latest(0), name(_name) { }

  virtual ~qtimert() { }

  virtual void start();
  // adds the time since the last start to the total and keeps it as the
  // latest interval
  virtual void stop();
  // forgets the total (the latest interval stays)
  virtual void clear();

  // milliseconds
  virtual std::uint64_t total_time() const { return total; }
  virtual std::uint64_t latest_time() const { return latest; }

  // "<name>: <seconds of the latest interval>"
  std::string output_latest_time() const;
  // "total_<name>: <seconds of the total>"
  std::string output_total_time() const;

  const std::string &get_name() const { return name; }

protected:
  std::uint64_t total;
  std::int64_t start_stamp;
  std::uint64_t latest;
  std::string name;

  // the current wall-clock time in milliseconds
  virtual std::int64_t now() const;
};

// the seconds of the total, without the name
std::ostream &operator<<(std::ostream &out, const qtimert &timer);

}

#endif
