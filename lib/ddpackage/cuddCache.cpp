/* The computed table: direct-mapped, lossy, keyed by (tag, f, g, h). */
#include <string.h>

#include "cuddInt.h"

DdNode *cuddCacheLookup(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h) {
  dd->cacheLookUps++;
  ptruint ft = cuddCacheTaggedF(dd, tag, f);
  DdCacheEntry *e = &dd->cache[cuddCacheSlot(dd, ft, g, h)];
  // ft is 0 for an operation that cannot be cached, and an empty slot also holds 0 there, so both
  // are excluded from a match.
  if (e->f == ft && e->g == g && e->h == h && e->data && ft) {
    if (!cuddCacheEntryLive(dd, e)) {
      e->data = NULL; /* a node of it was freed since */
      return NULL;
    }
    DdNode *r = cuddCacheEntryData(e);
    // The cache holds no references, so the result may have died since; it must be revived before
    // the caller builds on it.
    if (cuddIsDead(Cudd_Regular(r))) cuddReclaim(dd, r);
    dd->cacheHits++;
    return r;
  }
  return NULL;
}

void cuddCacheInsert(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h, DdNode *data) {
  ptruint ft = cuddCacheTaggedF(dd, tag, f);
  if (!ft) return;
  // The epoch fills the 16 bits above the pointer and later shows whether a node was freed after
  // this insertion.
  cuddCacheInsertEntry(dd, ft, g, h, (DdNode *)((ptruint)data | ((ptruint)dd->epoch << DD_PTR_BITS)));
}

void cuddCacheInsertEntry(DdManager *dd, ptruint ft, DdNode *g, DdNode *h, DdNode *data) {
  // Whatever occupied the slot is overwritten, so a lost entry only costs a recomputation.
  DdCacheEntry *e = &dd->cache[cuddCacheSlot(dd, ft, g, h)];
  e->f = ft;
  e->g = g;
  e->h = h;
  e->data = data;
  dd->cacheInserts++;
}

DdNode *cuddCacheLookup2(DdManager *dd, DD_CTFP tag, DdNode *f, DdNode *g) {
  return cuddCacheLookup(dd, (ptruint)tag, f, g, NULL);
}

void cuddCacheInsert2(DdManager *dd, DD_CTFP tag, DdNode *f, DdNode *g, DdNode *data) {
  cuddCacheInsert(dd, (ptruint)tag, f, g, NULL, data);
}

DdNode *cuddCacheLookup1(DdManager *dd, DD_CTFP1 tag, DdNode *f) {
  return cuddCacheLookup(dd, (ptruint)tag, f, NULL, NULL);
}

void cuddCacheInsert1(DdManager *dd, DD_CTFP1 tag, DdNode *f, DdNode *data) {
  cuddCacheInsert(dd, (ptruint)tag, f, NULL, NULL, data);
}

DdCacheEntry *cuddCacheAlloc(unsigned int slots) {
  size_t bytes = sizeof(DdCacheEntry) * (size_t)slots;
  // One slot needs 32 bytes and is raised to 64; larger powers of two are multiples of 64 already,
  // as the alignment requires.
  DdCacheEntry *c = (DdCacheEntry *)aligned_alloc(64, bytes < 64 ? 64 : bytes);
  if (c) memset(c, 0, bytes);
  return c;
}

// Zeroed data marks a slot empty. Tag numbers and counters are kept.
void cuddCacheFlush(DdManager *dd) { memset(dd->cache, 0, sizeof(DdCacheEntry) * dd->cacheSlots); }

unsigned int Cudd_ReadCacheSlots(DdManager *dd) { return dd->cacheSlots; }

double Cudd_ReadCacheUsedSlots(DdManager *dd) {
  unsigned long used = 0;
  // Scans the whole table and leaves out stale entries; 1024 live ones in 4096 slots give 0.25.
  for (unsigned int i = 0; i < dd->cacheSlots; i++) used += cuddCacheEntryLive(dd, &dd->cache[i]);
  return (double)used / (double)dd->cacheSlots;
}

double Cudd_ReadCacheLookUps(DdManager *dd) { return dd->cacheLookUps; }
double Cudd_ReadCacheHits(DdManager *dd) { return dd->cacheHits; }
