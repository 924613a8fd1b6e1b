// Sparse storage of MTBDD matrices: the game builder with its .tra list
// (order, number form, count layouts, failing files), the sub-game builder,
// and the square forms with their negated row sums.
#include <dd/dd.h>
#include <dd/odd.h>
#include <dd/sparse.h>
#include <testing/dd_fixture.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include <testing/temp_directory.h>

namespace
{
struct linet
{
  std::uint64_t src, nd1, nd2, dst;
  double p;
};

// A game's variables in the order of the system: player-1 choice bits,
// player-2 choice bits, then row and column bits interleaved.
class sparse_testt: public dd_testt
{
public:
  std::vector<DdNode *> nd, r, c;
  int p1 = 0, p2 = 0;

  void layout(int n1, int n2, int rows)
  {
    p1 = n1;
    p2 = n2;
    nd = vars(range(0, n1 + n2));
    for(int i = 0; i < rows; i++)
    {
      r.push_back(var(n1 + n2 + 2 * i));
      c.push_back(var(n1 + n2 + 2 * i + 1));
    }
  }

  static std::vector<int> range(int from, int to)
  {
    std::vector<int> v;
    for(int i = from; i < to; i++)
      v.push_back(i);
    return v;
  }

  // the 0/1 diagram of vs = bits (vs[0] the most significant), referenced
  DdNode *point(const std::vector<DdNode *> &vs, std::uint64_t bits)
  {
    DdNode *p = DD_Constant(dd, 1);
    for(std::size_t k = 0; k < vs.size(); k++)
    {
      DdNode *v = ref(vs[k]);
      if(((bits >> (vs.size() - 1 - k)) & 1) == 0)
        v = DD_Not(dd, v);
      p = DD_And(dd, p, v);
    }
    return p;
  }

  // the transition MTBDD of the lines (states by their row encodings)
  DdNode *game(const std::vector<linet> &lines)
  {
    std::vector<DdNode *> p1vars(nd.begin(), nd.begin() + p1), p2vars(nd.begin() + p1, nd.end());
    DdNode *t = DD_Constant(dd, 0);
    for(const linet &l : lines)
    {
      DdNode *at = DD_And(dd, point(p1vars, l.nd1), point(p2vars, l.nd2));
      at = DD_And(dd, at, DD_And(dd, point(r, l.src), point(c, l.dst)));
      t = DD_Apply(dd, APPLY_PLUS, t, DD_Apply(dd, APPLY_TIMES, at, DD_Constant(dd, l.p)));
    }
    return hold(t);
  }

  // Two player-1 bits, one player-2 bit, two row bits: the game of
  // LinesByCombinationThenInterleavedBits.
  DdNode *three_states()
  {
    layout(2, 1, 2);
    return game({{2, 2, 0, 1, 0.25},
                 {1, 1, 0, 2, 1.0 / 3},
                 {2, 1, 0, 1, 2.0 / 3},
                 {1, 1, 1, 1, 1e-7},
                 {3, 2, 0, 3, 0.75}});
  }

  // the set of the given row encodings, its diagram kept
  ODDNode *odd_of(const std::vector<std::uint64_t> &states)
  {
    DdNode *s = DD_Constant(dd, 0);
    for(std::uint64_t x : states)
      s = DD_Or(dd, s, point(r, x));
    hold(s);
    ODDNode *o = build_odd(dd, s, r.data(), int(r.size()));
    odds.push_back(o);
    return o;
  }

  void TearDown() override
  {
    for(ODDNode *o : odds)
      free_odd(o);
    for(const std::string &f : files)
      std::filesystem::remove_all(f);
    dd_testt::TearDown();
  }

  // a file of the test, removed at its end
  std::string file(const std::string &name)
  {
    std::string dir = test_temp_directory();
    files.push_back(dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                    name);
    return files.back();
  }

