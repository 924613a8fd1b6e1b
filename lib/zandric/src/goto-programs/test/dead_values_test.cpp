// Values that no run reads again, set to 0 where they die, on C compiled
// by marlcc and inlined into one main as the verifier does it. Each
// program draws x in a loop of three rounds; the question is whether x
// is forgotten inside a round (dead at the loop's head) or kept from one
// round to the next (only forgotten after the loop, if at all), and
// whether x declared without a value is forgotten at its declaration. The
// programs assign 0 themselves nowhere, so that every assignment of 0 is
// a reset.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "program_checks.h"
#include <goto-programs/dead_values.h>

#include <testing/marlcc_program.h>

namespace
{

struct resetst
{
  unsigned in_loop = 0; // resets of x in the loop's body
  unsigned outside = 0; // resets of x elsewhere
  unsigned of_others = 0;
};

class DeadValuesTest: public ::testing::Test
{
protected:
  std::optional<marlcc_programt> p;
  goto_programt body;

  std::string text() const
  {
    namespacet ns(p->context);
    std::ostringstream out;
    for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
      body.output_instruction(ns, "", out, it);
    return out.str();
  }

  // main of a fresh program, inlined, after the pass
  void compile_and_forget(const std::string &source)
  {
    p.reset();
    p.emplace();
    body.clear();
    EXPECT_TRUE(p->compile("_Bool prob_flip(double); void assert(int);\n" + source)) << p->errors;
    inline_main(*p, body);
    forget_dead_values(body);
    body.update();
  }

