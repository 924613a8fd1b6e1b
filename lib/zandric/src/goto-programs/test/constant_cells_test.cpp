// Arrays (and structures that hold them) whose parts a program reaches
// only at constant positions, split into one variable per part, on C
// compiled by marlcc and inlined into one main as the verifier does it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "program_checks.h"
#include <goto-programs/constant_cells.h>
#include <util/find_symbols.h>

#include <testing/marlcc_program.h>

namespace
{

class ConstantCellsTest: public inlined_main_testt
{
protected:
  void split(const std::string &source)
  {
    compile_main(source);
    split_constant_cells(body, p.context);
  }

  // the base names of the variables that the program mentions
  std::set<std::string> mentioned() const
  {
    find_symbols_sett identifiers;
    for(const auto &instruction : body.instructions)
    {
      find_symbols(instruction.guard, identifiers);
      find_symbols(instruction.code, identifiers);
    }
    namespacet ns(p.context);
    std::set<std::string> names;
    for(const irep_idt &identifier : identifiers)
      names.insert(ns.lookup(identifier).base_name.as_string());
    return names;
  }
};

TEST_F(ConstantCellsTest, CellsAtConstantPositionsBecomeVariables)
{
  VELMIRA_REQUIRE_MARLCC();
  split("struct T { int c[2]; int k; };\n"
        "struct W { int v[2]; };\n"
        "struct U { int a; int b; };\n"
        "int g[3];\n"
        "int sym[3];\n"  // indexed by a variable
        "int esc[2];\n"  // walked by a pointer
        "int cell[2];\n" // the address of one cell is taken
        "int out[2];\n"  // a constant index out of its bounds
        "int main(void) {\n"
        "  int x[4] = {1, 2, 3, 4};\n"
        "  int grid[2][2];\n"
        "  int big[200];\n"         // more cells than 64, within the budget
        "  int huge[1000];\n"       // beyond the budget
        "  struct U u[2], plain;\n" // cells that are structs, and one that is no cell
        "  struct T t;\n"
        "  struct W w1, w2;\n"
        "  int i = prob_flip(0.5);\n"
        "  int *p = esc, *q = &cell[1];\n"
        "  g[0] = x[2]; g[2] = g[0] + 1;\n"
        "  grid[1][0] = g[2];\n"
        "  big[150] = 1; huge[999] = 2; u[1].b = big[150] + huge[999]; u[0] = u[1];\n"
        "  plain.a = u[0].b;\n"
        "  t.c[1] = 5; t.k = t.c[1];\n"
        "  w1.v[0] = 1; w1.v[1] = 2; w2 = w1;\n"
        "  sym[i] = 1; p[1] = 2; *q = 3; out[2] = 4;\n"
        "  assert(w2.v[1] + sym[0] + esc[1] + cell[0] + out[0] + grid[1][0] + plain.a != 7);\n"
        "  return 0;\n"
        "}\n");
  const std::set<std::string> names = mentioned();
  for(const char *part : {"x[2]", "g[0]", "g[2]", "grid[1][0]", "t.c[1]", "t.k", "w1.v[1]",
                          "w2.v[1]", "u[1].b", "u[0].a", "u[0].b", "big[150]"})
    EXPECT_EQ(names.count(part), 1u) << part;
  for(const char *whole :
      {"x", "g", "grid", "grid[1]", "t", "t.c", "w1", "w2", "w2.v", "u", "u[0]", "u[1]", "big"})
    EXPECT_EQ(names.count(whole), 0u) << whole;
  // a structure that holds no array and is no cell of one stays whole, as
  // does a local array whose cells would take more than the budget
  // (1000 cells, each declared, ended and in scope at every instruction)
  for(const char *kept : {"sym", "esc", "cell", "out", "plain", "huge"})
    EXPECT_EQ(names.count(kept), 1u) << kept;
}

TEST_F(ConstantCellsTest, LargeArraysOfOneCostSplitTogetherOrNotAtAll)
{
  VELMIRA_REQUIRE_MARLCC();
  // two global arrays of 100 cells cost the same, 100 names at each
  // instruction and 200 for their initialisation each: a budget of one
  // and a half times that takes neither (which one would follow the
  // names), of twice that both; the array of 64 cells is split whatever
  // the budget
  const std::string source = "int a[100], b[100], c[64];\n"
                             "int main(void) {\n"
                             "  a[99] = prob_flip(0.5); b[99] = a[99]; c[63] = b[99];\n"
                             "  assert(c[63] == 0);\n"
                             "  return 0;\n"
                             "}\n";
  for(const auto &[halves, split_both] : {std::pair{3u, false}, std::pair{4u, true}})
  {
    compile_main(source);
    const unsigned cost = 100 * (unsigned(body.instructions.size()) + 200);
    split_constant_cells(body, p.context, 64, 4096, cost * halves / 2);
    const std::set<std::string> names = mentioned();
    EXPECT_EQ(names.count("a[99]"), split_both ? 1u : 0u) << halves;
    EXPECT_EQ(names.count("b[99]"), split_both ? 1u : 0u) << halves;
    EXPECT_EQ(names.count("c[63]"), 1u) << halves;
  }
}

TEST_F(ConstantCellsTest, WholeValuesBecomeOneAssignmentPerPart)
{
  VELMIRA_REQUIRE_MARLCC();
  split("struct W { int v[2]; _Bool b; };\n"
        "int main(void) {\n"
        "  int x[3] = {4, 5, 6};\n"
        "  struct W w1, w2;\n"
        "  w1.v[0] = x[0]; w1.v[1] = x[1]; w1.b = prob_flip(0.5);\n"
        "  w2 = w1;\n"
        "  assert(w2.v[0] + w2.v[1] + w2.b + x[2] != 16);\n"
        "  return 0;\n"
        "}\n");
  const std::string listing = text();
  // the initialiser gives each cell its constant, the copy each member
  // and cell its counterpart
  for(const char *assignment : {"x[0] = 4;", "x[1] = 5;", "x[2] = 6;", "w2.v[0] = w1.v[0];",
                                "w2.v[1] = w1.v[1];", "w2.b = w1.b;"})
    EXPECT_NE(listing.find(assignment), std::string::npos) << assignment << "\n" << listing;
  EXPECT_EQ(listing.find("w2 = "), std::string::npos) << listing;
}

} // namespace
