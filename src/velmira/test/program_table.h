// Tables of small C programs, each given as the body of main after a
// common prelude (the built-ins prob_flip, nondet_int, malloc and assert,
// and struct S { int a; int b; }), with the exact bounds a whole run must
// print for -b max and -b min ("-" where the table does not check one).
#ifndef VELMIRA_VELMIRA_TEST_PROGRAM_TABLE_H
#define VELMIRA_VELMIRA_TEST_PROGRAM_TABLE_H

#include <map>
#include <string>
#include <tuple>

#include "program_fixture.h"
#include "run_output.h"

struct table_programt
{
  const char *name;
  const char *body; // the body of main, before "return 0;"
  const char *maximum, *minimum;
  // the bounds are of the expected cost to the end (--cost
  // --add-end-states), not of the probability of failing
  bool cost = false;
};

inline std::string table_source(const table_programt &p)
{
  return std::string("_Bool prob_flip(double); int nondet_int(void); void *malloc(unsigned int);\n"
                     "void assert(int);\n"
                     "struct S { int a; int b; };\n"
                     "int main(void) { ") +
    p.body + " return 0; }\n";
}

// compiles every program of the table in dir and checks both bounds
template<std::size_t n>
void expect_exact_bounds(const temp_dirt &dir, const table_programt (&programs)[n])
{
  // the sources live as long as the compiled binaries are kept
  static std::map<const table_programt *, std::string> sources;

  for(const table_programt &p : programs)
  {
    std::string &source = sources[&p];
    if(source.empty())
      source = table_source(p);
    compile(dir, "prog.gb", source.c_str());
    for(const auto &[option, key, bound] :
        {std::tuple{"max", "maximum_bound", p.maximum}, {"min", "minimum_bound", p.minimum}})
    {
      if(std::string(bound) == "-")
        continue;
      std::vector<std::string> arguments{"-b", option, "prog.gb"};
      if(p.cost)
        arguments.insert(arguments.begin(), {"--cost", "--add-end-states"});
      run_resultt r = run_velmira(dir, arguments);
      EXPECT_EQ(r.status, 0) << p.name << " -b " << option << "\n" << r.err;
      EXPECT_EQ(report_value(r.out, key), bound) << p.name << " -b " << option << "\n" << r.out;
    }
  }
}

#endif
