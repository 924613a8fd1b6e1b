#include "sparse.h"

#include "dd_abstr.h"
#include "dd_basics.h"
#include "dd_check.h"
#include "dd_info.h"
#include "dd_term.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <util/safe_output.h>

sparse_countst::~sparse_countst()
{
  delete[] counts;
  delete[] starts;
}

NDSparseMatrix::~NDSparseMatrix()
{
  delete[] values;
  delete[] columns;
}

RMSparseMatrix::~RMSparseMatrix()
{
  delete[] values;
  delete[] columns;
}

CMSparseMatrix::~CMSparseMatrix()
{
  delete[] values;
  delete[] rows;
}

RCSparseMatrix::~RCSparseMatrix()
{
  delete[] values;
  delete[] rows;
  delete[] columns;
}

CMSRSparseMatrix::~CMSRSparseMatrix()
{
  delete[] distinct_values;
  delete[] entries;
}

CMSCSparseMatrix::~CMSCSparseMatrix()
{
  delete[] distinct_values;
  delete[] entries;
}

namespace
{
// Working state of the builders and walks.  Each builder sets what it uses
// at its start; the arrays are owned by the builder running (see
// unit_arrayst) until they become part of a record.
int *starts = nullptr;
int *starts2 = nullptr;
int count = 0;
RMSparseMatrix *rmsm = nullptr;
CMSparseMatrix *cmsm = nullptr;
RCSparseMatrix *rcsm = nullptr;
CMSRSparseMatrix *cmsrsm = nullptr;
CMSCSparseMatrix *cmscsm = nullptr;
NDSparseMatrix *ndsm = nullptr;
// choice numbers per choice combination, and the current combination
std::int64_t *global_nd1 = nullptr;
std::int64_t *global_nd2 = nullptr;
int global_i = 0;
// the .tra list being written, or null
std::ostream *global_ofstream = nullptr;

// Owns `starts` and `starts2` for one builder and frees them at its end
// unless they were handed to a record (set to null).
struct unit_arrayst
{
  unit_arrayst()
  {
    starts = nullptr;
    starts2 = nullptr;
    count = 0;
  }
  ~unit_arrayst()
  {
    delete[] starts;
    delete[] starts2;
    starts = nullptr;
    starts2 = nullptr;
  }
  unit_arrayst(const unit_arrayst &) = delete;
  unit_arrayst &operator=(const unit_arrayst &) = delete;
};

// References held by a builder, released at its end however it ends.
struct held_refst
{
  DdManager *ddman;
  std::vector<DdNode *> nodes;
  explicit held_refst(DdManager *m): ddman(m) { }
  ~held_refst()
  {
    for(DdNode *n : nodes)
      Cudd_RecursiveDeref(ddman, n);
  }
  DdNode *add(DdNode *n)
  {
    nodes.push_back(n);
    return n;
  }
  held_refst(const held_refst &) = delete;
  held_refst &operator=(const held_refst &) = delete;
};

// A count that must fit the records' 32-bit fields.
int to_count(double d)
{
  if(!(d >= 0) || d > double(INT_MAX))
    throw std::bad_alloc();
  return int(d);
}

int *zeroed_ints(std::size_t n)
{
  return new int[n]();
}

// the node's parts for variable `var`: a node below it is both
void split(DdNode *dd, DdNode *var, DdNode *&e, DdNode *&t)
{
  if(dd->index > var->index)
    e = t = dd;
  else
  {
    e = Cudd_E(dd);
    t = Cudd_T(dd);
  }
}

// Index of v in the distinct-value table, appended when new.
int value_index(double *table, int &size, double v)
{
  for(int i = 0; i < size; i++)
    if(table[i] == v)
      return i;
  table[size] = v;
  return size++;
}

void write_tra_line(int r, int c, double v)
{
  if(global_ofstream != nullptr)
    *global_ofstream << r << ' ' << global_nd1[global_i] << ' ' << global_nd2[global_i] << ' ' << c
                     << ' ' << v << '\n';
}

void matrix_leaf(int code, int r, int c, double v)
{
  switch(code)
  {
  case 1:
  case 6: starts[r + 1]++; break;
  case 2:
    rmsm->values[starts[r]] = v;
    rmsm->columns[starts[r]] = c;
    starts[r]++;
    break;
  case 3:
  case 8: starts[c + 1]++; break;
  case 4:
    cmsm->values[starts[c]] = v;
    cmsm->rows[starts[c]] = r;
    starts[c]++;
    break;
  case 5:
    rcsm->values[count] = v;
    rcsm->rows[count] = r;
    rcsm->columns[count] = c;
    count++;
    break;
  case 7:
  {
    int i = value_index(cmsrsm->distinct_values, cmsrsm->num_distinct, v);
    cmsrsm->entries[starts[r]] = int(unsigned(c) << cmsrsm->value_bits) + i;
    starts[r]++;
    break;
  }
  case 9:
  {
    int i = value_index(cmscsm->distinct_values, cmscsm->num_distinct, v);
    cmscsm->entries[starts[c]] = int(unsigned(r) << cmscsm->value_bits) + i;
    starts[c]++;
    break;
  }
  case 10: starts2[starts[r] + 1]++; break;
  case 11:
  {
    write_tra_line(r, c, v);
    int at = starts2[starts[r]];
    ndsm->values[at] = v;
    ndsm->columns[at] = c;
    starts2[starts[r]]++;
    break;
  }
  }
}

// Calls leaf(r, c, v) for every non-zero leaf of a matrix over rows/columns
// with its row and column index; the four parts of a level in the order
// (row 0, column 0), (0,1), (1,0), (1,1).
template<class F>
void walk_matrix(DdManager *ddman, DdNode *dd, DdNode **rvars, DdNode **cvars, int num_vars,
                 int level, ODDNode *row, ODDNode *col, int r, int c, F &leaf)
{
  if(dd == Cudd_ReadZero(ddman))
    return;
  if(level == num_vars)
  {
    leaf(r, c, Cudd_V(dd));
    return;
  }
  DdNode *e, *t, *parts[4];
  split(dd, rvars[level], e, t);
  split(e, cvars[level], parts[0], parts[1]);
  split(t, cvars[level], parts[2], parts[3]);
  for(int k = 0; k < 4; k++)
  {
    bool rbit = k >= 2, cbit = k % 2 == 1;
    walk_matrix(ddman, parts[k], rvars, cvars, num_vars, level + 1,
                rbit ? row->then_node : row->else_node, cbit ? col->then_node : col->else_node,
                rbit ? r + int(row->else_count) : r, cbit ? c + int(col->else_count) : c, leaf);
  }
}

// The walk of a matrix with the action of `code` at every leaf.
void traverse_mtbdd_matr_rec(DdManager *ddman, DdNode *dd, DdNode **rvars, DdNode **cvars,
                             int num_vars, int level, ODDNode *row, ODDNode *col, int r, int c,
                             int code, bool transpose)
{
  auto leaf = [code, transpose](int i, int j, double v)
  {
    if(transpose)
      matrix_leaf(code, j, i, v);
    else
      matrix_leaf(code, i, j, v);
  };
  walk_matrix(ddman, dd, rvars, cvars, num_vars, level, row, col, r, c, leaf);
}

// Visits every non-zero leaf of a vector over the row variables with its
// index: code 1 counts at index+1, code 2 moves on at index.
void traverse_mtbdd_vect_rec(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars, int level,
                             ODDNode *odd, int i, int code)
{
  while(dd != Cudd_ReadZero(ddman))
  {
    if(level == num_vars)
    {
      if(code == 1)
        starts[i + 1]++;
      else
        starts[i]++;
      return;
    }
    DdNode *e, *t;
    split(dd, vars[level], e, t);
    traverse_mtbdd_vect_rec(ddman, e, vars, num_vars, level + 1, odd->else_node, i, code);
    dd = t;
    i += int(odd->else_count);
    odd = odd->then_node;
    level++;
  }
}

// Lists the sub-matrices of the existing choice combinations in ascending
// (player-1, player-2) order, with their numbers in global_nd1/global_nd2.
void split_mdp_rec(DdManager *ddman, DdNode *dd, DdNode **ndvars, int num_ndvars, int level,
                   DdNode **matrices, std::int64_t nd1, std::int64_t nd2, int p1, int p2)
{
  if(dd == Cudd_ReadZero(ddman))
    return;
  if(level == num_ndvars)
  {
    matrices[count] = dd;
    global_nd1[count] = nd1;
    global_nd2[count] = nd2;
    count++;
    return;
  }
  DdNode *e, *t;
  split(dd, ndvars[level], e, t);
  split_mdp_rec(ddman, e, ndvars, num_ndvars, level + 1, matrices, nd1, nd2, p1, p2);
  if(level < p1)
    nd1 += std::int64_t(std::uint64_t(1) << (p1 - level - 1));
  else if(level < p1 + p2)
    nd2 += std::int64_t(std::uint64_t(1) << (p1 + p2 - level - 1));
  split_mdp_rec(ddman, t, ndvars, num_ndvars, level + 1, matrices, nd1, nd2, p1, p2);
}

// The same over a game and a part of it, split on the same variables; the
// list follows the combinations of the game.
void split_mdp_and_sub_mdp_rec(DdManager *ddman, DdNode *dd, DdNode *sub, DdNode **ndvars,
                               int num_ndvars, int level, DdNode **matrices, DdNode **sub_matrices)
{
  if(dd == Cudd_ReadZero(ddman))
    return;
  if(level == num_ndvars)
  {
    matrices[count] = dd;
    sub_matrices[count] = sub;
    count++;
    return;
  }
  DdNode *e, *t, *se, *st;
  split(dd, ndvars[level], e, t);
  split(sub, ndvars[level], se, st);
  split_mdp_and_sub_mdp_rec(ddman, e, se, ndvars, num_ndvars, level + 1, matrices, sub_matrices);
  split_mdp_and_sub_mdp_rec(ddman, t, st, ndvars, num_ndvars, level + 1, matrices, sub_matrices);
}

// Turns the counts at 1..n of a into start positions (a[0] = 0) and
// returns the largest count.
int prefix_sums(int *a, int n)
{
  int largest = 0;
  for(int i = 1; i <= n; i++)
  {
    if(a[i] > largest)
      largest = a[i];
    a[i] += a[i - 1];
  }
  return largest;
}

// After a fill, a[i] is the end of item i: moves everything one place back
// so that a[i] is again its start.
void shift_back(int *a, int n)
{
  for(int i = n; i > 0; i--)
    a[i] = a[i - 1];
  a[0] = 0;
}

// Stores the sizes given by the start positions `positions` (n+1 of them,
// taken over) as bytes when compact.
void store_counts(sparse_countst &out, int *&positions, int n, bool compact)
{
  if(compact)
  {
    out.counts = new unsigned char[std::size_t(n) > 0 ? std::size_t(n) : 1];
    for(int i = 0; i < n; i++)
      out.counts[i] = (unsigned char)(positions[i + 1] - positions[i]);
    delete[] positions;
  }
  else
    out.starts = positions;
  positions = nullptr;
}

// the number of states of the diagram, as a count of a record
int state_count(ODDNode *odd)
{
  return to_count(double(odd_size(odd)));
}

// The sets of states with a transition in each sub-matrix (referenced into
// `refs`).
std::vector<DdNode *> row_sets(DdManager *ddman, const std::vector<DdNode *> &matrices,
                               DdNode **cvars, int num_vars, held_refst &refs)
{
  std::vector<DdNode *> sets;
  sets.reserve(matrices.size());
  for(DdNode *m : matrices)
  {
    Cudd_Ref(m);
    DdNode *nonzero = DD_Not(ddman, DD_Equals(ddman, m, 0));
    sets.push_back(refs.add(DD_ThereExists(ddman, nonzero, cvars, num_vars)));
  }
  return sets;
}

// The shared part of the two choice builders: counts and fills the record
// ndsm from the sub-matrices of the combinations (their entries from
// `entry_matrices`, their states from `sets`), writing the .tra lines when
// a stream is open.
void fill_nd_matrix(DdManager *ddman, const std::vector<DdNode *> &entry_matrices,
                    const std::vector<DdNode *> &sets, DdNode **rvars, DdNode **cvars, int num_vars,
                    ODDNode *odd)
{
  NDSparseMatrix &m = *ndsm;
  m.values = new double[std::size_t(m.num_entries) + 1];
  m.columns = new int[std::size_t(m.num_entries) + 1];
  starts = zeroed_ints(std::size_t(m.num_states) + 1);
  starts2 = zeroed_ints(std::size_t(m.num_choices) + 1);
  std::size_t k_count = sets.size();

  for(std::size_t k = 0; k < k_count; k++)
    traverse_mtbdd_vect_rec(ddman, sets[k], rvars, num_vars, 0, odd, 0, 1);
  m.max_choices = prefix_sums(starts, m.num_states);

  for(std::size_t k = 0; k < k_count; k++)
  {
    traverse_mtbdd_matr_rec(ddman, entry_matrices[k], rvars, cvars, num_vars, 0, odd, odd, 0, 0, 10,
                            false);
    traverse_mtbdd_vect_rec(ddman, sets[k], rvars, num_vars, 0, odd, 0, 2);
  }
  int max_entries = prefix_sums(starts2, m.num_choices);
  shift_back(starts, m.num_states);
  m.compact_counts = m.max_choices < 256 && max_entries < 256;

  for(std::size_t k = 0; k < k_count; k++)
  {
    global_i = int(k);
    traverse_mtbdd_matr_rec(ddman, entry_matrices[k], rvars, cvars, num_vars, 0, odd, odd, 0, 0, 11,
                            false);
    traverse_mtbdd_vect_rec(ddman, sets[k], rvars, num_vars, 0, odd, 0, 2);
  }
  shift_back(starts, m.num_states);
  shift_back(starts2, m.num_choices);
  store_counts(m.state_choices, starts, m.num_states, m.compact_counts);
  store_counts(m.choice_entries, starts2, m.num_choices, m.compact_counts);
  double e = m.num_entries, c = m.num_choices, s = m.num_states;
  m.memory_kb = m.compact_counts ? (12 * e + c + s) / 1024 : (3 * e + c + s) * 4 / 1024;
}

// Clears the record pointer of a builder however it ends.
template<class T> struct current_recordt
{
  T *&slot;
  explicit current_recordt(T *&s, T *value): slot(s) { slot = value; }
  ~current_recordt() { slot = nullptr; }
  current_recordt(const current_recordt &) = delete;
  current_recordt &operator=(const current_recordt &) = delete;
};
} // namespace

