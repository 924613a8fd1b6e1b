#include "abstract_expression.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include <util/expr_util.h>
#include <util/std_expr.h>

#include "discover_predicates.h"

namespace
{
exprt predicate_symbol(unsigned nr)
{
  exprt e("predicate_symbol", typet("bool"));
  e.set("identifier", nr);
  return e;
}
} // namespace

namespace
{
// The rewriting of both forms. The quantitative abstractor's form turns an
// implication of two operands into a disjunction and takes "xor" for an
// atom; the CEGAR mode's keeps both connectives. Walked with a stack of
// its own, so that deep expressions are safe; an expression whose
// rewriting needs its operands rewritten first comes back once they are.
void abstract_expression_rec(const predicatest &predicates, exprt &root, const namespacet &ns,
                             bool quantitative)
{
  // each expression with whether its operands are done
  std::vector<std::pair<exprt *, bool>> stack;
  stack.emplace_back(&root, false);
  auto push_operands = [&stack](exprt &expr)
  {
    exprt::operandst &ops = expr.operands();
    for(std::size_t i = ops.size(); i > 0; i--)
      stack.emplace_back(&ops[i - 1], false);
  };

  while(!stack.empty())
  {
    exprt &expr = *stack.back().first;
    const bool operands_done = stack.back().second;
    const irep_idt &id = expr.id();

    if(operands_done)
    {
      stack.pop_back();
      if(id == "=>")
      {
        exprt result = gen_or(gen_not(expr.op0()), expr.op1());
        expr.swap(result);
      }
      else if(id == "not")
      {
        // a double negation disappears
        if(expr.op0().id() == "not" && expr.op0().operands().size() == 1)
        {
          exprt tmp;
          tmp.swap(expr.op0().op0());
          expr.swap(tmp);
        }
      }
      else if(id == "if")
      {
        const exprt &c = expr.op0();
        exprt result = gen_or(gen_and(c, expr.op1()), gen_and(gen_not(c), expr.op2()));
        expr.swap(result);
      }
      continue;
    }

    if(expr.type().id() != "bool")
      throw "abstract_expression expects expression of type Boolean";

    if(quantitative && id == "=>")
    {
      // other arities are left alone
      if(expr.operands().size() == 2)
      {
        stack.back().second = true;
        push_operands(expr);
      }
      else
        stack.pop_back();
      continue;
    }

    if(id == "and" || id == "or" || (!quantitative && (id == "=>" || id == "xor")))
    {
      stack.pop_back();
      push_operands(expr);
      continue;
    }

    if(id == "not" || id == "if")
    {
      assert(expr.operands().size() == (id == "not" ? 1u : 3u));
      stack.back().second = true;
      push_operands(expr);
      continue;
    }

    if(id == "=" || id == "notequal")
    {
      if(expr.operands().size() != 2)
        throw id.as_string() + " takes two operands";
      if(expr.op0().type().id() == "bool" && expr.op1().type().id() == "bool")
      {
        stack.pop_back();
        push_operands(expr);
        continue;
      }
    }
    else if(expr.is_constant())
    {
      stack.pop_back();
      continue;
    }

    // an atom; lifted, it is taken apart again
    if(has_non_boolean_if(expr))
      lift_if(expr);
    else
    {
      stack.pop_back();
      make_it_a_predicate(predicates, expr, ns);
    }
  }
}
} // namespace

void abstract_expression(const predicatest &predicates, exprt &expr, const namespacet &ns)
{
  abstract_expression_rec(predicates, expr, ns, false);
}

void qabstract_expression(const predicatest &predicates, exprt &expr, const namespacet &ns)
{
  abstract_expression_rec(predicates, expr, ns, true);
}

void qmake_predicate(const predicatest &predicates, exprt &expr, const namespacet &ns)
{
  make_it_a_predicate(predicates, expr, ns);
}

void make_it_a_predicate(const predicatest &predicates, exprt &expr, const namespacet &ns)
{
  bool negation;
  canonicalize(expr, negation, ns);

  unsigned nr;
  if(!predicates.find(expr, nr))
  {
    // unknown to the abstraction; the negation does not matter
    exprt unknown("nondet_symbol", typet("bool"));
    unknown.add("expression") = expr;
    expr.swap(unknown);
    return;
  }

  if(predicates[nr].is_true())
    expr.make_true();
  else if(predicates[nr].is_false())
    expr.make_false();
  else
    expr = predicate_symbol(nr);

  if(negation)
    expr.make_not();
}

irep_idt abstract_dynamic_object_identifier(unsigned k)
{
  return "tembix::dynamic_object" + std::to_string(k);
}

irep_idt abstract_pointer_identifier(unsigned k)
{
  return "tembix::pointer" + std::to_string(k);
}

namespace
{
// how deeply dereferences nest in expr (0: none)
unsigned dereference_nesting(const exprt &expr)
{
  unsigned nesting = 0;
  for(const exprt &op : expr.operands())
    nesting = std::max(nesting, dereference_nesting(op));
  return expr.id() == "dereference" ? nesting + 1 : nesting;
}
} // namespace

void abstract_dynamic_objectst::collect(const exprt &expr)
{
  has_subexpr(expr,
              [this](const exprt &e)
              {
                if(e.id() == "dereference")
                {
                  assert(e.operands().size() == 1);
                  if(collected.insert(e.op0()).second)
                  {
                    pointers.push_back(e.op0());
                    tests.clear();
                  }
                }
                return false;
              });
}

