// Objects that a program never changes after its start and the folding of
// their reads into their constants, on C compiled by marlcc and inlined
// into one main as the verifier does it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_language.h>
#include "program_checks.h"
#include <goto-programs/read_only_objects.h>
#include <langapi/mode.h>

#include <testing/marlcc_program.h>

namespace
{

class ReadOnlyObjectsTest: public inlined_main_testt
{
protected:
  // the inlined main of the C program
  void inline_main(const std::string &source) { compile_main(source); }

  // the base names of the read-only objects
  std::set<std::string> read_only()
  {
    std::set<std::string> names;
    namespacet ns(p.context);
    for(const auto &[identifier, value] : read_only_objects(body, ns))
      names.insert(ns.lookup(identifier).base_name.as_string());
    return names;
  }
};

TEST_F(ReadOnlyObjectsTest, ObjectsThatOnlyTheirInitialisationWrites)
{
  VELMIRA_REQUIRE_MARLCC();
  inline_main("static const int table[3] = {4, 5, 6};\n"
              "int plain[2] = {1, 2};\n" // never written, not const
              "int stored[2];\n"         // a cell set in the start
              "int seen[2];\n"           // a cell set after a read
              "int through[2];\n"        // written through a pointer
              "int loop[2];\n"           // written in a loop
              "int x;\n"
              "int main(void) {\n"
              "  const int local[2] = {7, 8};\n" // at the start of main
              "  int filled[2], half[2];\n"
              "  int *p = &through[1];\n"
              "  int i;\n"
              "  *p = 3;\n"
              "  stored[1] = 2;\n"
              "  x = seen[1];\n"
              "  seen[0] = 4;\n"
              "  filled[1] = 5;\n"
              "  filled[0] = 6;\n"
              "  half[0] = 1;\n"
              "  for(i = 0; i < 2; i++) loop[i] = i;\n"
              "  if(prob_flip(0.5)) x = 1;\n"
              "  const int later[2] = {9, 9};\n" // after a branch
              "  x = table[x] + plain[x] + local[x] + later[x] + through[x] + loop[x] +\n"
              "      stored[x] + seen[x] + filled[x] + half[x];\n"
              "  return 0;\n"
              "}\n");
  const std::set<std::string> objects = read_only();
  // p too: its address is its only value; stored and filled have their
  // cells set by constants before anything reads them
  for(const char *name : {"table", "plain", "local", "p", "stored", "filled"})
    EXPECT_EQ(objects.count(name), 1u) << name;
  // a dereference in a left-hand side may write any object whose address
  // is taken; the others are written by name after a read or in a loop,
  // set after a branch, or keep a cell that nothing set
  for(const char *name : {"seen", "through", "loop", "later", "x", "i", "half"})
    EXPECT_EQ(objects.count(name), 0u) << name;
  namespacet ns(p.context);
  unsigned gathered = 0;
  for(const auto &[identifier, value] : read_only_objects(body, ns))
  {
    const std::string name = ns.lookup(identifier).base_name.as_string();
    if(name != "stored" && name != "filled")
      continue;
    gathered++;
    EXPECT_EQ(from_expr(ns, identifier, value), name == "stored" ? "{ 0, 2 }" : "{ 6, 5 }");
  }
  EXPECT_EQ(gathered, 2u);
}

TEST_F(ReadOnlyObjectsTest, ReadsBecomeTheConstantAddressesStay)
{
  VELMIRA_REQUIRE_MARLCC();
  inline_main("struct step { int heads; int tails; };\n"
              "static const struct step next[2] = {{1, -1}, {0, -2}};\n"
              "int x; const int *q;\n"
              "int main(void) {\n"
              "  q = &next[x].tails;\n"
              "  x = next[1].heads + next[x].tails;\n"
              "  assert(next[x].heads >= 0);\n"
              "  return 0;\n"
              "}\n");
  // next (and the framework's objects that nothing writes)
  EXPECT_GE(fold_read_only_objects(body, namespacet(p.context)), 1u);
  const std::string program = text();
  // the initialisation stays, a read at a constant position folds, one
  // at a variable position reads the constant, an address keeps its
  // object and reads only its position
  const std::string constant = "{ { .heads=1, .tails=-1 }, { .heads=0, .tails=-2 } }";
  EXPECT_NE(program.find("next = " + constant + ";"), std::string::npos) << program;
  EXPECT_NE(program.find("q = &next[x].tails;"), std::string::npos) << program;
  EXPECT_NE(program.find("x = " + constant + "[x].tails;"), std::string::npos) << program;
  EXPECT_NE(program.find("ASSERT " + constant + "[x].heads >= 0"), std::string::npos) << program;
}

} // namespace
