#include "abstract_expression.h"

#include <cassert>
#include <string>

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
// atom; the CEGAR mode's keeps both connectives.
void abstract_expression_rec(const predicatest &predicates, exprt &expr, const namespacet &ns,
                             bool quantitative)
{
  if(expr.type().id() != "bool")
    throw "abstract_expression expects expression of type Boolean";

  const irep_idt &id = expr.id();

  if(quantitative && id == "=>")
  {
    // other arities are left alone
    if(expr.operands().size() == 2)
    {
      abstract_expression_rec(predicates, expr.op0(), ns, quantitative);
      abstract_expression_rec(predicates, expr.op1(), ns, quantitative);
      exprt result = gen_or(gen_not(expr.op0()), expr.op1());
      expr.swap(result);
    }
    return;
  }

  if(id == "and" || id == "or" || (!quantitative && (id == "=>" || id == "xor")))
  {
    for(exprt &op : expr.operands())
      abstract_expression_rec(predicates, op, ns, quantitative);
    return;
  }

  if(id == "not")
  {
    assert(expr.operands().size() == 1);
    abstract_expression_rec(predicates, expr.op0(), ns, quantitative);
    // a double negation disappears
    if(expr.op0().id() == "not" && expr.op0().operands().size() == 1)
    {
      exprt tmp;
      tmp.swap(expr.op0().op0());
      expr.swap(tmp);
    }
    return;
  }

  if(id == "if")
  {
    assert(expr.operands().size() == 3);
    for(exprt &op : expr.operands())
      abstract_expression_rec(predicates, op, ns, quantitative);
    const exprt &c = expr.op0();
    exprt result = gen_or(gen_and(c, expr.op1()), gen_and(gen_not(c), expr.op2()));
    expr.swap(result);
    return;
  }

  if(id == "=" || id == "notequal")
  {
    if(expr.operands().size() != 2)
      throw id.as_string() + " takes two operands";
    if(expr.op0().type().id() == "bool" && expr.op1().type().id() == "bool")
    {
      abstract_expression_rec(predicates, expr.op0(), ns, quantitative);
      abstract_expression_rec(predicates, expr.op1(), ns, quantitative);
      return;
    }
  }
  else if(expr.is_constant())
    return;

  // an atom
  if(has_non_boolean_if(expr))
  {
    lift_if(expr);
    abstract_expression_rec(predicates, expr, ns, quantitative);
  }
  else
    make_it_a_predicate(predicates, expr, ns);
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

void abstract_dynamic_objectst::collect(const exprt &expr)
{
  for(const exprt &op : expr.operands())
    collect(op);

  if(expr.id() == "dereference")
  {
    assert(expr.operands().size() == 1);
    pointers.insert(expr.op0());
  }
}

void abstract_dynamic_objectst::replace_in_address(exprt &expr) const
{
  const irep_idt &id = expr.id();
  if(id == "dereference" && expr.operands().size() == 1)
    replace(expr.op0());
  else if(id == "member" && expr.operands().size() == 1)
    replace_in_address(expr.op0());
  else if(id == "index" && expr.operands().size() == 2)
  {
    replace_in_address(expr.op0());
    replace(expr.op1());
  }
  else if(id == "if" && expr.operands().size() == 3)
  {
    replace(expr.op0());
    replace_in_address(expr.op1());
    replace_in_address(expr.op2());
  }
  else
    replace(expr);
}

void abstract_dynamic_objectst::replace(exprt &expr) const
{
  // the address of a heap cell is the pointer's value, not that of an
  // abstract object, which stands for the cell's contents only
  if(expr.id() == "address_of" && expr.operands().size() == 1)
  {
    replace_in_address(expr.op0());
    return;
  }

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      replace(op);

  if(expr.id() == "dereference")
  {
    assert(expr.operands().size() == 1);
    // the objects take the type the dereference has, which the predicates
    // carry with every symbol type inside expanded (the pointer's own
    // subtype may still name its members' types by symbol)
    exprt split = build_case_split(expr.op0(), expr.type());
    expr.swap(split);
  }
}

exprt abstract_dynamic_objectst::build_case_split(const exprt &p) const
{
  return build_case_split(p, p.type().subtype());
}

exprt abstract_dynamic_objectst::build_case_split(const exprt &p, const typet &object_type) const
{
  exprt result = static_cast<const exprt &>(get_nil_irep());
  unsigned k = 0;

  for(const exprt &q : pointers)
  {
    if(q.type() == p.type())
    {
      exprt object = symbol_exprt(abstract_dynamic_object_identifier(k), object_type);
      if(q == p || result.is_nil())
        result = object;
      else
      {
        exprt equal("=", typet("bool"));
        equal.copy_to_operands(p, q);
        exprt split("if", object_type);
        split.copy_to_operands(equal, object, result);
        result.swap(split);
      }
    }
    k++;
  }

  assert(result.is_not_nil());
  return result;
}
