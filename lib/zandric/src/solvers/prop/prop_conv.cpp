/*******************************************************************\
 The decision procedure over a propositional back end: conversion of
 the Boolean structure, constraints, solving and reading values.
\*******************************************************************/
#include "prop_conv.h"

#include <cassert>
#include <ostream>

#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{

// Translates Boolean expressions into literals of a propositional back end, adds constraints, runs
// the solver and reads values back. set_to splits a constraint into clauses where its top operator
// allows it and passes the rest to convert, which recurses through convert_bool. Two maps link
// translation and reading: symbol_literals holds the literal of an identifier, and
// conversion_cache that of a compound expression while caching is on. After dec_solve, get and
// get_bool look expressions up in the same maps, so a symbol that never received a literal has no
// value.
const irep_idt &id_bool()
{
  static const irep_idt n("bool");
  return n;
}
const irep_idt &id_symbol()
{
  static const irep_idt n("symbol");
  return n;
}
const irep_idt &id_constant()
{
  static const irep_idt n("constant");
  return n;
}
const irep_idt &id_false()
{
  static const irep_idt n("false");
  return n;
}

bool is_bool(const exprt &expr)
{
  return expr.type().id() == id_bool();
}

// the code word of a "literal" expression: its decimal attribute
literalt literal_of_code(const std::string &text)
{
  // Text "13" gives code 13, which is variable 6 negated, and "4294967295" fills all 32 bits and
  // is the constant TRUE. Text that does not start with a digit gives code 0, variable 0.
  std::uint32_t code = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      break;
    code = code * 10u + static_cast<std::uint32_t>(c - '0');
  }
  literalt l;
  l.set_code(code);
  return l;
}

} // namespace

literalt prop_convt::convert(const exprt &expr)
{
  // symbol_literals already gives a symbol one lasting literal and constants need no variable, so
  // neither takes a cache entry.
  if(!caching || expr.id() == id_symbol() || expr.id() == id_constant())
    return convert_bool(expr);

  cachet::const_iterator it = conversion_cache.find(expr);
  if(it != conversion_cache.end())
    return it->second;

  literalt l = convert_bool(expr);
  // convert_bool may have filled the cache on the way; the entry for
  // expr itself is made here
  conversion_cache.insert(std::make_pair(expr, l));
  return l;
}

literalt prop_convt::convert_bool(const exprt &expr)
{
  if(!is_bool(expr))
    throw "prop_convt::convert_bool got non-boolean expression:\n" + expr.to_string();

  const exprt::operandst &op = expr.operands();
  const irep_idt &id = expr.id();

  if(id == id_constant())
    return const_literal(expr.get("value") != id_false());

  if(id == id_symbol() || id == "nondet_symbol" || id == "prob_symbol")
    return get_literal(expr.get("identifier"));

  if(id == "literal")
    return literal_of_code(expr.get_string("literal"));

  if(id == "=>")
  {
    if(op.size() != 2)
      throw "implication takes two operands";
    // Separate statements fix the order of conversion, last operand first, and with it the order
    // in which new variables are numbered.
    literalt l1 = convert(op[1]);
    literalt l0 = convert(op[0]);
    return prop.limplies(l0, l1);
  }

  if(id == "if")
  {
    if(op.size() != 3)
      throw "if takes three operands";
    literalt l2 = convert(op[2]);
    literalt l1 = convert(op[1]);
    literalt l0 = convert(op[0]);
    return prop.lselect(l0, l1, l2);
  }

  if(id == "constraint_select_one")
  {
    if(op.size() < 2)
      throw "constraint_select_one takes at least two operands";

    bvt bv;
    bv.reserve(op.size());
    for(const exprt &o : op)
      bv.push_back(convert(o));

    // the first operand equals at least one of the others
    bvt equal_bv;
    equal_bv.reserve(bv.size() - 1);
    for(std::size_t i = 1; i < bv.size(); i++)
      equal_bv.push_back(prop.lequal(bv[0], bv[i]));

    // This constraint is added during conversion and holds whatever value the surrounding
    // expression takes. For operands p, q, r it demands (p = q) or (p = r), and the result is p.
    prop.l_set_to(prop.lor(equal_bv), true);
    return bv[0];
  }

  if(id == "or" || id == "and" || id == "xor" || id == "nor" || id == "nand")
  {
    if(op.empty())
      throw "operator " + id.as_string() + " takes at least one operand";

    bvt bv;
    bv.reserve(op.size());
    for(const exprt &o : op)
      bv.push_back(convert(o));

    if(id == "or")
      return prop.lor(bv);
    if(id == "and")
      return prop.land(bv);
    if(id == "xor")
      return prop.lxor(bv);
    if(id == "nor")
      return prop.lnot(prop.lor(bv));
    // Only nand is left here. Like nor, it negates the gate over the whole list: three operands
    // give !(a and b and c), not a nested nand.
    return prop.lnot(prop.land(bv));
  }

  if(id == "not")
  {
    if(op.size() != 1)
      throw "not takes one operand";
    return prop.lnot(convert(op[0]));
  }

  if(id == "=" || id == "notequal")
  {
    if(op.size() != 2)
      throw "equality takes two operands";

    // An equality over other types is not encoded here and falls through to convert_rest.
    if(is_bool(op[0]) && is_bool(op[1]))
    {
      literalt l0 = convert(op[0]);
      literalt l1 = convert(op[1]);
      return id == "=" ? prop.lequal(l0, l1) : prop.lxor(l0, l1);
    }
  }

  return convert_rest(expr);
}

