/* Internal interface of the decision-diagram package: the manager's layout,
 * the unique table, the computed table (cache) and the recursions that the
 * operators built on top of the package are written against.
 *
 * Reference protocol of recursions: a recursion returns its result
 * unreferenced.  It takes each intermediate result with cuddRef while it
 * computes the next, and gives it back with cuddDeref (no freeing) before
 * returning, or with Cudd_RecursiveDeref when a later step failed.  Garbage
 * collection runs only inside cuddUniqueInter/cuddUniqueConst, when a node
 * has to be allocated, and frees dead nodes only (nodes whose count dropped
 * to zero through Cudd_RecursiveDeref); fresh unreferenced results survive.
 */
#ifndef DDPACKAGE_CUDDINT_H
#define DDPACKAGE_CUDDINT_H

#include <math.h>
#include <stdlib.h>

#include "cudd.h"

/* ---- allocation helpers ------------------------------------------------ */
/* A null pointer from the heap is noted in the manager `dd` of the caller:
 * the process is out of memory, not the package's budget
 * (Cudd_ReadHeapExhausted). */
#define ALLOC(type, num) ((type *)cuddNoteHeap(dd, malloc(sizeof(type) * (size_t)(num))))
#define REALLOC(type, obj, num) ((type *)cuddNoteHeap(dd, realloc((obj), sizeof(type) * (size_t)(num))))
#define FREE(obj) ((obj) ? (free(obj), (obj) = 0) : 0)

/* ---- reference counts -------------------------------------------------- */
/* Counts saturate at DD_MAXREF; a saturated node is never freed.  A dead node
 * (count dropped to zero by Cudd_RecursiveDeref, still in the unique table)
 * holds the marker DD_DEADREF instead of 0, so that garbage collection can
 * tell it from a fresh result whose count is 0. */
#define DD_MAXREF ((DdHalfWord)0x7FFFFFFF)
#define DD_DEADREF ((DdHalfWord)0x80000000)
#define cuddSatInc(x) ((x) += ((x) < DD_MAXREF))
#define cuddSatDec(x) ((x) -= ((x) != DD_MAXREF))
#define cuddRef(n) cuddSatInc(Cudd_Regular(n)->ref)
#define cuddDeref(n) cuddSatDec(Cudd_Regular(n)->ref)
#define cuddIsDead(n) ((n)->ref == DD_DEADREF)

/* ---- node birth and chain link ----------------------------------------- *
 * A node's `next` holds two things: the link of its unique-table chain (or
 * of the free list) in the low 48 bits, and in the top 16 bits its birth,
 * the garbage-collection epoch in which the node was last taken from the
 * free list (DD_FREED while it lies on the free list).  Computed-table
 * entries carry the epoch of their insertion, so an entry whose nodes were
 * freed, or freed and reused, since then is recognised by a birth later than
 * the entry, without sweeping the table at each collection.  Node storage
 * lies below 2^48 (checked when a block is allocated). */
#define DD_PTR_BITS 48
#define DD_PTR_MASK (((ptruint)1 << DD_PTR_BITS) - 1)
#define DD_FREED 0xFFFFu
#define DD_MAX_EPOCH (DD_FREED - 1)
static inline DdNode *cuddNext(const DdNode *n) { return (DdNode *)((ptruint)n->next & DD_PTR_MASK); }
static inline void cuddSetNext(DdNode *n, DdNode *next) {
  n->next = (DdNode *)(((ptruint)n->next & ~DD_PTR_MASK) | (ptruint)next);
}
static inline unsigned int cuddBirth(const DdNode *n) { return (unsigned int)((ptruint)n->next >> DD_PTR_BITS); }
static inline void cuddSetBirth(DdNode *n, unsigned int birth) {
  n->next = (DdNode *)(((ptruint)n->next & DD_PTR_MASK) | ((ptruint)birth << DD_PTR_BITS));
}

/* ---- node access (no regularisation) ---------------------------------- */
#define cuddIsConstant(node) ((node)->index == CUDD_CONST_INDEX)
#define cuddT(node) ((node)->type.kids.T)
#define cuddE(node) ((node)->type.kids.E)
#define cuddV(node) ((node)->type.value)

/* Level of an index.  The order never changes, so the level is the index;
 * leaves (CUDD_CONST_INDEX) lie below every variable.  dd->perm and
 * dd->invperm hold the identity for all created variables. */
