/* Public interface of the decision-diagram package.
 *
 * The package offers algebraic decision diagrams (ADDs, also called MTBDDs)
 * with double leaves under the classic CUDD names.  Every diagram is an ADD;
 * results that CUDD returns as BDDs (thresholds, intervals, support, the
 * relations Xeqy/Xgty, bddIthVar) are returned here directly as 0/1 ADDs, so
 * Cudd_BddToAdd is the identity.  Pointers still carry a complement bit in
 * their lowest bit: the package never creates complemented pointers, but
 * every routine that must accept them (Cudd_RecursiveDeref, Cudd_Eval,
 * Cudd_CountMinterm, the cube checks) does.
 *
 * Reference protocol: every function returns its result unreferenced; the
 * caller takes it with Cudd_Ref before the next call that may collect garbage
 * and gives it back with Cudd_RecursiveDeref.  A NULL result means the memory
 * limit was reached (Cudd_ReadErrorCode gives CUDD_MEMORY_OUT).  The package
 * never prints on its own (except the documented messages on the manager's
 * streams) and never exits.
 *
 * Variables are never reordered: the level of a variable is its index.
 */
#ifndef DDPACKAGE_CUDD_H
#define DDPACKAGE_CUDD_H

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#define CUDD_VERSION "2.4.2-compatible"

#define CUDD_VALUE_TYPE double
#define CUDD_UNIQUE_SLOTS 256
#define CUDD_CACHE_SLOTS 262144
#define CUDD_MAXINDEX ((DdHalfWord)0x7FFFFFFF)
#define CUDD_CONST_INDEX CUDD_MAXINDEX

typedef uint32_t DdHalfWord;
typedef uintptr_t ptruint;
typedef intptr_t ptrint;

struct DdChildren {
  struct DdNode *T;
  struct DdNode *E;
};

/* One node: 32 bytes.  Leaves have index CUDD_CONST_INDEX and a value; inner
 * nodes a then-child T and an else-child E.  `next` chains the node in its
 * unique subtable (its low bits are the package's own flags). */
struct DdNode {
  DdHalfWord index;
  DdHalfWord ref;
  DdNode *next;
  union {
    CUDD_VALUE_TYPE value;
    DdChildren kids;
  } type;
};

typedef struct DdManager DdManager;

typedef enum {
  CUDD_NO_ERROR,
  CUDD_MEMORY_OUT,
  CUDD_TOO_MANY_NODES,
  CUDD_MAX_MEM_EXCEEDED,
  CUDD_INVALID_ARG,
  CUDD_INTERNAL_ERROR
} Cudd_ErrorType;

typedef DdNode *(*DD_AOP)(DdManager *, DdNode **, DdNode **);
typedef DdNode *(*DD_MAOP)(DdManager *, DdNode *);
typedef DdNode *(*DD_CTFP)(DdManager *, DdNode *, DdNode *);
typedef DdNode *(*DD_CTFP1)(DdManager *, DdNode *);

/* Pointer complement bit. */
#define Cudd_Regular(node) ((DdNode *)((ptruint)(node) & ~(ptruint)01))
#define Cudd_Complement(node) ((DdNode *)((ptruint)(node) | (ptruint)01))
#define Cudd_IsComplement(node) ((int)((ptruint)(node) & (ptruint)01))
#define Cudd_Not(node) ((DdNode *)((ptruint)(node) ^ (ptruint)01))
#define Cudd_NotCond(node, c) ((DdNode *)((ptruint)(node) ^ (ptruint)((c) != 0)))

#define Cudd_IsConstant(node) (Cudd_Regular(node)->index == CUDD_CONST_INDEX)
#define Cudd_T(node) (Cudd_Regular(node)->type.kids.T)
#define Cudd_E(node) (Cudd_Regular(node)->type.kids.E)
#define Cudd_V(node) (Cudd_Regular(node)->type.value)

/* Manager, parameters, statistics. */
DdManager *Cudd_Init(unsigned int numVars, unsigned int numVarsZ, unsigned int numSlots, unsigned int cacheSize,
                     unsigned long maxMemory);
void Cudd_Quit(DdManager *dd);
void Cudd_SetStderr(DdManager *dd, FILE *fp);
FILE *Cudd_ReadStderr(DdManager *dd);
void Cudd_SetStdout(DdManager *dd, FILE *fp);
FILE *Cudd_ReadStdout(DdManager *dd);
void Cudd_SetMaxMemory(DdManager *dd, unsigned long maxMemory);
unsigned long Cudd_ReadMaxMemory(DdManager *dd);
unsigned long Cudd_ReadMemoryInUse(DdManager *dd);
void Cudd_SetEpsilon(DdManager *dd, CUDD_VALUE_TYPE ep);
CUDD_VALUE_TYPE Cudd_ReadEpsilon(DdManager *dd);
/* The leaf rule under the epsilon eps.  Two values are one leaf when they
 * lie within eps of each other and both are at least eps in magnitude, or,
 * where one is smaller, within eps times the larger magnitude; so only zero
 * is the zero leaf, and a probability of 1e-17 keeps its value.
 * Cudd_LeafSum is a + b as the package's sums give it: 0 where two values
 * of at least eps cancel to less than eps.  Explicit engines use both to
 * compute what the diagrams compute, once per entry of every step, so
 * the three are inline. Cudd_LeafTolerance is the distance within which
 * a and b are one. */