NDSparseMatrix *build_nd_sparse_matrix(DdManager *ddman, DdNode *trans, DdNode **rvars,
                                       DdNode **cvars, int num_vars, DdNode **ndvars,
                                       int num_ndvars, ODDNode *odd, int num_p1, int num_p2,
                                       const char *file_name)
{
  // the file named by the caller keeps its earlier content when the
  // listing fails
  safe_ofstreamt out(file_name);
  if(!out)
    return nullptr;
  std::unique_ptr<NDSparseMatrix> record(build_nd_sparse_matrix(
    ddman, trans, rvars, cvars, num_vars, ndvars, num_ndvars, odd, num_p1, num_p2, out));
  if(!out.commit())
    return nullptr;
  return record.release();
}

NDSparseMatrix *build_nd_sparse_matrix(DdManager *ddman, DdNode *trans, DdNode **rvars,
                                       DdNode **cvars, int num_vars, DdNode **ndvars,
                                       int num_ndvars, ODDNode *odd, int num_p1, int num_p2,
                                       std::ostream &out)
{
  unit_arrayst arrays;
  held_refst refs(ddman);
  auto record = std::make_unique<NDSparseMatrix>();
  current_recordt<NDSparseMatrix> current(ndsm, record.get());
  record->num_states = state_count(odd);

  // (state, combination) pairs with a transition, and the combinations
  Cudd_Ref(trans);
  DdNode *choices =
    refs.add(DD_ThereExists(ddman, DD_Not(ddman, DD_Equals(ddman, trans, 0)), cvars, num_vars));
  record->num_choices = to_count(DD_GetNumMinterms(ddman, choices, num_ndvars + num_vars));
  record->num_entries = to_count(DD_GetNumMinterms(ddman, trans, num_ndvars + 2 * num_vars));
  Cudd_Ref(choices);
  DdNode *combinations = refs.add(DD_ThereExists(ddman, choices, rvars, num_vars));
  int m = to_count(DD_GetNumMinterms(ddman, combinations, num_ndvars));

  std::vector<DdNode *> matrices(std::size_t(m) + 1);
  std::vector<std::int64_t> nd1(std::size_t(m) + 1), nd2(std::size_t(m) + 1);
  global_nd1 = nd1.data();
  global_nd2 = nd2.data();
  global_ofstream = &out;
  struct stream_resett
  {
    ~stream_resett()
    {
      global_ofstream = nullptr;
      global_nd1 = global_nd2 = nullptr;
    }
  } stream_reset;

  count = 0;
  split_mdp_rec(ddman, trans, ndvars, num_ndvars, 0, matrices.data(), 0, 0, num_p1, num_p2);
  matrices.resize(std::size_t(count));
  std::vector<DdNode *> sets = row_sets(ddman, matrices, cvars, num_vars, refs);
  fill_nd_matrix(ddman, matrices, sets, rvars, cvars, num_vars, odd);
  return record.release();
}

