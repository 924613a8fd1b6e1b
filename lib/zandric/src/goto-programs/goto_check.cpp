#include "goto_check.h"

#include <iostream>

#include <util/arith_tools.h>
#include <util/array_name.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace {

// a "width" entry as a number; a missing or damaged one reads as 0
unsigned width_of(const typet &type)
{
  unsigned long long w=0;
  for(char c : type.get("width").as_string())
  {
    if(c<'0' || c>'9')
      break;
    w=w*10+static_cast<unsigned>(c-'0');
    if(w>0xffffffffull)
      return 0;
  }
  return static_cast<unsigned>(w);
}

void require_operands(const exprt &expr, std::size_t n, const char *message)
{
  if(expr.operands().size()!=n)
    throw message;
}

} // namespace

std::string goto_checkt::array_name(const exprt &expr)
{
  return ::array_name(ns, expr);
}

void goto_checkt::add_guarded_claim(
  const exprt &expr,
  const std::string &comment,
  const std::string &property,
  const locationt &location,
  const guardt &guard)
{
  exprt condition(expr);

  if(options.get_bool_option("simplify"))
  {
    base_type(condition, ns);
    simplify(condition);
  }

  if(!options.get_bool_option("all-claims") && condition.is_true())
    return;

  exprt guard_expr=guard.as_expr(guard.conjuncts.begin());
  exprt final_condition;
  if(guard_expr.is_true())
    final_condition.swap(condition);
  else
  {
    final_condition=exprt("=>", typet("bool"));
    final_condition.move_to_operands(guard_expr, condition);
  }

  if(!claim_conditions.insert(final_condition).second)
    return;

  goto_programt::targett t=new_claims.add_instruction(ASSERT);
  t->guard.swap(final_condition);
  t->location=location;
  t->location.set_comment(comment);
  t->location.set_property(property);
}

void goto_checkt::bounds_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("bounds-check"))
    return;

  if(expr.find("bounds_check").is_not_nil() && !expr.get_bool("bounds_check"))
    return;

  require_operands(expr, 2, "index takes two operands");

  const typet &array_type=ns.follow(expr.op0().type());

  if(array_type.id()=="pointer")
    return;

  if(array_type.id()=="incomplete_array")
  {
    std::cerr << expr.pretty() << std::endl;
    throw "index got incomplete array";
  }

  if(array_type.id()!="array")
    throw "bounds check expected array type, got "+array_type.id_string();

  const std::string name=array_name(expr.op0());
  const exprt &index=expr.op1();

  if(index.type().id()!="unsignedbv")
  {
    bool unsigned_cast=index.id()=="typecast" && index.operands().size()==1 &&
                       index.op0().type().id()=="unsignedbv";

    mp_integer value;
    bool non_negative_constant=index.is_constant() && !to_integer(index, value) && value>=0;

    if(!unsigned_cast && !non_negative_constant)
    {
      exprt zero=gen_zero(index.type());
      if(zero.is_nil())
        throw "no zero constant of index type "+index.type().pretty();

      add_guarded_claim(binary_relation_exprt(index, ">=", zero),
        name+" lower bound", "array bounds", expr.find_location(), guard);
    }
  }

  if(array_type.find("size").is_nil())
    throw "index array operand of wrong type";

  const exprt &size=static_cast<const exprt &>(array_type.find("size"));

  if(size.id()!="infinity")
  {
    exprt bound=size;
    if(!(bound.type()==index.type()))
      bound.make_typecast(index.type());

    add_guarded_claim(binary_relation_exprt(index, "<", bound),
      name+" upper bound", "array bounds", expr.find_location(), guard);
  }
}

void goto_checkt::div_by_zero_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("div-by-zero-check"))
    return;

  if(expr.operands().size()!=2)
    throw expr.id_string()+" takes two arguments";

  exprt zero=gen_zero(expr.op1().type());
  if(zero.is_nil())
    throw "no zero of argument type of operator "+expr.id_string();

  add_guarded_claim(binary_relation_exprt(expr.op1(), "notequal", zero),
    "division by zero", "division-by-zero", expr.find_location(), guard);
}

void goto_checkt::overflow_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("overflow-check"))
    return;

  if(expr.type().id()!="signedbv")
    return;

  exprt overflow("overflow-"+expr.id_string(), typet("bool"));
  overflow.operands()=expr.operands();

  if(expr.id()=="typecast")
  {
    require_operands(expr, 1, "typecast takes one operand");

    unsigned new_width=width_of(expr.type());
    if(expr.op0().type().id()=="unsignedbv")
      new_width--;
    unsigned old_width=width_of(expr.op0().type());

    if(new_width>=old_width)
      return;

    overflow.id("overflow-typecast-"+i2string(new_width));
  }

  overflow.make_not();

  add_guarded_claim(overflow, "arithmetic overflow on "+expr.id_string(),
    "overflow", expr.find_location(), guard);
}

void goto_checkt::nan_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("nan-check"))
    return;

  if(expr.type().id()!="floatbv")
    return;

  if(expr.id()!="+" && expr.id()!="*" && expr.id()!="/" && expr.id()!="-")
    return;

  exprt isnan("isnan", typet("bool"));
  isnan.copy_to_operands(expr);
  isnan.make_not();

  add_guarded_claim(isnan, "NaN on "+expr.id_string(), "NaN",
    expr.find_location(), guard);
}

