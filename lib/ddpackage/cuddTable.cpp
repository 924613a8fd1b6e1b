/* Manager, node storage, unique table, leaves, reference counts and garbage
 * collection. */
#include <assert.h>
#include <string.h>

#include "cuddInt.h"

static_assert(sizeof(DdNode) == 32, "nodes are 32 bytes");
static_assert(sizeof(DdCacheEntry) == 32, "cache entries are 32 bytes");

namespace {

const int kBlockNodes = 4096;        /* nodes per storage block (128 KB) */
const unsigned int kMinSubtable = 8; /* first size of a variable's subtable */
const unsigned int kMinLeafSlots = 256;
const unsigned int kMinCacheSlots = 256;
const unsigned long kDefaultMaxMemory = 409600000UL;
const uint64_t kHashT = 0x9E3779B97F4A7C15ULL;
const uint64_t kHashE = 0xC2B2AE3D27D4EB4FULL;

inline unsigned int log2u(unsigned int x) {
  unsigned int r = 0;
  while ((1u << (r + 1)) <= x) r++;
  return r;
}

inline unsigned int subHash(const DdNode *T, const DdNode *E, unsigned int shift) {
  uint64_t x = (uint64_t)(ptruint)T * kHashT ^ (uint64_t)(ptruint)E * kHashE;
  return (unsigned int)(x >> shift);
}

/* Tries to take `bytes` more of the memory budget. */
inline bool reserveBytes(DdManager *dd, size_t bytes) {
  if (dd->memused + bytes > dd->maxmemHard) return false;
  dd->memused += bytes;
  return true;
}

inline void releaseBytes(DdManager *dd, size_t bytes) { dd->memused -= bytes; }

void *budgetCalloc(DdManager *dd, size_t count, size_t size) {
  size_t bytes = count * size;
  if (!reserveBytes(dd, bytes)) return NULL;
  void *p = cuddNoteHeap(dd, calloc(count, size));
  if (!p) releaseBytes(dd, bytes);
  return p;
}

/* ---- leaves -------------------------------------------------------------
 * Leaves are hashed by a key derived from their value.  Where the value lies
 * between eps and 2^52 eps in magnitude the key is the cell floor(v / eps),
 * computed exactly, so every value within eps of v lies in v's cell or one of
 * its two neighbours.  Other values are keyed by their bit pattern; the
 * values that are one with v under the leaf rule are then at most a few ulps
 * away (eps relative to v below eps, eps absolute above 2^52 eps) and are
 * probed one by one. */
const double kGridCells = 4503599627370496.0; /* 2^52 */

inline bool gridCell(double v, double eps, int64_t *cell) {
  if (!(eps > 0.0) || !(fabs(v) < kGridCells * eps) || !(fabs(v) >= eps)) return false;
  double q = floor(v / eps);
  if (fma(-q, eps, v) < 0.0) {
    q -= 1.0;
  } else if (fma(-(q + 1.0), eps, v) >= 0.0) {
    q += 1.0;
  }
  *cell = (int64_t)q;
  return true;
}

inline uint64_t bitsOf(double v) {
  uint64_t u;
  memcpy(&u, &v, sizeof u);
  return u;
}

inline uint64_t leafKeyGrid(int64_t cell) { return (uint64_t)cell * 0x9E3779B97F4A7C15ULL + 0x51ED27ULL; }
inline uint64_t leafKeyBits(double v) { return bitsOf(v) * 0xC2B2AE3D27D4EB4FULL ^ 0xA5A5A5A5ULL; }

inline uint64_t leafKey(double v, double eps) {
  int64_t cell;
  if (gridCell(v, eps, &cell)) return leafKeyGrid(cell);
  return leafKeyBits(v);
}

inline unsigned int leafSlot(const DdLeafTable &t, uint64_t key) {
  return (unsigned int)((key * 0xFF51AFD7ED558CCDULL) >> t.shift);
}

/* How close two values must lie to be one leaf: eps where both are at least
 * eps in magnitude, eps times the larger magnitude where one is smaller. */
/* Scans one bucket for the leaf nearest to v that is one with it. */
inline void scanLeafBucket(DdNode *n, double v, double eps, DdNode **best, double *bestDist) {
  for (; n; n = cuddNext(n)) {
    double d = fabs(n->type.value - v);
    if (n->type.value == v) d = -1.0;
    if (d < Cudd_LeafTolerance(n->type.value, v, eps) && d < *bestDist) {
      *best = n;
      *bestDist = d;
    }
  }
}

/* Scans the buckets of the doubles next to v, up to 16 each way while they
 * can be one with v: all of them, or (onlyBits) those keyed by their bits. */
inline void probeLeafNeighbours(const DdLeafTable &t, double v, double eps, bool onlyBits, DdNode **best,
                                double *bestDist) {
  for (int dir = -1; dir <= 1; dir += 2) {
    double x = v;
    for (int step = 0; step < 16; step++) {
      x = nextafter(x, dir * HUGE_VAL);
      if (!(fabs(x - v) < Cudd_LeafTolerance(x, v, eps))) break;
      int64_t cell;
      bool grid = gridCell(x, eps, &cell);
      if (!onlyBits || !grid)
        scanLeafBucket(t.nodelist[leafSlot(t, grid ? leafKeyGrid(cell) : leafKeyBits(x))], v, eps, best, bestDist);
    }
  }
}

bool rehashLeaves(DdManager *dd, unsigned int slots) {
  DdLeafTable &t = dd->constants;
  DdNode **list = (DdNode **)budgetCalloc(dd, slots, sizeof(DdNode *));
  if (!list) return false;
  unsigned int shift = 64 - log2u(slots);
  for (unsigned int i = 0; i < t.slots; i++) {
    DdNode *n = t.nodelist[i];
    while (n) {
      DdNode *next = cuddNext(n);
      unsigned int pos = (unsigned int)((leafKey(n->type.value, dd->epsilon) * 0xFF51AFD7ED558CCDULL) >> shift);
      cuddSetNext(n, list[pos]);
      list[pos] = n;
      n = next;
    }
  }
  if (t.nodelist) {
    free(t.nodelist);
    releaseBytes(dd, (size_t)t.slots * sizeof(DdNode *));
  }
  t.nodelist = list;
  t.slots = slots;
  t.shift = shift;
  return true;
}

/* ---- node storage ------------------------------------------------------ */
/* Puts n on the free list, born nowhere until it is taken again. */
inline void pushFree(DdManager *dd, DdNode *n) {
  n->next = (DdNode *)((ptruint)dd->freeList | ((ptruint)DD_FREED << DD_PTR_BITS));
  dd->freeList = n;
}

bool addBlock(DdManager *dd) {
  if (dd->numBlocks == dd->capBlocks) {
    int cap = dd->capBlocks ? 2 * dd->capBlocks : 64;
    DdNode **b = REALLOC(DdNode *, dd->blocks, cap);
    if (!b) return false;
    dd->blocks = b;
    dd->capBlocks = cap;
  }
  size_t bytes = sizeof(DdNode) * kBlockNodes;
  if (!reserveBytes(dd, bytes)) return false;
  DdNode *block = (DdNode *)cuddNoteHeap(dd, malloc(bytes));
  /* The top bits of node links hold births, so nodes must lie below 2^48. */
  if (block && ((ptruint)(block + kBlockNodes) & ~DD_PTR_MASK) != 0) {
    free(block);
    block = NULL;
  }
  if (!block) {
    releaseBytes(dd, bytes);
    return false;
  }
  dd->blocks[dd->numBlocks++] = block;
  for (int i = kBlockNodes - 1; i >= 0; i--) pushFree(dd, &block[i]);
  dd->allocated += kBlockNodes;
  return true;
}

/* Doubles the computed table while the nodes outgrow it and memory allows. */
void maybeGrowCache(DdManager *dd) {
  while ((long)dd->cacheSlots < dd->allocated && dd->cacheSlots < dd->cacheMaxSlots) {
    unsigned int slots = dd->cacheSlots * 2;
    size_t bytes = (size_t)slots * sizeof(DdCacheEntry);
    if (dd->memused + bytes > dd->maxmemHard / 2) return;
    if (!reserveBytes(dd, bytes)) return;
    DdCacheEntry *c = cuddCacheAlloc(slots);
    if (!c) {
      releaseBytes(dd, bytes);
      return;
    }
    DdCacheEntry *old = dd->cache;
    unsigned int oldSlots = dd->cacheSlots;
    dd->cache = c;
    dd->cacheSlots = slots;
    dd->cacheShift = 64 - log2u(slots);
    for (unsigned int i = 0; i < oldSlots; i++) {
      if (cuddCacheEntryLive(dd, &old[i])) cuddCacheInsertEntry(dd, old[i].f, old[i].g, old[i].h, old[i].data);
    }
    free(old);
    releaseBytes(dd, (size_t)oldSlots * sizeof(DdCacheEntry));
  }
}

/* A node from the free list.  Collects garbage when many nodes are dead, or
 * when the memory limit refuses a new block. */
DdNode *allocNode(DdManager *dd) {
  if (!dd->freeList) {
    /* Collect only when it pays: at least half of the storage is dead and
     * the dead nodes outnumber a fraction of the cache that a collection
     * scans.  Otherwise the storage grows by a block. */
    if (dd->dead * 2 >= dd->allocated && dd->dead >= (long)(dd->cacheSlots / 8)) cuddGarbageCollect(dd, 0);
    if (!dd->freeList) {
      if (addBlock(dd)) {
        maybeGrowCache(dd);
      } else if (dd->dead > 0) {
        cuddGarbageCollect(dd, 0);
      }
    }
    if (!dd->freeList) {
      dd->errorCode = CUDD_MEMORY_OUT;
      return NULL;
    }
  }
  DdNode *n = dd->freeList;
  dd->freeList = cuddNext(n);
  cuddSetBirth(n, dd->epoch);
  return n;
}

inline void noteNewKey(DdManager *dd) {
  dd->keys++;
  if (dd->keys - dd->dead > dd->peakKeys) dd->peakKeys = dd->keys - dd->dead;
}

bool growSubtable(DdManager *dd, DdSubtable *sub, unsigned int slots) {
  DdNode **list = (DdNode **)budgetCalloc(dd, slots, sizeof(DdNode *));
  if (!list) return false;
  unsigned int shift = 64 - log2u(slots);
  for (unsigned int i = 0; i < sub->slots; i++) {
    DdNode *n = sub->nodelist[i];
    while (n) {
      DdNode *next = cuddNext(n);
      unsigned int pos = subHash(n->type.kids.T, n->type.kids.E, shift);
      cuddSetNext(n, list[pos]);
      list[pos] = n;
      n = next;
    }
  }
  if (sub->nodelist) {
    free(sub->nodelist);
    releaseBytes(dd, (size_t)sub->slots * sizeof(DdNode *));
  }
  sub->nodelist = list;
  sub->slots = slots;
  sub->shift = shift;
  return true;
}

DdNode *newLeaf(DdManager *dd, double value) {
  DdNode *n = allocNode(dd);
  if (!n) return NULL;
  n->index = CUDD_CONST_INDEX;
  n->ref = 0;
  n->type.value = value;
  return n;
}

void insertLeaf(DdManager *dd, DdNode *n) {
  DdLeafTable &t = dd->constants;
  if (t.keys >= 2 * t.slots) rehashLeaves(dd, t.slots * 2); /* soft: may stay dense */
  unsigned int pos = leafSlot(t, leafKey(n->type.value, dd->epsilon));
  cuddSetNext(n, t.nodelist[pos]);
  t.nodelist[pos] = n;
  t.keys++;
  noteNewKey(dd);
}

}  // namespace

