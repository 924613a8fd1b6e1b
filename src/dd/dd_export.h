// Output of diagrams for other tools: Graphviz dot, Matlab sparse vectors and
// matrices, PP entry lists, Spy block patterns and a node-table DD file.
// Nothing is consumed.  The forms taking a file name create the file ("w")
// and return silently when that fails (the dot forms tell whether the file
// was written); the forms taking a stream write to it and leave it open.
#ifndef VELMIRA_DD_EXPORT_H
#define VELMIRA_DD_EXPORT_H

#include <cudd.h>

#include <cstdio>

// The package's dot dump of dd, labelled "DD", with default variable names.
// The forms taking a file name are true when the whole file was written.
bool DD_ExportDDToDotFile(DdManager *ddman, DdNode *dd, const char *filename);
void DD_ExportDDToDotFile(DdManager *ddman, DdNode *dd, FILE *fp);
// The same with `var_names` (indexed by variable index) as variable names.
bool DD_ExportDDToDotFileLabelled(DdManager *ddman, DdNode *dd, const char *filename,
                                  char **var_names);
void DD_ExportDDToDotFileLabelled(DdManager *ddman, DdNode *dd, FILE *fp, const char *title,
                                  char **var_names);

// Matlab sparse vector / matrix named `name`, indices counted from 1.
void DD_ExportVectorToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                 const char *name, const char *filename);
void DD_ExportVectorToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                 const char *name, FILE *fp);
void DD_ExportMatrixToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                                 DdNode **cvars, int num_cvars, const char *name,
                                 const char *filename);
void DD_ExportMatrixToMatlabFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                                 DdNode **cvars, int num_cvars, const char *name, FILE *fp);

// The number of rows, then "row column value" per non-zero entry.
void DD_ExportMatrixToPPFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                             DdNode **cvars, int num_cvars, const char *filename);
void DD_ExportMatrixToPPFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                             DdNode **cvars, int num_cvars, FILE *fp);

// Binary block pattern of 2^depth × 2^depth blocks (written only when
// 2 < depth <= the number of row and of column variables).
void DD_ExportMatrixToSpyFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, int depth, const char *filename);
void DD_ExportMatrixToSpyFile(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, int depth, FILE *fp);

// The number of nodes, then one line per node, children first and the root
// last: "id value" for a leaf, "id index then-id else-id" for an inner node.
void DD_ExportDDToDDFile(DdManager *ddman, DdNode *dd, const char *filename);
void DD_ExportDDToDDFile(DdManager *ddman, DdNode *dd, FILE *fp);

#endif
