/*
 * Sets up and tears down the decision-diagram manager and holds the output stream and cache
 * counters, which are shared by the whole process rather than kept per manager. Both ways of
 * setting a memory limit go through kb_to_bytes, so they reject and clamp the same values.
 */
#include "dd_cudd.h"

#include <limits>
#include <stdexcept>

FILE *dd_out = stdout;

// Cache counters at the previous DD_PrintCacheInfo, for the per-call rate.
static double old_lookups = 0;
static double old_hits = 0;

static constexpr unsigned initial_unique_slots = 256;
static constexpr unsigned initial_cache_slots = 262144;

// Kilobytes to bytes, clamped to what the package's limit can hold.
static unsigned long kb_to_bytes(std::int64_t kb)
{
  if(kb <= 0)
    throw std::runtime_error("decision-diagram memory limit must be positive");
  constexpr unsigned long max = std::numeric_limits<unsigned long>::max();
  // Compared by division because multiplying first could wrap round to a small limit. Where
  // unsigned long has 64 bits, 2^54 kilobytes or more gives the maximum.
  if(static_cast<std::uint64_t>(kb) > max / 1024)
    return max;
  return static_cast<unsigned long>(kb) * 1024;
}

DdManager *DD_InitialiseCUDD()
{
  return DD_InitialiseCUDD(209715200 / 1024, 1e-15);
}

DdManager *DD_InitialiseCUDD(std::int64_t max_mem_kb, double epsilon)
{
  // Converted first, so that a limit of zero or less throws before a manager exists.
  unsigned long bytes = kb_to_bytes(max_mem_kb);
  DdManager *ddman = Cudd_Init(0, 0, initial_unique_slots, initial_cache_slots, bytes);
  if(ddman == nullptr)
    throw std::runtime_error("out of decision-diagram memory: cannot create the manager (limit " +
                             std::to_string(max_mem_kb) + " kilobytes)");
  Cudd_SetStderr(ddman, stdout);
  Cudd_SetMaxMemory(ddman, bytes);
  Cudd_SetEpsilon(ddman, epsilon);
  return ddman;
}

void DD_SetCUDDMaxMem(DdManager *ddman, std::int64_t max_mem_kb)
{
  Cudd_SetMaxMemory(ddman, kb_to_bytes(max_mem_kb));
}

void DD_SetCUDDEpsilon(DdManager *ddman, double epsilon)
{
  Cudd_SetEpsilon(ddman, epsilon);
}

void DD_CloseDownCUDD(DdManager *ddman)
{
  if(ddman != nullptr)
    Cudd_Quit(ddman);
}

void DD_CloseDownCUDD(DdManager *ddman, bool)
{
  DD_CloseDownCUDD(ddman);
}

void DD_PrintCacheInfo(DdManager *ddman)
{
  double slots = Cudd_ReadCacheSlots(ddman);
  double used = Cudd_ReadCacheUsedSlots(ddman);
  double lookups = Cudd_ReadCacheLookUps(ddman);
  double hits = Cudd_ReadCacheHits(ddman);
  // The package's counters are running totals. If the last call saw 600 hits in 1000 lookups and
  // this one sees 900 in 1500, the line shows 300/500 = 60%.
  double new_lookups = lookups - old_lookups;
  double new_hits = hits - old_hits;
  // The package reports the used slots as a fraction, hence the factor 100.
  fprintf(dd_out, "Cache info: %.2f%% of %.0f slots used, ", used * 100, slots);
  fprintf(dd_out, "lookup success: %.0f/%.0f = %.2f%% ", new_hits, new_lookups,
          new_lookups > 0 ? 100 * new_hits / new_lookups : 0.0);
  fprintf(dd_out, "(total %.0f/%.0f = %.2f%%)\n", hits, lookups,
          lookups > 0 ? 100 * hits / lookups : 0.0);
  old_lookups = lookups;
  old_hits = hits;
}

void DD_SetOutputStream(FILE *fp)
{
  dd_out = fp;
}

FILE *DD_GetOutputStream()
{
  return dd_out;
}
