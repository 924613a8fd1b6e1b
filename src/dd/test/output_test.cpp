// Printing and export of diagrams: value lists with frequencies, size lines,
// dense printouts and the dot, Matlab, PP, Spy and DD files.
#include <dd/dd.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <testing/fresh_directory.h>
#include <testing/read_file.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{
const double inf = std::numeric_limits<double>::infinity();

using output_testt = dd_testt;

// The leaves come out in descending order with minus infinity last, whatever their position in the
// value list. The number in brackets counts assignments to the given number of variables, so 0.5,
// which fills two of the four entries, shows (2).
TEST_F(output_testt, TerminalsWithFrequencies)
{
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {0.5, 0.5, 1, -inf});
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintTerminalsAndNumbers(dd, f, 2); }),
            "1.000000 (1) 0.500000 (2) -inf (1)\n");
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintTerminals(dd, f); }), "1.000000 0.500000 -inf\n");
  release(f);

  // The constant 0 covers all 2^3 = 8 assignments of three variables. With no minus infinity entry
  // to close the line, the space after the last count stays in the output.
  DdNode *zero = DD_Create(dd);
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintTerminalsAndNumbers(dd, zero, 3); }),
            "0.000000 (8) \n");
  release(zero);
}

TEST_F(output_testt, TerminalsOverManyVariablesAndIncompleteCounts)
{
  auto x = vars({0, 1});
  // 1 where the first variable is 1, minus infinity elsewhere, over 40.
  DdNode *f = DD_ITE(dd, ref(x[0]), DD_Constant(dd, 1), DD_MinusInfinity(dd));
  // Fixing x[0] leaves 39 free variables, hence 2^39 = 549755813888 assignments for each leaf. The
  // count does not fit in 32 bits and must still print exactly.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintTerminalsAndNumbers(dd, f, 40); }),
            "1.000000 (549755813888) -inf (549755813888)\n");
  release(f);
  // Depending on more variables than counted: the count drops below 1.
  DdNode *g = from_values(x, {0, 0, 0, 2});
  // The leaf 2 holds one entry in four, so over zero variables its share of the single assignment
  // is 0.25, which prints as 0. The listing stops there, before it reaches the leaf 0.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintTerminalsAndNumbers(dd, g, 0); }),
            "2.000000 (0) list of states is incomplete\n-inf (1)\n");
  release(g);
}

TEST_F(output_testt, InfoLinesAndSupport)
{
  DdNode *one = DD_Constant(dd, 1);
  // A constant has one node, itself a leaf, and is nonzero on all 2^2 = 4 assignments. The brief
  // form gives the same three numbers in the same order.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintInfo(dd, one, 2); }),
            "1 nodes (1 terminal), 4 minterms\n");
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintInfoBrief(dd, one, 2); }), "[1,1,4]\n");
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintSupport(dd, one); }), "( )\n");
  release(one);

  auto x = vars({2, 5, 7});
  DdNode *f = from_values(x, {0, 1, 0, 3, 0, 1, 0, 3}); // does not depend on x[0]
  // The support is printed as variable indices in the diagram, 5 and 7, not as positions in x.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintSupport(dd, f); }), "( 5 7 )\n");
  // One x5 node over two x7 nodes, and the leaves 0, 1 and 3.
  EXPECT_EQ(DD_GetNumNodes(dd, f), 6);
  EXPECT_EQ(DD_GetNumTerminals(dd, f), 3);
  // Minterms are the nonzero entries, here 4 of 8, with the skipped x[0] doubling the two found
  // below it.
  EXPECT_EQ(DD_GetNumMinterms(dd, f, 3), 4);
  // Paths are counted in the diagram itself and include those that end in the leaf 0: two choices
  // at variable 5 times two at variable 7. That this equals the minterm count is a coincidence of
  // the example.
  EXPECT_EQ(DD_GetNumPaths(dd, f), 4);
  DdNode *support = DD_GetSupport(dd, f);
  // The support is the product of the variables used, so it is 1 only where x[1] and x[2] are both
  // 1, at entries 3 and 7 for either value of x[0].
  EXPECT_EQ(dense(support, x), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1}));
  release(support);
  release(f);
}