/* ---- manager ------------------------------------------------------------ */

DdManager *Cudd_Init(unsigned int numVars, unsigned int numVarsZ, unsigned int numSlots, unsigned int cacheSize,
                     unsigned long maxMemory) {
  (void)numVarsZ;
  DdManager *dd = (DdManager *)calloc(1, sizeof(DdManager));
  if (!dd) return NULL;
  dd->err = stderr;
  dd->out = stdout;
  dd->epsilon = 1e-12;
  dd->errorCode = CUDD_NO_ERROR;
  dd->maxmemHard = maxMemory ? maxMemory : kDefaultMaxMemory;
  dd->maxLive = ~0UL;
  dd->memused = sizeof(DdManager);
  dd->initSlots = numSlots < kMinSubtable ? kMinSubtable : (1u << log2u(numSlots));
  if (dd->initSlots > 256) dd->initSlots = 256;

  /* The computed table takes at most a quarter of the limit. */
  unsigned int slots = cacheSize < kMinCacheSlots ? kMinCacheSlots : (1u << log2u(cacheSize));
  while (slots > kMinCacheSlots && (unsigned long)slots * sizeof(DdCacheEntry) > dd->maxmemHard / 4) slots /= 2;
  dd->cacheMaxSlots = 1u << 22;
  while (dd->cacheMaxSlots > slots && (unsigned long)dd->cacheMaxSlots * sizeof(DdCacheEntry) > dd->maxmemHard / 4)
    dd->cacheMaxSlots /= 2;
  if (reserveBytes(dd, (size_t)slots * sizeof(DdCacheEntry))) dd->cache = cuddCacheAlloc(slots);
  dd->cacheSlots = slots;
  dd->cacheShift = 64 - log2u(slots);

  bool ok = dd->cache && rehashLeaves(dd, kMinLeafSlots) && cuddStackReserve(dd, 64);
  if (ok) {
    dd->zero = newLeaf(dd, 0.0);
    dd->one = dd->zero ? newLeaf(dd, 1.0) : NULL;
    dd->plusinfinity = dd->one ? newLeaf(dd, HUGE_VAL) : NULL;
    dd->minusinfinity = dd->plusinfinity ? newLeaf(dd, -HUGE_VAL) : NULL;
    ok = dd->minusinfinity != NULL;
  }
  if (ok) {
    insertLeaf(dd, dd->zero);
    insertLeaf(dd, dd->one);
    /* The infinities live outside the leaf table: they equal only themselves. */
    cuddSetNext(dd->plusinfinity, NULL);
    cuddSetNext(dd->minusinfinity, NULL);
    dd->keys += 2;
    dd->peakKeys = dd->keys;
    dd->zero->ref = dd->one->ref = DD_MAXREF;
    dd->plusinfinity->ref = dd->minusinfinity->ref = DD_MAXREF;
  }
  if (ok && numVars > 0) ok = cuddEnsureVariable(dd, (int)numVars - 1) != 0;
  if (!ok) {
    Cudd_Quit(dd);
    return NULL;
  }
  return dd;
}

