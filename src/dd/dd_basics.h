// Constants, variables, Boolean and leaf-wise operations on ADDs.
//
// Reference discipline of every DD_ operation: diagram arguments are
// consumed (one reference released after use) and the result comes back
// with one reference that the caller owns.  Sets are 0/1 ADDs.  When the
// package cannot complete an operation (memory limit) the arguments are
// released and std::runtime_error is thrown.
#ifndef VELMIRA_DD_BASICS_H
#define VELMIRA_DD_BASICS_H

#include <cudd.h>

#include <vector>

// Operation codes of DD_Apply and DD_MonadicApply.
#define APPLY_PLUS 1
#define APPLY_MINUS 2
#define APPLY_TIMES 3
#define APPLY_DIVIDE 4
#define APPLY_MIN 5
#define APPLY_MAX 6
#define APPLY_EQUALS 7
#define APPLY_NOTEQUALS 8
#define APPLY_GREATERTHAN 9
#define APPLY_GREATERTHANEQUALS 10
#define APPLY_LESSTHAN 11
#define APPLY_LESSTHANEQUALS 12
#define APPLY_FLOOR 13
#define APPLY_CEIL 14
#define APPLY_POW 15
#define APPLY_MOD 16
#define APPLY_LOGXY 17
// sum and product rounded upward: never below the exact result
#define APPLY_PLUS_UP 18
#define APPLY_TIMES_UP 19

// Constants and variables (nothing consumed).
DdNode *DD_Create(DdManager *ddman);
DdNode *DD_Constant(DdManager *ddman, double value);
// The constant of exactly `value`, for a probability of the program: the
// leaf rule would take 1 - 2^-53 for 1.
DdNode *DD_ExactConstant(DdManager *ddman, double value);
DdNode *DD_PlusInfinity(DdManager *ddman);
DdNode *DD_MinusInfinity(DdManager *ddman);
// The projection ADD of variable `var` (created if it does not exist yet);
// indices run from 0 to 65534.
DdNode *DD_Var(DdManager *ddman, int var);

// Boolean operations.  DD_Not and DD_And accept any ADD (non-zero counts
// as true); DD_Or, DD_Xor and DD_Implies are meant for 0/1 ADDs.
DdNode *DD_Not(DdManager *ddman, DdNode *dd);
DdNode *DD_Or(DdManager *ddman, DdNode *dd1, DdNode *dd2);
DdNode *DD_And(DdManager *ddman, DdNode *dd1, DdNode *dd2);
DdNode *DD_Xor(DdManager *ddman, DdNode *dd1, DdNode *dd2);
DdNode *DD_Implies(DdManager *ddman, DdNode *dd1, DdNode *dd2);
// 1 where dd1 is non-zero and dd2 is zero (DD_And of dd1 and DD_Not of
// dd2, in one walk over the pair): the states of dd1 not in dd2.
DdNode *DD_AndNot(DdManager *ddman, DdNode *dd1, DdNode *dd2);
// The conjunction of all the nodes (each consumed; the constant 1 for
// none), taken neighbour with neighbour, round after round: every
// intermediate conjoins a run of neighbours, so that n conjuncts cost
// about log n passes over diagrams of the result's size, where conjoining
// them one after the other passes n times over the growing product.
DdNode *DD_AndAll(DdManager *ddman, std::vector<DdNode *> nodes);

// Leaf-wise operation `op` (an APPLY_ code other than floor and ceiling).
// An unknown code prints an error on standard output and ends the run
// (exit status 1) through dd_end_run, its arguments released.
DdNode *DD_Apply(DdManager *ddman, int op, DdNode *dd1, DdNode *dd2);
// APPLY_FLOOR or APPLY_CEIL of every leaf; other codes end the run alike.
DdNode *DD_MonadicApply(DdManager *ddman, int op, DdNode *dd);
// dd2 where dd1 is 1, dd3 where dd1 is 0 (dd1 a 0/1 ADD).
DdNode *DD_ITE(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode *dd3);
// dd simplified with `cube` as care set.
DdNode *DD_Restrict(DdManager *ddman, DdNode *dd, DdNode *cube);

#endif