  static std::string text(const std::string &path)
  {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::unique_ptr<NDSparseMatrix> build(DdNode *t, ODDNode *odd, const std::string &path)
  {
    return std::unique_ptr<NDSparseMatrix>(
      build_nd_sparse_matrix(dd, t, r.data(), c.data(), int(r.size()), nd.data(), int(nd.size()),
                             odd, p1, p2, path.c_str()));
  }

private:
  std::vector<ODDNode *> odds;
  std::vector<std::string> files;
};

TEST_F(sparse_testt, SelfLoopIsOneLine)
{
  layout(1, 1, 1);
  std::string path = file(".tra");
  auto m = build(game({{0, 0, 0, 0, 1}}), odd_of({0}), path);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text(path), "0 0 0 0 1\n");
  EXPECT_EQ(m->num_states, 1);
  EXPECT_EQ(m->num_choices, 1);
  EXPECT_EQ(m->num_entries, 1);
  EXPECT_TRUE(m->compact_counts);
  EXPECT_EQ(m->state_choices.counts[0], 1);
  EXPECT_EQ(m->choice_entries.counts[0], 1);
  // an empty game gives an empty file and the state without choices
  auto empty = build(game({}), odd_of({0}), path);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(text(path), "");
  EXPECT_EQ(empty->num_choices, 0);
  EXPECT_EQ(empty->state_choices.counts[0], 0);
}

TEST_F(sparse_testt, LinesByCombinationThenInterleavedBits)
{
  // two row bits, states 1, 2, 3 reachable (indices 0, 1, 2); the
  // encodings 1 -> 2 and 2 -> 1 interleave to 0110 and 1001
  DdNode *t = three_states();
  std::string path = file(".tra");
  auto m = build(t, odd_of({1, 2, 3}), path);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text(path),
            "0 1 0 1 0.333333\n"
            "1 1 0 0 0.666667\n"
            "0 1 1 0 1e-07\n"
            "1 2 0 0 0.25\n"
            "2 2 0 2 0.75\n");
  // state 0 has choices (1,0) and (1,1), state 1 (1,0) and (2,0), state 2
  // (2,0); entries grouped by choice, choices by state
  EXPECT_EQ(m->num_states, 3);
  EXPECT_EQ(m->num_choices, 5);
  EXPECT_EQ(m->num_entries, 5);
  EXPECT_EQ(m->max_choices, 2);
  ASSERT_TRUE(m->compact_counts);
  EXPECT_EQ(std::vector<int>(m->state_choices.counts, m->state_choices.counts + 3),
            (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(std::vector<int>(m->columns, m->columns + 5), (std::vector<int>{1, 0, 0, 0, 2}));
  EXPECT_DOUBLE_EQ(m->values[1], 1e-7);
  EXPECT_DOUBLE_EQ(m->memory_kb, (12.0 * 5 + 5 + 3) / 1024);
}

TEST_F(sparse_testt, MatrixEntriesByRowInColumnOrder)
{
  // a matrix over two row bits, states 1, 2, 3 reachable (indices 0, 1,
  // 2): the interleaved bits visit 1 -> 3 (0111) before 2 -> 1 (1001) and
  // 3 -> 1 (1011) before 2 -> 3 (1101), one row's entries by column
  layout(0, 0, 2);
  DdNode *m = game({{2, 0, 0, 3, 0.5}, {1, 0, 0, 3, 0.125}, {2, 0, 0, 1, 0.25}, {3, 0, 0, 1, 1}});
  std::vector<std::tuple<int, int, double>> entries;
  each_matrix_entry(dd, m, r.data(), c.data(), 2, odd_of({1, 2, 3}),
                    [&](int row, int column, double v) { entries.emplace_back(row, column, v); });
  EXPECT_EQ(entries,
            (std::vector<std::tuple<int, int, double>>{
              {0, 2, 0.125}, {1, 0, 0.25}, {2, 0, 1}, {1, 2, 0.5}}));
}

TEST_F(sparse_testt, ManyChoicesSwitchToStartPositions)
{
  layout(8, 0, 1);
  std::vector<linet> lines;
  for(std::uint64_t k = 0; k < 256; k++)
    lines.push_back({0, k, 0, 0, 1});
  std::string path = file(".tra");
  auto m = build(game(lines), odd_of({0}), path);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->max_choices, 256);
  ASSERT_FALSE(m->compact_counts);
  EXPECT_EQ(m->state_choices.counts, nullptr);
  EXPECT_EQ(m->state_choices.starts[0], 0);
  EXPECT_EQ(m->state_choices.starts[1], 256);
  EXPECT_EQ(m->choice_entries.starts[255], 255);
  EXPECT_EQ(m->choice_entries.starts[256], 256);
  EXPECT_DOUBLE_EQ(m->memory_kb, (3.0 * 256 + 256 + 1) * 4 / 1024);
  std::string t = text(path);
  EXPECT_EQ(t.substr(0, 18), "0 0 0 0 1\n0 1 0 0 ");
  EXPECT_NE(t.find("\n0 255 0 0 1\n"), std::string::npos);
}

TEST_F(sparse_testt, ChoiceNumbersUseAllSixtyFourBits)
{
  layout(1, 63, 1);
  std::uint64_t high = std::uint64_t(1) << 62 | 5;
  std::string path = file(".tra");
  auto m = build(game({{0, 1, high, 0, 1}}), odd_of({0}), path);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text(path), "0 1 4611686018427387909 0 1\n");
}

