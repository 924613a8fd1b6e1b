// Whole runs bounded in memory, by the tool's own limit (--memory-limit)
// and by one the environment sets (ulimit -v): wherever the heap runs out
// (the SAT solver's tables, the decision diagrams, the flattening, the
// front end), the run ends in "error: out of memory" with status 1 or
// answers, with no abort and no signal. Under AddressSanitizer no address
// space can be limited, and these tests skip themselves.
#include "run_output.h"

#include <string>

#include <testing/memory_limited.h>

namespace
{

// One coin written into a 120 x 120 int array, every other cell zero: the
// assertion fails when the coin shows 1, with 1/2. Run with --no-unroll,
// which keeps the array whole (split into its rows it needs about 22 MB),
// its images flatten the array (14,400 cells of 32 bits): the run needs
// about 90 MB beyond what the process holds at its start, 175 MB of
// resident memory in all.
const char *const coin_in_array = "_Bool prob_flip(double); void assert(_Bool); int a[120][120];\n"
                                  "int main(void) { a[0][0] = prob_flip(0.5);"
                                  " assert(a[0][0] == 0); return 0; }";

// The height of a binary search tree of four keys of 0 to 3 from two fair
// coins each, inserted through a struct t ** that descends from the root
// (left for a smaller key, right otherwise): the height is 4 when the keys
// come in an order that makes a chain, 0.375 (by a gcc build that runs
// every coin). The refinement's walk back over a trace through the
// descent carries preconditions of *pp == NULL that nest the case splits
// over the four nodes at every step, and its memory grows by about 6 MB a
// second without end (1.8 GB after 280 s; 12.8 GB before the run had a
// limit of its own).
const char *const tree_height =
  "#include <stdlib.h>\n"
  "_Bool prob_flip(double); void assert(int);\n"
  "struct t { int k; struct t *l, *r; };\n"
  "int h(struct t *t) { if (!t) return 0; int a = h(t->l), b = h(t->r);\n"
  "  return 1 + (a > b ? a : b); }\n"
  "int main(void) { struct t *root = 0;\n"
  "  for (int i = 0; i < 4; i++) { int k = prob_flip(0.5) + 2 * prob_flip(0.5);\n"
  "    struct t **pp = &root;\n"
  "    while (*pp) pp = k < (*pp)->k ? &(*pp)->l : &(*pp)->r;\n"
  "    struct t *n = malloc(sizeof *n); n->k = k; n->l = 0; n->r = 0; *pp = n; }\n"
  "  assert(h(root) < 4); return 0; }\n";

class MemoryLimitTest: public velmira_run_testt
{
protected:
  void SetUp() override
  {
    if(!address_space_can_be_limited())
      GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    velmira_run_testt::SetUp();
    compile(dir, "prog.gb", coin_in_array);
  }

  // the run answered exactly, or ran out of memory and said so alone
  static void expect_answer_or_out_of_memory(const run_resultt &r, const std::string &limit,
                                             const char *bound = "[0.5,0.5]")
  {
    if(r.status == 0)
      EXPECT_EQ(report_value(r.out, "maximum_bound"), bound) << limit;
    else
    {
      EXPECT_EQ(r.status, 1) << limit << "\n" << r.err;
      EXPECT_EQ(r.err, "error: out of memory\n") << limit;
    }
  }
};

} // namespace

// Limits from far too little to enough: the heap runs out at ever later
// places of the run, among them the SAT solver's enlargement of its
// tables (which aborted: "free(): invalid pointer").
TEST_F(MemoryLimitTest, OwnLimitEndsInOutOfMemory)
{
  bool out_of_memory = false, answered = false;
  for(unsigned megabytes : {1, 10, 20, 30, 40, 50, 60, 70, 75, 80, 85, 90, 95, 100, 1000})
  {
    const run_resultt r = run_velmira(
      dir, {"-v", "4", "--no-unroll", "--memory-limit", std::to_string(megabytes), "prog.gb"});
    expect_answer_or_out_of_memory(r, "--memory-limit " + std::to_string(megabytes));
    (r.status == 0 ? answered : out_of_memory) = true;
  }
  EXPECT_TRUE(out_of_memory);
  EXPECT_TRUE(answered);
}

// A run whose memory grows without end in the refinement ends at a low
// limit of its own as any other does.
TEST_F(MemoryLimitTest, GrowingRefinementEndsAtTheLimit)
{
  compile(dir, "tree.gb", tree_height);
  const run_resultt r = run_velmira(dir, {"-v", "4", "--memory-limit", "40", "tree.gb"});
  expect_answer_or_out_of_memory(r, "--memory-limit 40", "[0.375,0.375]");
}

// A lower limit of the environment stays, under the default of the tool
// and a larger one asked for; 0 sets none of the tool's own.
TEST_F(MemoryLimitTest, EnvironmentLimitStays)
{
  for(const char *own : {"", "100000", "0"})
  {
    std::vector<std::string> arguments{"-v", "4", "--no-unroll", "prog.gb"};
    if(*own != 0)
      arguments.insert(arguments.begin(), {"--memory-limit", own});
    const run_resultt r = run_velmira(dir, arguments, 0, 120 * 1024);
    EXPECT_EQ(r.status, 1) << own << "\n" << r.err;
    EXPECT_EQ(r.err, "error: out of memory\n") << own;
  }
}