#define cuddI(dd, index) ((void)(dd), (int)(index))
#define cuddIZ(dd, index) cuddI(dd, index)

#define DD_ONE(dd) ((dd)->one)
#define DD_ZERO(dd) ((dd)->zero)
#define DD_PLUS_INFINITY(dd) ((dd)->plusinfinity)
#define DD_MINUS_INFINITY(dd) ((dd)->minusinfinity)
#define DD_PLUS_INF_VAL (HUGE_VAL)
#define DD_MINUS_INF_VAL (-(HUGE_VAL))

#define ddAbs(x) (((x) < 0) ? -(x) : (x))
#define ddMin(x, y) (((y) < (x)) ? (y) : (x))
#define ddMax(x, y) (((y) > (x)) ? (y) : (x))
/* |x - y| < e, strictly. */
#define ddEqualVal(x, y, e) (ddAbs((x) - (y)) < (e))

#define statLine(dd) ((void)0)

/* ---- manager layout ----------------------------------------------------- */
/* Unique subtable of one variable: chained hashing on (T, E), allocated on
 * first use and doubled when it gets dense. */
struct DdSubtable {
  DdNode **nodelist;
  unsigned int slots; /* 0 until the first node of the variable */
  unsigned int shift; /* 64 - log2(slots) */
  unsigned int keys;  /* nodes, dead ones included */
  unsigned int dead;
};

/* Leaf table: the same chained hashing, of leaves by value cell (see
 * cuddTable.cpp). */
typedef DdSubtable DdLeafTable;

/* One slot of the direct-mapped computed table: 32 bytes, two per cache
 * line.  The operation is stored as a small tag number in the top 16 bits of
 * f (user-space addresses fit in 48 bits); cuddCacheEntryF gives f back.
 * The top 16 bits of data hold the epoch of the insertion (see node birth
 * above); cuddCacheEntryData gives the result back. */
struct DdCacheEntry {
  ptruint f;
  DdNode *g;
  DdNode *h;
  DdNode *data;
};
#define DD_CACHE_TAG_SHIFT 48
#define DD_TAG_SLOTS 1024
#define cuddCacheEntryF(e) ((DdNode *)((e)->f & (((ptruint)1 << DD_CACHE_TAG_SHIFT) - 1)))
#define cuddCacheEntryData(e) ((DdNode *)((ptruint)(e)->data & DD_PTR_MASK))
#define cuddCacheEntryEpoch(e) ((unsigned int)((ptruint)(e)->data >> DD_PTR_BITS))

struct DdManager {
  /* The fixed leaves, created by Cudd_Init and referenced for ever. */
  DdNode *one;
  DdNode *zero;
  DdNode *plusinfinity;
  DdNode *minusinfinity;
  DdNode *nanLeaf; /* created on demand, kept for ever */

  int size;      /* number of variables */
  int maxSize;   /* capacity of subtables/perm/invperm */
  int *perm;     /* index -> level (identity) */
  int *invperm;  /* level -> index (identity) */
  int reordered; /* always 0: the package never reorders */
  Cudd_ErrorType errorCode;
  int heapExhausted; /* an allocation of the heap failed since the error was cleared */
  FILE *err;
  FILE *out;
  CUDD_VALUE_TYPE epsilon;

  /* Unique table. */
  DdSubtable *subtables;
  DdLeafTable constants;
  unsigned int initSlots; /* first size of a subtable (capped) */
  long keys;              /* nodes in the unique table, leaves included */
  long dead;              /* dead ones among them */
  long peakKeys;

  /* Node storage: large blocks, free list through `next`. */
  DdNode *freeList;
  DdNode **blocks;
  int numBlocks;
  int capBlocks;
  long allocated;        /* nodes in all blocks */
  long requests;         /* inner nodes asked of the unique table (found or made) so far */
  long requestLimit;     /* no inner node is given once `requests` reaches it (0: none) */
  unsigned long maxLive; /* no new inner node while more than this many are live */

  /* Computed table. */
  DdCacheEntry *cache;
  unsigned int cacheSlots; /* power of two */
  unsigned int cacheShift; /* 64 - log2(cacheSlots) */
  unsigned int cacheMaxSlots;
  double cacheLookUps;
  double cacheHits;
  double cacheInserts;
  ptruint tagKeys[DD_TAG_SLOTS]; /* operation tag -> tag number */
  unsigned short tagIds[DD_TAG_SLOTS];
  unsigned int numTags;
  ptruint callSerial; /* distinguishes the cache entries of calls whose
                         parameters are not cache keys (permutations) */

