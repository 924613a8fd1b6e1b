// Creation and destruction of the decision-diagram manager, its parameters,
// cache statistics and the library's output stream.
#ifndef VELMIRA_DD_CUDD_H
#define VELMIRA_DD_CUDD_H

#include <cudd.h>

#include <cstdint>
#include <cstdio>

// Stream of the library's printing functions; standard output by default.
extern FILE *dd_out;

// A manager with 200 megabytes of memory and leaf tolerance 1e-15.
DdManager *DD_InitialiseCUDD();
// A manager with a memory limit of `max_mem_kb` kilobytes and leaf tolerance
// `epsilon`.  The package reports its errors on standard output.
DdManager *DD_InitialiseCUDD(std::int64_t max_mem_kb, double epsilon);
void DD_SetCUDDMaxMem(DdManager *ddman, std::int64_t max_mem_kb);
void DD_SetCUDDEpsilon(DdManager *ddman, double epsilon);
// Frees the manager and every node in it; nothing for a null manager.
void DD_CloseDownCUDD(DdManager *ddman);
// The same: `check` is ignored, no reference count is checked (the form is
// kept for callers that pass it; the system itself never does).
void DD_CloseDownCUDD(DdManager *ddman, bool check);

// Prints the cache's use and its hit rate since the previous call to dd_out.
void DD_PrintCacheInfo(DdManager *ddman);

void DD_SetOutputStream(FILE *fp);
FILE *DD_GetOutputStream();

#endif