void each_matrix_entry(DdManager *ddman, DdNode *matrix, DdNode **rvars, DdNode **cvars,
                       int num_vars, ODDNode *odd, const std::function<void(int, int, double)> &f)
{
  walk_matrix(ddman, matrix, rvars, cvars, num_vars, 0, odd, odd, 0, 0, f);
}

NDSparseMatrix *build_sub_nd_sparse_matrix(DdManager *ddman, DdNode *game, DdNode *sub,
                                           DdNode **rvars, DdNode **cvars, int num_vars,
                                           DdNode **ndvars, int num_ndvars, ODDNode *odd)
{
  unit_arrayst arrays;
  held_refst refs(ddman);
  auto record = std::make_unique<NDSparseMatrix>();
  current_recordt<NDSparseMatrix> current(ndsm, record.get());
  record->num_states = state_count(odd);

  Cudd_Ref(game);
  DdNode *choices =
    refs.add(DD_ThereExists(ddman, DD_Not(ddman, DD_Equals(ddman, game, 0)), cvars, num_vars));
  record->num_choices = to_count(DD_GetNumMinterms(ddman, choices, num_ndvars + num_vars));
  Cudd_Ref(choices);
  DdNode *combinations = refs.add(DD_ThereExists(ddman, choices, rvars, num_vars));
  int m = to_count(DD_GetNumMinterms(ddman, combinations, num_ndvars));
  // Only the sub-game's entries where the game has one belong to a choice
  // of the game.
  Cudd_Ref(game);
  Cudd_Ref(sub);
  DdNode *inside =
    refs.add(DD_Apply(ddman, APPLY_TIMES, sub, DD_Not(ddman, DD_Equals(ddman, game, 0))));
  record->num_entries = to_count(DD_GetNumMinterms(ddman, inside, num_ndvars + 2 * num_vars));

  std::vector<DdNode *> matrices(std::size_t(m) + 1), sub_matrices(std::size_t(m) + 1);
  count = 0;
  split_mdp_and_sub_mdp_rec(ddman, game, inside, ndvars, num_ndvars, 0, matrices.data(),
                            sub_matrices.data());
  matrices.resize(std::size_t(count));
  sub_matrices.resize(std::size_t(count));
  std::vector<DdNode *> sets = row_sets(ddman, matrices, cvars, num_vars, refs);
  fill_nd_matrix(ddman, sub_matrices, sets, rvars, cvars, num_vars, odd);
  return record.release();
}