inline CUDD_VALUE_TYPE Cudd_LeafTolerance(CUDD_VALUE_TYPE a, CUDD_VALUE_TYPE b, CUDD_VALUE_TYPE eps) {
  if (fabs(a) >= eps && fabs(b) >= eps) return eps;
  return eps * fmax(fabs(a), fabs(b));
}
inline int Cudd_LeafSame(CUDD_VALUE_TYPE a, CUDD_VALUE_TYPE b, CUDD_VALUE_TYPE eps) {
  return a == b || fabs(a - b) < Cudd_LeafTolerance(a, b, eps);
}
/* The leaf of exactly the value, made where only a leaf that the rule makes
 * one with it exists: for the probabilities of a program's choices, which
 * must stay what they are (1 - 2^-53 is not 1). */
DdNode *Cudd_addConstExact(DdManager *dd, CUDD_VALUE_TYPE c);
inline CUDD_VALUE_TYPE Cudd_LeafSum(CUDD_VALUE_TYPE a, CUDD_VALUE_TYPE b, CUDD_VALUE_TYPE eps) {
  CUDD_VALUE_TYPE s = a + b;
  if (fabs(s) < eps && fabs(a) >= eps && fabs(b) >= eps) return 0.0;
  return s;
}
int Cudd_ReadSize(DdManager *dd);
Cudd_ErrorType Cudd_ReadErrorCode(DdManager *dd);
void Cudd_ClearErrorCode(DdManager *dd);
/* Whether an allocation of the heap failed since the error code was last
 * cleared: a CUDD_MEMORY_OUT then means that the process, not the package's
 * budget, ran out of memory. */
int Cudd_ReadHeapExhausted(DdManager *dd);
long Cudd_ReadNodeCount(DdManager *dd);     /* live nodes, leaves included */
long Cudd_ReadPeakNodeCount(DdManager *dd); /* most nodes ever held at once */
/* No new inner node while more than maxLive nodes (leaves included) are live: the operation that asks
 * for one fails with CUDD_TOO_MANY_NODES. */
void Cudd_SetMaxLive(DdManager *dd, unsigned int maxLive);
unsigned int Cudd_ReadMaxLive(DdManager *dd);
/* An extension: a bound on the work of a computation that may not pay.  From now on, once `limit` inner
 * nodes (0: no limit) have been asked of the unique table (found there or made), the next request fails
 * with CUDD_TOO_MANY_NODES and the operation returns NULL, as when memory runs out; the limit stays
 * reached until it is set again. */
void Cudd_SetNodeRequestLimit(DdManager *dd, long limit);
int Cudd_ReadGarbageCollections(DdManager *dd);
unsigned int Cudd_ReadCacheSlots(DdManager *dd);
double Cudd_ReadCacheUsedSlots(DdManager *dd);
double Cudd_ReadCacheLookUps(DdManager *dd);
double Cudd_ReadCacheHits(DdManager *dd);
int Cudd_CheckZeroRef(DdManager *dd);

/* References. */
void Cudd_Ref(DdNode *n);
void Cudd_RecursiveDeref(DdManager *dd, DdNode *n);
void Cudd_Deref(DdNode *n);

/* Constants and variables. */
DdNode *Cudd_addConst(DdManager *dd, CUDD_VALUE_TYPE c);
DdNode *Cudd_ReadOne(DdManager *dd);
DdNode *Cudd_ReadZero(DdManager *dd);
DdNode *Cudd_ReadPlusInfinity(DdManager *dd);
DdNode *Cudd_ReadMinusInfinity(DdManager *dd);
DdNode *Cudd_addIthVar(DdManager *dd, int i);
DdNode *Cudd_bddIthVar(DdManager *dd, int i);