TEST_F(output_testt, DenseVectorPrintouts)
{
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {0, 2, 0, 0.5});
  struct row
  {
    // Mode 1 marks nonzero entries, so 0.5 shows as 1. Modes 2, 3 and 4 differ in the number of
    // decimals, and mode 6 leaves just the line end.
    int mode;
    const char *expected;
  } rows[] = {
    {1, "0101\n"},
    {2, "0.00 2.00 0.00 0.50 \n"},
    {3, "0.000000 2.000000 0.000000 0.500000 \n"},
    {4, "0.0000000000 2.0000000000 0.0000000000 0.5000000000 \n"},
    {6, "\n"},
  };
  for(const row &r : rows)
    EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintVector(dd, f, x.data(), 2, r.mode); }), r.expected)
      << r.mode;
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintVector(dd, f, x.data(), 2); }),
            "0.000000 2.000000 0.000000 0.500000 \n");
  // Mode 5 lists the positive entries on standard output.
  std::string out5;
  // Two captures are nested because mode 5 splits its output: the entries go to standard output,
  // the closing newline to dd_out.
  std::string nl = capture_file(
    dd_out, [&] { out5 = capture_stdout([&] { DD_PrintVector(dd, f, x.data(), 2, 5); }); });
  EXPECT_EQ(out5, "1(0:001): 2\n3(0:011): 0.5\n");
  EXPECT_EQ(nl, "\n");

  DdNode *filter = from_values(x, {1, 0, 1, 1});
  // The filter is 0 at entry 1, so the value 2 is left out and entries 0, 2 and 3 remain.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintVectorFiltered(dd, f, filter, x.data(), 2, 3); }),
            "0.000000 0.000000 0.500000 \n");
  // The prefixes number the entries that passed the filter: 0.5 is entry 3 of the vector but is
  // labelled 2. Unlike the unfiltered mode 5, this goes to dd_out.
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintVectorFiltered(dd, f, filter, x.data(), 2, 5); }),
            "0:0.000000 1:0.000000 2:0.500000 \n");
  release(filter);
  release(f);
}

TEST_F(output_testt, DenseMatrixPrintouts)
{
  auto v = vars({0, 1});
  std::vector<DdNode *> rows = {v[0]}, cols = {v[1]};
  DdNode *m = from_values(v, {0, 1, 2.5, 0});
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintMatrix(dd, m, rows.data(), 1, cols.data(), 1, 1); }),
            "01\n10\n");
  EXPECT_EQ(capture_file(dd_out, [&] { DD_PrintMatrix(dd, m, rows.data(), 1, cols.data(), 1); }),
            "0.000000 1.000000 \n2.500000 0.000000 \n");
  // For a matrix, mode 5 writes nothing to dd_out, not even a newline, so the inner capture must
  // be empty while the outer one holds the entries.
  std::string out5 = capture_stdout(
    [&]
    {
      EXPECT_EQ(
        capture_file(dd_out, [&] { DD_PrintMatrix(dd, m, rows.data(), 1, cols.data(), 1, 5); }),
        "");
    });
  EXPECT_EQ(out5, "0(0:000) -> 1(0:001) 1\n1(0:001) -> 0(0:000) 2.5\n");
  release(m);
}

TEST_F(output_testt, MatlabAndPPExports)
{
  fresh_directoryt files;
  // Rows and columns interleaved; entries visited pairwise, row bit first.
  auto v = vars({0, 1, 2, 3});
  std::vector<DdNode *> rows = {v[0], v[2]}, cols = {v[1], v[3]};
  DdNode *m = DD_Create(dd);
  m = DD_SetMatrixElement(dd, m, rows.data(), 2, cols.data(), 2, 0, 3, 1.5);
  m = DD_SetMatrixElement(dd, m, rows.data(), 2, cols.data(), 2, 2, 0, 2);
  m = DD_SetMatrixElement(dd, m, rows.data(), 2, cols.data(), 2, 1, 1, 0.25);
  DD_ExportMatrixToMatlabFile(dd, m, rows.data(), 2, cols.data(), 2, "A", (files / "m.m").c_str());
  // The order follows the variables, not the calls that set the elements: (1, 1) has both high
  // bits 0, (0, 3) has the high column bit set and (2, 0) the high row bit. Matlab indices start
  // at 1, so (1, 1) becomes A(2, 2).
  EXPECT_EQ(read_file(files / "m.m"),
            "A = sparse(4, 4);\n"
            "A(2, 2) = 0.250000;\n"
            "A(1, 4) = 1.500000;\n"
            "A(3, 1) = 2.000000;\n");
  DD_ExportMatrixToPPFile(dd, m, rows.data(), 2, cols.data(), 2, (files / "m.pp").c_str());
  // The first line is the matrix dimension, 2^2 = 4. Indices start at 0 here, in contrast to the
  // Matlab file.
  EXPECT_EQ(read_file(files / "m.pp"), "4\n1 1 0.250000\n0 3 1.500000\n2 0 2.000000\n");

  DdNode *vec = from_values(rows, {0, 3, 0, 1});
  DD_ExportVectorToMatlabFile(dd, vec, rows.data(), 2, "b", (files / "v.m").c_str());
  EXPECT_EQ(read_file(files / "v.m"),
            "b = sparse(1, 4);\nb(1, 2) = 3.000000;\nb(1, 4) = 1.000000;\n");

  // A file that cannot be created: nothing happens.
  DD_ExportMatrixToPPFile(dd, m, rows.data(), 2, cols.data(), 2,
                          (files / "no/such/dir/m.pp").c_str());
  release(vec);
  release(m);
}