TEST_F(sparse_testt, UnwritableFileIsReported)
{
  layout(1, 0, 1);
  DdNode *t = game({{0, 0, 0, 0, 1}});
  ODDNode *odd = odd_of({0});
  std::string dir = file(".dir");
  std::filesystem::create_directories(dir);
  EXPECT_EQ(build(t, odd, dir), nullptr);
  EXPECT_EQ(build(t, odd, dir + "/missing/x.tra"), nullptr);
  // only where /dev/full is the device that refuses every write
  if(std::filesystem::is_character_file("/dev/full"))
  {
    EXPECT_EQ(build(t, odd, "/dev/full"), nullptr);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  else
    GTEST_SKIP() << "/dev/full is not a character device on this machine";
}

TEST_F(sparse_testt, SubGameInTheChoicesOfTheGame)
{
  layout(1, 0, 1);
  DdNode *g = game({{0, 0, 0, 0, 0.5}, {0, 0, 0, 1, 0.5}, {0, 1, 0, 1, 1}, {1, 0, 0, 1, 1}});
  DdNode *sub = game({{0, 1, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 1, 0, 0, 1}});
  std::unique_ptr<NDSparseMatrix> m(
    build_sub_nd_sparse_matrix(dd, g, sub, r.data(), c.data(), 1, nd.data(), 1, odd_of({0, 1})));
  // state 0 keeps its two choices (the first now empty), state 1 its one;
  // the sub-game's entry outside the game is no entry
  EXPECT_EQ(m->num_choices, 3);
  EXPECT_EQ(m->num_entries, 2);
  ASSERT_TRUE(m->compact_counts);
  EXPECT_EQ(std::vector<int>(m->state_choices.counts, m->state_choices.counts + 2),
            (std::vector<int>{2, 1}));
  EXPECT_EQ(std::vector<int>(m->choice_entries.counts, m->choice_entries.counts + 3),
            (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(std::vector<int>(m->columns, m->columns + 2), (std::vector<int>{1, 1}));
}

// The square forms of one 4x4 matrix (all states reachable):
//   row 0: (0,1) 2, (0,3) 5;  row 1: (1,1) 3;  row 3: (3,0) 7, (3,3) 2
TEST_F(sparse_testt, SquareFormsAndNegatedSums)
{
  layout(0, 0, 2);
  DdNode *m =
    game({{0, 0, 0, 1, 2}, {0, 0, 0, 3, 5}, {1, 0, 0, 1, 3}, {3, 0, 0, 0, 7}, {3, 0, 0, 3, 2}});
  ODDNode *odd = odd_of({0, 1, 2, 3});
  auto list = [](const double *a, int n) { return std::vector<double>(a, a + n); };
  const std::vector<double> row_sums{-7, -3, 0, -9}, column_sums{-7, -5, 0, -7};

  std::unique_ptr<RMSparseMatrix> rm(build_rm_sparse_matrix(dd, m, r.data(), c.data(), 2, odd));
  EXPECT_EQ(list(rm->values, 5), (std::vector<double>{2, 5, 3, 7, 2}));
  EXPECT_EQ(std::vector<int>(rm->columns, rm->columns + 5), (std::vector<int>{1, 3, 1, 0, 3}));
  std::unique_ptr<RMSparseMatrix> rmt(
    build_rm_sparse_matrix(dd, m, r.data(), c.data(), 2, odd, true));
  EXPECT_EQ(list(rmt->values, 5), (std::vector<double>{7, 2, 3, 5, 2}));

  std::unique_ptr<CMSparseMatrix> cm(build_cm_sparse_matrix(dd, m, r.data(), c.data(), 2, odd));
  EXPECT_EQ(list(cm->values, 5), (std::vector<double>{7, 2, 3, 5, 2}));
  EXPECT_EQ(std::vector<int>(cm->rows, cm->rows + 5), (std::vector<int>{3, 0, 1, 0, 3}));
  EXPECT_EQ(std::vector<int>(cm->column_sizes.counts, cm->column_sizes.counts + 4),
            (std::vector<int>{1, 2, 0, 2}));

  std::unique_ptr<RCSparseMatrix> rc(build_rc_sparse_matrix(dd, m, r.data(), c.data(), 2, odd));
  // walk order: interleaved bits r0 c0 r1 c1
  EXPECT_EQ(std::vector<int>(rc->rows, rc->rows + 5), (std::vector<int>{0, 1, 0, 3, 3}));
  EXPECT_EQ(std::vector<int>(rc->columns, rc->columns + 5), (std::vector<int>{1, 1, 3, 0, 3}));

  std::unique_ptr<CMSRSparseMatrix> sr(build_cmsr_sparse_matrix(dd, m, r.data(), c.data(), 2, odd));
  ASSERT_NE(sr, nullptr);
  // leaves 0, 2, 3, 5, 7: three bits; the values in the order the walk
  // meets them
  EXPECT_EQ(sr->value_bits, 3);
  EXPECT_EQ(sr->value_mask, 7);
  EXPECT_EQ(list(sr->distinct_values, sr->num_distinct), (std::vector<double>{2, 3, 5, 7}));
  EXPECT_EQ(sr->entries[1], (3 << 3) | 2);
  std::unique_ptr<CMSCSparseMatrix> sc(build_cmsc_sparse_matrix(dd, m, r.data(), c.data(), 2, odd));
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(sc->entries[0], (3 << 3) | 3);

  struct sumst
  {
    double *own, *transposed;
  };
  for(sumst s : {sumst{rm_negative_row_sums(rm.get()), rm_negative_row_sums(rm.get(), true)},
                 sumst{cm_negative_row_sums(cm.get()), cm_negative_row_sums(cm.get(), true)},
                 sumst{cmsr_negative_row_sums(sr.get()), cmsr_negative_row_sums(sr.get(), true)},
                 sumst{cmsc_negative_row_sums(sc.get()), cmsc_negative_row_sums(sc.get(), true)}})
  {
    EXPECT_EQ(list(s.own, 4), row_sums);
    EXPECT_EQ(list(s.transposed, 4), column_sums);
    delete[] s.own;
    delete[] s.transposed;
  }
}

TEST_F(sparse_testt, PackedFormsRefuseRowsThatDoNotFit)
{
  // five leaves need three value bits, leaving 29 bits for 2^30 rows
  layout(0, 0, 30);
  std::vector<DdNode *> few(r.begin(), r.begin() + 2);
  few.push_back(c[0]);
  DdNode *m = hold(from_values(few, {0, 1, 2, 3, 4, 0, 0, 0}));
  DdNode *all = keep(Cudd_ReadOne(dd));
  ODDNode *odd = build_odd(dd, all, r.data(), 30);
  EXPECT_EQ(odd->else_count + odd->then_count, std::int64_t(1) << 30);
  EXPECT_EQ(build_cmsr_sparse_matrix(dd, m, r.data(), c.data(), 30, odd), nullptr);
  EXPECT_EQ(build_cmsc_sparse_matrix(dd, m, r.data(), c.data(), 30, odd), nullptr);
  free_odd(odd);
}
}
