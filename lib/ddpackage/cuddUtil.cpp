/* Counting, support and dot output. */
#include <new>
#include <unordered_map>
#include <vector>

#include "cuddInt.h"

/* Walks mark visited nodes in the low bit of `next`, which the unique table
 * does not need while no node is created, and clear it afterwards. */
static inline bool isMarked(const DdNode *n) { return ((ptruint)n->next & 1) != 0; }
// Node addresses are aligned, so the low bit of a real chain pointer is 0 and clearMark restores
// exactly the pointer that was there before.
static inline void setMark(DdNode *n) { n->next = (DdNode *)((ptruint)n->next | 1); }
static inline void clearMark(DdNode *n) { n->next = (DdNode *)((ptruint)n->next & ~(ptruint)1); }

// Returns how many nodes this call newly marked, so a shared node adds 0 the second time. A node
// whose two arcs lead to the same leaf gives 1 + 1 + 0 = 2, or 1 with leavesOnly. The marks stay
// set: the caller has to run unmark from the same root.
static int countAndMark(DdNode *n, bool leavesOnly) {
  n = Cudd_Regular(n);
  if (isMarked(n)) return 0;
  setMark(n);
  if (cuddIsConstant(n)) return 1;
  return (leavesOnly ? 0 : 1) + countAndMark(cuddT(n), leavesOnly) + countAndMark(cuddE(n), leavesOnly);
}

// Stopping at an unmarked node loses nothing, because the walks mark a parent before its children,
// so a marked path leads from the root to each marked node.
static void unmark(DdNode *n) {
  n = Cudd_Regular(n);
  if (!isMarked(n)) return;
  clearMark(n);
  if (cuddIsConstant(n)) return;
  unmark(cuddT(n));
  unmark(cuddE(n));
}

int Cudd_DagSize(DdNode *node) {
  int n = countAndMark(node, false);
  unmark(node);
  return n;
}

int Cudd_CountLeaves(DdNode *node) {
  int n = countAndMark(node, true);
  unmark(node);
  return n;
}

/* Minterms: a leaf counts 2^nvars unless it is the background (zero), and
 * every node halves the sum of its children.  A complemented pointer to the
 * one leaf is logical false. */
static double countMintermRecur(DdManager *dd, DdNode *node, double max, std::unordered_map<DdNode *, double> &memo) {
  DdNode *N = Cudd_Regular(node);
  if (cuddIsConstant(N)) return (node == dd->zero || node == Cudd_Not(dd->one)) ? 0.0 : max;
  // The key keeps the complement bit, since a function and its complement have different counts.
  auto it = memo.find(node);
  if (it != memo.end()) return it->second;
  DdNode *T = cuddT(N), *E = cuddE(N);
  if (Cudd_IsComplement(node)) T = Cudd_Not(T), E = Cudd_Not(E);
  // Halving before adding keeps two large counts from overflowing in the sum. With nvars = 3 a
  // true leaf counts 8, so a node over true and false gives 8 * 0.5 + 0 * 0.5 = 4, and levels
  // skipped by an arc need no correction.
  double c = countMintermRecur(dd, T, max, memo) * 0.5 + countMintermRecur(dd, E, max, memo) * 0.5;
  memo.emplace(node, c);
  return c;
}

/* The memo tables come from the standard library; running out of memory
 * there gives -1 (CUDD's out-of-memory count) rather than an exception. */
double Cudd_CountMinterm(DdManager *dd, DdNode *node, int nvars) {
  try {
    std::unordered_map<DdNode *, double> memo;
    return countMintermRecur(dd, node, ldexp(1.0, nvars), memo);
  } catch (const std::bad_alloc &) {
    dd->errorCode = CUDD_MEMORY_OUT;
    dd->heapExhausted = 1;
    return -1.0;
  }
}

// Counts paths to any leaf, zero included. Complement bits do not change the number of paths, so
// here the regular node is the key.
static double countPathRecur(DdNode *node, std::unordered_map<DdNode *, double> &memo) {
  DdNode *N = Cudd_Regular(node);
  if (cuddIsConstant(N)) return 1.0;
  auto it = memo.find(N);
  if (it != memo.end()) return it->second;
  double c = countPathRecur(cuddT(N), memo) + countPathRecur(cuddE(N), memo);
  memo.emplace(N, c);
  return c;
}

double Cudd_CountPath(DdNode *node) {
  try {
    std::unordered_map<DdNode *, double> memo;
    return countPathRecur(node, memo);
  } catch (const std::bad_alloc &) {
    return -1.0;
  }
}

static void collectSupport(DdNode *n, std::vector<char> &in) {
  n = Cudd_Regular(n);
  if (isMarked(n)) return;
  setMark(n);
  if (cuddIsConstant(n)) return;
  in[n->index] = 1;
  collectSupport(cuddT(n), in);
  collectSupport(cuddE(n), in);
}