  unsigned int epoch; /* garbage-collection epoch: grows with each
                         collection that frees nodes */

  /* Memory accounting. */
  unsigned long memused;
  unsigned long maxmemHard;
  int garbageCollections;

  /* Prefix counts of the summed levels of matrix multiplication, kept
   * between calls. */
  int *mmPrefix;
  int mmPrefixCap;

  /* Scratch stack of the iterative walks. */
  DdNode **stack;
  size_t stackCap;
};

static inline void *cuddNoteHeap(DdManager *dd, void *p) {
  if (!p) dd->heapExhausted = 1;
  return p;
}

/* ---- unique table ------------------------------------------------------- */
/* The unique node (index, T, E).  Returns T when T == E.  Creates the
 * variable (and all below it) if index >= size.  References T and E when it
 * creates the node; resurrects a dead hit.  May collect garbage first.
 * NULL on memory-out (errorCode = CUDD_MEMORY_OUT).  T and E must lie below
 * index's level. */
DdNode *cuddUniqueInter(DdManager *dd, int index, DdNode *T, DdNode *E);
/* The unique leaf of a value: only zero (and -0.0) gives the zero leaf; an
 * existing leaf that is one with the value under the leaf rule
 * (Cudd_LeafSame) is reused (the nearest; the first created stays the
 * representative); infinities and NaN have one leaf each. */
DdNode *cuddUniqueConst(DdManager *dd, CUDD_VALUE_TYPE value);
/* Brings a dead node back to life (count 0, children referenced again). */
void cuddReclaim(DdManager *dd, DdNode *n);
/* Frees every dead node; the cache entries that mention one are dead from
 * then on (never returned).  Returns the number of nodes freed.  clearCache != 0 empties the cache. */
int cuddGarbageCollect(DdManager *dd, int clearCache);
/* Makes sure variables 0..index exist; 0 on memory-out. */
int cuddEnsureVariable(DdManager *dd, int index);

/* ---- computed table ----------------------------------------------------- */
/* Lossy direct-mapped memo keyed by (tag, f, g, h).  Results are not
 * referenced by the cache; a dead result is resurrected by the look-up.
 * Entries that mention a node that garbage collection frees are never
 * returned again (see cuddCacheEntryLive).
 *
 * The third key h is either a node pointer (or NULL), or an arbitrary word
 * made with cuddCacheWordKey / cuddCacheDoubleKey (low bit set, so it is
 * never mistaken for a node). */
DdNode *cuddCacheLookup(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h);
void cuddCacheInsert(DdManager *dd, ptruint tag, DdNode *f, DdNode *g, DdNode *h, DdNode *data);
DdNode *cuddCacheLookup2(DdManager *dd, DD_CTFP tag, DdNode *f, DdNode *g);
void cuddCacheInsert2(DdManager *dd, DD_CTFP tag, DdNode *f, DdNode *g, DdNode *data);
DdNode *cuddCacheLookup1(DdManager *dd, DD_CTFP1 tag, DdNode *f);
void cuddCacheInsert1(DdManager *dd, DD_CTFP1 tag, DdNode *f, DdNode *data);
void cuddCacheFlush(DdManager *dd);
/* Stores an entry (f already tagged, data with its epoch); used when
 * resizing. */
void cuddCacheInsertEntry(DdManager *dd, ptruint taggedF, DdNode *g, DdNode *h, DdNode *data);
/* Whether a stored entry still stands for what it says: none of its nodes
 * was freed since it was inserted (their births are not later than the
 * entry's epoch).  Operands with the low bit set are word keys, no nodes. */
static inline int cuddCacheEntryLive(const DdManager *dd, const DdCacheEntry *e) {
  if (!e->data) return 0;
  unsigned int epoch = cuddCacheEntryEpoch(e);
  if (epoch == dd->epoch) return 1; /* nothing was freed since */
  const DdNode *f = Cudd_Regular(cuddCacheEntryF(e));
  if (f && cuddBirth(f) > epoch) return 0;
  if (e->g && !((ptruint)e->g & 1) && cuddBirth(e->g) > epoch) return 0;
  if (e->h && !((ptruint)e->h & 1) && cuddBirth(e->h) > epoch) return 0;
  return cuddBirth(Cudd_Regular(cuddCacheEntryData(e))) <= epoch;
}
/* Allocates a cache array of `slots` entries, line-aligned and empty. */
DdCacheEntry *cuddCacheAlloc(unsigned int slots);

