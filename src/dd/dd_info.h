// Size and content queries on ADDs; nothing is consumed.
#ifndef VELMIRA_DD_INFO_H
#define VELMIRA_DD_INFO_H

#include <cudd.h>

// Nodes of dd, leaves included.
int DD_GetNumNodes(DdManager *ddman, DdNode *dd);
// Distinct leaves of dd.
int DD_GetNumTerminals(DdManager *ddman, DdNode *dd);
// Assignments of `num_vars` variables on which dd is not 0.
double DD_GetNumMinterms(DdManager *ddman, DdNode *dd, int num_vars);
double DD_GetNumPaths(DdManager *ddman, DdNode *dd);
// Referenced 0/1 cube of the variables dd depends on.
DdNode *DD_GetSupport(DdManager *ddman, DdNode *dd);

// "N nodes (T terminal), M minterms" / "[N,T,M]" lines to dd_out.
void DD_PrintInfo(DdManager *ddman, DdNode *dd, int num_vars);
void DD_PrintInfoBrief(DdManager *ddman, DdNode *dd, int num_vars);
// "( i j ... )": the indices of the support, top variable first, to dd_out.
void DD_PrintSupport(DdManager *ddman, DdNode *dd);
// The distinct values of dd from the largest down, each with the number of
// assignments of `num_vars` variables that reach it, minus infinity last
// with the assignments not yet counted; to dd_out.
void DD_PrintTerminalsAndNumbers(DdManager *ddman, DdNode *dd, int num_vars);
// The distinct values, largest first, without frequencies; to dd_out.
void DD_PrintTerminals(DdManager *ddman, DdNode *dd);

#endif
