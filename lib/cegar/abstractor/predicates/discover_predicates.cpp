#include "discover_predicates.h"

#include <cassert>
#include <functional>
#include <unordered_map>
#include <vector>

#include "predicates.h"

namespace
{
// The first node of expr in pre-order (a node before its operands,
// operands left to right) for which test holds, or null. Iterative, so
// that deep expressions are safe.
const exprt *find_node(const exprt &expr, const std::function<bool(const exprt &)> &test)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt *e = stack.back();
    stack.pop_back();
    if(test(*e))
      return e;
    const exprt::operandst &ops = e->operands();
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      stack.push_back(&*it);
  }
  return nullptr;
}

bool is_non_boolean_if(const exprt &e)
{
  return e.id() == "if" && e.type().id() != "bool";
}

// Replaces the first "if" in pre-order whose condition satisfies match by
// its true branch (branch true) or its false branch, which is not searched
// further; cond, when given, receives the condition. True when one was
// replaced.
bool replace_first_if(exprt &expr, const std::function<bool(const exprt &)> &match, bool branch,
                      exprt *cond)
{
  if(expr.id() == "if")
  {
    assert(expr.operands().size() == 3);
    const exprt &condition = static_cast<const exprt &>(expr).op0();
    if(match(condition))
    {
      if(cond != nullptr)
        *cond = condition;
      exprt tmp;
      tmp.swap(branch ? expr.op1() : expr.op2());
      expr.swap(tmp);
      return true;
    }
  }

  if(!expr.has_operands())
    return false;

  for(exprt &op : expr.operands())
    if(replace_first_if(op, match, branch, cond))
      return true;

  return false;
}
// Replaces every "if" of expr whose condition equals cond by its true
// branch (branch true) or its false branch, the kept branch included: under
// one value of the condition they all take the same branch. Lifting one
// occurrence at a time instead splits again, later, on the same condition
// at every other occurrence, which doubles the atoms per occurrence rather
// than per condition (and each copy keeps the combinations the first split
// ruled out). A subtree shared between several places (known by the
// operand list its nodes share) is rewritten once; the map keeps the
// original alive so that its address stays its own.
typedef std::unordered_map<const void *, std::pair<exprt, exprt>> rewrittent;

void replace_every_if(const exprt &cond, bool branch, exprt &expr, rewrittent &done)
{
  while(expr.id() == "if" && expr.operands().size() == 3 && expr.op0() == cond)
  {
    exprt tmp;
    tmp.swap(branch ? expr.op1() : expr.op2());
    expr.swap(tmp);
  }
  if(!expr.has_operands())
    return;
  const void *key = &static_cast<const exprt &>(expr).operands();
  auto found = done.find(key);
  if(found != done.end())
  {
    expr = found->second.second;
    return;
  }
  const exprt before = expr;
  for(exprt &op : expr.operands())
    replace_every_if(cond, branch, op, done);
  done.emplace(key, std::make_pair(before, expr));
}

void replace_every_if(const exprt &cond, bool branch, exprt &expr)
{
  rewrittent done;
  replace_every_if(cond, branch, expr, done);
}
} // namespace

bool has_nonconst_symbol(const exprt &expr)
{
  return find_node(expr,
                   [](const exprt &e)
                   {
                     const irep_idt &id = e.id();
                     return id == "symbol" || id == "predicate_symbol" ||
                       id == "predicate_next_symbol" || id == "next_symbol";
                   }) != nullptr;
}

bool has_nondet_symbol(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "nondet_symbol"; }) != nullptr;
}

bool has_prob_symbol(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "prob_symbol"; }) != nullptr;
}

bool has_dynamic_symbol(const exprt &expr)
{
  return find_node(expr,
                   [](const exprt &e)
                   {
                     return e.id() == "symbol" &&
                       (e.type().get_bool("#dynamic") ||
                        e.get_string("identifier").rfind("symex_dynamic::", 0) == 0);
                   }) != nullptr;
}

bool has_non_boolean_if(const exprt &expr)
{
  return find_node(expr, is_non_boolean_if) != nullptr;
}

bool has_non_boolean_if(const exprt &expr, exprt &cond)
{
  const exprt *e = find_node(expr, is_non_boolean_if);
  if(e == nullptr)
    return false;
  assert(e->operands().size() == 3);
  cond = e->op0();
  return true;
}

bool replace_if(const exprt &cond, bool branch, exprt &expr)
{
  return replace_first_if(
    expr, [&](const exprt &c) { return c == cond; }, branch, nullptr);
}

void lift_if(exprt &expr)
{
  exprt cond;
  if(!has_non_boolean_if(expr, cond))
    return;

  exprt result("if", typet("bool"));
  result.copy_to_operands(cond, expr, expr);
  replace_every_if(cond, true, result.op1());
  replace_every_if(cond, false, result.op2());
  expr.swap(result);
}

bool has_if(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "if"; }) != nullptr;
}

bool replace_if(exprt &expr, exprt &cond, bool branch)
{
  return replace_first_if(
    expr, [](const exprt &) { return true; }, branch, &cond);
}

bool lift_if(const exprt &expr, exprt &cond, exprt &true_copy, exprt &false_copy)
{
  true_copy = expr;
  false_copy = expr;
  bool found = replace_if(true_copy, cond, true);
  replace_if(false_copy, cond, false);
  return found;
}

void discover_predicates(const exprt &expr, std::set<exprt> &dest, const namespacet &ns)
{
  discover_predicates_rec(expr, dest, false, ns);
}

void discover_predicates_rec(const exprt &expr, std::set<exprt> &dest, bool canonical,
                             const namespacet &ns)
{
  assert(expr.type().id() == "bool");

  const irep_idt &id = expr.id();
  const exprt::operandst &ops = expr.operands();

  if(id == "and" || id == "or" || id == "not" || id == "=>")
  {
    for(const exprt &op : ops)
      discover_predicates_rec(op, dest, canonical, ns);
    return;
  }

  if(id == "=" || id == "notequal")
  {
    if(ops.size() == 2 && ops[0].type().id() == "bool" && ops[1].type().id() == "bool")
    {
      discover_predicates_rec(ops[0], dest, canonical, ns);
      discover_predicates_rec(ops[1], dest, canonical, ns);
      return;
    }
  }
  else if(id == "if")
  {
    if(ops.size() == 3 && ops[0].type().id() == "bool")
    {
      for(const exprt &op : ops)
        discover_predicates_rec(op, dest, canonical, ns);
      return;
    }
  }
  else
  {
    // constant atoms are no predicates
    if(!has_nonconst_symbol(expr))
      return;
    if(id == "AG")
    {
      assert(ops.size() == 1);
      discover_predicates_rec(ops[0], dest, canonical, ns);
      return;
    }
  }

  // an atom
  if(!canonical)
  {
    exprt tmp = expr;
    bool negation;
    canonicalize(tmp, negation, ns);
    discover_predicates_rec(tmp, dest, true, ns);
  }
  else if(has_non_boolean_if(expr))
  {
    // the lifted form is a Boolean "if", split above into the condition
    // and the two rewritten atoms
    exprt tmp = expr;
    lift_if(tmp);
    discover_predicates_rec(tmp, dest, true, ns);
  }
  else if(!has_prob_symbol(expr) && !has_nondet_symbol(expr) && !has_dynamic_symbol(expr) &&
          has_nonconst_symbol(expr))
    dest.insert(expr);
}