DdNode *Cudd_Support(DdManager *dd, DdNode *f) {
  std::vector<char> in;
  try {
    // Allocated before the first mark is set, so a failure here leaves no marks behind.
    in.assign((size_t)dd->size, 0);
  } catch (const std::bad_alloc &) {
    dd->errorCode = CUDD_MEMORY_OUT;
    dd->heapExhausted = 1;
    return NULL;
  }
  collectSupport(f, in);
  // The marks must be gone before the cube is built, because creating nodes uses the `next` chains
  // again.
  unmark(f);
  DdNode *cube = dd->one;
  cuddRef(cube);
  // Highest index first, so with variables in index order each new node goes on top of the cube so
  // far. A constant f yields the constant one.
  for (int i = dd->size - 1; i >= 0; i--) {
    if (in[(size_t)i] && !cuddCubeExtend(dd, &cube, i, 1)) return NULL;
  }
  // Drops the reference without freeing the cube: the caller receives it unreferenced and must
  // take its own.
  cuddDeref(cube);
  return cube;
}

/* ---- dot ---------------------------------------------------------------------- */

static void collectNodes(DdNode *n, std::vector<DdNode *> &out) {
  n = Cudd_Regular(n);
  if (isMarked(n)) return;
  setMark(n);
  out.push_back(n);
  if (cuddIsConstant(n)) return;
  collectNodes(cuddT(n), out);
  collectNodes(cuddE(n), out);
}

int Cudd_DumpDot(DdManager *dd, int n, DdNode **f, char **inames, char **onames, FILE *fp) {
  std::vector<DdNode *> nodes;
  std::vector<char> levels;
  bool ok = true;
  try {
    // Marks are kept from one root to the next, so a node shared by several functions is listed
    // once.
    for (int i = 0; i < n; i++) collectNodes(f[i], nodes);
    levels.assign((size_t)dd->size, 0);
  } catch (const std::bad_alloc &) {
    ok = false;
  }
  // Also needed after a failed allocation, when part of the diagrams is already marked; roots not
  // reached return at once.
  for (int i = 0; i < n; i++) unmark(f[i]);
  if (!ok) {
    dd->errorCode = CUDD_MEMORY_OUT;
    dd->heapExhausted = 1;
    return 0;
  }
  for (DdNode *p : nodes)
    if (!cuddIsConstant(p)) levels[p->index] = 1;

  ok = fprintf(fp, "digraph \"DD\" {\nsize = \"7.5,10\"\ncenter = true;\nedge [dir = none];\n") >= 0;
  /* One rank per variable in the support, roots on top. */
  fprintf(fp, "{ node [shape = plaintext];\n  edge [style = invis];\n  \"CONST NODES\" [style = invis];\n");
  // Invisible edges chain the levels in order: support {0, 2} gives " 0 " -> " 2 " -> "CONST
  // NODES".
  for (int i = 0; i < dd->size; i++) {
    if (!levels[(size_t)i]) continue;
    if (inames)
      fprintf(fp, "\" %s \" -> ", inames[i]);
    else
      fprintf(fp, "\" %d \" -> ", i);
  }
  fprintf(fp, "\"CONST NODES\";\n}\n");
  fprintf(fp, "{ rank = same; node [shape = box]; edge [style = invis];\n");
  for (int i = 0; i < n; i++) {
    if (onames)
      fprintf(fp, "\"  %s  \"", onames[i]);
    else
      fprintf(fp, "\"F%d\"", i);
    fprintf(fp, i + 1 < n ? " -> " : "; }\n");
  }
  // Without roots the loop above never writes the brace that closes the group.
  if (n == 0) fprintf(fp, "}\n");
  for (int i = 0; i < dd->size; i++) {
    if (!levels[(size_t)i]) continue;
    fprintf(fp, "{ rank = same; ");
    if (inames)
      fprintf(fp, "\" %s \";\n", inames[i]);
    else
      fprintf(fp, "\" %d \";\n", i);
    for (DdNode *p : nodes)
      if (!cuddIsConstant(p) && (int)p->index == i) fprintf(fp, "\"%p\";\n", (void *)p);
    fprintf(fp, "}\n");
  }
  fprintf(fp, "{ rank = same; \"CONST NODES\";\n");
  for (DdNode *p : nodes)
    if (cuddIsConstant(p)) fprintf(fp, "\"%p\" [label = \"%g\", shape = box];\n", (void *)p, cuddV(p));
  fprintf(fp, "}\n");
  for (int i = 0; i < n; i++) {
    if (onames)
      fprintf(fp, "\"  %s  \"", onames[i]);
    else
      fprintf(fp, "\"F%d\"", i);
    fprintf(fp, " -> \"%p\" [style = %s];\n", (void *)Cudd_Regular(f[i]), Cudd_IsComplement(f[i]) ? "dotted" : "solid");
  }
  for (DdNode *p : nodes) {
    if (cuddIsConstant(p)) continue;
    fprintf(fp, "\"%p\" -> \"%p\";\n", (void *)p, (void *)Cudd_Regular(cuddT(p)));
    // Only else arcs need a complement style, as CUDD keeps then arcs regular.
    fprintf(fp, "\"%p\" -> \"%p\" [style = %s];\n", (void *)p, (void *)Cudd_Regular(cuddE(p)),
            Cudd_IsComplement(cuddE(p)) ? "dotted" : "dashed");
  }
  if (fprintf(fp, "}\n") < 0) ok = 0;
  return ok;
}