void Cudd_Quit(DdManager *dd) {
  if (!dd) return;
  for (int i = 0; i < dd->numBlocks; i++) free(dd->blocks[i]);
  free(dd->blocks);
  for (int i = 0; i < dd->maxSize; i++) free(dd->subtables[i].nodelist);
  free(dd->subtables);
  free(dd->constants.nodelist);
  free(dd->perm);
  free(dd->invperm);
  free(dd->cache);
  free(dd->mmPrefix);
  free(dd->stack);
  free(dd);
}

int cuddStackReserve(DdManager *dd, size_t n) {
  if (n <= dd->stackCap) return 1;
  size_t cap = dd->stackCap ? dd->stackCap : 64;
  while (cap < n) cap *= 2;
  if (!reserveBytes(dd, (cap - dd->stackCap) * sizeof(DdNode *))) return 0;
  DdNode **s = REALLOC(DdNode *, dd->stack, cap);
  if (!s) {
    releaseBytes(dd, (cap - dd->stackCap) * sizeof(DdNode *));
    return 0;
  }
  dd->stack = s;
  dd->stackCap = cap;
  return 1;
}

int cuddEnsureVariable(DdManager *dd, int index) {
  assert(index >= 0 && (DdHalfWord)index < CUDD_MAXINDEX - 1 && "variable indices stay below CUDD_MAXINDEX - 1");
  if (index < dd->size) return 1;
  if (index >= dd->maxSize) {
    int cap = dd->maxSize ? dd->maxSize : 16;
    while (cap <= index) cap *= 2;
    size_t extra = (size_t)(cap - dd->maxSize) * (sizeof(DdSubtable) + 2 * sizeof(int));
    if (!reserveBytes(dd, extra)) {
      dd->errorCode = CUDD_MEMORY_OUT;
      return 0;
    }
    DdSubtable *subs = REALLOC(DdSubtable, dd->subtables, cap);
    if (subs) dd->subtables = subs;
    int *perm = subs ? REALLOC(int, dd->perm, cap) : NULL;
    if (perm) dd->perm = perm;
    int *invperm = perm ? REALLOC(int, dd->invperm, cap) : NULL;
    if (invperm) dd->invperm = invperm;
    if (!invperm) {
      releaseBytes(dd, extra);
      dd->errorCode = CUDD_MEMORY_OUT;
      return 0;
    }
    memset(dd->subtables + dd->maxSize, 0, sizeof(DdSubtable) * (size_t)(cap - dd->maxSize));
    dd->maxSize = cap;
  }
  if (!cuddStackReserve(dd, (size_t)index + 8)) {
    dd->errorCode = CUDD_MEMORY_OUT;
    return 0;
  }
  for (int i = dd->size; i <= index; i++) dd->perm[i] = dd->invperm[i] = i;
  dd->size = index + 1;
  return 1;
}

