/*
 * Writes diagrams out as text or binary for other programs. The forms taking a file name wrap the
 * stream in output_filet and pass it to the stream form, which does the work. The Matlab, PP and
 * Spy writers share visit_entries, which splits a diagram by cofactors and hands the non-zero
 * entries to a callback in index order, while the dot form relies on the package and the node
 * table on dd_nodes_postorder. Cofactors are held in ownedt, so an exception thrown during the
 * walk still releases them.
 */
#include "dd_export.h"

#include "dd_abstr.h"
#include "dd_basics.h"
#include "dd_check.h"
#include "dd_term.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Opens a file for writing and closes it at the end of the scope.
class output_filet
{
public:
  // A failed open leaves fp null; the callers test it before writing.
  explicit output_filet(const char *filename): fp(fopen(filename, "w")) { }
  ~output_filet()
  {
    if(fp != nullptr)
      fclose(fp);
  }
  // closes the file: true when it was opened and all of it was written
  bool close()
  {
    if(fp == nullptr)
      return false;
    // Read before fclose, after which the stream may not be touched. The result of fclose counts
    // too, because buffered data may reach the disk only then.
    const bool failed = ferror(fp) != 0;
    const bool closed = fclose(fp) == 0;
    // Keeps the destructor from closing the stream a second time.
    fp = nullptr;
    return !failed && closed;
  }
  // Copying is ruled out because two owners would close the same stream twice.
  output_filet(const output_filet &) = delete;
  output_filet &operator=(const output_filet &) = delete;
  FILE *fp;
};

// A referenced node, released at the end of the scope.
class ownedt
{
public:
  // Takes over a reference that the caller already holds; it adds none of its own.
  ownedt(DdManager *ddman, DdNode *node): ddman(ddman), node(node) { }
  ~ownedt() { Cudd_RecursiveDeref(ddman, node); }
  ownedt(const ownedt &) = delete;
  ownedt &operator=(const ownedt &) = delete;
  DdManager *ddman;
  DdNode *node;
};
} // namespace

// ---------------------------------------------------------------------------
// Dot

void DD_ExportDDToDotFile(DdManager *ddman, DdNode *dd, FILE *fp)
{
  DD_ExportDDToDotFileLabelled(ddman, dd, fp, "DD", nullptr);
}

bool DD_ExportDDToDotFile(DdManager *ddman, DdNode *dd, const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportDDToDotFile(ddman, dd, file.fp);
  return file.close();
}

void DD_ExportDDToDotFileLabelled(DdManager *ddman, DdNode *dd, FILE *fp, const char *title,
                                  char **var_names)
{
  // The package takes the output names as non-const strings, so the title is copied into a
  // writable buffer.
  std::string label(title);
  char *onames[] = {label.data()};
  DdNode *roots[] = {dd};
  Cudd_DumpDot(ddman, 1, roots, var_names, onames, fp);
}

bool DD_ExportDDToDotFileLabelled(DdManager *ddman, DdNode *dd, const char *filename,
                                  char **var_names)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportDDToDotFileLabelled(ddman, dd, file.fp, "DD", var_names);
  return file.close();
}

// ---------------------------------------------------------------------------
// Entry enumeration shared by the Matlab, PP and Spy exports

// The cofactor of dd with `var` set to `bit`, referenced; dd is kept.  The
// order is the index order, so a node at or below the variable's index is
// split directly; otherwise the package restricts it.
static DdNode *cofactor(DdManager *ddman, DdNode *dd, DdNode *var, int bit)
{
  if(Cudd_IsConstant(dd) || Cudd_Regular(dd)->index >= var->index)
  {
    // A constant, or a node whose index is larger than the variable's, does not depend on the
    // variable, so both cofactors are dd itself.
    DdNode *r = dd;
    if(!Cudd_IsConstant(dd) && Cudd_Regular(dd)->index == var->index)
      r = bit ? Cudd_T(dd) : Cudd_E(dd);
    Cudd_Ref(r);
    return r;
  }
  // DD_Restrict consumes both arguments, so each gets a reference of its own and the caller's dd
  // and var stay valid.
  Cudd_Ref(dd);
  Cudd_Ref(var);
  DdNode *care;
  try
  {
    care = bit ? var : DD_Not(ddman, var);
  }
  catch(...)
  {
    // DD_Not has already released the reference to var when it throws, which leaves the one to dd.
    Cudd_RecursiveDeref(ddman, dd);
    throw;
  }
  return DD_Restrict(ddman, dd, care);
}

// dd with one more reference.
static DdNode *referenced(DdNode *dd)
{
  Cudd_Ref(dd);
  return dd;
}

