// Allocations that run at most once becoming variables of their own, on C
// compiled by marlcc, inlined and unrolled as the verifier does it: which
// sites qualify, what the site and the malloc's facts become, and which
// keep their dynamic objects.
#include <gtest/gtest.h>

#include <string>

#include <goto-programs/allocation_sites.h>
#include <goto-programs/unroll_loops.h>
#include <util/allocated_objects.h>
#include "program_checks.h"

#include <testing/marlcc_program.h>

namespace
{

class AllocationSitesTest: public inlined_main_testt
{
protected:
  unsigned named = 0;

  void name(const std::string &statements)
  {
    compile_main("#include <stdlib.h>\n"
                 "struct node { int mark; struct node *next; };\n"
                 "int nondet_int(void);\n"
                 "int main(void) { int i, n = nondet_int(); struct node *h = 0, *m; int *a; " +
                 statements + " return 0; }\n");
    namespacet ns(p.context);
    unroll_loops(ns, body);
    named = name_allocation_sites(body, p.context);
  }

  unsigned count(const std::string &s) const
  {
    const std::string t = text();
    unsigned k = 0;
    for(std::size_t at = t.find(s); at != std::string::npos; at = t.find(s, at + 1))
      ++k;
    return k;
  }
};

TEST_F(AllocationSitesTest, SitesThatRunOnceBecomeVariables)
{
  VELMIRA_REQUIRE_MARLCC();
  // the counted loop's three copies are three sites, numbered in program
  // order; a site of a loop that stays is left as it is
  name("for(i = 0; i < 3; i++) { m = malloc(sizeof(struct node)); m->next = h; h = m; }"
       " while(prob_flip(0.5)) { m = malloc(sizeof(struct node)); m->next = h; h = m; }");
  EXPECT_EQ(named, 3u) << text();
  EXPECT_EQ(count("MALLOC("), 1u) << text();
  for(const char *object : {"(&heap$1);", "(&heap$2);", "(&heap$3);"})
    EXPECT_EQ(count(object), 1u) << object << "\n" << text();
  // the address reaches the assignments that follow the site; the facts
  // that the malloc assumes hold of the variable: only the remaining site
  // assumes them; size and validity go to its address
  EXPECT_EQ(count("m = (struct node *)((void *)(&heap$2));"), 1u) << text();
  EXPECT_EQ(count("IS_DYNAMIC_OBJECT"), 1u) << text();
  EXPECT_EQ(count("VALID_OBJECT((void *)(&heap$2)) = TRUE"), 1u) << text();
  EXPECT_EQ(count("DYNAMIC_SIZE((void *)(&heap$3)) = 1"), 1u) << text();

  const namespacet ns(p.context);
  const symbolt &object = ns.lookup(allocated_object_identifier(1));
  EXPECT_TRUE(is_allocated_object(object.name));
  EXPECT_TRUE(object.static_lifetime);
  EXPECT_EQ(ns.follow(object.type).id(), "struct");
}

TEST_F(AllocationSitesTest, ConstantCountsBecomeArraysOtherSizesStayDynamic)
{
  VELMIRA_REQUIRE_MARLCC();
  // three ints are an array whose first cell the site points to; a size
  // that the program chooses keeps its dynamic object
  name("a = malloc(3 * sizeof(int)); a[2] = 1; a = malloc(n * sizeof(int));");
  EXPECT_EQ(named, 1u) << text();
  EXPECT_EQ(count("a = (int *)((void *)(&heap$1[0]));"), 1u) << text();
  EXPECT_EQ(count("MALLOC("), 1u) << text();
  const namespacet ns(p.context);
  const typet &type = ns.lookup(allocated_object_identifier(1)).type;
  ASSERT_EQ(type.id(), "array");
  EXPECT_EQ(type.subtype().id(), "signedbv");
}

} // namespace