/* The tag number of an operation, registered on first use; 0 when the
 * registry is full (such operations are simply not cached). */
static inline ptruint cuddCacheTagNumber(DdManager *dd, ptruint tag) {
  unsigned int i = (unsigned int)(((uint64_t)tag * 0x9E3779B97F4A7C15ULL) >> (64 - 10));
  for (;;) {
    if (dd->tagKeys[i] == tag) return dd->tagIds[i];
    if (dd->tagKeys[i] == 0) {
      if (dd->numTags >= DD_TAG_SLOTS / 2) return 0;
      dd->tagKeys[i] = tag;
      dd->tagIds[i] = (unsigned short)++dd->numTags;
      return dd->tagIds[i];
    }
    i = (i + 1) & (DD_TAG_SLOTS - 1);
  }
}

/* f with the tag number in its top bits, or 0 when it cannot be cached. */
static inline ptruint cuddCacheTaggedF(DdManager *dd, ptruint tag, const DdNode *f) {
  ptruint id = cuddCacheTagNumber(dd, tag);
  if (id == 0 || ((ptruint)f >> DD_CACHE_TAG_SHIFT) != 0) return 0;
  return (ptruint)f | (id << DD_CACHE_TAG_SHIFT);
}

static inline unsigned int cuddCacheSlot(const DdManager *dd, ptruint ft, const DdNode *g, const DdNode *h) {
  uint64_t x = ((uint64_t)ft * 0x9E3779B97F4A7C15ULL) ^ ((uint64_t)(ptruint)g * 0xC2B2AE3D27D4EB4FULL) ^
               ((uint64_t)(ptruint)h * 0x165667B19E3779F9ULL);
  return (unsigned int)(x >> dd->cacheShift);
}

/* Starts loading the slot of (tag, f, g, h) while the caller reads its
 * operands, so that the two memory accesses overlap. */
static inline void cuddCachePrefetch(DdManager *dd, ptruint tag, const DdNode *f, const DdNode *g, const DdNode *h) {
  __builtin_prefetch(&dd->cache[cuddCacheSlot(dd, cuddCacheTaggedF(dd, tag, f), g, h)]);
}

/* Word keys for the third cache operand. */
static inline DdNode *cuddCacheWordKey(ptruint w) { return (DdNode *)((w << 1) | (ptruint)1); }
/* Exact for every non-negative double (the sign bit is dropped). */
static inline DdNode *cuddCacheDoubleKey(double v) {
  union {
    double d;
    uint64_t u;
  } c;
  c.d = v;
  return (DdNode *)(((ptruint)c.u << 1) | (ptruint)1);
}

/* ---- recursions ----------------------------------------------------------- */
/* The recursion of Cudd_addApply: op first, then the cache under tag op with
 * the operands as op left them, then the split on the top level. */
DdNode *cuddAddApplyRecur(DdManager *dd, DD_AOP op, DdNode *f, DdNode *g);
DdNode *cuddAddMonadicApplyRecur(DdManager *dd, DD_MAOP op, DdNode *f);
DdNode *cuddAddIteRecur(DdManager *dd, DdNode *f, DdNode *g, DdNode *h);
DdNode *cuddAddCmplRecur(DdManager *dd, DdNode *f);
DdNode *cuddAddNegateRecur(DdManager *dd, DdNode *f);
DdNode *cuddAddExistAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube);

/* Positive-cube check: false for a complemented pointer, true for the one
 * leaf, false for any other leaf, true for an inner node whose E is the zero
 * leaf and whose T passes. */
int addCheckPositiveCube(DdManager *dd, DdNode *cube);

/* The entry point of every abstraction (by sum, product, or, and the added
 * maximum, minimum and first filter): a cube that is not a positive cube
 * writes "Error: Can only abstract cubes" on dd->err, sets the error code
 * CUDD_INVALID_ARG and gives NULL; otherwise recur(dd, f, cube) runs under
 * the reordering loop. */
DdNode *cuddAddAbstractEntry(DdManager *dd, DD_CTFP recur, DdNode *f, DdNode *cube);

/* The cofactors of f at the variable of index top: its children where f
 * branches on it, f itself twice where it does not. */
