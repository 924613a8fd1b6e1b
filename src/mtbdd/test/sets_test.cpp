// Variable sets of MTBDDs, abstraction over them, the permuter and the dot
// export with named variables.
#include <dd/dd.h>
#include <testing/dd_fixture.h>
#include <testing/fresh_directory.h>
#include <testing/read_file.h>
#include <testing/thrown.h>
#include <mtbdd/mtbdd.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace
{
using mtbdd_testt = dd_testt;

std::vector<unsigned> indices_of(const mtbdd_var_sett &set)
{
  std::vector<unsigned> out;
  for(DdNode *v : set)
    out.push_back(v->index);
  return out;
}

TEST_F(mtbdd_testt, SupportHoldsOneReferencePerVariable)
{
  auto x = vars({4, 1, 6});
  DdNode *f = DD_Or(dd, DD_And(dd, ref(x[0]), ref(x[1])), ref(x[2]));
  mtbdd_var_sett support;
  std::vector<DdHalfWord> refs;
  for(DdNode *v : x)
    refs.push_back(v->ref);
  get_mtbdd_vars(dd, f, support);
  get_mtbdd_vars(dd, f, support);
  EXPECT_EQ(indices_of(support), (std::vector<unsigned>{1, 4, 6}));
  // One reference more, held by the set.
  for(std::size_t i = 0; i < x.size(); i++)
    EXPECT_EQ(x[i]->ref, refs[i] + 1) << x[i]->index;
  // A constant adds nothing.
  DdNode *c = DD_Constant(dd, 3);
  get_mtbdd_vars(dd, c, support);
  EXPECT_EQ(support.size(), 3u);
  Deref(dd, support);
  release(c);
  release(f);
}

TEST_F(mtbdd_testt, SupportOfADeepCubeNeedsNoDeepStack)
{
  const int n = 50000;
  // Built from the bottom up, each variable above the cube so far.
  DdNode *cube = DD_Constant(dd, 1);
  for(int i = n - 1; i >= 0; i--)
    cube = DD_ITE(dd, DD_Var(dd, i), cube, DD_Constant(dd, 0));
  mtbdd_var_sett support;
  get_mtbdd_vars(dd, cube, support);
  EXPECT_EQ(support.size(), std::size_t(n));
  EXPECT_EQ((*support.begin())->index, 0u);
  EXPECT_EQ((*support.rbegin())->index, unsigned(n - 1));
  Deref(dd, support);
  release(cube);
}

TEST_F(mtbdd_testt, RangesOfASet)
{
  auto x = vars({1, 3, 4, 7});
  mtbdd_var_sett set(x.begin(), x.end());
  struct caset
  {
    unsigned from, to;
    std::vector<unsigned> expected;
  };
  const caset cases[] = {
    {2, 5, {3, 4}}, {0, 100, {1, 3, 4, 7}}, {4, 4, {}}, {5, 2, {}}, {8, 9, {}},
  };
  for(const caset &c : cases)
  {
    mtbdd_var_sett out;
    get_mtbdd_vars_in_range(set, out, c.from, c.to);
    EXPECT_EQ(indices_of(out), c.expected) << c.from << ".." << c.to;
  }
}

TEST_F(mtbdd_testt, AbstractionOverASet)
{
  auto x = vars({0, 1, 2, 3});
  // f = (x0 and x2) or (x1 and x3)
  DdNode *f = DD_Or(dd, DD_And(dd, ref(x[0]), ref(x[2])), DD_And(dd, ref(x[1]), ref(x[3])));

  // Variables outside the support, and the empty set, leave f as it is.
  auto other = vars({5, 6});
  mtbdd_var_sett outside(other.begin(), other.end()), none;
  DdNode *g = mtbdd_reverse_there_exists(dd, ref(f), outside);
  EXPECT_EQ(g, f);
  release(g);
  g = mtbdd_reverse_there_exists(dd, ref(f), none);
  EXPECT_EQ(g, f);
  release(g);

  // Exists x2, x3: x0 or x1, in either order.
  mtbdd_var_sett high{x[2], x[3]};
  DdNode *expected = DD_Or(dd, ref(x[0]), ref(x[1]));
  g = mtbdd_reverse_there_exists(dd, ref(f), high);
  EXPECT_EQ(g, expected);
  release(g);
  g = mtbdd_there_exists(dd, ref(f), high);
  EXPECT_EQ(g, expected);
  release(g);
  release(expected);
  mtbdd_var_sett x2{x[2]};
  // For all x2: f[x2=0] and f[x2=1] = x1 and x3.
  g = mtbdd_reverse_for_all(dd, ref(f), x2);
  expected = DD_And(dd, ref(x[1]), ref(x[3]));
  EXPECT_EQ(g, expected);
  release(g);
  release(expected);

  DdNode *root = get_root_mtbdd_var(dd, f);
  EXPECT_EQ(root, x[0]);
  release(root);
  release(f);
}

TEST_F(mtbdd_testt, PermuterRenamesLikeThePermutation)
{
  auto r = vars({0, 2, 4}), c = vars({1, 3, 5});
  DdNode *f = from_values(r, {0, 1, 2, 3, 4, 5, 6, 7});
  permutert permuter(dd, r.data(), c.data(), 3, c.back()->index);
  DdNode *p = permuter.permute(ref(f));
  DdNode *expected = DD_PermuteVariables(dd, ref(f), r.data(), c.data(), 3);
  EXPECT_EQ(p, expected);
  EXPECT_EQ(dense(p, c), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
  release(p);
  release(expected);
  release(f);
}

void permute_beyond_bound()
{
  DdManager *dd = DD_InitialiseCUDD(20000, 1e-15);
  DdNode *oldvar = DD_Var(dd, 3);
  DdNode *newvar = DD_Var(dd, 1);
  permutert permuter(dd, &oldvar, &newvar, 1, 3);
}

TEST(mtbdd_death_test, PermuterRefusesOldIndicesBeyondItsBound)
{
  EXPECT_DEATH(permute_beyond_bound(), "_oldvars\\[i\\]->index < _max_index");
}

TEST_F(mtbdd_testt, ExportLabelsVariablesByIndexAndName)
{
  fresh_directoryt files;
  auto x = vars({3, 7});
  DdNode *f = DD_And(dd, ref(x[0]), ref(x[1]));
  mtbdd_namest names{{x[0], "b1[from]"}};
  EXPECT_TRUE(export_mtbdd(dd, f, names, files / "labelled.dot", false));
  std::string dot = read_file(files / "labelled.dot");
  EXPECT_NE(dot.find("3: b1[from]"), std::string::npos) << dot;
  EXPECT_NE(dot.find("7: <undefined>"), std::string::npos) << dot;
  release(f);

  // A constant has no variables to label.
  DdNode *c = DD_Constant(dd, 0.5);
  export_mtbdd(dd, c, names, files / "constant.dot", false);
  dot = read_file(files / "constant.dot");
  EXPECT_NE(dot.find("digraph"), std::string::npos) << dot;
  EXPECT_NE(dot.find("0.5"), std::string::npos) << dot;
  release(c);
}

// Showing a diagram writes its dot file and runs dotty on it (here a
// stand-in first on PATH that records its arguments); a file that cannot be
// written (a folder of that name) or a viewer that fails is an error, not
// passed over. display_mtbdd numbers its files from tmp0.dot.
TEST_F(mtbdd_testt, ShowReportsAFileNotWrittenAndAViewerThatFails)
{
  fresh_directoryt tools;
  const std::string dotty = tools / "dotty";
  std::ofstream(dotty) << "#!/bin/sh\necho \"$@\" >> shown.txt\n";
  ASSERT_EQ(chmod(dotty.c_str(), 0755), 0);
  fresh_directoryt working({tools.path});

  auto x = vars({2});
  DdNode *f = ref(x[0]);
  const mtbdd_namest names{{x[0], "b"}};
  EXPECT_EQ(thrown([&] { show_mtbdd(dd, f, names, "f.dot", true); }), "<nothing thrown>");
  EXPECT_NE(read_file("f.dot").find("2: b"), std::string::npos);
  display_mtbdd(dd, f, names, false, true);
  display_mtbdd(dd, f, names, false, true);
  EXPECT_EQ(read_file("shown.txt"), "f.dot\ntmp0.dot\ntmp1.dot\n");

  std::filesystem::create_directory("g.dot");
  EXPECT_EQ(thrown([&] { show_mtbdd(dd, f, names, "g.dot", true); }), "failed to write g.dot");

  std::ofstream(dotty) << "#!/bin/sh\nexit 3\n";
  EXPECT_EQ(thrown([&] { show_mtbdd(dd, f, names, "h.dot", true); }),
            "failed to run \"dotty 'h.dot'\"");
  EXPECT_EQ(read_file("shown.txt"), "f.dot\ntmp0.dot\ntmp1.dot\n");
  release(f);
}
} // namespace
