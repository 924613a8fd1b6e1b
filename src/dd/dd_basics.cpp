/*
 * Builds constants and variables and combines diagrams leaf by leaf, mostly through the package's
 * apply recursion. Operands are consumed: each call lists the nodes it holds, and they are given
 * up once the result is secured. A caller that needs an operand afterwards must therefore hold a
 * reference of its own. Truth is zero against non-zero in the conjunctions and the complement,
 * while the package's disjunction and exclusive or expect 0/1 operands.
 */
#include "dd_basics.h"

#include "dd_check.h"

#include <cuddInt.h>

#include <stdexcept>
#include <string>

DdNode *DD_Create(DdManager *ddman)
{
  return dd_take(ddman, Cudd_addConst(ddman, 0), "DD_Create", {});
}

DdNode *DD_Constant(DdManager *ddman, double value)
{
  return dd_take(ddman, Cudd_addConst(ddman, value), "DD_Constant", {});
}

DdNode *DD_ExactConstant(DdManager *ddman, double value)
{
  return dd_take(ddman, Cudd_addConstExact(ddman, value), "DD_ExactConstant", {});
}

DdNode *DD_PlusInfinity(DdManager *ddman)
{
  return dd_take(ddman, Cudd_ReadPlusInfinity(ddman), "DD_PlusInfinity", {});
}

DdNode *DD_MinusInfinity(DdManager *ddman)
{
  return dd_take(ddman, Cudd_ReadMinusInfinity(ddman), "DD_MinusInfinity", {});
}

DdNode *DD_Var(DdManager *ddman, int var)
{
  // The package's indices stop below CUDD_MAXINDEX - 1 (CUDD_MAXINDEX marks
  // leaves).
  if(var < 0 || DdHalfWord(var) >= CUDD_MAXINDEX - 1)
    throw std::runtime_error("decision-diagram variable index " + std::to_string(var) +
                             " out of range");
  return dd_take(ddman, Cudd_addIthVar(ddman, var), "DD_Var", {});
}

DdNode *DD_Not(DdManager *ddman, DdNode *dd)
{
  // Every non-zero leaf counts as true, so 5 becomes 0 and 0 becomes 1.
  return dd_take(ddman, Cudd_addCmpl(ddman, dd), "DD_Not", {dd});
}

DdNode *DD_Or(DdManager *ddman, DdNode *dd1, DdNode *dd2)
{
  return dd_take(ddman, Cudd_addApply(ddman, Cudd_addOr, dd1, dd2), "DD_Or", {dd1, dd2});
}

// Leaf operator of DD_And: 1 where both operands are non-zero, 0 elsewhere
// (zero is the zero leaf itself, as for the package's complement).  One
// walk over the pair instead of three complements and a disjunction.
static DdNode *both_non_zero(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  // A zero operand settles the whole subdiagram, even when the other one is still an inner node.
  if(F == DD_ZERO(dd) || G == DD_ZERO(dd))
    return DD_ZERO(dd);
  if(cuddIsConstant(F) && cuddIsConstant(G))
    return DD_ONE(dd);
  // The operator is symmetric, so a fixed operand order lets (f, g) and (g, f) share one
  // computed-table entry. Returning null tells apply to descend into the cofactors.
  cuddOrderOperands(f, g);
  return nullptr;
}

DdNode *DD_And(DdManager *ddman, DdNode *dd1, DdNode *dd2)
{
  return dd_take(ddman, Cudd_addApply(ddman, both_non_zero, dd1, dd2), "DD_And", {dd1, dd2});
}

// Leaf operator of DD_AndNot: 1 where the first operand is non-zero and the
// second zero, 0 elsewhere.
static DdNode *first_non_zero_only(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  // Equal nodes give 0 even when they are not leaves, since at each assignment both sides are zero
  // or both non-zero. The operands are not reordered here because the operator is not symmetric.
  if(F == DD_ZERO(dd) || F == G || (cuddIsConstant(G) && G != DD_ZERO(dd)))
    return DD_ZERO(dd);
  if(cuddIsConstant(F) && G == DD_ZERO(dd))
    return DD_ONE(dd);
  return nullptr;
}

DdNode *DD_AndNot(DdManager *ddman, DdNode *dd1, DdNode *dd2)
{
  return dd_take(ddman, Cudd_addApply(ddman, first_non_zero_only, dd1, dd2), "DD_AndNot",
                 {dd1, dd2});
}

