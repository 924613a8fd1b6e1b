// One answer per program, whatever its names: the same C program compiled
// under other file names (which the names of its local symbols carry),
// with its variables renamed consistently, or with declarations added that
// it never uses, gives the same report: the same bounds, the same number
// of iterations and the same predicates, each added at the same locations
// in the same iterations, up to the renaming. Before, the order in which
// names were first met broke the ties between equally good predicates
// and pointers, and one copy of a program answered at once while another
// ran out of decision-diagram memory.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program_fixture.h"
#include "run_output.h"

namespace
{

struct named_programt
{
  const char *name;
  // C text in which each variable is written $name
  const char *source;
  std::vector<std::string> variables;
  std::vector<std::string> options;
  const char *key, *bound;
};

const char *const prelude = "_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
                            "void *malloc(unsigned int); void unit_cost(void);\n";

const named_programt programs[] = {
  // k is 0 or 1 after the range test; a[1] == 2 fails the assertion, and
  // the environment picks k = 1: at most 1
  {"heap cell at a range-tested index",
   "int main(void) { int *$a = (int *)malloc(2 * sizeof(int)); $a[0] = 1; $a[1] = 2;"
   " int $k = nondet_int(); if ($k < 0 || $k > 1) return 0; assert($a[$k] == 1); return 0; }",
   {"a", "k"},
   {"-b", "max"},
   "maximum_bound",
   "[1,1]"},
  // any k other than 0 becomes 1 and reads a[1] == 2: at most 1
  {"heap cell at an index set to 1 unless 0",
   "int main(void) { int *$a = (int *)malloc(2 * sizeof(int)); $a[0] = 1; $a[1] = 2;"
   " int $k = nondet_int(); if ($k != 0) $k = 1; assert($a[$k] == 1); return 0; }",
   {"a", "k"},
   {"-b", "max"},
   "maximum_bound",
   "[1,1]"},
  // three nodes put at the head of a list in a loop of mallocs, each v a
  // fair coin, walked and summed: all three coins 1, 1/8 (the nodes are
  // variables heap$1 ... heap$3, ranked where the program uses them)
  {"list built in a loop of mallocs",
   "struct node { int v; struct node *next; }; int main(void) { struct node *$h = 0, *$p;"
   " int $i, $s = 0; for ($i = 0; $i < 3; $i++) { struct node *$n = (struct node *)malloc("
   "sizeof(struct node)); $n->v = prob_flip(0.5); $n->next = $h; $h = $n; }"
   " for ($p = $h; $p; $p = $p->next) $s += $p->v; assert($s != 3); return 0; }",
   {"h", "p", "i", "s", "n"},
   {"-b", "max"},
   "maximum_bound",
   "[0.125,0.125]"},
  // three Boolean processes in a ring, all 0 at first: a process equal to
  // its predecessor takes a fair coin, the others copy their predecessor.
  // All stay equal when the three coins agree, 1/4 per round, and a ring
  // that is not all equal never becomes so again: (1/4)^2 after two rounds
  {"token ring",
   "int main(void) { _Bool $x = 0, $y = 0, $z = 0; _Bool $nx, $ny, $nz; int $r;"
   " for ($r = 0; $r < 2; $r++) { $nx = ($x == $z) ? prob_flip(0.5) : $z;"
   " $ny = ($y == $x) ? prob_flip(0.5) : $x; $nz = ($z == $y) ? prob_flip(0.5) : $y;"
   " $x = $nx; $y = $ny; $z = $nz; }"
   " assert(($x == $z) + ($y == $x) + ($z == $y) != 3); return 0; }",
   {"x", "y", "z", "nx", "ny", "nz", "r"},
   {"-b", "max"},
   "maximum_bound",
   "[0.0625,0.0625]"},
  // a fair walk from 2 that ends at 0 or 4; by symmetry it ends at 4,
  // failing the assertion, with 1/2
  {"fair walk",
   "int main(void) { int $pos = 2; while ($pos > 0 && $pos < 4) {"
   " if (prob_flip(0.5)) $pos = $pos + 1; else $pos = $pos - 1; } assert($pos == 0);"
   " return 0; }",
   {"pos"},
   {"-b", "max"},
   "maximum_bound",
   "[0.5,0.5]"},
  // fair tosses until two heads in a row, each costing 1: with E0 and E1
  // the expected tosses after 0 and 1 heads, E0 = 1 + (E1 + E0) / 2 and
  // E1 = 1 + E0 / 2, so E0 = 6
  {"cost loop",
   "int main(void) { int $run = 0; while ($run < 2) { unit_cost();"
   " if (prob_flip(0.5)) $run = $run + 1; else $run = 0; } return 0; }",
   {"run"},
   {"--cost", "--add-end-states"},
   "maximum_bound",
   "[6,6]"},
};

// Declarations that a program never uses: none of them adds an
// instruction, but each adds names to the binary.
const char *const unused =
  "struct unused_pair { int first; int second; };\n"
  "typedef int unused_count;\n"
  "int unused_helper(int value);\n"
  "static int unused_twice(int value) { int twice = 2 * value; return twice; }\n";

struct variantt
{
  const char *file;
  bool renamed;
  bool declarations;
};

const variantt variants[] = {
  {"a.c", false, false}, {"main.c", false, false}, {"prog.c", false, false},
  {"t1.c", true, false}, {"test.c", false, true},  {"zeta.c", true, true},
};

// the name of variable i of the program in a variant: itself, or one
// whose order among the others is the reverse
std::string variable_name(const named_programt &p, std::size_t i, bool renamed)
{
  return renamed ? "w" + std::string(1, char('z' - i)) + "_" + p.variables[i] : p.variables[i];
}

std::string source_of(const named_programt &p, const variantt &v)
{
  std::string text = p.source;
  for(std::size_t i = 0; i < p.variables.size(); i++)
    text = std::regex_replace(text, std::regex("\\$" + p.variables[i] + "\\b"),
                              variable_name(p, i, v.renamed));
  return std::string(prelude) + (v.declarations ? unused : "") + text + "\n";
}

// What a run reports, in the original names: the exit status, the
// bound, the iterations, the number of predicates and every addition of
// a predicate to a location ("[iteration] number (predicate) [pc=n]"),
// in the order of the run.
std::string report_of(const named_programt &p, const variantt &v, const run_resultt &r)
{
  std::string report = "status " + std::to_string(r.status) + "\n";
  for(const char *key : {p.key, "velmira_cegar_iterations", "velmira_predicates"})
    report += std::string(key) + " " + report_value(r.out, key) + "\n";
  static const std::regex added(
    R"re((\[\d+\]) "adding predicate (\d+) \("(.*)"\) to .*(\[pc=\d+\])")re");
  for(const std::string &line : lines_with(r.out, "adding predicate "))
  {
    std::smatch m;
    if(!std::regex_search(line, m, added))
    {
      report += "unread: " + line + "\n";
      continue;
    }
    std::string predicate = m[3];
    for(std::size_t i = 0; i < p.variables.size(); i++)
      predicate = std::regex_replace(
        predicate, std::regex("\\b" + variable_name(p, i, v.renamed) + "\\b"), p.variables[i]);
    report += std::string(m[1]) + " " + std::string(m[2]) + " (" + predicate + ") " +
      std::string(m[4]) + "\n";
  }
  return report;
}

class NamesTest: public velmira_run_testt
{
};

} // namespace

TEST_F(NamesTest, OneReportWhateverTheNames)
{
  for(const named_programt &p : programs)
  {
    std::string first;
    for(const variantt &v : variants)
    {
      const std::string source = source_of(p, v);
      compile(dir, "prog.gb", source.c_str(), v.file);
      std::vector<std::string> arguments = p.options;
      arguments.insert(arguments.end(), {"-v", "10", "prog.gb"});
      const run_resultt r = run_velmira(dir, arguments);
      EXPECT_EQ(report_value(r.out, p.key), p.bound) << p.name << " as " << v.file << "\n" << r.err;
      const std::string report = report_of(p, v, r);
      if(first.empty())
        first = report;
      else
        EXPECT_EQ(report, first) << p.name << " as " << v.file << (v.renamed ? ", renamed" : "")
                                 << (v.declarations ? ", with unused declarations" : "");
    }
  }
}