void Cudd_SetStderr(DdManager *dd, FILE *fp) { dd->err = fp; }
FILE *Cudd_ReadStderr(DdManager *dd) { return dd->err; }
void Cudd_SetStdout(DdManager *dd, FILE *fp) { dd->out = fp; }
FILE *Cudd_ReadStdout(DdManager *dd) { return dd->out; }
void Cudd_SetMaxMemory(DdManager *dd, unsigned long maxMemory) { dd->maxmemHard = maxMemory; }
unsigned long Cudd_ReadMaxMemory(DdManager *dd) { return dd->maxmemHard; }
unsigned long Cudd_ReadMemoryInUse(DdManager *dd) { return dd->memused; }
CUDD_VALUE_TYPE Cudd_ReadEpsilon(DdManager *dd) { return dd->epsilon; }

int Cudd_ReadSize(DdManager *dd) { return dd->size; }
Cudd_ErrorType Cudd_ReadErrorCode(DdManager *dd) { return dd->errorCode; }
void Cudd_ClearErrorCode(DdManager *dd) {
  dd->errorCode = CUDD_NO_ERROR;
  dd->heapExhausted = 0;
}
int Cudd_ReadHeapExhausted(DdManager *dd) { return dd->heapExhausted; }
long Cudd_ReadNodeCount(DdManager *dd) { return dd->keys - dd->dead; }
void Cudd_SetMaxLive(DdManager *dd, unsigned int maxLive) { dd->maxLive = maxLive; }
unsigned int Cudd_ReadMaxLive(DdManager *dd) {
  return (unsigned int)(dd->maxLive > 0xFFFFFFFFUL ? 0xFFFFFFFFUL : dd->maxLive);
}
void Cudd_SetNodeRequestLimit(DdManager *dd, long limit) {
  dd->requests = 0;
  dd->requestLimit = limit;
}
long Cudd_ReadPeakNodeCount(DdManager *dd) { return dd->peakKeys; }
int Cudd_ReadGarbageCollections(DdManager *dd) { return dd->garbageCollections; }

