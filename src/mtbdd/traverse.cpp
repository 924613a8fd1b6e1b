#include "traverse.h"

#include <algorithm>

#include "mtbdd.h"

#include <dd/dd_abstr.h>
#include <dd/dd_basics.h>
#include <dd/dd_matrix.h>
#include <gamechecker/variables/game_variables.h>
#include <util/std_expr.h>

#include <algorithm>
#include <cassert>
#include <cmath>

// ---------------------------------------------------------------------------
// get_exprt

namespace
{
// The folds compare structurally with the Boolean constants.
bool is_true(const exprt &e)
{
  static const exprt t = true_exprt();
  return e == t;
}

bool is_false(const exprt &e)
{
  static const exprt f = false_exprt();
  return e == f;
}
} // namespace

get_exprt::get_exprt(DdManager *ddman, DdNode **vars, unsigned num_vars,
                     std::map<unsigned, bool> &used):
    ddman(ddman),
    vars(vars), num_vars(num_vars), used(used)
{
  for(unsigned i = 0; i < num_vars; i++)
    position.emplace(vars[i]->index, i);
}

exprt get_exprt::evaluate_leaf(DdNode *node)
{
  return node == Cudd_ReadZero(ddman) ? exprt(false_exprt()) : exprt(true_exprt());
}

exprt get_exprt::evaluate_node(DdNode *node, exprt &then_value, exprt &else_value)
{
  auto found = position.find(node->index);
  bool is_predicate = found != position.end();
  assert(is_predicate);
  (void)is_predicate;
  unsigned i = found->second;

  // A predicate that is not marked is abstracted away.
  if(!used.emplace(i, false).first->second)
    return make_or(then_value, else_value);

  exprt p("predicate_symbol", bool_typet());
  p.set("identifier", std::to_string(i));
  exprt n("not", bool_typet());
  n.copy_to_operands(p);
  return make_or(make_and(p, then_value), make_and(n, else_value));
}

exprt get_exprt::make_and(const exprt &a, const exprt &b)
{
  if(is_false(a) || is_false(b))
    return false_exprt();
  if(is_true(a))
    return b;
  if(is_true(b))
    return a;
  exprt result("and", bool_typet());
  result.copy_to_operands(a, b);
  return result;
}

exprt get_exprt::make_or(const exprt &a, const exprt &b)
{
  if(is_true(a) || is_true(b))
    return true_exprt();
  if(is_false(a))
    return b;
  if(is_false(b))
    return a;
  exprt result("or", bool_typet());
  result.copy_to_operands(a, b);
  return result;
}

exprt get_exprt::make_not(const exprt &a)
{
  if(is_true(a))
    return false_exprt();
  if(is_false(a))
    return true_exprt();
  if(a.id() == "not" && a.operands().size() == 1)
    return a.op0();
  exprt result("not", bool_typet());
  result.copy_to_operands(a);
  return result;
}

exprt get_exprt::get_expression(DdNode *f)
{
  return traverse_mtbdd(ddman, f, *this);
}

// ---------------------------------------------------------------------------
// get_mintermt

get_mintermt::get_mintermt(DdManager *ddman, DdNode **vars, unsigned n): ddman(ddman)
{
  this->vars.insert(vars, vars + n);
}

get_mintermt::get_mintermt(DdManager *ddman, const mtbdd_var_sett &var_set):
    ddman(ddman), vars(var_set)
{
}

get_mintermt::~get_mintermt()
{
  clear();
}

get_mintermt::resultt get_mintermt::evaluate_leaf(DdNode *node)
{
  return resultt(assignmentt(), node == Cudd_ReadOne(ddman));
}

get_mintermt::resultt get_mintermt::evaluate_node(DdNode *node, resultt &then_value,
                                                  resultt &else_value)
{
  bool value;
  resultt result;
  if(then_value.second)
  {
    result = std::move(then_value);
    value = true;
  }
  else if(else_value.second)
  {
    result = std::move(else_value);
    value = false;
  }
  else
    return resultt(assignmentt(), false);

  if(vars.find(node) != vars.end())
  {
    // The assignment holds the variable's projection node, which the
    // evaluator references once.
    auto var = referenced.find(node);
    if(var == referenced.end())
      var = referenced.insert(DD_Var(ddman, int(node->index))).first;
    result.first[*var] = value;
  }
  return result;
}

get_mintermt::assignmentt get_mintermt::get(DdNode *f)
{
  resultt result = traverse_mtbdd(ddman, f, *this);
  assert(result.second);
  for(DdNode *v : vars)
    result.first.emplace(v, true);
  return result.first;
}

void get_mintermt::clear()
{
  Deref(ddman, referenced);
  referenced.clear();
}

// ---------------------------------------------------------------------------
// ndvar1_optimisert

ndvar1_optimisert::ndvar1_optimisert(DdManager *ddman, DdNode **nd1vars, unsigned n): ddman(ddman)
{
  vars.insert(nd1vars, nd1vars + n);
}

ndvar1_optimisert::ndvar1_optimisert(DdManager *ddman, const mtbdd_var_sett &var_set):
    ddman(ddman), vars(var_set)
{
}

std::vector<DdNode *> ndvar1_optimisert::evaluate_leaf(DdNode *node)
{
  return {node};
}