namespace
{
// The two passes of a row- or column-major builder: count with
// `count_code`, fill with `fill_code`; returns the largest count and leaves
// the start positions in `starts`.
int count_and_fill(DdManager *ddman, DdNode *matrix, DdNode **rvars, DdNode **cvars, int num_vars,
                   ODDNode *odd, int num_rows, int count_code, int fill_code, bool transpose)
{
  starts = zeroed_ints(std::size_t(num_rows) + 1);
  traverse_mtbdd_matr_rec(ddman, matrix, rvars, cvars, num_vars, 0, odd, odd, 0, 0, count_code,
                          transpose);
  int largest = prefix_sums(starts, num_rows);
  traverse_mtbdd_matr_rec(ddman, matrix, rvars, cvars, num_vars, 0, odd, odd, 0, 0, fill_code,
                          transpose);
  shift_back(starts, num_rows);
  return largest;
}

double major_memory_kb(bool compact, int entries, int rows)
{
  double e = entries, r = rows;
  return compact ? (12 * e + r) / 1024 : (3 * e + r) * 4 / 1024;
}

double packed_memory_kb(bool compact, int entries, int rows, int distinct)
{
  double e = entries, r = rows, d = distinct;
  return compact ? (4 * e + r + 8 * d) / 1024 : (2 * d + r + e) * 4 / 1024;
}

// Sizes the value table of a packed record; false when the indices do not
// fit beside the value index.
template<class T> bool size_value_table(DdManager *ddman, DdNode *matrix, T &m)
{
  int terminals = DD_GetNumTerminals(ddman, matrix);
  int bits = terminals <= 1 ? 0 : int(std::ceil(std::log2(double(terminals))));
  m.value_bits = bits == 0 ? 1 : bits;
  if(std::ldexp(1.0, 32 - m.value_bits) < double(m.num_rows))
    return false;
  m.value_mask = int((std::uint64_t(1) << m.value_bits) - 1);
  m.distinct_values = new double[std::size_t(terminals) + 1];
  m.num_distinct = 0;
  return true;
}

template<class T> std::unique_ptr<T> new_square(ODDNode *odd)
{
  auto m = std::make_unique<T>();
  m->num_rows = state_count(odd);
  return m;
}

int num_matrix_entries(DdManager *ddman, DdNode *matrix, int num_vars)
{
  return to_count(DD_GetNumMinterms(ddman, matrix, 2 * num_vars));
}
} // namespace