// The leaf of dd with every remaining variable 0.
static double leaf_value(DdNode *dd)
{
  while(!Cudd_IsConstant(dd))
    dd = Cudd_E(dd);
  return Cudd_V(dd);
}

using entry_visitort = std::function<void(std::int64_t, std::int64_t, double)>;

// Visits the non-zero entries of dd over the row and column arrays, splitting
// on (row i, column i) pairs and visiting the four parts in the order
// (0,0), (0,1), (1,0), (1,1).
static void visit_entries(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                          DdNode **cvars, int num_cvars, int i, std::int64_t row, std::int64_t col,
                          const entry_visitort &visit)
{
  // A zero block is dropped whole, so the work follows the non-zero structure rather than the full
  // 2^rows by 2^columns grid.
  if(dd == Cudd_ReadZero(ddman))
    return;
  // The arrays may differ in length. Once the shorter one is used up, the other is split alone and
  // the loop for the missing side runs once with bit 0.
  bool split_row = i < num_rvars, split_col = i < num_cvars;
  if(!split_row && !split_col)
  {
    visit(row, col, leaf_value(dd));
    return;
  }
  for(int rb = 0; rb <= (split_row ? 1 : 0); rb++)
  {
    ownedt r(ddman, split_row ? cofactor(ddman, dd, rvars[i], rb) : referenced(dd));
    // The first variable is the most significant bit. With three row variables, bit 1 at i = 0
    // adds 4, at i = 1 adds 2 and at i = 2 adds 1, so bits 1, 0, 1 give row 5.
    std::int64_t rnext = row + (rb ? std::int64_t(1) << (num_rvars - 1 - i) : 0);
    for(int cb = 0; cb <= (split_col ? 1 : 0); cb++)
    {
      ownedt c(ddman, split_col ? cofactor(ddman, r.node, cvars[i], cb) : referenced(r.node));
      std::int64_t cnext = col + (cb ? std::int64_t(1) << (num_cvars - 1 - i) : 0);
      visit_entries(ddman, c.node, rvars, num_rvars, cvars, num_cvars, i + 1, rnext, cnext, visit);
    }
  }
}

// Array sizes that index entries as signed 64-bit numbers.
static void check_index_width(int num_rvars, int num_cvars)
{
  // With 62 variables the size 2^62 and the indices counted from 1 still fit; a shift by 63 would
  // reach the sign bit.
  if(num_rvars > 62 || num_cvars > 62)
    throw std::runtime_error("too many variables to number the entries of a diagram");
}

static std::int64_t pow2(int n)
{
  return n <= 0 ? 1 : std::int64_t(1) << n;
}

// ---------------------------------------------------------------------------
// Matlab and PP

void DD_ExportVectorToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                 const char *name, FILE *fp)
{
  check_index_width(num_vars, 0);
  fprintf(fp, "%s = sparse(1, %lld);\n", name, (long long)pow2(num_vars));
  // The vector goes in as the row side with no column variables, so the index arrives as the first
  // callback argument and the second stays 0.
  visit_entries(ddman, dd, vars, num_vars, nullptr, 0, 0, 0, 0,
                [&](std::int64_t i, std::int64_t, double x)
                { fprintf(fp, "%s(1, %lld) = %f;\n", name, (long long)(i + 1), x); });
}

void DD_ExportVectorToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                 const char *name, const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportVectorToMatlabFile(ddman, dd, vars, num_vars, name, file.fp);
}

void DD_ExportMatrixToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                                 DdNode **cvars, int num_cvars, const char *name, FILE *fp)
{
  check_index_width(num_rvars, num_cvars);
  fprintf(fp, "%s = sparse(%lld, %lld);\n", name, (long long)pow2(num_rvars),
          (long long)pow2(num_cvars));
  visit_entries(
    ddman, dd, rvars, num_rvars, cvars, num_cvars, 0, 0, 0,
    [&](std::int64_t r, std::int64_t c, double x)
    { fprintf(fp, "%s(%lld, %lld) = %f;\n", name, (long long)(r + 1), (long long)(c + 1), x); });
}

void DD_ExportMatrixToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                                 DdNode **cvars, int num_cvars, const char *name,
                                 const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportMatrixToMatlabFile(ddman, dd, rvars, num_rvars, cvars, num_cvars, name, file.fp);
}

void DD_ExportMatrixToPPFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                             DdNode **cvars, int num_cvars, FILE *fp)
{
  check_index_width(num_rvars, num_cvars);
  fprintf(fp, "%lld\n", (long long)pow2(num_rvars));
  visit_entries(ddman, dd, rvars, num_rvars, cvars, num_cvars, 0, 0, 0,
                [&](std::int64_t r, std::int64_t c, double x)
                { fprintf(fp, "%lld %lld %f\n", (long long)r, (long long)c, x); });
}