literalt prop_convt::convert_rest(const exprt &expr)
{
  // not modelled here: the expression becomes a free literal
  ignoring(expr);
  // The solver may choose either value for this literal. Without caching, converting the same
  // expression twice gives two unrelated literals.
  return prop.new_variable();
}

void prop_convt::ignoring(const exprt &expr)
{
  print(2, "warning: ignoring " + expr.pretty(0));
}

literalt prop_convt::get_literal(const irep_idt &identifier)
{
  symbol_literalst::const_iterator it = symbol_literals.find(identifier);
  if(it != symbol_literals.end())
    return it->second;

  literalt l = prop.new_symbol_variable(identifier, 0, bool_typet());
  symbol_literals.insert(std::make_pair(identifier, l));
  return l;
}

// Returns true when the symbol has no literal yet, leaving l untouched, and false on success;
// get_bool reports its outcome the same way.
bool prop_convt::literal(const exprt &expr, literalt &l) const
{
  assert(is_bool(expr));

  if(expr.id() != id_symbol())
    throw "found no literal for expression";

  symbol_literalst::const_iterator it = symbol_literals.find(expr.get("identifier"));
  if(it == symbol_literals.end())
    return true;

  l = it->second;
  return false;
}

bool prop_convt::set_equality_to_true(const exprt &expr)
{
  if(!bind_symbol_equalities)
    return true;

  if(expr.operands().size() != 2)
    return true;

  const exprt &op0 = expr.op0();
  if(op0.id() != id_symbol())
    return true;

  // For a = (a and b), converting op1 already gives a its own variable, so the insert below fails
  // and the equality is constrained instead of bound.
  literalt l = convert(expr.op1());
  const irep_idt &identifier = op0.get("identifier");

  if(symbol_literals.insert(std::make_pair(identifier, l)).second)
    return false; // the symbol now stands for the literal of op1

  return true; // already bound: the caller constrains the equivalence
}

// Handles the top operator directly where it can, which saves the output variable of a gate: (a or
// b) set to true becomes a single clause. Whatever matches no shortcut is converted to one
// literal, which is then fixed to value.
void prop_convt::set_to(const exprt &expr, bool value)
{
  if(!is_bool(expr))
    throw "prop_convt::set_to got non-boolean expression:\n" + expr.to_string();

  const exprt::operandst &op = expr.operands();
  const irep_idt &id = expr.id();

  bool boolean_operands = true;
  for(const exprt &o : op)
    if(!is_bool(o))
    {
      boolean_operands = false;
      break;
    }

  if(boolean_operands)
  {
    if(id == "not" && op.size() == 1)
    {
      set_to(op[0], !value);
      return;
    }

    if(value)
    {
      if(id == "and")
      {
        // An and without operands is true already, so setting it to true adds nothing.
        for(const exprt &o : op)
          set_to(o, true);
        return;
      }

      // A disjunction without operands must not enter here, where it would become the empty
      // clause; it goes on to convert, which throws.
      if(id == "or" && !op.empty())
      {
        bvt clause;
        clause.reserve(op.size());
        for(const exprt &o : op)
          clause.push_back(convert(o));
        prop.lcnf(clause);
        return;
      }

      if(id == "=>" && op.size() == 2)
      {
        bvt clause(2);
        clause[0] = prop.lnot(convert(op[0]));
        clause[1] = convert(op[1]);
        prop.lcnf(clause);
        return;
      }

      if(id == "=")
      {
        // On false the symbol simply shares the literal of the right-hand side and no clause is
        // needed; on true the equality is constrained at the end.
        if(!set_equality_to_true(expr))
          return;
      }
    }
    else
    {
      // the parts are set false directly; the whole is constrained below
      // as well
      if(id == "=>" && op.size() == 2)
      {
        // An implication is false only when its premise is true and its conclusion false, so !(a
        // => b) yields a and !b.
        set_to(op[0], true);
        set_to(op[1], false);
      }
      else if(id == "or" && !op.empty())
      {
        for(const exprt &o : op)
          set_to(o, false);
      }
    }
  }

  prop.l_set_to(convert(expr), value);
}