namespace
{
// The row- or column-major builders, plain or packed: counts with
// `count_code`, fills with the code after it into the index array
// `index` (and the values, or the packed value indices).
template<class T>
T *build_counted(DdManager *ddman, DdNode *matrix, DdNode **rvars, DdNode **cvars, int num_vars,
                 ODDNode *odd, bool transpose, T *&slot, int *T::*index, sparse_countst T::*sizes,
                 int count_code)
{
  constexpr bool packed = requires(T t)
  {
    t.distinct_values;
  };
  unit_arrayst arrays;
  auto m = new_square<T>(odd);
  // the table is sized first: the rows may not fit beside the value index
  if constexpr(packed)
    if(!size_value_table(ddman, matrix, *m))
      return nullptr;
  m->num_entries = num_matrix_entries(ddman, matrix, num_vars);
  current_recordt<T> current(slot, m.get());
  std::size_t n = std::size_t(m->num_entries) + 1;
  if constexpr(!packed)
    m->values = new double[n];
  (*m).*index = new int[n];
  int largest = count_and_fill(ddman, matrix, rvars, cvars, num_vars, odd, m->num_rows, count_code,
                               count_code + 1, transpose);
  m->compact_counts = largest < 256;
  store_counts((*m).*sizes, starts, m->num_rows, m->compact_counts);
  if constexpr(packed)
    m->memory_kb =
      packed_memory_kb(m->compact_counts, m->num_entries, m->num_rows, m->num_distinct);
  else
    m->memory_kb = major_memory_kb(m->compact_counts, m->num_entries, m->num_rows);
  return m.release();
}
} // namespace

