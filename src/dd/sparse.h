// Explicit sparse storage of MTBDD matrices, numbered by an offset-labelled
// diagram (odd.h) of the states: rows and columns are the indices of the
// states among the members of the diagram's set.
//
// build_nd_sparse_matrix turns a game's transition MTBDD (rows, columns and
// choice variables) into a sparse game with non-deterministic choices and
// writes it as a .tra transition list on the way: one line per non-zero
// entry,
//
//   source p1-choice p2-choice target probability
//
// separated by single spaces, the probability in "%g" form, the lines
// ordered by choice combination (player-1 number, then player-2 number) and
// within one combination by the interleaved bits of row and column (first
// row bit, first column bit, second row bit, ...).  A choice number has the
// values of its player's choice variables as digits, the first most
// significant.
//
// The other builders make row-major, column-major, coordinate and two
// packed forms (value indices into a table of distinct values) of one
// square matrix, with their negated row sums.
//
// Counts of rows (states) and of choices are kept as single bytes when all
// of them are below 256 (compact_counts), and as start positions otherwise.
// The builders share the unit's working state, so they are not re-entrant.
// Every builder leaves its arguments' references alone; on memory
// exhaustion it frees what it made and throws std::bad_alloc.
#ifndef VELMIRA_DD_SPARSE_H
#define VELMIRA_DD_SPARSE_H

#include "odd.h"

#include <cudd.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// The records own their arrays and are not copied.
struct sparse_recordt
{
  sparse_recordt() = default;
  sparse_recordt(const sparse_recordt &) = delete;
  sparse_recordt &operator=(const sparse_recordt &) = delete;
};

// The count arrays of a sparse record: with compact_counts one byte per
// row holding the row's count, otherwise rows+1 start positions (the
// first 0).  The record owns the memory.
struct sparse_countst: sparse_recordt
{
  unsigned char *counts = nullptr;
  int *starts = nullptr;

  ~sparse_countst();
};

// A game: states with their choices, choices with their entries.
struct NDSparseMatrix: sparse_recordt
{
  int num_states = 0;
  int num_choices = 0;
  int num_entries = 0;
  int max_choices = 0;
  bool compact_counts = false;
  double memory_kb = 0;
  // per entry, grouped by choice, choices grouped by state
  double *values = nullptr;
  int *columns = nullptr;
  // choices per state, entries per choice
  sparse_countst state_choices;
  sparse_countst choice_entries;

  ~NDSparseMatrix();
};

// Row-major: the entries of row 0, then of row 1, ...
struct RMSparseMatrix: sparse_recordt
{
  int num_rows = 0;
  int num_entries = 0;
  bool compact_counts = false;
  double memory_kb = 0;
  double *values = nullptr;
  int *columns = nullptr;
  sparse_countst row_sizes;

  ~RMSparseMatrix();
};

// Column-major, the mirror image.
struct CMSparseMatrix: sparse_recordt
{
  int num_rows = 0;
  int num_entries = 0;
  bool compact_counts = false;
  double memory_kb = 0;
  double *values = nullptr;
  int *rows = nullptr;
  sparse_countst column_sizes;

  ~CMSparseMatrix();
};

// Coordinate list in the order of the walk.
struct RCSparseMatrix: sparse_recordt
{
  int num_rows = 0;
  int num_entries = 0;
  double *values = nullptr;
  int *rows = nullptr;
  int *columns = nullptr;

  ~RCSparseMatrix();
};

// Row-major, each entry (column << value_bits) | index of its value in
// distinct_values.
struct CMSRSparseMatrix: sparse_recordt
{
  int num_rows = 0;
  int num_entries = 0;
  bool compact_counts = false;
  double memory_kb = 0;
  double *distinct_values = nullptr;
  int num_distinct = 0;
  int value_bits = 0;
  int value_mask = 0;
  int *entries = nullptr;
  sparse_countst row_sizes;

  ~CMSRSparseMatrix();
};