bool prop_convt::get_bool(const exprt &expr, tvt &value) const
{
  const irep_idt &id = expr.id();
  const exprt::operandst &op = expr.operands();

  if(id == id_constant() && is_bool(expr))
  {
    value = tvt(expr.get("value") != id_false());
    return false;
  }

  if(id == id_symbol())
  {
    symbol_literalst::const_iterator it = symbol_literals.find(expr.get("identifier"));
    if(it == symbol_literals.end())
      return true;
    value = prop.l_get(it->second);
    return false;
  }

  if(id == "not" && is_bool(expr) && op.size() == 1)
  {
    tvt tmp;
    if(get_bool(op[0], tmp))
      return true;
    value = !tmp;
    return false;
  }

  if((id == "and" || id == "or") && is_bool(expr) && !op.empty())
  {
    const bool is_and = id == "and";
    // Starts from the neutral value. For and, TRUE followed by unknown gives unknown, and a later
    // FALSE still makes the result FALSE and ends the loop.
    tvt result(is_and);

    for(const exprt &o : op)
    {
      tvt tmp;
      // An operand without a value fails the whole expression, unless an earlier one has decided
      // it: in (a and b) with a FALSE, b is not looked up.
      if(get_bool(o, tmp))
        return true;

      if(is_and)
      {
        if(tmp.is_false())
        {
          result = tmp;
          break;
        }
        if(!result.is_false())
          result = (result.is_true() && tmp.is_true()) ? tvt(true) : tvt::unknown();
      }
      else
      {
        if(tmp.is_true())
        {
          result = tmp;
          break;
        }
        if(!result.is_true())
          result = (result.is_false() && tmp.is_false()) ? tvt(false) : tvt::unknown();
      }
    }

    value = result;
    return false;
  }

  // Other expressions are not evaluated from their operands; they have a value only if this same
  // expression has an entry, which convert makes while caching is on.
  cachet::const_iterator it = conversion_cache.find(expr);
  if(it == conversion_cache.end())
    return true;

  value = prop.l_get(it->second);
  return false;
}

exprt prop_convt::get(const exprt &expr) const
{
  exprt dest(static_cast<const exprt &>(get_nil_irep()));

  tvt value;
  if(is_bool(expr) && !get_bool(expr, value))
  {
    if(value.is_true())
      dest = true_exprt();
    else
      dest = false_exprt(); // FALSE and UNKNOWN alike
  }

  return dest;
}

decision_proceduret::resultt prop_convt::dec_solve()
{
  post_process();

  print(7, "Solving with " + prop.solver_text());

  // The two enumerations number their results differently: P_UNSATISFIABLE and D_SATISFIABLE are
  // both 1, so a plain cast would report an unsatisfiable formula as satisfiable.
  switch(prop.prop_solve())
  {
  case propt::P_SATISFIABLE: return D_SATISFIABLE;
  case propt::P_UNSATISFIABLE: return D_UNSATISFIABLE;
  default: return D_ERROR;
  }
}

void prop_convt::print_assignment(std::ostream &out) const
{
  // Prints the three-valued result as it is, so an unknown value stays visible here, while get
  // reports it as false.
  for(const auto &entry : symbol_literals)
    out << entry.first << " = " << prop.l_get(entry.second).to_string() << '\n';
}