/* Apply and its operators. */
DdNode *Cudd_addApply(DdManager *dd, DD_AOP op, DdNode *f, DdNode *g);
DdNode *Cudd_addPlus(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addMinus(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addTimes(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addDivide(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addMinimum(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addMaximum(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addOr(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addXor(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addMonadicApply(DdManager *dd, DD_MAOP op, DdNode *f);
DdNode *Cudd_addCmpl(DdManager *dd, DdNode *f);
DdNode *Cudd_addIte(DdManager *dd, DdNode *f, DdNode *g, DdNode *h);
DdNode *Cudd_addRestrict(DdManager *dd, DdNode *f, DdNode *c);

/* Cubes and abstraction. */
DdNode *Cudd_addComputeCube(DdManager *dd, DdNode **vars, int *phase, int n);
DdNode *Cudd_addOrAbstract(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *Cudd_addUnivAbstract(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *Cudd_addExistAbstract(DdManager *dd, DdNode *f, DdNode *cube);
/* The 0/1 ADD of: some assignment of the cube's variables makes both f and g
 * non-zero.  One walk over the pair, the relational product, instead of the
 * conjunction followed by Cudd_addOrAbstract (the same diagram). */
DdNode *Cudd_addAndAbstract(DdManager *dd, DdNode *f, DdNode *g, DdNode *cube);

/* Terminals and thresholds. */
DdNode *Cudd_addFindMin(DdManager *dd, DdNode *f);
DdNode *Cudd_addFindMax(DdManager *dd, DdNode *f);
DdNode *Cudd_addRoundOff(DdManager *dd, DdNode *f, int N);
DdNode *Cudd_addBddInterval(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE lower, CUDD_VALUE_TYPE upper);
DdNode *Cudd_addBddThreshold(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE value);
DdNode *Cudd_addBddStrictThreshold(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE value);
DdNode *Cudd_BddToAdd(DdManager *dd, DdNode *B);
int Cudd_EqualSupNorm(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE tolerance, int pr);
DdNode *Cudd_Eval(DdManager *dd, DdNode *f, int *inputs);

/* Permutation, relations, matrices. */
DdNode *Cudd_addPermute(DdManager *dd, DdNode *f, int *permut);
DdNode *Cudd_addSwapVariables(DdManager *dd, DdNode *f, DdNode **x, DdNode **y, int n);
DdNode *Cudd_addXeqy(DdManager *dd, int N, DdNode **x, DdNode **y);
DdNode *Cudd_Xeqy(DdManager *dd, int N, DdNode **x, DdNode **y);
DdNode *Cudd_Xgty(DdManager *dd, int N, DdNode **z, DdNode **x, DdNode **y);
DdNode *Cudd_addMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz);
DdNode *Cudd_addTimesPlus(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz);

/* Counts, support, output. */
int Cudd_DagSize(DdNode *node);
int Cudd_CountLeaves(DdNode *node);
double Cudd_CountMinterm(DdManager *dd, DdNode *node, int nvars);
double Cudd_CountPath(DdNode *node);
DdNode *Cudd_Support(DdManager *dd, DdNode *f);
int Cudd_DumpDot(DdManager *dd, int n, DdNode **f, char **inames, char **onames, FILE *fp);

/* Operators added on top of the package, under the package's names
 * (cudd_add_ext.cpp), written on the recursion kit of cuddInt.h. */
DdNode *Cudd_addMaxAbstract(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *Cudd_addMinAbstract(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *Cudd_addFirstFilter(DdManager *dd, DdNode *f, DdNode *cube);
DdNode *Cudd_addEquals(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addNotEquals(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addGreaterThan(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addGreaterThanEquals(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addLessThan(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addLessThanEquals(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addPow(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addMod(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addLogXY(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addCeil(DdManager *dd, DdNode *f);
DdNode *Cudd_addFloor(DdManager *dd, DdNode *f);
DdNode *Cudd_fastAddMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz, int limit);
int Cudd_EqualSupNormRel(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE tolerance, int pr);
/* a + b and a * b rounded upward: never below the exact result (finite
 * operands; an infinite result stays as it is; a zero factor gives 0, also
 * against an infinite one).  Rounded downward they are -Cudd_SumUp(-a, -b)
 * and -Cudd_ProductUp(-a, b). */
double Cudd_SumUp(double a, double b);
double Cudd_ProductUp(double a, double b);
/* Sum and product rounded upward (apply operators) and the sum abstraction
 * rounded upward: no leaf of a result lies below the exact result of the
 * leaves it came from. */
DdNode *Cudd_addPlusUp(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addTimesUp(DdManager *dd, DdNode **f, DdNode **g);
DdNode *Cudd_addSumAbstractUp(DdManager *dd, DdNode *f, DdNode *cube);
/* The 0/1 ADD of where g lies relatively near f: with d the larger of the
 * leaves g - f and f - g (Cudd_addMinus, Cudd_addMaximum), 1 where d < +inf
 * and d / f (Cudd_addDivide) is not at least eps, 0 elsewhere.  The diagram
 * those applies and thresholds give, in one pass; the leaves in between are
 * made as they would make them and given back. */
DdNode *Cudd_addRelativeNear(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE eps);

#endif