// Conjoins neighbours in rounds, so five nodes shrink to three, two and then one. The vector's
// references are consumed. No nodes give the constant 1, and a single node comes back unchanged,
// without its leaves being turned into 0/1.
DdNode *DD_AndAll(DdManager *ddman, std::vector<DdNode *> nodes)
{
  if(nodes.empty())
    return DD_Constant(ddman, 1);

  while(nodes.size() > 1)
  {
    std::size_t kept = 0;
    for(std::size_t i = 0; i < nodes.size(); i += 2)
    {
      if(i + 1 == nodes.size())
      {
        // An odd last node moves on to the next round. Writing in place is sound because kept
        // never exceeds i / 2, so no unread node is overwritten.
        nodes[kept++] = nodes[i];
        continue;
      }
      try
      {
        nodes[kept] = DD_And(ddman, nodes[i], nodes[i + 1]);
      }
      catch(...)
      {
        // the pair is released; so are the conjuncts made and those left
        for(std::size_t k = 0; k < kept; k++)
          Cudd_RecursiveDeref(ddman, nodes[k]);
        // With six nodes and a failure at i = 2, the loops release node 0 and nodes 4 and 5.
        for(std::size_t k = i + 2; k < nodes.size(); k++)
          Cudd_RecursiveDeref(ddman, nodes[k]);
        throw;
      }
      kept++;
    }
    nodes.resize(kept);
  }
  return nodes[0];
}

DdNode *DD_Xor(DdManager *ddman, DdNode *dd1, DdNode *dd2)
{
  return dd_take(ddman, Cudd_addApply(ddman, Cudd_addXor, dd1, dd2), "DD_Xor", {dd1, dd2});
}

DdNode *DD_Implies(DdManager *ddman, DdNode *dd1, DdNode *dd2)
{
  DdNode *not1 = dd_keep(ddman, Cudd_addCmpl(ddman, dd1), "DD_Implies", {dd1, dd2});
  // Keeping the complement leaves dd1 referenced, so it is released by hand, and the final step
  // lists not1 in its place.
  Cudd_RecursiveDeref(ddman, dd1);
  return dd_take(ddman, Cudd_addApply(ddman, Cudd_addOr, not1, dd2), "DD_Implies", {not1, dd2});
}

// The package operator of a two-operand code, or null for an unknown code.
static DD_AOP apply_operator(int op)
{
  switch(op)
  {
  case APPLY_PLUS: return Cudd_addPlus;
  case APPLY_MINUS: return Cudd_addMinus;
  case APPLY_TIMES: return Cudd_addTimes;
  case APPLY_DIVIDE: return Cudd_addDivide;
  case APPLY_MIN: return Cudd_addMinimum;
  case APPLY_MAX: return Cudd_addMaximum;
  case APPLY_EQUALS: return Cudd_addEquals;
  case APPLY_NOTEQUALS: return Cudd_addNotEquals;
  case APPLY_GREATERTHAN: return Cudd_addGreaterThan;
  case APPLY_GREATERTHANEQUALS: return Cudd_addGreaterThanEquals;
  case APPLY_LESSTHAN: return Cudd_addLessThan;
  case APPLY_LESSTHANEQUALS: return Cudd_addLessThanEquals;
  case APPLY_POW: return Cudd_addPow;
  case APPLY_MOD: return Cudd_addMod;
  case APPLY_LOGXY: return Cudd_addLogXY;
  case APPLY_PLUS_UP: return Cudd_addPlusUp;
  case APPLY_TIMES_UP: return Cudd_addTimesUp;
  default: return nullptr;
  }
}

DdNode *DD_Apply(DdManager *ddman, int op, DdNode *dd1, DdNode *dd2)
{
  DD_AOP fn = apply_operator(op);
  if(fn == nullptr)
    dd_end_run(ddman, "\nError: Invalid APPLY operator.", {dd1, dd2});
  // Operand order matters for several codes: leaves -7 and 3 give -1 under APPLY_MOD, and
  // APPLY_LOGXY takes its base from dd2.
  return dd_take(ddman, Cudd_addApply(ddman, fn, dd1, dd2), "DD_Apply", {dd1, dd2});
}

DdNode *DD_MonadicApply(DdManager *ddman, int op, DdNode *dd)
{
  DD_MAOP fn = nullptr;
  if(op == APPLY_FLOOR)
    fn = Cudd_addFloor;
  else if(op == APPLY_CEIL)
    fn = Cudd_addCeil;
  else
    dd_end_run(ddman, "\nError: Invalid monadic APPLY operator.", {dd});
  return dd_take(ddman, Cudd_addMonadicApply(ddman, fn, dd), "DD_MonadicApply", {dd});
}

DdNode *DD_ITE(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode *dd3)
{
  // dd1 must be a 0/1 ADD: it selects dd2 where it is 1 and dd3 where it is 0.
  return dd_take(ddman, Cudd_addIte(ddman, dd1, dd2, dd3), "DD_ITE", {dd1, dd2, dd3});
}

DdNode *DD_Restrict(DdManager *ddman, DdNode *dd, DdNode *cube)
{
  // The second operand acts as a care set: the result agrees with dd where it is 1 and may take
  // other values elsewhere.
  return dd_take(ddman, Cudd_addRestrict(ddman, dd, cube), "DD_Restrict", {dd, cube});
}
