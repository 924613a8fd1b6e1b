// The path slicer on one abstract program from C: one backward step per
// kind of instruction with the dependencies before and after, and a whole
// path from its assertion.
#include <gtest/gtest.h>

#include <algorithm>

#include <cegar/simulator/path_slicer.h>
#include <testing/thrown.h>

#include "simulation.h"

namespace
{

// by location number:
//  4 c = 0   10 z = 0   11 LOCATION   12 decl d
// 13 y = 1    14 x = y   15 a[i] = z   16 s.f = 1   17 s = t
// 18 if(c) goto 20   19 goto 22   20 y = 2   21 goto 18      (while(c) y = 2)
// 22 if(c) goto 24   23 goto 26   24 0;   25 goto 31          (if(c) return 0)
// 26 printf   27 assume(z > 0)   28 z;   29 assert(x > 0)   31 LOCATION   32 END_FUNCTION
class slicer: public ::testing::Test
{
protected:
  void SetUp() override
  {
    VELMIRA_REQUIRE_MARLCC();
    ASSERT_TRUE(s.compiled) << s.p.program.errors;
    for(abstract_programt::targett it = s.main().instructions.begin();
        it != s.main().instructions.end(); it++)
      at.push_back(it);
    ASSERT_TRUE(at[29]->code.concrete_pc->is_assert());
    ASSERT_TRUE(at[32]->code.concrete_pc->is_end_function());
  }

  // an access path written with base names, in identifiers
  std::string path(const std::string &short_path) const
  {
    const std::size_t end = short_path.find_first_of(".[");
    const std::string base = short_path.substr(0, end);
    for(const auto &entry : s.p.program.context.symbols)
      if(entry.second.base_name == base && !entry.second.is_type)
        return entry.first.as_string() + (end == std::string::npos ? "" : short_path.substr(end));
    ADD_FAILURE() << "no symbol " << base;
    return short_path;
  }

  path_slicert::name_sett paths(const std::vector<std::string> &short_paths) const
  {
    path_slicert::name_sett result;
    for(const std::string &p : short_paths)
      result.insert(path(p));
    return result;
  }

  abstract_stept step(unsigned location, bool guard = false) const
  {
    abstract_stept step(abstract_stept::STATE);
    step.pc = at[location];
    step.has_pc = true;
    step.guard = guard;
    return step;
  }

  simulation s{"struct S { int f; int g; } s, t; int a[4]; int x, y, z, i, c;\n"
               "int main() { int d;\n"
               "  y = 1; x = y; a[i] = z; s.f = 1; s = t;\n"
               "  while(c) y = 2;\n"
               "  if(c) return 0;\n"
               "  printf(\"%d\", y); __ZANDRIC_assume(z > 0); z; assert(x > 0); }"};
  std::vector<abstract_programt::targett> at;
};

TEST_F(slicer, one_step_backwards)
{
  struct caset
  {
    unsigned location;
    bool guard;
    std::vector<std::string> before, after;
    bool relevant;
  };
  const caset cases[] = {
    // a write outside the set: its right-hand side does not join
    {13, false, {"x"}, {"x"}, false},
    // a write to x: x is overwritten, y read
    {14, false, {"x"}, {"y"}, true},
    {14, false, {"x", "y"}, {"y"}, true},
    // one element overwrites nothing; the array and the index are read
    {15, false, {"a[]"}, {"a", "a[]", "i", "z"}, true},
    {15, false, {"a"}, {"a", "i", "z"}, true},
    // a component does not overwrite the whole structure ...
    {16, false, {"s"}, {"s"}, true},
    {16, false, {"s.g"}, {"s.g"}, false},
    // ... the whole structure overwrites a component
    {17, false, {"s.f"}, {"t"}, true},
    // a declaration of a variable in the set ends it
    {12, false, {"d", "x"}, {"x"}, true},
    {12, false, {"x"}, {"x"}, false},
    {11, false, {"x"}, {"x"}, false},
    {32, false, {"x"}, {"x"}, false},
    {28, false, {"z"}, {"z"}, false},
    {26, false, {"x"}, {"x"}, true},
    {27, false, {"x"}, {"x", "z"}, true},
    // the loop left: its body rejoins the exit writing only y
    {18, false, {"x"}, {"x"}, false},
    {18, false, {"y"}, {"c", "y"}, true},
    // the condition reads something in the set
    {18, false, {"c"}, {"c"}, true},
    // the other side returns, running off the program
    {22, false, {"x"}, {"c", "x"}, true},
    // a constant condition
    {23, true, {"x"}, {"x"}, true},
  };

  path_slicert slicer(s.p.ns);
  for(const caset &c : cases)
  {
    SCOPED_TRACE("instruction " + std::to_string(c.location));
    abstract_stept st = step(c.location, c.guard);
    path_slicert::name_sett dependencies = paths(c.before);
    slicer.do_step(s.main(), dependencies, st);
    EXPECT_EQ(dependencies, paths(c.after));
    EXPECT_EQ(st.relevant, c.relevant);
  }

  // steps without a pc are left alone
  for(bool relevant : {false, true})
  {
    abstract_stept marker(abstract_stept::LOOP_BEGIN);
    marker.relevant = relevant;
    path_slicert::name_sett dependencies = paths({"x"});
    slicer.do_step(s.main(), dependencies, marker);
    EXPECT_EQ(marker.relevant, relevant);
    EXPECT_EQ(dependencies, paths({"x"}));
  }
}

TEST_F(slicer, unknown_statement)
{
  // the concrete instruction of "z;" made into an unknown one
  goto_programt::targett z = s.p.main().instructions.begin();
  std::advance(z, std::distance(s.p.main().instructions.cbegin(), at[28]->code.concrete_pc));
  z->code.set_statement("foo");

  path_slicert slicer(s.p.ns);
  abstract_stept st = step(28);
  path_slicert::name_sett dependencies;
  EXPECT_EQ(thrown([&] { slicer.do_step(s.main(), dependencies, st); }),
            "path_slicert: unknown statement: `foo'");
}

TEST_F(slicer, whole_path_from_the_assertion)
{
  // out of the loop and past the return
  s.walk({false, false});
  ASSERT_TRUE(s.counterexample.steps.back().pc == at[29]);

  // the entry the simulator calls changes nothing
  path_slicer(s.p.ns, s.model.goto_functions, s.counterexample);
  for(const abstract_stept &st : s.counterexample.steps)
    EXPECT_TRUE(st.relevant);

  path_slicer(s.p.ns, s.main(), s.counterexample);
  std::vector<unsigned> relevant;
  for(const abstract_stept &st : s.counterexample.steps)
    if(st.relevant)
      relevant.push_back(st.pc->location_number);
  // x = y reads y = 1; the assumption reads z = 0; the branches read c = 0
  EXPECT_EQ(relevant, (std::vector<unsigned>{4, 10, 13, 14, 18, 19, 22, 23, 26, 27, 29}));

  // the assertion alone
  abstract_counterexamplet alone;
  alone.steps.push_back(step(29));
  path_slicer(s.p.ns, s.main(), alone);
  EXPECT_TRUE(alone.steps.back().relevant);
}

} // namespace