RMSparseMatrix *build_rm_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd, bool transpose)
{
  return build_counted(ddman, matrix, rvars, cvars, num_vars, odd, transpose, rmsm,
                       &RMSparseMatrix::columns, &RMSparseMatrix::row_sizes, 1);
}

CMSparseMatrix *build_cm_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd, bool transpose)
{
  return build_counted(ddman, matrix, rvars, cvars, num_vars, odd, transpose, cmsm,
                       &CMSparseMatrix::rows, &CMSparseMatrix::column_sizes, 3);
}

RCSparseMatrix *build_rc_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd, bool transpose)
{
  unit_arrayst arrays;
  auto m = new_square<RCSparseMatrix>(odd);
  m->num_entries = num_matrix_entries(ddman, matrix, num_vars);
  current_recordt<RCSparseMatrix> current(rcsm, m.get());
  m->values = new double[std::size_t(m->num_entries) + 1];
  m->rows = new int[std::size_t(m->num_entries) + 1];
  m->columns = new int[std::size_t(m->num_entries) + 1];
  count = 0;
  traverse_mtbdd_matr_rec(ddman, matrix, rvars, cvars, num_vars, 0, odd, odd, 0, 0, 5, transpose);
  return m.release();
}

CMSRSparseMatrix *build_cmsr_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                           DdNode **cvars, int num_vars, ODDNode *odd,
                                           bool transpose)
{
  return build_counted(ddman, matrix, rvars, cvars, num_vars, odd, transpose, cmsrsm,
                       &CMSRSparseMatrix::entries, &CMSRSparseMatrix::row_sizes, 6);
}

