// Narrowing by the solution of a fixed strategy pair: not yet done, so the
// intervals stay those of value iteration.
#include "sparse_exact.h"

bool sparse_until_tighten(const sparse_gamet &, const std::vector<char> &,
                          const std::vector<char> &, bool, bool, std::vector<double> &,
                          std::vector<double> &)
{
  return false;
}

bool sparse_reward_tighten(const sparse_gamet &, const std::vector<double> &,
                           const std::vector<char> &, const std::vector<char> &, bool, bool,
                           std::vector<double> &, std::vector<double> &)
{
  return false;
}
