// Which blocks of choices the assumptions after them constrain, on C
// compiled by marlcc and inlined into one main as the verifier does it.
#include <gtest/gtest.h>

#include <string>

#include <goto-programs/constrain_choices.h>
#include "program_checks.h"

#include <testing/marlcc_program.h>

namespace
{

unsigned constrained(const std::string &body)
{
  marlcc_programt p;
  goto_programt main;
  compile_inlined(p,
                  "_Bool prob_flip(double); int nondet_int(void);"
                  " void __ZANDRIC_assume(int); int g;\n",
                  body, main);
  namespacet ns(p.context);
  return constrain_choices(ns, main);
}

TEST(ConstrainChoices, BlocksOfChoicesBeforeAssumptions)
{
  VELMIRA_REQUIRE_MARLCC();
  const struct
  {
    const char *body;
    unsigned blocks;
  } cases[] = {
    // a choice, its copy and the assumption on it
    {"int y = nondet_int(); __ZANDRIC_assume(y == 1);", 1},
    // two choices and two assumptions make one block
    {"int x = nondet_int(); int y = nondet_int(); __ZANDRIC_assume(x < y);"
     " __ZANDRIC_assume(y < 3);",
     1},
    // an assumption that does not read the choice constrains nothing
    {"int y = nondet_int(); __ZANDRIC_assume(g == 1);", 0},
    // a coin between the choice and the assumption ends the block: a run
    // the coin sends to a failing assumption is lost, not chosen away
    {"int y = nondet_int(); _Bool c = prob_flip(0.5); __ZANDRIC_assume(y == c);", 0},
    // so does a branch
    {"int y = nondet_int(); if (g) g = 2; __ZANDRIC_assume(y == 1);", 0},
    // a cell is chosen as a variable is: a minimising environment could
    // otherwise end the run by failing the assumption
    {"int a[2]; a[1] = nondet_int(); __ZANDRIC_assume(a[1] >= 0 && a[1] <= 3);", 1},
    {"int a[2]; a[g] = nondet_int(); __ZANDRIC_assume(a[g] >= 0);", 1},
    // unless the block moves its index before the assumption
    {"int a[2]; a[g] = nondet_int(); g = 1; __ZANDRIC_assume(a[g] >= 0);", 0},
    // a copy that reads what the block sets later cannot be done again
    {"int y = nondet_int(); g = g + 1; __ZANDRIC_assume(y + g == 1);", 0},
  };
  for(const auto &c : cases)
    EXPECT_EQ(constrained(c.body), c.blocks) << c.body;
}

} // namespace