void goto_checkt::pointer_rel_check(const exprt &expr, const guardt &guard)
{
  if(expr.operands().size()!=2)
    throw expr.id_string()+" takes two arguments";

  if(expr.op0().type().id()=="pointer" && expr.op1().type().id()=="pointer" &&
     options.get_bool_option("pointer-check"))
  {
    exprt same_object("same-object", typet("bool"));
    same_object.copy_to_operands(expr.op0(), expr.op1());

    add_guarded_claim(same_object, "same object violation", "pointer",
      expr.find_location(), guard);
  }
}

void goto_checkt::check_rec(const exprt &expr, guardt &guard, bool address)
{
  const irep_idt &id=expr.id();

  if(address)
  {
    if(id=="dereference")
    {
      require_operands(expr, 1, "dereference takes one operand");
      check_rec(expr.op0(), guard, false);
    }
    else if(id=="index")
    {
      require_operands(expr, 2, "index takes two operands");
      check_rec(expr.op0(), guard, true);
      check_rec(expr.op1(), guard, false);
    }
    else
    {
      for(const exprt &op : expr.operands())
        check_rec(op, guard, true);
    }
    return;
  }

  if(id=="address_of")
  {
    require_operands(expr, 1, "address_of takes one operand");
    check_rec(expr.op0(), guard, true);
    return;
  }

  if(id=="and" || id=="or")
  {
    if(!expr.is_boolean())
      throw id.as_string()+" must be Boolean, but got "+expr.pretty();

    std::size_t old_size=guard.conjuncts.size();

    for(const exprt &op : expr.operands())
    {
      if(!op.is_boolean())
        throw id.as_string()+" takes Boolean operands only, but got "+op.pretty();

      check_rec(op, guard, false);

      // the next operands are evaluated only when this one did not
      // decide the result
      if(id=="and")
        guard.add(op);
      else
      {
        exprt negated(op);
        negated.make_not();
        guard.move(negated);
      }
    }

    guard.conjuncts.resize(old_size);
    return;
  }

  if(id=="if")
  {
    require_operands(expr, 3, "if takes three arguments");

    if(!expr.op0().is_boolean())
      throw "first argument of if must be boolean, but got "+expr.op0().pretty();

    check_rec(expr.op0(), guard, false);

    std::size_t old_size=guard.conjuncts.size();

    guard.add(expr.op0());
    check_rec(expr.op1(), guard, false);
    guard.conjuncts.resize(old_size);

    exprt negated(expr.op0());
    negated.make_not();
    guard.move(negated);
    check_rec(expr.op2(), guard, false);
    guard.conjuncts.resize(old_size);
    return;
  }

  for(const exprt &op : expr.operands())
    check_rec(op, guard, false);

  if(id=="index")
    bounds_check(expr, guard);
  else if(id=="/" || id=="mod")
  {
    div_by_zero_check(expr, guard);
    nan_check(expr, guard);
  }
  else if(id=="+" || id=="-" || id=="*" || id=="unary-" || id=="typecast")
  {
    if(expr.type().id()=="signedbv")
      overflow_check(expr, guard);
    else if(expr.type().id()=="floatbv")
      nan_check(expr, guard);
  }
  else if(id=="<=" || id=="<" || id==">=" || id==">")
    pointer_rel_check(expr, guard);
}

void goto_checkt::check(const exprt &expr)
{
  guardt guard;
  check_rec(expr, guard, false);
}

void goto_checkt::goto_check(goto_programt &goto_program)
{
  for(goto_programt::targett it=goto_program.instructions.begin();
      it!=goto_program.instructions.end();
      it++)
  {
    goto_programt::instructiont &i=*it;

    new_claims.clear();
    claim_conditions.clear();

    check(i.guard);

    if(i.is_other())
    {
      const irep_idt &statement=i.code.get_statement();
      if(statement=="expression")
        check(i.code);
      else if(statement=="printf")
      {
        for(const exprt &op : i.code.operands())
          check(op);
      }
    }
    else if(i.is_assign())
    {
      require_operands(i.code, 2, "assignment expects two operands");
      check(i.code.op0());
      check(i.code.op1());
    }
    else if(i.is_function_call())
    {
      for(const exprt &op : i.code.operands())
        check(op);
    }
    else if(i.is_return())
    {
      if(i.code.operands().size()==1)
        check(i.code.op0());
    }

    std::size_t count=0;
    for(goto_programt::instructiont &claim : new_claims.instructions)
    {
      count++;
      claim.local_variables=i.local_variables;

      if(claim.location.is_nil())
      {
        const irep_idt comment=claim.location.get_comment();
        const irep_idt property=claim.location.get_property();
        claim.location=i.location;
        claim.location.set_comment(comment);
        claim.location.set_property(property);
      }

      if(claim.function.empty())
        claim.function=i.function;
    }

    // the first claim takes the place, the labels and the incoming jumps
    // of the instruction, which follows the last claim
    goto_program.insert_swap(it, new_claims);
    std::advance(it, count);
  }
}

void goto_check(
  const namespacet &ns,
  const optionst &options,
  goto_programt &goto_program)
{
  goto_checkt goto_check(ns, options);
  goto_check.goto_check(goto_program);
}

void goto_check(
  const namespacet &ns,
  const optionst &options,
  goto_functionst &goto_functions)
{
  goto_checkt goto_check(ns, options);

  for(auto &f : goto_functions.function_map)
    goto_check.goto_check(f.second.body);
}