void Cudd_SetEpsilon(DdManager *dd, CUDD_VALUE_TYPE ep) {
  if (!(ep >= 0.0)) ep = 0.0;
  dd->epsilon = ep;
  /* The leaf keys depend on epsilon. */
  DdLeafTable &t = dd->constants;
  if (!rehashLeaves(dd, t.slots)) {
    /* Rehash in place: pull every leaf out and put it back. */
    DdNode *all = NULL;
    for (unsigned int i = 0; i < t.slots; i++) {
      while (t.nodelist[i]) {
        DdNode *n = t.nodelist[i];
        t.nodelist[i] = cuddNext(n);
        cuddSetNext(n, all);
        all = n;
      }
    }
    while (all) {
      DdNode *n = all;
      all = cuddNext(n);
      unsigned int pos = leafSlot(t, leafKey(n->type.value, dd->epsilon));
      cuddSetNext(n, t.nodelist[pos]);
      t.nodelist[pos] = n;
    }
  }
}

DdNode *Cudd_ReadOne(DdManager *dd) { return dd->one; }
DdNode *Cudd_ReadZero(DdManager *dd) { return dd->zero; }
DdNode *Cudd_ReadPlusInfinity(DdManager *dd) { return dd->plusinfinity; }
DdNode *Cudd_ReadMinusInfinity(DdManager *dd) { return dd->minusinfinity; }

