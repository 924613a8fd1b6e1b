// A small stand-in for the pseudo-Boolean solver PBS, for the tests of
// the PBS back end: "pbs -f F [options]" reads the DIMACS file F and the
// objective file F.pb, tries every assignment of up to 20 variables, and
// prints the report the back end reads: the assignment after
// "Variable Assignments Satisfying CNF Formula:" as signed numbers ended
// by 0, then "SAT... SUM = <sum>", or "Optimal Soln is <sum>" when the
// sum is minimised or maximised. Every report starts with a banner line,
// so an unsatisfiable problem prints that line alone.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

int fail(const std::string &message)
{
  std::cerr << "pbs: " << message << "\n";
  return 2;
}

} // namespace

int main(int argc, char **argv)
{
  std::string file;
  for(int i = 1; i + 1 < argc; i++)
    if(std::string(argv[i]) == "-f")
      file = argv[i + 1];
  if(file.empty())
    return fail("no -f FILE");

  std::ifstream cnf(file);
  if(!cnf)
    return fail("cannot read " + file);

  unsigned variables = 0;
  std::vector<std::vector<int>> clauses;
  std::vector<int> clause;
  std::string token;
  while(cnf >> token)
  {
    if(token == "p")
    {
      std::string kind;
      unsigned count;
      cnf >> kind >> variables >> count;
      continue;
    }
    const int v = std::atoi(token.c_str());
    if(v == 0)
    {
      clauses.push_back(clause);
      clause.clear();
    }
    else
      clause.push_back(v);
  }

  std::ifstream pb(file + ".pb");
  if(!pb)
    return fail("cannot read " + file + ".pb");

  std::string type = "E", objective;
  double goal = 0;
  std::vector<std::pair<int, unsigned>> coefficients;
  std::string line;
  while(std::getline(pb, line))
  {
    std::istringstream in(line);
    std::string first, key, colon;
    in >> first;
    if(first == "#")
    {
      in >> key;
      if(key == "PBType:")
        in >> type;
      else if(key == "PBGoal:")
        in >> goal;
      else if(key == "PBObj")
        in >> colon >> objective;
    }
    else if(first.size() > 1 && first[0] == 'v')
    {
      std::string c;
      in >> c;
      coefficients.emplace_back(std::atoi(first.c_str() + 1),
                                static_cast<unsigned>(std::atoi(c.c_str() + 1)));
    }
  }

  // the problem line counts variable 0, which is never used
  const unsigned n = variables == 0 ? 0 : variables - 1;
  if(n > 20)
    return fail("too many variables");

  auto value = [](unsigned long assignment, int literal)
  {
    const unsigned v = static_cast<unsigned>(literal < 0 ? -literal : literal);
    if(v == 0 || v > 64)
      return literal < 0;
    const bool b = ((assignment >> (v - 1)) & 1) != 0;
    return literal < 0 ? !b : b;
  };

  bool found = false;
  unsigned long best = 0;
  double best_sum = 0;
  for(unsigned long a = 0; a < (1ul << n); a++)
  {
    bool ok = true;
    for(const auto &c : clauses)
    {
      bool satisfied = false;
      for(int l : c)
        satisfied = satisfied || value(a, l);
      ok = ok && satisfied;
    }
    if(!ok)
      continue;

    double sum = 0;
    for(const auto &c : coefficients)
      if(value(a, c.first))
        sum += c.second;

    if(type == "E" ? sum != goal : type == "SE" ? sum > goal : sum < goal)
      continue;

    const bool better =
      !found || (objective == "MIN" && sum < best_sum) || (objective == "MAX" && sum > best_sum);
    if(better)
    {
      found = true;
      best = a;
      best_sum = sum;
    }
    if(objective.empty())
      break;
  }

  std::cout << "PBS - Pseudo Boolean/CNF Solver and Optimizer (test stand-in)\n";
  if(!found)
    return 0;

  std::cout << "Variable Assignments Satisfying CNF Formula:\n";
  for(unsigned v = 1; v <= n; v++)
    std::cout << (value(best, static_cast<int>(v)) ? "" : "-") << v << " ";
  std::cout << "0\n";
  if(objective.empty())
    std::cout << "SAT... SUM = " << best_sum << "\n";
  else
    std::cout << "Optimal Soln is " << best_sum << "\n";
  return 0;
}