void DD_ExportMatrixToPPFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                             DdNode **cvars, int num_cvars, const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportMatrixToPPFile(ddman, dd, rvars, num_rvars, cvars, num_cvars, file.fp);
}

// ---------------------------------------------------------------------------
// Spy

void DD_ExportMatrixToSpyFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, int depth, FILE *fp)
{
  // A depth of at least 3 makes a row of the map fill whole bytes: 2^3 = 8 columns take one byte.
  // The upper bounds keep rvars + depth and cvars + depth within their arrays.
  if(depth <= 2 || depth > num_rvars || depth > num_cvars || depth > 30)
    return;

  // Block map: maximum over the variables below the depth, then non-zero.
  Cudd_Ref(dd);
  // Consumes the extra reference taken above, so the caller keeps its own. The next call consumes
  // this intermediate result in turn.
  DdNode *blocks = DD_MaxAbstract(ddman, dd, rvars + depth, num_rvars - depth);
  blocks = DD_MaxAbstract(ddman, blocks, cvars + depth, num_cvars - depth);
  ownedt pattern(ddman, DD_StrictThreshold(ddman, blocks, 0));

  // Two 32-bit integers in the machine's own byte order come before the rows.
  std::int32_t header[2] = {std::int32_t(num_rvars), std::int32_t(depth)};
  fwrite(header, sizeof(header), 1, fp);

  // Written row by row, so that only one row of the map is held at a time.
  std::size_t n = std::size_t(1) << depth;
  std::vector<unsigned char> line(n / 8);
  for(std::size_t r = 0; r < n; r++)
  {
    std::fill(line.begin(), line.end(), 0);
    // The loop below releases the diagram it came from at each step, so it starts with a reference
    // of its own and the pattern survives for the next row.
    Cudd_Ref(pattern.node);
    DdNode *row = pattern.node;
    for(int i = 0; i < depth; i++)
    {
      // Takes the bits of r from the most significant down, matching visit_entries. At depth 3,
      // row 6 gives 1, 1, 0.
      int bit = int((r >> (depth - 1 - i)) & 1);
      DdNode *next;
      try
      {
        next = cofactor(ddman, row, rvars[i], bit);
      }
      catch(...)
      {
        // A failing cofactor leaves the caller's reference alone, and no ownedt holds row yet, so
        // it is released here.
        Cudd_RecursiveDeref(ddman, row);
        throw;
      }
      Cudd_RecursiveDeref(ddman, row);
      row = next;
    }
    ownedt owned_row(ddman, row);
    // The column variables are passed as the row side, so the column number is the callback's
    // first argument. Within a byte the lowest bit is the leftmost column: column 10 sets bit 2 of
    // byte 1.
    visit_entries(ddman, row, cvars, depth, nullptr, 0, 0, 0, 0,
                  [&](std::int64_t c, std::int64_t, double)
                  { line[std::size_t(c) / 8] |= (unsigned char)(1u << (c % 8)); });
    fwrite(line.data(), 1, line.size(), fp);
  }
}

void DD_ExportMatrixToSpyFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, int depth, const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportMatrixToSpyFile(ddman, dd, rvars, num_rvars, cvars, num_cvars, depth, file.fp);
}

// ---------------------------------------------------------------------------
// DD node table

void DD_ExportDDToDDFile(DdManager *, DdNode *dd, FILE *fp)
{
  std::vector<DdNode *> nodes = dd_nodes_postorder(dd);
  std::unordered_map<DdNode *, std::size_t> id;
  fprintf(fp, "%d\n", int(nodes.size()));
  for(DdNode *node : nodes)
  {
    // Read before the insertion below, so numbers run from 0 in list order. Children come first in
    // that order, so the id.at lookups for an inner node succeed. A variable with index 4,
    // then-leaf 1 and else-leaf 0 gives the lines "3", "0 1", "1 0" and "2 4 0 1".
    std::size_t n = id.size();
    id[node] = n;
    // Seventeen significant digits are enough to read a double back exactly.
    if(Cudd_IsConstant(node))
      fprintf(fp, "%zu %.17g\n", n, Cudd_V(node));
    else
      fprintf(fp, "%zu %u %zu %zu\n", n, node->index, id.at(Cudd_Regular(Cudd_T(node))),
              id.at(Cudd_Regular(Cudd_E(node))));
  }
}

void DD_ExportDDToDDFile(DdManager *ddman, DdNode *dd, const char *filename)
{
  output_filet file(filename);
  if(file.fp != nullptr)
    DD_ExportDDToDDFile(ddman, dd, file.fp);
}