/* ---- unique table ------------------------------------------------------- */

DdNode *cuddUniqueInter(DdManager *dd, int index, DdNode *T, DdNode *E) {
  if (T == E) return T;
  assert(index >= 0);
  if (dd->requestLimit > 0 && ++dd->requests >= dd->requestLimit) {
    dd->errorCode = CUDD_TOO_MANY_NODES;
    return NULL;
  }
  if (index >= dd->size && !cuddEnsureVariable(dd, index)) return NULL;
  assert(cuddI(dd, Cudd_Regular(T)->index) > index && cuddI(dd, Cudd_Regular(E)->index) > index);
  DdSubtable *sub = &dd->subtables[index];
  if (sub->slots) {
    for (DdNode *n = sub->nodelist[subHash(T, E, sub->shift)]; n; n = cuddNext(n)) {
      if (n->type.kids.T == T && n->type.kids.E == E) {
        if (cuddIsDead(n)) cuddReclaim(dd, n);
        return n;
      }
    }
  }
  /* A caller that kept an unreferenced child across a collection-free death
   * gets it back alive rather than a node over a dead child. */
  if (cuddIsDead(Cudd_Regular(T))) cuddReclaim(dd, T);
  if (cuddIsDead(Cudd_Regular(E))) cuddReclaim(dd, E);
  if ((unsigned long)(dd->keys - dd->dead) > dd->maxLive) {
    dd->errorCode = CUDD_TOO_MANY_NODES;
    return NULL;
  }
  DdNode *n = allocNode(dd);
  if (!n) return NULL;
  if (sub->slots == 0) {
    if (!growSubtable(dd, sub, dd->initSlots)) {
      pushFree(dd, n);
      dd->errorCode = CUDD_MEMORY_OUT;
      return NULL;
    }
  } else if (sub->keys > sub->slots) {
    growSubtable(dd, sub, sub->slots * 2); /* soft: the table may stay dense */
  }
  n->index = (DdHalfWord)index;
  n->ref = 0;
  n->type.kids.T = T;
  n->type.kids.E = E;
  cuddRef(T);
  cuddRef(E);
  unsigned int pos = subHash(T, E, sub->shift);
  cuddSetNext(n, sub->nodelist[pos]);
  sub->nodelist[pos] = n;
  sub->keys++;
  noteNewKey(dd);
  return n;
}

