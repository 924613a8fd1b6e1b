/*
 * Answers size and content questions about a diagram and prints the results to dd_out. The counts
 * come straight from the package, while the support and plain value listings scan the nodes from
 * dd_nodes_postorder. DD_PrintTerminalsAndNumbers instead rewrites a working copy round by round,
 * which takes a new diagram per distinct value but also yields the frequencies.
 */
#include "dd_info.h"

#include "dd_basics.h"
#include "dd_check.h"
#include "dd_cudd.h"
#include "dd_term.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

int DD_GetNumNodes(DdManager *, DdNode *dd)
{
  return Cudd_DagSize(dd);
}

int DD_GetNumTerminals(DdManager *, DdNode *dd)
{
  return Cudd_CountLeaves(dd);
}

double DD_GetNumMinterms(DdManager *ddman, DdNode *dd, int num_vars)
{
  return Cudd_CountMinterm(ddman, dd, num_vars);
}

double DD_GetNumPaths(DdManager *, DdNode *dd)
{
  return Cudd_CountPath(dd);
}

DdNode *DD_GetSupport(DdManager *ddman, DdNode *dd)
{
  // The package gives the support as a BDD, held by one reference until the conversion below
  // releases it, whether that succeeds or fails.
  DdNode *bdd = dd_take(ddman, Cudd_Support(ddman, dd), "DD_GetSupport", {});
  return dd_take(ddman, Cudd_BddToAdd(ddman, bdd), "DD_GetSupport", {bdd});
}

void DD_PrintInfo(DdManager *ddman, DdNode *dd, int num_vars)
{
  fprintf(dd_out, "%d nodes (%d terminal), %.0f minterms\n", DD_GetNumNodes(ddman, dd),
          DD_GetNumTerminals(ddman, dd), DD_GetNumMinterms(ddman, dd, num_vars));
}

void DD_PrintInfoBrief(DdManager *ddman, DdNode *dd, int num_vars)
{
  fprintf(dd_out, "[%d,%d,%.0f]\n", DD_GetNumNodes(ddman, dd), DD_GetNumTerminals(ddman, dd),
          DD_GetNumMinterms(ddman, dd, num_vars));
}

void DD_PrintSupport(DdManager *, DdNode *dd)
{
  std::vector<unsigned> indices;
  for(DdNode *node : dd_nodes_postorder(dd))
    if(!Cudd_IsConstant(node))
      indices.push_back(node->index);
  // The order is the index order, so the top variable has the smallest index.
  std::sort(indices.begin(), indices.end());
  // Several nodes can carry the same variable, and unique drops only adjacent repeats, hence the
  // sort first.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  fprintf(dd_out, "(");
  for(unsigned index : indices)
    fprintf(dd_out, " %u", index);
  fprintf(dd_out, " )\n");
}

void DD_PrintTerminalsAndNumbers(DdManager *ddman, DdNode *dd, int num_vars)
{
  DdNode *minus_inf = Cudd_ReadMinusInfinity(ddman);
  double all = std::ldexp(1.0, num_vars);
  double total = 0;
  // The rounds consume their working diagram, so the caller's reference is kept out of it.
  Cudd_Ref(dd);
  DdNode *rest = dd;
  // Each round prints the largest remaining value and folds its entries into
  // minus infinity.
  while(rest != minus_inf)
  {
    double value = DD_FindMax(ddman, rest);
    fprintf(dd_out, "%f ", value);
    // DD_Equals consumes one reference to rest and DD_ITE below needs another.
    Cudd_Ref(rest);
    DdNode *hits = DD_Equals(ddman, rest, value);
    double count = Cudd_CountMinterm(ddman, hits, num_vars);
    total += count;
    fprintf(dd_out, "(%.0f) ", count);
    // One assignment of three variables counts as 0.5 when num_vars is 2. A NaN leaf matches no
    // value, so without this exit rest would stop shrinking and the loop would not end.
    if(count < 1)
    {
      // rest depends on variables beyond num_vars (or holds a NaN leaf).
      fprintf(dd_out, "list of states is incomplete\n");
      Cudd_RecursiveDeref(ddman, hits);
      break;
    }
    rest = DD_ITE(ddman, hits, DD_MinusInfinity(ddman), rest);
  }
  Cudd_RecursiveDeref(ddman, rest);
  // With two variables, one entry of 1, two of 0.5 and one of minus infinity, total is 3 and all
  // is 4, so "-inf (1)" is printed.
  if(total < all)
    fprintf(dd_out, "-inf (%.0f)", all - total);
  fprintf(dd_out, "\n");
}

void DD_PrintTerminals(DdManager *, DdNode *dd)
{
  std::vector<double> values, nans;
  bool has_minus_inf = false;
  for(DdNode *node : dd_nodes_postorder(dd))
  {
    if(!Cudd_IsConstant(node))
      continue;
    double v = Cudd_V(node);
    // NaN does not order against other numbers and would break the sort's comparison, so these
    // leaves are set aside and appended afterwards.
    if(std::isnan(v))
      nans.push_back(v);
    else if(v == -HUGE_VAL)
      has_minus_inf = true;
    else
      values.push_back(v);
  }
  std::sort(values.begin(), values.end(), std::greater<double>());
  values.insert(values.end(), nans.begin(), nans.end());
  for(double v : values)
    fprintf(dd_out, "%f ", v);
  if(has_minus_inf)
    fprintf(dd_out, "-inf");
  fprintf(dd_out, "\n");
}
