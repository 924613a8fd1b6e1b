/* The computed table: direct-mapped, lossy, keyed by (tag, f, g, h). */
#include <string.h>

#include "cuddInt.h"

static inline unsigned int cacheSlot(const DdManager *dd, ptruint tag, const DdNode *f,
                                     const DdNode *g, const DdNode *h) {
  uint64_t x = (uint64_t)(ptruint)f * 0x9E3779B97F4A7C15ULL ^ (uint64_t)(ptruint)g * 0xC2B2AE3D27D4EB4FULL ^
               (uint64_t)(ptruint)h * 0x165667B19E3779F9ULL ^ (uint64_t)tag * 0x27D4EB2F165667C5ULL;
  return (unsigned int)(x >> dd->cacheShift);
}

DdNode *cuddCacheLookup(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h) {
  DdCacheEntry *e = &dd->cache[cacheSlot(dd, tag, f, g, h)];
  dd->cacheLookUps++;
  if (e->data && e->f == f && e->g == g && e->h == h && e->tag == tag) {
    DdNode *r = e->data;
    if (cuddIsDead(Cudd_Regular(r))) cuddReclaim(dd, r);
    dd->cacheHits++;
    return r;
  }
  return NULL;
}

void cuddCacheInsert(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h, DdNode *data) {
  DdCacheEntry *e = &dd->cache[cacheSlot(dd, tag, f, g, h)];
  e->f = f;
  e->g = g;
  e->h = h;
  e->tag = tag;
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

void cuddCacheFlush(DdManager *dd) { memset(dd->cache, 0, sizeof(DdCacheEntry) * dd->cacheSlots); }

unsigned int Cudd_ReadCacheSlots(DdManager *dd) { return dd->cacheSlots; }

double Cudd_ReadCacheUsedSlots(DdManager *dd) {
  unsigned long used = 0;
  for (unsigned int i = 0; i < dd->cacheSlots; i++) used += dd->cache[i].data != NULL;
  return (double)used / (double)dd->cacheSlots;
}

double Cudd_ReadCacheLookUps(DdManager *dd) { return dd->cacheLookUps; }
double Cudd_ReadCacheHits(DdManager *dd) { return dd->cacheHits; }