std::vector<DdNode *> ndvar1_optimisert::evaluate_node(DdNode *node,
                                                       std::vector<DdNode *> &then_value,
                                                       std::vector<DdNode *> &else_value)
{
  if(vars.find(node) == vars.end())
    return {node};
  // the then side's choices, then those of the else side not among them
  const std::set<DdNode *> known(then_value.begin(), then_value.end());
  for(DdNode *choice : else_value)
    if(known.count(choice) == 0)
      then_value.push_back(choice);
  return std::move(then_value);
}

void ndvar1_optimisert::optimise(DdNode *&f, game_variablest &vars)
{
  // The distinct sub-MTBDDs below the player-1 variables: one per choice.
  encode(traverse_mtbdd(ddman, f, *this), f, vars);
}

void ndvar1_optimisert::optimise_by_outcomes(DdNode *&f, DdNode *offers, game_variablest &vars)
{
  // One player-1 valuation leading to each offer: the first path that
  // reaches it, player-1 variables off the path 0. Each inner node is
  // entered once.
  // (in the order the walk meets the offers: an order by node address
  // would change from run to run)
  std::vector<std::pair<DdNode *, std::map<DdNode *, bool, lt_mtbdd_vart>>> representative;
  std::set<DdNode *> represented, entered;
  std::map<DdNode *, bool, lt_mtbdd_vart> path;
  // (node, its then child still to enter)
  std::vector<std::pair<DdNode *, bool>> stack;
  auto enter = [&](DdNode *node)
  {
    if(Cudd_IsConstant(node) || this->vars.find(node) == this->vars.end())
    {
      if(represented.insert(node).second)
        representative.emplace_back(node, path);
      return false;
    }
    return entered.insert(node).second;
  };
  if(enter(offers))
    stack.emplace_back(offers, true);
  while(!stack.empty())
  {
    auto &[node, then_side] = stack.back();
    // the projection node of the node's variable
    DdNode *var = *this->vars.find(node);
    if(then_side)
    {
      then_side = false;
      path[var] = true;
      DdNode *child = Cudd_T(node);
      if(enter(child))
        stack.emplace_back(child, true);
      continue;
    }
    if(path[var])
    {
      path[var] = false;
      DdNode *child = Cudd_E(node);
      if(enter(child))
        stack.emplace_back(child, true);
      continue;
    }
    path.erase(var);
    stack.pop_back();
  }

  // f at each representative valuation, free of player 1's variables
  std::vector<DdNode *> behaviours;
  for(const auto &[offer, assignment] : representative)
  {
    // the valuation's minterm, built from the last variable up
    DdNode *minterm = DD_Constant(ddman, 1);
    for(int j = vars.num_ndvars1; j-- > 0;)
    {
      DdNode *v = vars.ndvars1[j];
      auto value = assignment.find(v);
      Cudd_Ref(v);
      minterm =
        DD_And(ddman, value != assignment.end() && value->second ? v : DD_Not(ddman, v), minterm);
    }
    Cudd_Ref(f);
    behaviours.push_back(
      DD_ThereExists(ddman, DD_And(ddman, f, minterm), vars.ndvars1, vars.num_ndvars1));
  }
  Cudd_RecursiveDeref(ddman, offers);

  // the choices numbered from the offer the walk meets last to the one it
  // meets first: like the walk, an order fixed by the function alone
  std::reverse(behaviours.begin(), behaviours.end());
  encode(behaviours, f, vars);
  for(DdNode *b : behaviours)
    Cudd_RecursiveDeref(ddman, b);
}

void ndvar1_optimisert::encode(const std::vector<DdNode *> &choices, DdNode *&f,
                               game_variablest &vars)
{
  int opt_num_ndvars1 = int(std::ceil(std::log(double(choices.size())) / std::log(2.0)));
  assert(vars.num_ndvars1 >= opt_num_ndvars1);

  // Choice i leads to the i-th sub-MTBDD, coded on the first player-1
  // variables.
  DdNode *g = DD_Constant(ddman, 0);
  std::int64_t i = 0;
  for(DdNode *choice : choices)
  {
    DdNode *code =
      DD_SetVectorElement(ddman, DD_Constant(ddman, 0), vars.ndvars1, opt_num_ndvars1, i++, 1);
    Cudd_Ref(choice);
    g = DD_Apply(ddman, APPLY_PLUS, g, DD_Apply(ddman, APPLY_TIMES, choice, code));
  }
  Cudd_RecursiveDeref(ddman, f);
  f = g;

  // Keep the first player-1 variables (their references move to the new
  // array) and release the others; the array of all choice variables is
  // rebuilt as the new player-1 variables followed by the player-2 ones.
  DdNode **ndvars1 = new DdNode *[std::size_t(opt_num_ndvars1)];
  std::copy(vars.ndvars1, vars.ndvars1 + opt_num_ndvars1, ndvars1);
  for(int j = opt_num_ndvars1; j < vars.num_ndvars1; j++)
    Cudd_RecursiveDeref(ddman, vars.ndvars1[j]);
  delete[] vars.ndvars1;
  vars.ndvars1 = ndvars1;
  vars.num_ndvars1 = opt_num_ndvars1;

  vars.num_ndvars = vars.num_ndvars1 + vars.num_ndvars2;
  DdNode **ndvars = new DdNode *[std::size_t(vars.num_ndvars)];
  std::copy(vars.ndvars1, vars.ndvars1 + vars.num_ndvars1, ndvars);
  std::copy(vars.ndvars2, vars.ndvars2 + vars.num_ndvars2, ndvars + vars.num_ndvars1);
  delete[] vars.ndvars;
  vars.ndvars = ndvars;
}
