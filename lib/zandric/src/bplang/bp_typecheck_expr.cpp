/*******************************************************************\
 The boolean-program type checker: expressions. Names resolve to the
 local variable, the argument or the global of the function being
 checked, in this order; "schoose" becomes plain Boolean operators.
\*******************************************************************/
#include "bp_typecheck.h"

#include <vector>

static bool is_boolean_operator(const irep_idt &id)
{
  return id == "and" || id == "or" || id == "xor" || id == "not" || id == "=>" || id == "=" ||
    id == "notequal";
}

static exprt nondet_bool()
{
  return exprt("nondet_bool", typet("bool"));
}

// schoose [a, b]: true where a holds, false where b holds, free elsewhere
static void simplify_schoose(exprt &expr)
{
  const exprt a = expr.op0(), b = expr.op1();
  const typet bool_type("bool");

  if(a.is_true())
    expr.make_true();
  else if(b.is_true())
    expr = a;
  else if(a.is_false() && b.is_false())
    expr = nondet_bool();
  else if(b.is_false())
  {
    expr = exprt("or", bool_type);
    expr.copy_to_operands(nondet_bool(), a);
  }
  else if(b.id() == "not" && b.operands().size() == 1 && b.op0() == a)
    expr = a;
  else
  {
    exprt not_b("not", bool_type);
    not_b.copy_to_operands(b);
    exprt choice("and", bool_type);
    choice.copy_to_operands(nondet_bool(), not_b);
    expr = exprt("or", bool_type);
    expr.copy_to_operands(choice, a);
  }
}

void bp_typecheckt::require_operands(const exprt &expr)
{
  if(!expr.has_operands() || expr.operands().empty())
  {
    str << "Expected operands for " << expr.id() << " operator";
    fail(expr);
  }
}

void bp_typecheckt::require_boolean_operands(exprt &expr)
{
  expr.type() = typet("bool");

  for(const exprt &op : expr.operands())
    if(op.type().id() != "bool")
    {
      str << "Expected Boolean operands for " << expr.id() << " operator";
      fail(op);
    }
}

void bp_typecheckt::typecheck_boolean_operands(exprt &expr)
{
  require_operands(expr);

  for(exprt &op : expr.operands())
    typecheck_expr(op);

  require_boolean_operands(expr);
}

// The walk keeps its own stack instead of recursing, so that the
// deepest expression the parser accepts is checked safely. Operands are
// checked in order, each completely before the next; a node is
// finished once all its operands are.
void bp_typecheckt::typecheck_expr(exprt &root)
{
  struct framet
  {
    exprt *expr;
    bool operands_done;
  };
  std::vector<framet> work{{&root, false}};

  const typet bool_type("bool");

  while(!work.empty())
  {
    framet frame = work.back();
    work.pop_back();
    exprt &expr = *frame.expr;
    const irep_idt id = expr.id();

    if(!frame.operands_done)
    {
      if(id == "tick")
      {
        if(expr.operands().size() != 1)
          fail(expr, "tick operator expects one operand");
      }
      else if(id == "bp_schoose" || is_boolean_operator(id))
        require_operands(expr);
      else
      {
        // the leaves and the forms without a rule
        if(id == "symbol")
        {
          const irep_idt identifier = expr.get("identifier");

          if(identifier == "T")
            expr.make_true();
          else if(identifier == "F")
            expr.make_false();
          else if(identifier == "_")
          {
            expr.id("bp_unused");
            expr.remove("identifier");
          }
          else
          {
            const std::string &x = identifier.as_string();
            const std::string f = function_name.as_string();
            const irep_idt candidates[] = {"bp::local_var::" + f + "::" + x,
                                           "bp::argument::" + f + "::" + x, "bp::var::" + x};

            const symbolt *symbol = nullptr;
            for(const irep_idt &name : candidates)
            {
              auto s_it = context.symbols.find(name);
              if(s_it != context.symbols.end())
              {
                symbol = &s_it->second;
                break;
              }
            }

            if(symbol == nullptr)
            {
              str << "variable `" << x << "' not found";
              fail(expr);
            }

            expr.type() = symbol->type;
            expr.set("identifier", symbol->name);
          }
        }
        else if(id == "nondet_bool")
          expr.type() = bool_type;
        else if(id == "constant")
        {
          const irep_idt value = expr.get("value");
          if(value == "0")
            expr.make_false();
          else if(value == "1")
            expr.make_true();
          else
          {
            str << "Invalid constant: " << value;
            fail(expr);
          }
        }
        else if(id == "sideeffect")
        {
          str << "No type checking for sideeffect " << expr.to_string();
          fail(expr);
        }
        else
        {
          str << "No type checking for " << expr.to_string();
          fail(expr);
        }
        continue;
      }

      // the node again once its operands are done, them first in order
      work.push_back({&expr, true});
      exprt::operandst &operands = expr.operands();
      for(auto it = operands.rbegin(); it != operands.rend(); it++)
        work.push_back({&*it, false});
      continue;
    }

    if(id == "tick")
    {
      if(expr.op0().id() != "symbol")
        fail(expr, "tick operator expects a symbol as operand");

      exprt tmp;
      tmp.swap(expr.op0());
      tmp.id("next_symbol");
      expr.swap(tmp);
      continue;
    }

    require_boolean_operands(expr);

    if(id == "bp_schoose")
    {
      if(expr.operands().size() != 2)
        fail(expr, "schoose takes two arguments");
      simplify_schoose(expr);
    }
  }
}
