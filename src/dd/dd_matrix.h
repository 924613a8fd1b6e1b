// Vectors and matrices as ADDs: a vector is an ADD over one variable array,
// a matrix an ADD over a row array and a column array.  The entry with index
// i is the leaf reached by the assignment encoding i, the first variable of
// an array carrying the most significant bit.
#ifndef VELMIRA_DD_MATRIX_H
#define VELMIRA_DD_MATRIX_H

#include <cudd.h>

#include <cstdint>

// Leaf value at an index; variables outside the arrays are taken as 0.
// Nothing is consumed.
double DD_GetVectorElement(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                           std::int64_t index);
double DD_GetMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                           DdNode **cvars, int num_cvars, std::int64_t rindex, std::int64_t cindex);

// `dd` with one entry replaced by `value` (consumes dd).
DdNode *DD_SetVectorElement(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                            std::int64_t index, double value);
DdNode *DD_SetMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                            DdNode **cvars, int num_cvars, std::int64_t rindex, std::int64_t cindex,
                            double value);
DdNode *DD_Set3DMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, DdNode **lvars, int num_lvars,
                              std::int64_t rindex, std::int64_t cindex, std::int64_t lindex,
                              double value);

// 0/1 ADD of rows = columns (the constant 1 for no variables).
DdNode *DD_Identity(DdManager *ddman, DdNode **rvars, DdNode **cvars, int num_vars);
// `dd` with each row variable exchanged with its column partner (consumes dd).
DdNode *DD_Transpose(DdManager *ddman, DdNode *dd, DdNode **rvars, DdNode **cvars, int num_vars);

// Product of a and b summed over `vars` (consumes a and b).  Method 1 uses
// the package's times-plus, method 2 its matrix multiplication; other
// methods end the run (exit status 1) through dd_end_run.
// DD_FastMatrixMultiply considers
// only summation variables with index <= limit (pass the index of the last
// summation variable to avoid scanning the whole manager).
DdNode *DD_MatrixMultiply(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars, int num_vars,
                          int method);
DdNode *DD_FastMatrixMultiply(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars,
                              int num_vars, int limit, int method);
// The same product with every product and sum rounded upward: no leaf lies
// below the exact value of the sums of products of the leaves (consumes both).
DdNode *DD_MatrixMultiplyUp(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars,
                            int num_vars);

// `dd` restricted to one assignment of `vars`: at each variable, in array
// order, 0 is chosen whenever the path followed so far has entries there
// (consumes dd).
DdNode *DD_RestrictToFirst(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);

// Dense printouts of every entry, index 0 first (modes: 1 digits 0/1 for
// zero/positive, 2 "%.2f ", 3 "%f ", 4 "%.10f ", 5 one line per positive
// entry on standard output with the index split into i/8 and three bits).
void DD_PrintVector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars, int mode = 3);
// The same restricted to the indices where `filter` is positive; mode 5
// prints "position:value " for them.
void DD_PrintVectorFiltered(DdManager *ddman, DdNode *dd, DdNode *filter, DdNode **vars,
                            int num_vars, int mode = 3);
void DD_PrintMatrix(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars, DdNode **cvars,
                    int num_cvars, int mode = 3);

#endif