DdNode *cuddUniqueConst(DdManager *dd, CUDD_VALUE_TYPE value) {
  if (value != value) {
    if (!dd->nanLeaf) {
      DdNode *n = newLeaf(dd, value);
      if (!n) return NULL;
      n->ref = DD_MAXREF;
      cuddSetNext(n, NULL);
      dd->nanLeaf = n;
      noteNewKey(dd);
    }
    return dd->nanLeaf;
  }
  if (value == HUGE_VAL) return dd->plusinfinity;
  if (value == -HUGE_VAL) return dd->minusinfinity;
  double eps = dd->epsilon;
  if (value == 0.0) return dd->zero;

  DdLeafTable &t = dd->constants;
  DdNode *best = NULL;
  double bestDist = HUGE_VAL;
  int64_t cell;
  if (gridCell(value, eps, &cell)) {
    /* Exact hit first, in the value's own cell. */
    for (DdNode *n = t.nodelist[leafSlot(t, leafKeyGrid(cell))]; n; n = cuddNext(n)) {
      if (n->type.value == value) {
        if (cuddIsDead(n)) cuddReclaim(dd, n);
        return n;
      }
    }
    for (int64_t c = cell - 1; c <= cell + 1; c++)
      scanLeafBucket(t.nodelist[leafSlot(t, leafKeyGrid(c))], value, eps, &best, &bestDist);
    /* Near the top of the grid, and just above eps, neighbours may be keyed
     * by their bits. */
    if (fabs(value) + 2 * eps >= kGridCells * eps || fabs(value) * (1 - 2 * eps) < eps)
      probeLeafNeighbours(t, value, eps, true, &best, &bestDist);
  } else {
    for (DdNode *n = t.nodelist[leafSlot(t, leafKeyBits(value))]; n; n = cuddNext(n)) {
      if (n->type.value == value) {
        if (cuddIsDead(n)) cuddReclaim(dd, n);
        return n;
      }
    }
    if (eps > 0.0) probeLeafNeighbours(t, value, eps, false, &best, &bestDist);
  }
  if (best) {
    if (cuddIsDead(best)) cuddReclaim(dd, best);
    return best;
  }
  DdNode *n = newLeaf(dd, value);
  if (!n) return NULL;
  insertLeaf(dd, n);
  return n;
}

DdNode *Cudd_addConstExact(DdManager *dd, CUDD_VALUE_TYPE value) {
  if (value != value || value == 0.0 || value == HUGE_VAL || value == -HUGE_VAL) return cuddUniqueConst(dd, value);
  DdLeafTable &t = dd->constants;
  for (DdNode *n = t.nodelist[leafSlot(t, leafKey(value, dd->epsilon))]; n; n = cuddNext(n)) {
    if (n->type.value == value) {
      if (cuddIsDead(n)) cuddReclaim(dd, n);
      return n;
    }
  }
  DdNode *n = newLeaf(dd, value);
  if (!n) return NULL;
  insertLeaf(dd, n);
  return n;
}

/* ---- reference counts ----------------------------------------------------- */

void Cudd_Ref(DdNode *n) { cuddRef(n); }

void Cudd_Deref(DdNode *n) { cuddDeref(n); }

static inline void markDead(DdManager *dd, DdNode *n) {
  n->ref = DD_DEADREF;
  dd->dead++;
  if (cuddIsConstant(n))
    dd->constants.dead++;
  else
    dd->subtables[n->index].dead++;
}

void Cudd_RecursiveDeref(DdManager *dd, DdNode *node) {
  DdNode **stack = dd->stack;
  size_t sp = 0;
  DdNode *n = Cudd_Regular(node);
  for (;;) {
    assert(n->ref != 0 && !cuddIsDead(n) && "dereferencing a node that holds no reference");
    if (n->ref != DD_MAXREF && --n->ref == 0) {
      markDead(dd, n);
      if (!cuddIsConstant(n)) {
        /* Depth-first: the pending then-children never outnumber the levels. */
        assert(sp < dd->stackCap);
        stack[sp++] = cuddT(n);
        n = cuddE(n);
        continue;
      }
    }
    if (sp == 0) break;
    n = stack[--sp];
  }
}