CMSCSparseMatrix *build_cmsc_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                           DdNode **cvars, int num_vars, ODDNode *odd,
                                           bool transpose)
{
  return build_counted(ddman, matrix, rvars, cvars, num_vars, odd, transpose, cmscsm,
                       &CMSCSparseMatrix::entries, &CMSCSparseMatrix::column_sizes, 8);
}

namespace
{
// Minus the sums of a major-order record: with `own` each line i (row of a
// row-major, column of a column-major record) gets minus its own values,
// otherwise each entry is subtracted at its index.
template<class ValueOf, class IndexOf>
double *negative_sums(const sparse_countst &sizes, bool compact, int num_rows, bool own,
                      ValueOf value_of, IndexOf index_of)
{
  double *sums = new double[std::size_t(num_rows) + 1]();
  each_row(sizes, compact, num_rows,
           [&](int i, int begin, int end)
           {
             for(int j = begin; j < end; j++)
               sums[own ? i : index_of(j)] -= value_of(j);
           });
  return sums;
}
} // namespace

double *rm_negative_row_sums(const RMSparseMatrix *m, bool transpose)
{
  return negative_sums(
    m->row_sizes, m->compact_counts, m->num_rows, !transpose, [m](int j) { return m->values[j]; },
    [m](int j) { return m->columns[j]; });
}

double *cm_negative_row_sums(const CMSparseMatrix *m, bool transpose)
{
  return negative_sums(
    m->column_sizes, m->compact_counts, m->num_rows, transpose, [m](int j) { return m->values[j]; },
    [m](int j) { return m->rows[j]; });
}

double *cmsr_negative_row_sums(const CMSRSparseMatrix *m, bool transpose)
{
  return negative_sums(
    m->row_sizes, m->compact_counts, m->num_rows, !transpose,
    [m](int j) { return m->distinct_values[m->entries[j] & m->value_mask]; },
    [m](int j) { return int(unsigned(m->entries[j]) >> m->value_bits); });
}

double *cmsc_negative_row_sums(const CMSCSparseMatrix *m, bool transpose)
{
  return negative_sums(
    m->column_sizes, m->compact_counts, m->num_rows, transpose,
    [m](int j) { return m->distinct_values[m->entries[j] & m->value_mask]; },
    [m](int j) { return int(unsigned(m->entries[j]) >> m->value_bits); });
}
