#include "expr2mtbdd.h"

#include <dd/dd_basics.h>
#include <langapi/language_util.h>

#include <iostream>
#include <vector>

namespace
{
const char *const construct_error = "error: could not construct mtbdd";

// A connective with a wrong number of operands has no MTBDD; the callers
// combine the result at once, so this is an error rather than a null result.
[[noreturn]] void operand_count_error(const exprt &expr, const char *expected)
{
  throw std::string(construct_error) + ": \"" + expr.id().as_string() + "\" needs " + expected +
    ", has " + std::to_string(expr.operands().size());
}
} // namespace

DdNode *expr2mtbddt::convert(const exprt &expr, std::string &text)
{
  const irep_idt &id = expr.id();
  if(id == "predicate_symbol")
    return convert_symbol(expr, text);
  if(id == "constant")
    return convert_constant(expr, text);

  DdNode *result;
  const char *expected = "two or more operands";
  if(id == "=" || id == "notequal")
    result = convert_binary(expr, text, id.as_string());
  else if(id == "not")
  {
    result = convert_unary(expr, text, "!");
    expected = "exactly one operand";
  }
  else if(id == "and")
    result = convert_binary(expr, text, "&");
  else if(id == "or")
    result = convert_binary(expr, text, "|");
  else
    throw construct_error;
  if(result == nullptr)
    operand_count_error(expr, expected);
  return result;
}

DdNode *expr2mtbddt::convert_binary(const exprt &expr, std::string &text, const std::string &symbol)
{
  const exprt::operandst &operands = expr.operands();
  if(operands.size() < 2)
  {
    text = expr.to_string();
    return nullptr;
  }
  if(symbol == "&" || symbol == "|")
    return convert_associative(expr, symbol == "&" ? DD_And : DD_Or);
  // Nested expressions never change `text`.
  std::string scratch;
  DdNode *result = convert(operands[0], scratch);
  for(std::size_t i = 1; i < operands.size(); i++)
  {
    DdNode *operand;
    try
    {
      operand = convert(operands[i], scratch);
    }
    catch(...)
    {
      Cudd_RecursiveDeref(ddman, result);
      throw;
    }
    if(symbol == "&")
      result = DD_And(ddman, result, operand);
    else if(symbol == "|")
      result = DD_Or(ddman, result, operand);
    else if(symbol == "=" || symbol == "notequal")
    {
      // (a and b) or (not a and not b); each operand is used twice.
      Cudd_Ref(result);
      Cudd_Ref(operand);
      DdNode *both = DD_And(ddman, result, operand);
      DdNode *neither = DD_And(ddman, DD_Not(ddman, result), DD_Not(ddman, operand));
      result = DD_Or(ddman, both, neither);
      if(symbol == "notequal")
        result = DD_Not(ddman, result);
    }
    else
    {
      std::cerr << "Error: unknown op symbol " << symbol << "\n";
      Cudd_RecursiveDeref(ddman, result);
      Cudd_RecursiveDeref(ddman, operand);
      return nullptr;
    }
  }
  return result;
}

DdNode *expr2mtbddt::convert_associative(const exprt &expr,
                                         DdNode *(*op)(DdManager *, DdNode *, DdNode *))
{
  // The operands of the whole chain of the same connective (a cube's
  // literals in and(and(and(l0, l1), l2), l3), a disjunction's cubes),
  // left to right, without recursion along the chain.
  std::vector<const exprt *> leaves;
  std::vector<const exprt *> pending{&expr};
  while(!pending.empty())
  {
    const exprt *e = pending.back();
    pending.pop_back();
    if(e != &expr && (e->id() != expr.id() || e->operands().size() < 2))
    {
      leaves.push_back(e);
      continue;
    }
    for(auto op = e->operands().rbegin(); op != e->operands().rend(); op++)
      pending.push_back(&*op);
  }

  std::vector<DdNode *> nodes;
  std::string scratch;
  try
  {
    for(const exprt *leaf : leaves)
      nodes.push_back(convert(*leaf, scratch));
  }
  catch(...)
  {
    for(DdNode *n : nodes)
      Cudd_RecursiveDeref(ddman, n);
    throw;
  }

  // Combined pairwise, in rounds: folding from the left conjoins each
  // literal below the whole cube built so far, which costs the cube's
  // size each time (quadratic in its length); in rounds every operation
  // joins two diagrams of about equal size.
  while(nodes.size() > 1)
  {
    std::vector<DdNode *> joined;
    for(std::size_t i = 0; i + 1 < nodes.size(); i += 2)
      joined.push_back(op(ddman, nodes[i], nodes[i + 1]));
    if(nodes.size() % 2 != 0)
      joined.push_back(nodes.back());
    nodes.swap(joined);
  }
  return nodes.front();
}

DdNode *expr2mtbddt::convert_unary(const exprt &expr, std::string &text, const std::string &symbol)
{
  if(expr.operands().size() != 1)
  {
    text = expr.to_string();
    return nullptr;
  }
  std::string scratch;
  DdNode *operand = convert(expr.op0(), scratch);
  if(symbol == "!")
    return DD_Not(ddman, operand);
  std::cerr << "Error: unknown op symbol " << symbol << "\n";
  Cudd_RecursiveDeref(ddman, operand);
  return nullptr;
}

DdNode *expr2mtbddt::convert_symbol(const exprt &expr, std::string &text)
{
  const std::string identifier = expr.get("identifier").as_string();
  // A predicate number outside the array has no variable.
  if(identifier.empty() || identifier.size() > 9 ||
     identifier.find_first_not_of("0123456789") != std::string::npos)
    throw construct_error;
  int n = std::stoi(identifier);
  if(n >= num_vars)
    throw construct_error;
  text = "b" + identifier;
  Cudd_Ref(vars[n]);
  return vars[n];
}

DdNode *expr2mtbddt::convert_constant(const exprt &expr, std::string &)
{
  if(expr.type().id() != "bool")
    throw construct_error;
  return DD_Constant(ddman, expr.is_false() ? 0 : 1);
}

DdNode *expr2mtbddt::convert_norep(const exprt &expr, std::string &text)
{
  text = expr.to_string();
  return nullptr;
}

DdNode *expr2mtbdd(DdManager *ddman, DdNode **vars, int num_vars, const exprt &expr,
                   std::string &text)
{
  text = from_expr(expr);
  expr2mtbddt converter(ddman, vars, num_vars);
  return converter.convert(expr, text);
}