TEST_F(output_testt, ColumnsBeforeRowsAreCofactoredCorrectly)
{
  // Column variables above the row variables in the order.
  auto v = vars({0, 1});
  std::vector<DdNode *> rows = {v[1]}, cols = {v[0]};
  // The single entry is off the diagonal, so mixing up row and column would show as "0 1" instead
  // of "1 0".
  DdNode *m = DD_SetMatrixElement(dd, DD_Create(dd), rows.data(), 1, cols.data(), 1, 1, 0, 4);
  std::string pp = capture_file(
    dd_out, [&] { DD_ExportMatrixToPPFile(dd, m, rows.data(), 1, cols.data(), 1, dd_out); });
  EXPECT_EQ(pp, "2\n1 0 4.000000\n");
  release(m);
}

TEST_F(output_testt, SpyExport)
{
  fresh_directoryt files;
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7});
  std::vector<DdNode *> rows = {v[0], v[2], v[4], v[6]}, cols = {v[1], v[3], v[5], v[7]};
  DdNode *m = DD_Create(dd);
  m = DD_SetMatrixElement(dd, m, rows.data(), 4, cols.data(), 4, 0, 0, 1);
  m = DD_SetMatrixElement(dd, m, rows.data(), 4, cols.data(), 4, 3, 14, 2);
  m = DD_SetMatrixElement(dd, m, rows.data(), 4, cols.data(), 4, 15, 5, 3);

  // Depth 2 (and depths beyond the variables) write nothing.
  DD_ExportMatrixToSpyFile(dd, m, rows.data(), 4, cols.data(), 4, 2, (files / "s2.spy").c_str());
  EXPECT_EQ(read_file(files / "s2.spy"), "");
  DD_ExportMatrixToSpyFile(dd, m, rows.data(), 4, cols.data(), 4, 5, (files / "s5.spy").c_str());
  EXPECT_EQ(read_file(files / "s5.spy"), "");

  // Depth 3: blocks of 2 × 2 entries, one byte per block row.
  DD_ExportMatrixToSpyFile(dd, m, rows.data(), 4, cols.data(), 4, 3, (files / "s3.spy").c_str());
  std::string s = read_file(files / "s3.spy");
  // Two 32-bit header fields take 8 bytes, and 2^3 = 8 block rows take one byte each. The
  // assertion ends the test on a short file, before the copy and the substring below rely on that
  // length.
  ASSERT_EQ(s.size(), 8u + 8u);
  std::int32_t header[2];
  std::memcpy(header, s.data(), 8);
  // The header holds the number of row variables, then the depth.
  EXPECT_EQ(header[0], 4);
  EXPECT_EQ(header[1], 3);
  // (0,0) -> block (0,0); (3,14) -> block (1,7); (15,5) -> block (7,2).
  std::string expected(8, '\0');
  // The byte index is the block row and the bit index the block column, counted from the lowest
  // bit. Column 14 / 2 = 7 therefore sets the top bit of byte 1.
  expected[0] = char(1 << 0);
  expected[1] = char(1 << 7);
  expected[7] = char(1 << 2);
  EXPECT_EQ(s.substr(8), expected);
  release(m);
}

TEST_F(output_testt, DotAndDDFiles)
{
  fresh_directoryt files;
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {0, 1, 0, 3});
  DD_ExportDDToDotFile(dd, f, (files / "f.dot").c_str());
  std::string dot = read_file(files / "f.dot");
  EXPECT_NE(dot.find("digraph"), std::string::npos);
  EXPECT_NE(dot.find("DD"), std::string::npos);
  // The labels sit in writable arrays because the parameter takes plain char pointers, which
  // string literals do not convert to. They are listed by variable index.
  char n0[] = "0: first", n1[] = "1: second";
  char *names[] = {n0, n1};
  DD_ExportDDToDotFileLabelled(dd, f, (files / "g.dot").c_str(), names);
  EXPECT_NE(read_file(files / "g.dot").find("1: second"), std::string::npos);
  std::string titled =
    capture_file(dd_out, [&] { DD_ExportDDToDotFileLabelled(dd, f, dd_out, "Title", names); });
  EXPECT_NE(titled.find("Title"), std::string::npos);

  // The DD file: the node count, then the node table.
  DD_ExportDDToDDFile(dd, f, (files / "f.dd").c_str());
  std::string table = read_file(files / "f.dd");
  EXPECT_EQ(table.substr(0, table.find('\n')), std::to_string(DD_GetNumNodes(dd, f)));
  // The root comes last and names variable 0.
  std::string last = table.substr(table.rfind('\n', table.size() - 2) + 1);
  EXPECT_EQ(last.substr(last.find(' ') + 1, 2), "0 ");
  release(f);
}
} // namespace