void cuddReclaim(DdManager *dd, DdNode *node) {
  DdNode **stack = dd->stack;
  size_t sp = 0;
  DdNode *n = Cudd_Regular(node);
  assert(cuddIsDead(n));
  /* The node comes back with count 0; every child it reaches gains one. */
  n->ref = 0;
  dd->dead--;
  if (cuddIsConstant(n)) {
    dd->constants.dead--;
    return;
  }
  dd->subtables[n->index].dead--;
  for (;;) {
    DdNode *T = cuddT(n), *E = cuddE(n);
    DdNode *next = NULL;
    DdNode *kids[2] = {T, E};
    for (DdNode *c : kids) {
      if (cuddIsDead(c)) {
        c->ref = 1;
        dd->dead--;
        if (cuddIsConstant(c)) {
          dd->constants.dead--;
        } else {
          dd->subtables[c->index].dead--;
          if (next) {
            assert(sp < dd->stackCap);
            stack[sp++] = next;
          }
          next = c;
        }
      } else {
        cuddSatInc(c->ref);
      }
    }
    if (next) {
      n = next;
      continue;
    }
    if (sp == 0) break;
    n = stack[--sp];
  }
}

/* ---- garbage collection ---------------------------------------------------- */

/* Moves the dead nodes of one table to the free list. */
static long sweepDead(DdManager *dd, DdSubtable *t) {
  if (t->dead == 0) return 0;
  long freed = 0;
  for (unsigned int i = 0; i < t->slots; i++) {
    DdNode *prev = NULL; /* last kept node of the chain */
    DdNode *n = t->nodelist[i];
    while (n) {
      DdNode *next = cuddNext(n);
      if (cuddIsDead(n)) {
        if (prev)
          cuddSetNext(prev, next);
        else
          t->nodelist[i] = next;
        pushFree(dd, n);
        freed++;
      } else {
        prev = n;
      }
      n = next;
    }
  }
  t->keys -= t->dead;
  t->dead = 0;
  return freed;
}

/* Starts a new epoch after a collection freed nodes.  When the epochs run
 * out, the computed table is emptied and every node is born again in epoch 0. */
static void nextEpoch(DdManager *dd) {
  if (dd->epoch < DD_MAX_EPOCH) {
    dd->epoch++;
    return;
  }
  cuddCacheFlush(dd);
  for (int b = 0; b < dd->numBlocks; b++)
    for (int i = 0; i < kBlockNodes; i++)
      if (cuddBirth(&dd->blocks[b][i]) != DD_FREED) cuddSetBirth(&dd->blocks[b][i], 0);
  dd->epoch = 0;
}

int cuddGarbageCollect(DdManager *dd, int clearCache) {
  /* The computed table needs no sweep: the freed nodes are marked DD_FREED
   * and, once reused, born in a later epoch than every entry that could
   * mention their former selves (see cuddCacheEntryLive). */
  if (clearCache) cuddCacheFlush(dd);
  long freed = 0;
  for (int v = 0; v < dd->size; v++) freed += sweepDead(dd, &dd->subtables[v]);
  freed += sweepDead(dd, &dd->constants);
  dd->keys -= freed;
  dd->dead -= freed;
  assert(dd->dead == 0);
  if (freed > 0) nextEpoch(dd);
  dd->garbageCollections++;
  return (int)freed;
}

int Cudd_CheckZeroRef(DdManager *dd) {
  int count = 0;
  for (int v = 0; v < dd->size; v++) {
    DdSubtable *sub = &dd->subtables[v];
    for (unsigned int i = 0; i < sub->slots; i++)
      for (DdNode *n = sub->nodelist[i]; n; n = cuddNext(n))
        if (n->ref != 0 && !cuddIsDead(n)) count++;
  }
  return count;
}