static inline void cuddCofactorsAt(DdNode *f, unsigned int top, DdNode **fT, DdNode **fE) {
  if (f->index == top) {
    *fT = cuddT(f);
    *fE = cuddE(f);
  } else {
    *fT = *fE = f;
  }
}

/* Puts the operand at the lower address first, so that a commutative apply
 * operator leaves the cache one order of its operands only. */
static inline void cuddOrderOperands(DdNode **f, DdNode **g) {
  if (*f > *g) {
    DdNode *t = *f;
    *f = *g;
    *g = t;
  }
}

/* Matrix multiplication: the product of A and B summed over the variables
 * z[i] whose index is at most `limit` (no variable when limit < 0); the
 * other z[i] are neither summed nor counted.  Cudd_addMatrixMultiply passes
 * INT_MAX, Cudd_fastAddMatrixMultiply its bound.  Both run the one recursion
 * addMMRecur, whose address is the cache tag of every matrix-multiply entry;
 * the third key is the cube of the summed variables, so that products summed
 * over different sets never share entries.  NULL on memory-out (error code
 * CUDD_MEMORY_OUT). */
DdNode *cuddAddMatrixMultiplyUpTo(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz, int limit);
/* The summed variables of one multiplication: prefix[l] is the number of
 * them at levels < l for l < len (len = deepest summed level + 2), total
 * their number (the count at every deeper level). */
struct DdMMSums {
  const int *prefix;
  int len;
  int total;
};
/* topP = level of the caller's split (-1 at the start). */
DdNode *addMMRecur(DdManager *dd, DdNode *A, DdNode *B, int topP, const DdMMSums *sums, DdNode *key);

/* The sup-norm walk of Cudd_EqualSupNorm (relative == 0: every pair of
 * corresponding leaves has |f - g| < tol) and Cudd_EqualSupNormRel
 * (relative != 0: tol > |(f - g) / f|).  A failing pair is printed on dd->out
 * when pr > 0.  Successes are cached under tag and key; a NULL key caches
 * nothing. */
int cuddEqualSupNormRecur(DdManager *dd, DdNode *f, DdNode *g, double tol, int relative, int pr, ptruint tag,
                          DdNode *key);

/* The node (index, T, E) made from the referenced intermediate results T and
 * E (T itself when they are equal).  On success their references are given
 * back with cuddDeref; on failure they are released and NULL is returned. */
static inline DdNode *cuddNodeFromRefs(DdManager *dd, int index, DdNode *T, DdNode *E) {
  DdNode *res = (T == E) ? T : cuddUniqueInter(dd, index, T, E);
  if (!res) {
    Cudd_RecursiveDeref(dd, T);
    Cudd_RecursiveDeref(dd, E);
    return NULL;
  }
  cuddDeref(T);
  cuddDeref(E);
  return res;
}

/* op(T, E) from the referenced intermediate results T and E, which are
 * released either way. */
static inline DdNode *cuddApplyFromRefs(DdManager *dd, DD_AOP op, DdNode *T, DdNode *E) {
  DdNode *res = cuddAddApplyRecur(dd, op, T, E);
  if (res) cuddRef(res);
  Cudd_RecursiveDeref(dd, T);
  Cudd_RecursiveDeref(dd, E);
  if (res) cuddDeref(res);
  return res;
}

/* Puts the literal of variable `index` (positive or negative) on top of the
 * referenced cube *cube, whose variables all lie below it: *cube becomes the
 * new cube, referenced, and the old one is released.  0 on memory-out, with
 * *cube released. */
static inline int cuddCubeExtend(DdManager *dd, DdNode **cube, int index, int positive) {
  DdNode *next = positive ? cuddUniqueInter(dd, index, *cube, dd->zero) : cuddUniqueInter(dd, index, dd->zero, *cube);
  if (next) cuddRef(next);
  Cudd_RecursiveDeref(dd, *cube);
  *cube = next;
  return next != NULL;
}

/* f (unreferenced) times the leaf c; f is released when that fails. */
DdNode *cuddAddTimesConst(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE c);

/* Recursions of the added operators (defined in the DD operation library, see
 * cudd.h). */
DdNode *cuddAddMaxAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *cuddAddMinAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *cuddAddFirstFilterRecur(DdManager *dd, DdNode *f, DdNode *cube);

/* Scratch stack of the iterative walks (grows; 0 on memory-out). */
int cuddStackReserve(DdManager *dd, size_t n);

#endif