  // the resets in main of a fresh program
  resetst forget(const std::string &source)
  {
    compile_and_forget(source);
    // the loop's body: from where the test at the head of the loop
    // jumps into it to the jump back to the head
    unsigned head = 0, back = 0;
    for(const auto &i : body.instructions)
      if(i.is_goto() && !i.targets.empty() &&
         i.targets.front()->location_number < i.location_number)
      {
        const auto &test = *i.targets.front();
        EXPECT_TRUE(test.is_goto() && !test.guard.is_true()) << text();
        head = test.targets.front()->location_number;
        back = i.location_number;
      }
    EXPECT_LT(head, back) << text();
    resetst resets;
    for(const auto &i : body.instructions)
    {
      if(!i.is_assign() || !to_code_assign(i.code).rhs().is_zero())
        continue;
      const exprt &lhs = to_code_assign(i.code).lhs();
      const bool of_x = lhs.id() == "symbol" &&
        namespacet(p->context).lookup(to_symbol_expr(lhs).get_identifier()).base_name == "x";
      if(!of_x)
        ++resets.of_others;
      else if(i.location_number >= head && i.location_number <= back)
        ++resets.in_loop;
      else
        ++resets.outside;
    }
    return resets;
  }
};

TEST_F(DeadValuesTest, ValuesAreForgottenInTheRoundWhereTheyDie)
{
  VELMIRA_REQUIRE_MARLCC();
  struct casest
  {
    const char *name;
    const char *body;
    bool forgotten_in_round;
    bool forgotten_at_declaration = false;
  } cases[] = {
    // read once after its draw: no path reads the old value, so there
    // is nothing to forget
    {"drawn then read", "x = prob_flip(0.5); if(x) r++;", false},
    // the draw and the read both only while a holds, and a turns false
    // only by a constant: a path that skips the draw never reads x
    {"skipped draw, skipped read", "if(a) x = prob_flip(0.5); if(a) { if(x) r++; else a = 0; }",
     true, true},
    // a coin changes a between the skipped draw and the read: the read
    // may see last round's x, but the first round, with a = 1, draws it
    {"condition changed", "if(a) x = prob_flip(0.5); a = prob_flip(0.5); if(a) { if(x) r++; }",
     false, true},
    // the same with a cell that a write at a chosen index may change
    {"condition on a cell",
     "if(c[1]) x = prob_flip(0.5); c[k % 2] = prob_flip(0.5); if(c[1]) { if(x) r++; }", false},
    // read at the start of the round, before the draw
    {"read before the draw", "if(x) r++; x = prob_flip(0.5);", false},
    // read by an assumption and an assertion of the next round
    {"assumed", "__ZANDRIC_assume(x != 3); x = prob_flip(0.5) + 1;", false},
    {"asserted", "assert(x != 3); x = prob_flip(0.5) + 1;", false},
    // an index reads it
    {"index", "c[x] = 1; x = prob_flip(0.5);", false},
  };
  // x declared with a value, and without one: the environment's value is
  // forgotten at the declaration where no run reads it, which is where a
  // round's value is forgotten within the round
  auto resets_of = [&](const char *x, const char *body)
  {
    return forget(std::string("void __ZANDRIC_assume(_Bool);\n"
                              "int main(void) {\n"
                              "  int ") +
                  x +
                  ", a = 1, r = 1, k = 1, c[2];\n"
                  "  while(k < 4) { " +
                  body +
                  " k++; }\n"
                  "  assert(r != 2);\n"
                  "  return 1;\n"
                  "}\n");
  };
  for(const casest &c : cases)
  {
    SCOPED_TRACE(c.name);
    const resetst initialised = resets_of("x = 1", c.body);
    EXPECT_EQ(initialised.in_loop != 0, c.forgotten_in_round) << text();
    const resetst declared = resets_of("x", c.body);
    EXPECT_EQ(declared.in_loop, initialised.in_loop) << text();
    EXPECT_EQ(declared.outside, initialised.outside + (c.forgotten_at_declaration ? 1 : 0))
      << text();
  }
}

TEST_F(DeadValuesTest, VariablesThatPointersOrConstantsStandForAreKept)
{
  VELMIRA_REQUIRE_MARLCC();
  // x's address is taken; n is read-only (set once at the start); neither
  // is ever reset, though no instruction names x after its read
  const resetst resets = forget("int n = 3;\n"
                                "int main(void) {\n"
                                "  int x = 1, r = 1, k = 1, *p = &x;\n"
                                "  while(k < n) { x = prob_flip(0.5); if(x) r++; k++; }\n"
                                "  *p = 2;\n"
                                "  assert(r != 2);\n"
                                "  return 1;\n"
                                "}\n");
  EXPECT_EQ(resets.in_loop + resets.outside, 0u) << text();
  EXPECT_EQ(text().find("n = 0"), std::string::npos) << text();
}

// The length of a variable-length array is held in a variable that only
// the array's type names: its assignment stays and it is never reset, as
// every use of the array reads it
TEST_F(DeadValuesTest, LengthsOfVariableLengthArraysAreKept)
{
  VELMIRA_REQUIRE_MARLCC();
  compile_and_forget("int main(void) {\n"
                     "  int n = prob_flip(0.5) ? 4 : 6;\n"
                     "  int v[n];\n"
                     "  v[3] = 1;\n"
                     "  assert(v[3] == 1);\n"
                     "  return 1;\n"
                     "}\n");
  const std::string program = text();
  EXPECT_NE(program.find("v$array_size0 = "), std::string::npos) << program;
  EXPECT_EQ(program.find("v$array_size0 = 0"), std::string::npos) << program;
}

TEST_F(DeadValuesTest, AssignmentsThatNoPathReadsAreDropped)
{
  VELMIRA_REQUIRE_MARLCC();
  // i is a counter nothing reads (as an unrolled loop's is), t a coin's
  // copy nothing reads, u set on both sides of a branch and never read; s
  // and r are read by the branch and the assertion. With u's assignments
  // gone the branch on the coin jumps to where it would fall through,
  // and goes as well.
  compile_and_forget("int main(void) {\n"
                     "  int i, t, u, s = 0, r = 1;\n"
                     "  i = 0; t = prob_flip(0.5); i = 1;\n"
                     "  if(prob_flip(0.5)) u = 1; else u = 2;\n"
                     "  s = s + 1; i = 2;\n"
                     "  if(s) r = 2;\n"
                     "  assert(r != 2);\n"
                     "  return 1;\n"
                     "}\n");
  namespacet ns(p->context);
  std::multiset<std::string> assigned;
  for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
  {
    if(it->is_assign() && to_code_assign(it->code).lhs().id() == "symbol")
      assigned.insert(ns.lookup(to_symbol_expr(to_code_assign(it->code).lhs()).get_identifier())
                        .base_name.as_string());
    if(it->is_goto())
    {
      EXPECT_NE(it->targets.front(), std::next(it)) << text();
    }
  }
  for(const char *gone : {"i", "t", "u"})
    EXPECT_EQ(assigned.count(gone), 0u) << gone << "\n" << text();
  EXPECT_EQ(assigned.count("s"), 2u) << text();
  EXPECT_EQ(assigned.count("r"), 2u) << text();

  // a thread started before the assignment may read it later
  compile_and_forget("int x;\n"
                     "int main(void) {\n"
                     "ZANDRIC_ASYNC_1: { assert(x == 0); }\n"
                     "  x = 1;\n"
                     "  return 0;\n"
                     "}\n");
  EXPECT_NE(text().find("x = 1;"), std::string::npos) << text();
}

}