// Column-major, each entry (row << value_bits) | value index.
struct CMSCSparseMatrix: sparse_recordt
{
  int num_rows = 0;
  int num_entries = 0;
  bool compact_counts = false;
  double memory_kb = 0;
  double *distinct_values = nullptr;
  int num_distinct = 0;
  int value_bits = 0;
  int value_mask = 0;
  int *entries = nullptr;
  sparse_countst column_sizes;

  ~CMSCSparseMatrix();
};

// Calls f(row, begin, end) for every row of a count array over `rows`
// rows: the row's items are begin..end-1.
template<class F> void each_row(const sparse_countst &c, bool compact, int rows, F f)
{
  int begin = 0;
  for(int i = 0; i < rows; i++)
  {
    int end = compact ? begin + c.counts[i] : c.starts[i + 1];
    f(i, begin, end);
    begin = end;
  }
}

// The sparse game of `trans` (over the choice variables `ndvars`, the
// first num_p1 of player 1 and the next num_p2 of player 2, and rows and
// columns), written as a .tra list to `file_name` (created or truncated).
// Returns the caller's new record, or null when the file cannot be opened
// or written completely (nothing is then kept).  At most 64 choice
// variables: the caller refuses more.
NDSparseMatrix *build_nd_sparse_matrix(DdManager *ddman, DdNode *trans, DdNode **rvars,
                                       DdNode **cvars, int num_vars, DdNode **ndvars,
                                       int num_ndvars, ODDNode *odd, int num_p1, int num_p2,
                                       const char *file_name);
// the same with the list written to `listing`
NDSparseMatrix *build_nd_sparse_matrix(DdManager *ddman, DdNode *trans, DdNode **rvars,
                                       DdNode **cvars, int num_vars, DdNode **ndvars,
                                       int num_ndvars, ODDNode *odd, int num_p1, int num_p2,
                                       std::ostream &listing);

// Calls f(row, column, value) for every non-zero entry of `matrix` (over
// rows and columns only), row and column numbered by `odd`; nothing
// consumed.  The entries of one row come in ascending column order.
void each_matrix_entry(DdManager *ddman, DdNode *matrix, DdNode **rvars, DdNode **cvars,
                       int num_vars, ODDNode *odd, const std::function<void(int, int, double)> &f);

// The entries of `sub` (a part of `game`) arranged in the states and
// choices of `game`; no file.
NDSparseMatrix *build_sub_nd_sparse_matrix(DdManager *ddman, DdNode *game, DdNode *sub,
                                           DdNode **rvars, DdNode **cvars, int num_vars,
                                           DdNode **ndvars, int num_ndvars, ODDNode *odd);

// The forms of one square matrix; with `transpose` of its transpose.
RMSparseMatrix *build_rm_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd,
                                       bool transpose = false);
CMSparseMatrix *build_cm_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd,
                                       bool transpose = false);
RCSparseMatrix *build_rc_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                       DdNode **cvars, int num_vars, ODDNode *odd,
                                       bool transpose = false);
// Null when the row (column) indices do not fit beside the value index.
CMSRSparseMatrix *build_cmsr_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                           DdNode **cvars, int num_vars, ODDNode *odd,
                                           bool transpose = false);
CMSCSparseMatrix *build_cmsc_sparse_matrix(DdManager *ddman, DdNode *matrix, DdNode **rvars,
                                           DdNode **cvars, int num_vars, ODDNode *odd,
                                           bool transpose = false);

// New arrays of num_rows doubles: minus each row's sum, with `transpose`
// minus each column's sum.  The caller frees them with delete[].
double *rm_negative_row_sums(const RMSparseMatrix *m, bool transpose = false);
double *cm_negative_row_sums(const CMSparseMatrix *m, bool transpose = false);
double *cmsr_negative_row_sums(const CMSRSparseMatrix *m, bool transpose = false);
double *cmsc_negative_row_sums(const CMSCSparseMatrix *m, bool transpose = false);

#endif