const std::vector<abstract_dynamic_objectst::testedt> &abstract_dynamic_objectst::test_order() const
{
  if(tests.size() == pointers.size())
    return tests;

  // The last collected first: the instruction's own pointers, collected
  // before the predicates, come last, so that the split of every pointer of
  // a predicate tests them, and a cell that the instruction reads or writes
  // is one object for every pointer that has its address.
  tests.clear();
  unsigned k = 0;
  for(auto q = pointers.rbegin(); q != pointers.rend(); ++q)
    tests.push_back(testedt{&*q, k++, dereference_nesting(*q)});
  // The split of a pointer tests only the pointers after it, which thus
  // nest no deeper than it: the definition of a pointer's value reads the
  // splits of the pointers dereferenced inside it, so it reads only the
  // values of pointers that nest less deeply than it does.
  std::stable_sort(tests.begin(), tests.end(),
                   [](const testedt &a, const testedt &b) { return a.nesting > b.nesting; });
  return tests;
}

const abstract_dynamic_objectst::testedt *abstract_dynamic_objectst::find(const exprt &raw) const
{
  for(const testedt &tested : test_order())
    if(*tested.pointer == raw)
      return &tested;
  return nullptr;
}

exprt abstract_dynamic_objectst::compared_value(const testedt &tested) const
{
  if(tested.nesting == 0)
    return *tested.pointer;
  return symbol_exprt(abstract_pointer_identifier(tested.number), tested.pointer->type());
}

std::vector<std::pair<exprt, exprt>> abstract_dynamic_objectst::definitions() const
{
  std::vector<std::pair<exprt, exprt>> result;
  const std::vector<testedt> &order = test_order();
  for(auto t = order.rbegin(); t != order.rend(); t++)
    if(t->nesting > 0)
    {
      exprt value = *t->pointer;
      replace(value);
      result.emplace_back(compared_value(*t), value);
    }
  return result;
}

exprt abstract_dynamic_objectst::definitions_hold() const
{
  exprt all("and", typet("bool"));
  for(const auto &[symbol, value] : definitions())
  {
    exprt equal("=", typet("bool"));
    equal.copy_to_operands(symbol, value);
    all.move_to_operands(equal);
  }
  gen_and(all);
  return all;
}

void abstract_dynamic_objectst::replace_in_address(exprt &expr) const
{
  replace(expr, true);
}

void abstract_dynamic_objectst::replace(exprt &expr) const
{
  replace(expr, false);
}

void abstract_dynamic_objectst::replace(exprt &root, bool in_address) const
{
  // the parts still to rewrite, with whether each is an object whose
  // address is taken (a stack of its own, so that deep expressions are
  // safe)
  std::vector<std::pair<exprt *, bool>> stack{{&root, in_address}};

  while(!stack.empty())
  {
    const auto [part, address] = stack.back();
    stack.pop_back();
    exprt &expr = *part;
    const irep_idt &id = expr.id();

    if(address)
    {
      // the object stays, its pointer and indexes are rewritten
      if(id == "dereference" && expr.operands().size() == 1)
        stack.emplace_back(&expr.op0(), false);
      else if(id == "member" && expr.operands().size() == 1)
        stack.emplace_back(&expr.op0(), true);
      else if(id == "index" && expr.operands().size() == 2)
      {
        stack.emplace_back(&expr.op1(), false);
        stack.emplace_back(&expr.op0(), true);
      }
      else if(id == "if" && expr.operands().size() == 3)
      {
        stack.emplace_back(&expr.op2(), true);
        stack.emplace_back(&expr.op1(), true);
        stack.emplace_back(&expr.op0(), false);
      }
      else
        stack.emplace_back(&expr, false);
      continue;
    }

    // the address of a heap cell is the pointer's value, not that of an
    // abstract object, which stands for the cell's contents only
    if(id == "address_of" && expr.operands().size() == 1)
    {
      stack.emplace_back(&expr.op0(), true);
      continue;
    }

    if(id == "dereference")
    {
      assert(expr.operands().size() == 1);
      // the objects take the type the dereference has, which the
      // predicates carry with every symbol type inside expanded (the
      // pointer's own subtype may still name its members' types by
      // symbol); the pointer is split whole, its own dereferences with it
      exprt split = build_case_split(expr.op0(), expr.type());
      expr.swap(split);
      continue;
    }

    if(expr.has_operands())
    {
      exprt::operandst &ops = expr.operands();
      for(std::size_t i = ops.size(); i > 0; i--)
        stack.emplace_back(&ops[i - 1], false);
    }
  }
}

exprt abstract_dynamic_objectst::build_case_split(const exprt &p) const
{
  return build_case_split(p, p.type().subtype());
}

exprt abstract_dynamic_objectst::build_case_split(const exprt &p, const typet &object_type) const
{
  const std::vector<testedt> &order = test_order();

  // a collected pointer is compared by its value; one that was not, with
  // its dereferences replaced
  const testedt *own = find(p);
  exprt value;
  if(own != nullptr)
    value = compared_value(*own);
  else
  {
    value = p;
    replace(value);
  }

  // the pointers before a collected one are never tested: it is its own
  // default (their splits test it)
  auto first = order.begin();
  if(own != nullptr)
    first += own - order.data();

  exprt result = static_cast<const exprt &>(get_nil_irep());
  for(auto t = first; t != order.end(); t++)
  {
    const exprt &q = *t->pointer;
    if(q.type() != p.type())
      continue;
    exprt object = symbol_exprt(abstract_dynamic_object_identifier(t->number), object_type);
    if(result.is_nil())
      result = object;
    else
    {
      exprt equal("=", typet("bool"));
      equal.copy_to_operands(value, compared_value(*t));
      exprt split("if", object_type);
      split.copy_to_operands(equal, object, result);
      result.swap(split);
    }
  }

  assert(result.is_not_nil());
  return result;
}
