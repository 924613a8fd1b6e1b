/*******************************************************************\
 The SMV type checker: module conversion and instantiation, and the
 conversion and typing of formulas.
\*******************************************************************/
#include "smv_typecheck.h"

#include <cassert>
#include <set>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/std_expr.h>

#include "expr2smv.h"

// Turns one parsed SMV module into symbols and a transition system of invariant, initial and
// transition formulas. Names are first made global and next, choices and cases rewritten; then
// submodules are copied in under their instance's name; then definitions and formulas are typed
// and joined. Typing works on intervals, and a nil expected type means that the expression finds
// its own. The steps share the message stream, the definition map, the nesting count and the
// current module, and an error is thrown and ends the check. Submodules must be checked earlier,
// since their symbols are read from the context.
typedef smv_parse_treet::modulet modulet;
typedef smv_parse_treet::modulet::itemt itemt;

std::string smv_typecheckt::to_string(const exprt &expr)
{
  std::string text;
  expr2smv(expr, text);
  return text;
}

std::string smv_typecheckt::to_string(const typet &type)
{
  std::string text;
  type2smv(type, text);
  return text;
}

void smv_typecheckt::error_at(const exprt &expr)
{
  // The message must already be in str when this is called; only the location is added before the
  // throw.
  err_location(expr);
  throw 0;
}

void smv_typecheckt::report_depth(const exprt &expr)
{
  str << "formula nested too deeply (more than " << max_nesting << " levels)";
  error_at(expr);
}

static typet range_type(const mp_integer &from, const mp_integer &to)
{
  // The bounds are kept as decimal text and read back by convert_type. A single value 5 has the
  // range 5..5, which typecheck_against recognises by its equal bounds.
  typet type("range");
  type.set("from", integer2string(from));
  type.set("to", integer2string(to));
  return type;
}

static exprt range_constant(const typet &type, const mp_integer &value)
{
  exprt constant("constant", type);
  constant.set("value", integer2string(value));
  return constant;
}

/*** Formulas: names, next, choices and cases ***/

// The recursion over formulas keeps its frames small: everything that
// is done at one node only lives in functions of its own.
void smv_typecheckt::convert(exprt &expr, expr_modet mode)
{
  // an error ends the whole check, so the count needs no unwinding
  if(++depth > max_nesting)
    report_depth(expr);

  // next disappears here: its operand takes its place and is converted in mode NEXT, which is
  // passed down to the names below. next(a & b) thus becomes an "and" of the next_symbol for a and
  // the next_symbol for b.
  if(expr.id() == "smv_next")
  {
    if(mode == NEXT)
      report_nested_next(expr);

    assert(expr.operands().size() == 1);
    replace_by_operand(expr);
    convert(expr, NEXT);
  }
  else
  {
    if(expr.has_operands())
      for(exprt &op : expr.operands())
        convert(op, mode);

    convert_node(expr, mode);
  }

  depth--;
}

void smv_typecheckt::replace_by_operand(exprt &expr)
{
  // The operand lives inside expr, so it is swapped out into tmp first; swapping it directly with
  // its own parent would tie the expression into itself.
  exprt tmp;
  tmp.swap(expr.op0());
  expr.swap(tmp);
}

void smv_typecheckt::report_nested_next(const exprt &expr)
{
  str << "next(next(...)) encountered";
  error_at(expr);
}

void smv_typecheckt::convert_node(exprt &expr, expr_modet mode)
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    const std::string identifier = expr.get_string("identifier");

    // These constants arrive as plain symbols and must be caught before a module prefix is put in
    // front of them.
    if(identifier == "TRUE")
      expr.make_true();
    else if(identifier == "FALSE")
      expr.make_false();
    else if(identifier.find("::") == std::string::npos)
    {
      // In module smv::main the name x becomes smv::main::var::x, unless EXTERN gave it another
      // name. convert_vars names the symbols by the same rule, and typecheck_symbol finds a
      // variable only while the two agree.
      irep_idt full_name = module + "::var::" + identifier;

      auto v_it = smv_module->vars.find(identifier);
      if(v_it != smv_module->vars.end() && !v_it->second.identifier.empty())
        full_name = v_it->second.identifier;

      expr.set("identifier", full_name);
      if(mode == NEXT)
        expr.id("next_symbol");
    }
  }
  else if(id == "smv_nondet_choice" || id == "smv_union")
  {
    if(expr.operands().empty())
    {
      str << "expected operand here";
      error_at(expr);
    }

    // Each choice gets a nondeterministic symbol of its own as first operand, named by a running
    // count: {a, b} at count 1 in smv::main becomes a constraint_select_one of smv::main::var::1,
    // a and b. The symbol's type stays nil until typing finds one for the alternatives.
    nondet_count++;
    exprt nondet("nondet_symbol");
    nondet.type().make_nil();
    nondet.set("identifier", module + "::var::" + i2string(nondet_count));

    exprt::operandst &operands = expr.operands();
    operands.insert(operands.begin(), nondet);
    expr.set("#smv_nondet_choice", 1);
    expr.id("constraint_select_one");
  }
  else if(id == "smv_cases")
  {
    if(expr.operands().empty())
    {
      str << "Expected at least one operand for " << id << " expression";
      error_at(expr);
    }

    // The pairs are flattened into one list with conditions at even and values at odd positions:
    // c1: v1; c2: v2; becomes c1, v1, c2, v2. typecheck_cond relies on this layout.
    exprt::operandst cases;
    cases.swap(expr.operands());

    exprt::operandst &operands = expr.operands();
    operands.reserve(cases.size() * 2);

    for(exprt &c : cases)
    {
      if(c.operands().size() != 2)
      {
        err_location(c);
        throw "case expected to have two operands";
      }
      operands.push_back(exprt());
      operands.back().swap(c.op0());
      operands.push_back(exprt());
      operands.back().swap(c.op1());
    }

    expr.id("cond");
  }
}

/*** Types and intervals ***/

void smv_typecheckt::convert_type(const typet &type, smv_ranget &range)
{
  // A boolean counts as the interval 0..1, which lets it mix with numbers in sums, comparisons and
  // unions. Anything else that is not a range, nil included, is an error.
  if(type.id() == "bool")
  {
    range.from = 0;
    range.to = 1;
  }
  else if(type.id() == "range")
  {
    range.from = string2integer(type.get_string("from"));
    range.to = string2integer(type.get_string("to"));
  }
  else
  {
    err_location(type);
    str << "Unexpected type: `" << to_string(type) << "'";
    throw 0;
  }
}

void smv_typecheckt::type_union(const typet &t1, const typet &t2, typet &result)
{
  // nil means not known yet and gives way to the other type, so a union over a list can start from
  // nil.
  if(t1.is_nil())
  {
    result = t2;
    return;
  }

  if(t2.is_nil())
  {
    result = t1;
    return;
  }

  smv_ranget r1, r2;
  convert_type(t1, r1);
  convert_type(t2, r2);

  mp_integer from = r1.from, to = r1.to;
  mp_min(from, r2.from);
  mp_max(to, r2.to);

  // bool survives when the other side stays within 0..1: bool with 1..1 gives bool, while bool
  // with 2..5 gives 0..5. Two ranges give a range, even if that is 0..1.
  if((t1.id() == "bool" || t2.id() == "bool") && from == 0 && to == 1)
    result = typet("bool");
  else
    result = range_type(from, to);
}

/*** Typing of formulas ***/

void smv_typecheckt::typecheck_op(exprt &expr, const typet &type, modet mode)
{
  exprt::operandst &operands = expr.operands();

  if(operands.empty())
    report_operator(expr, "Expected operands for ", " operator");

  for(std::size_t i = 0; i < operands.size(); i++)
    typecheck(operands[i], type, mode);

  set_type(expr, type.is_nil() ? operands.front().type() : type);
}

void smv_typecheckt::set_type(exprt &expr, const typet &type)
{
  // The type may be a reference into expr itself, as when typecheck_op passes the first operand's
  // type, so it is copied before expr is changed.
  typet tmp = type;
  expr.type().swap(tmp);
}

// With an expected type, expr has that type on return: whatever still differs after the rules
// below goes through typecheck_against. With nil it keeps the type it found. The same expression
// can come through twice, as in typecheck_relation, so a typecast made by the first pass is
// accepted as it stands.
void smv_typecheckt::typecheck(exprt &expr, const typet &type, modet mode)
{
  // an error ends the whole check, so the count needs no unwinding
  if(++depth > max_nesting)
    report_depth(expr);

  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "next_symbol")
    typecheck_symbol(expr, mode);
  else if(id == "and" || id == "or" || id == "xor" || id == "not")
    typecheck_op(expr, bool_type(), mode);
  else if(id == "nondet_symbol")
  {
    if(type.is_not_nil())
      expr.type() = type;
  }
  else if(id == "constraint_select_one")
    typecheck_choice(expr, type, mode);
  else if(id == "=>")
  {
    if(expr.operands().size() != 2)
      report_operands(expr, "Expected two operands for -> operator");
    typecheck_op(expr, bool_type(), mode);
  }
  else if(id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">=")
    typecheck_relation(expr, mode);
  else if(id == "+" || id == "-")
    typecheck_sum(expr, type, mode);
  else if(id == "constant")
    typecheck_constant(expr, type);
  else if(id == "number_constant")
    typecheck_number(expr, type);
  else if(id == "cond")
    typecheck_cond(expr, type, mode);
  else if(id == "AG" || id == "AX" || id == "AF" || id == "EG" || id == "EX" || id == "EF")
  {
    if(expr.operands().size() != 1)
      report_operator(expr, "Expected one operand for ", " operator");
    expr.type() = bool_type();
    typecheck(expr.op0(), bool_type(), mode);
  }
  else if(id == "typecast")
  {
  }
  else
    report_no_rule(expr);

  if(type.is_not_nil() && type != expr.type())
    typecheck_against(expr, type);

  depth--;
}

const typet &smv_typecheckt::bool_type()
{
  static const typet type("bool");
  return type;
}

const typet &smv_typecheckt::nil_type()
{
  return static_cast<const typet &>(get_nil_irep());
}

void smv_typecheckt::report_operands(const exprt &expr, const std::string &message)
{
  str << message;
  error_at(expr);
}

void smv_typecheckt::report_operator(const exprt &expr, const char *before, const char *after)
{
  str << before << expr.id() << after;
  error_at(expr);
}

void smv_typecheckt::report_no_rule(const exprt &expr)
{
  str << "No type checking for " << expr.to_string();
  error_at(expr);
}

void smv_typecheckt::typecheck_symbol(exprt &expr, modet mode)
{
  const irep_idt identifier = expr.get("identifier");

  // A name that is only defined has no type until its definition has been typed, so this must
  // happen before the symbol's type is read.
  if(define_map.find(identifier) != define_map.end())
    convert_define(identifier);

  auto s_it = context.symbols.find(identifier);
  if(s_it == context.symbols.end())
  {
    str << "variable `" << identifier << "' not found";
    error_at(expr);
  }

  symbolt &symbol = s_it->second;
  expr.type() = symbol.type;

  // Variables start as inputs. One that occurs in an INIT formula, or as next(x) in a TRANS
  // formula, becomes a state variable; a current x in TRANS changes nothing, and neither does a
  // symbol of another module.
  if((mode == INIT || (mode == TRANS && expr.id() == "next_symbol")) && symbol.module == module)
  {
    symbol.is_input = false;
    symbol.is_statevar = true;
  }
}

void smv_typecheckt::typecheck_choice(exprt &expr, const typet &type, modet mode)
{
  typecheck_op(expr, type, mode);

  // The second pass brings the alternatives to their union. With no expected type, {0, 3} first
  // has the types 0..0 and 3..3, and then both constants and the nondeterministic symbol become
  // 0..3.
  typet u = nil_type();
  for(const exprt &op : expr.operands())
  {
    typet tmp;
    type_union(op.type(), u, tmp);
    u.swap(tmp);
  }

  for(exprt &op : expr.operands())
    typecheck(op, u, mode);

  expr.type() = u;
}

void smv_typecheckt::typecheck_relation(exprt &expr, modet mode)
{
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      typecheck(op, nil_type(), mode);

  if(expr.operands().size() != 2)
    report_operands(expr, "Expected two operands for " + expr.to_string());

  expr.type() = bool_type();

  // Both sides were typed on their own and now get a common type. For x of range 0..3 in x = 5 the
  // types are 0..3 and 5..5, the union is 0..5, x is cast to it and 5 becomes a constant of it.
  typet u;
  type_union(expr.op0().type(), expr.op1().type(), u);
  typecheck(expr.op0(), u, mode);
  typecheck(expr.op1(), u, mode);

  // The order relations need a range after the union: two bool operands are refused, but a bool
  // against 2 is compared in 0..2.
  const irep_idt &id = expr.id();
  if(id != "=" && id != "notequal" && expr.op0().type().id() != "range")
    report_operands(expr, "Expected number type for " + to_string(expr));
}

void smv_typecheckt::typecheck_sum(exprt &expr, const typet &type, modet mode)
{
  typecheck_op(expr, type, mode);

  if(type.is_nil())
  {
    if(expr.type().id() == "range" || expr.type().id() == "bool")
    {
      smv_ranget sum;
      sum.from = 0;
      sum.to = 0;

      bool first = true;
      for(const exprt &op : expr.operands())
      {
        smv_ranget r;
        convert_type(op.type(), r);

        // Subtracting an interval adds its negation, in which the bounds change places. For 0..3
        // minus 1..2 the second operand becomes -2..-1 and the result is -2..2.
        if(expr.id() == "-" && !first)
        {
          mp_integer from = -r.to;
          r.to = -r.from;
          r.from = from;
        }

        sum.from += r.from;
        sum.to += r.to;
        first = false;
      }

      expr.type() = range_type(sum.from, sum.to);
    }
  }
  else if(type.id() != "range")
    report_operands(expr, "Expected number type for " + to_string(expr));
}

void smv_typecheckt::typecheck_constant(exprt &expr, const typet &type)
{
  // A constant that fits takes the expected type without a cast: 1 of range 1..1 becomes TRUE
  // where bool is expected. A number that does not fit is left alone here, and typecheck_against
  // then reports it.
  if(type.is_nil() || type == expr.type())
    return;

  const irep_idt &expr_type = expr.type().id();
  mp_integer value;

  if(expr_type == "bool")
    value = expr.is_true() ? 1 : 0;
  else if(expr_type == "range")
    value = string2integer(expr.get_string("value"));
  else
    return;

  if(type.id() == "bool")
  {
    if(value == 0)
      expr.make_false();
    else if(value == 1)
      expr.make_true();
  }
  else if(type.id() == "range")
  {
    smv_ranget r;
    convert_type(type, r);
    if(r.from <= value && value <= r.to)
      expr = range_constant(type, value);
  }
}

void smv_typecheckt::typecheck_number(exprt &expr, const typet &type)
{
  const std::string value_text = expr.get_string("value");
  const mp_integer value = string2integer(value_text);

  // With nothing expected the number gets the tightest range, 7..7 for 7, so that a later union or
  // sum grows no more than needed. As it is now a constant, a second pass goes to
  // typecheck_constant.
  if(type.is_nil())
  {
    expr.type() = range_type(value, value);
    expr.id("constant");
    return;
  }

  expr.type() = type;

  if(type.id() == "bool")
  {
    if(value == 0)
      expr.make_false();
    else if(value == 1)
      expr.make_true();
    else
      report_operands(expr, "expected 0 or 1 here, but got " + value_text);
  }
  else if(type.id() == "range")
  {
    smv_ranget r;
    convert_type(type, r);

    if(r.from <= value && value <= r.to)
      expr.id("constant");
    else
    {
      str << "expected " << r.from << ".." << r.to << " here, but got " << value_text;
      error_at(expr);
    }
  }
  else
    report_operands(expr, "Unexpected constant: " + value_text);
}

void smv_typecheckt::typecheck_cond(exprt &expr, const typet &type, modet mode)
{
  exprt::operandst &operands = expr.operands();

  if(type.is_nil())
  {
    // Starting from nil, the type grows with the values: 2 gives 2..2, and a following 5 widens it
    // to 2..5. Conditions do not count towards it.
    expr.type().make_nil();

    for(std::size_t i = 0; i < operands.size(); i++)
    {
      if(i % 2 == 0)
        typecheck(operands[i], bool_type(), mode);
      else
      {
        typecheck(operands[i], nil_type(), mode);
        typet tmp;
        type_union(expr.type(), operands[i].type(), tmp);
        expr.type().swap(tmp);
      }
    }
  }
  else
  {
    expr.type() = type;

    for(std::size_t i = 0; i < operands.size(); i++)
      typecheck(operands[i], i % 2 == 0 ? bool_type() : type, mode);
  }
}

// the typed expression against the expected type: it must fit into
// the expected interval; it is cast to the type, or, holding a single
// value, becomes that constant
void smv_typecheckt::typecheck_against(exprt &expr, const typet &type)
{
  smv_ranget e, t;
  convert_type(expr.type(), e);
  convert_type(type, t);

  if(t.from > e.from || t.to < e.to)
  {
    str << "Expected expression of type `" << to_string(type) << "', but got expression `"
        << to_string(expr) << "', which is of type `" << to_string(expr.type()) << "'";
    error_at(expr);
  }

  // An expression with a single possible value is replaced by it: a variable of range 2..2 used
  // where 0..3 is expected turns into the constant 2.
  if(e.from != e.to)
    expr.make_typecast(type);
  else if(type.id() == "bool")
  {
    if(e.from == 0)
      expr.make_false();
    else
      expr.make_true();
  }
  else
    expr = range_constant(type, e.from);
}

void smv_typecheckt::typecheck(itemt &item)
{
  modet mode;

  switch(item.item_type)
  {
  case itemt::INIT: mode = INIT; break;
  case itemt::TRANS: mode = TRANS; break;
  default: mode = OTHER;
  }

  typecheck(item.expr, typet("bool"), mode);
}

void smv_typecheckt::convert_define(const irep_idt &name)
{
  // The name must already be in define_map, as both callers ensure; the lookup with [] would
  // otherwise add an empty definition.
  definet &d = define_map[name];

  if(d.typechecked)
    return;

  // Typing a value also converts the definitions it uses, so meeting one still in progress means
  // that it depends on itself: with a := b and b := a, typing a leads to b and back to a.
  if(d.in_progress)
  {
    str << "definition of `" << name << "' is cyclic";
    throw 0;
  }

  auto s_it = context.symbols.find(name);
  if(s_it == context.symbols.end())
  {
    str << "convert_define failed to find symbol `" << name << "'";
    throw 0;
  }

  d.in_progress = true;
  // A declared type is enforced on the value. A name that is only defined still has a nil type
  // here and takes over the value's type below.
  typecheck(d.value, s_it->second.type, OTHER);
  d.in_progress = false;
  d.typechecked = true;

  // the table may not have moved, but look the symbol up again anyway
  symbolt &symbol = context.symbols.find(name)->second;
  if(symbol.type.is_nil())
    symbol.type = d.value.type();
}

/*** Modules ***/

void smv_typecheckt::convert_vars(modulet &m)
{
  for(const auto &entry : m.vars)
  {
    const smv_parse_treet::mc_vart &var = entry.second;

    symbolt symbol;
    symbol.name = var.identifier.empty() ? irep_idt(module + "::var::" + entry.first.as_string())
                                         : var.identifier;
    symbol.base_name = entry.first;
    symbol.module = m.name;
    symbol.mode = "SMV";
    symbol.type = var.type;
    symbol.value.make_nil();
    symbol.location.make_nil();
    // Every variable starts as an input; collect_define takes that back for defined names, and
    // typecheck_symbol for those that turn out to be state.
    symbol.is_input = true;

    context.add(symbol);
  }
}

void smv_typecheckt::convert_ports(modulet &m, typet &dest)
{
  irept::subt &ports = dest.add("ports").get_sub();

  for(const irep_idt &port : m.ports)
  {
    exprt symbol("symbol");
    symbol.set("identifier", m.name.as_string() + "::var::" + port.as_string());
    ports.push_back(symbol);
  }
}

void smv_typecheckt::collect_define(const exprt &expr)
{
  if(expr.id() != "=" || expr.operands().size() != 2)
    throw "collect_define expects equality";

  if(expr.op0().id() != "symbol")
    throw "collect_define expects symbol on left hand side";

  const irep_idt &name = expr.op0().get("identifier");

  auto s_it = context.symbols.find(name);
  if(s_it == context.symbols.end())
  {
    str << "collect_define failed to find symbol `" << name << "'";
    throw 0;
  }

  symbolt &symbol = s_it->second;
  symbol.value.make_nil();
  symbol.is_input = false;
  symbol.is_statevar = false;
  symbol.is_macro = false;

  definet d;
  d.value = expr.op1();

  if(!define_map.insert(std::make_pair(name, d)).second)
  {
    str << "symbol `" << name << "' defined twice" << std::endl;
    error_at(expr);
  }
}

void smv_typecheckt::convert_defines(exprt &invariant)
{
  // the names first: the walk must not see the map change
  std::vector<irep_idt> names;
  names.reserve(define_map.size());
  for(const auto &entry : define_map)
    names.push_back(entry.first);

  for(const irep_idt &name : names)
  {
    // This returns at once for a definition already typed through another one. Each definition
    // then joins the invariant as an equality such as d = x + 1, which is also how it reaches
    // modules that instantiate this one.
    convert_define(name);

    const exprt &value = define_map[name].value;
    exprt equality("=", typet("bool"));
    equality.copy_to_operands(symbol_exprt(name, value.type()), value);
    invariant.move_to_operands(equality);
  }
}

void smv_typecheckt::instantiate_rename(exprt &expr, const rename_mapt &rename_map)
{
  if(++depth > max_nesting)
    report_depth(expr);

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      instantiate_rename(op, rename_map);

  depth--;

  // The node comes after its operands, so a replacement put in here is not walked in turn, and
  // names inside an argument are not renamed a second time.
  if(expr.id() == "symbol" || expr.id() == "next_symbol")
    rename_symbol(expr, rename_map);
}

void smv_typecheckt::rename_symbol(exprt &expr, const rename_mapt &rename_map)
{
  auto r_it = rename_map.find(expr.get("identifier"));
  if(r_it == rename_map.end())
    return;

  const exprt &replacement = r_it->second;

  // A port may stand for a whole formula, but next applies only to a name: with x + 1 passed for
  // p, p becomes x + 1, while next(p) is an error.
  if(expr.id() == "symbol")
    expr = replacement;
  else if(replacement.id() == "symbol")
  {
    expr = replacement;
    expr.id("next_symbol");
  }
  else
  {
    str << "expected symbol expression here, but got " << to_string(replacement);
    error_at(replacement);
  }
}

void smv_typecheckt::instantiate(modulet &m, const irep_idt &identifier, const irep_idt &instance,
                                 std::vector<exprt> &arguments, const irept &location)
{
  const locationt &instance_location = static_cast<const locationt &>(location);

  // The submodule's symbol is entered by its own check, which must therefore run before that of
  // the module instantiating it.
  auto s_it = context.symbols.find(identifier);
  if(s_it == context.symbols.end())
  {
    err_location(instance_location);
    str << "submodule `" << identifier << "' not found";
    throw 0;
  }

  if(s_it->second.type.id() != "module")
  {
    err_location(instance_location);
    str << "submodule `" << identifier << "' not a module";
    throw 0;
  }

  const irept::subt &ports = s_it->second.type.find("ports").get_sub();

  if(ports.size() != arguments.size())
  {
    err_location(instance_location);
    str << "submodule `" << identifier << "' has wrong number of arguments";
    throw 0;
  }

  rename_mapt rename_map;
  std::set<irep_idt> port_names;

  for(std::size_t i = 0; i < ports.size(); i++)
  {
    const irep_idt &port = ports[i].get("identifier");
    rename_map[port] = arguments[i];
    port_names.insert(port);
  }

  // Variable x of instance p in smv::main is copied as smv::main::var::p.x, the name convert_node
  // also gives to an identifier p.x in this module's formulas.
  const std::string prefix = m.name.as_string() + "::var::" + instance.as_string() + ".";

  // the symbols of the instantiated module, before any is added
  std::vector<irep_idt> names;
  auto range = context.module_index.equal_range(identifier);
  for(auto it = range.first; it != range.second; it++)
    names.push_back(it->second);

  std::set<irep_idt> new_names;

  for(const irep_idt &name : names)
  {
    // Ports get no copy, since rename_map already replaces them by the arguments.
    if(port_names.count(name) != 0)
      continue;

    auto n_it = context.symbols.find(name);
    if(n_it == context.symbols.end())
    {
      err_location(instance_location);
      str << "symbol `" << name << "' not found";
      throw 0;
    }

    if(n_it->second.type.id() == "module")
      continue;

    // The copy's base name gets the instance's name in front, so that
    // the variables of nested instances stay apart when this module is
    // instantiated in turn.
    symbolt copy = n_it->second;
    copy.name = prefix + copy.base_name.as_string();
    copy.base_name = instance.as_string() + "." + copy.base_name.as_string();
    // The copy belongs to the instantiating module, which is what lets typecheck_symbol mark it as
    // state there.
    copy.module = m.name;

    rename_map[name] = symbol_expr(copy);
    new_names.insert(copy.name);
    context.move(copy);
  }

  // Values are renamed only after all copies are in rename_map, since a value may mention a symbol
  // that was copied later.
  for(const irep_idt &name : new_names)
  {
    auto n_it = context.symbols.find(name);
    if(n_it == context.symbols.end())
    {
      err_location(instance_location);
      str << "symbol `" << name << "' not found";
      throw 0;
    }

    symbolt &symbol = n_it->second;
    if(symbol.value.is_not_nil())
    {
      instantiate_rename(symbol.value, rename_map);
      typecheck(symbol.value, symbol.type, OTHER);
    }
  }

  const transt &trans = to_trans(context.symbols.find(identifier)->second.value);

  // The order must match the operands of the transition system, which are read by index below.
  const itemt::item_typet item_types[3] = {itemt::INVAR, itemt::INIT, itemt::TRANS};

  for(unsigned i = 0; i < 3; i++)
  {
    const exprt &op = trans.operands()[i];
    if(op.is_true())
      continue;

    exprt copy = op;
    instantiate_rename(copy, rename_map);
    // The formula joins the parent's own items and is typed with them, which can also mark copied
    // variables as state. It needs no convert, having been through it in the submodule.
    m.add_item(item_types[i], copy, static_cast<const locationt &>(get_nil_irep()));
  }
}

void smv_typecheckt::flatten_hierarchy(modulet &m)
{
  for(auto &entry : m.vars)
  {
    typet &type = entry.second.type;
    if(type.id() != "submodule")
      continue;

    exprt &type_expr = static_cast<exprt &>(static_cast<irept &>(type));
    std::vector<exprt> &arguments = type_expr.operands();

    // Arguments are written in terms of the instantiating module, so they need its full names
    // before they take the place of ports.
    for(exprt &argument : arguments)
      convert(argument, NORMAL);

    instantiate(m, type.get("identifier"), entry.first, arguments, type.find("#location"));
  }
}

void smv_typecheckt::convert(modulet &m)
{
  smv_module = &m;
  define_map.clear();

  convert_vars(m);

  symbolt module_symbol;
  module_symbol.name = m.name;
  module_symbol.module = m.name;
  module_symbol.base_name = m.base_name;
  module_symbol.pretty_name = m.base_name;
  module_symbol.mode = "SMV";
  module_symbol.location.make_nil();
  module_symbol.type = typet("module");
  module_symbol.value = transt();
  for(exprt &op : module_symbol.value.operands())
    op.make_nil();
  convert_ports(m, module_symbol.type);

  for(itemt &item : m.items)
    convert(item.expr, NORMAL);

  flatten_hierarchy(m);

  // All definitions are collected before the first is typed, so they may use each other in any
  // order.
  for(const itemt &item : m.items)
    if(item.item_type == itemt::DEFINE)
      collect_define(item.expr);

  transt &trans = to_trans(module_symbol.value);
  convert_defines(trans.invar());

  for(itemt &item : m.items)
    if(item.item_type != itemt::DEFINE)
      typecheck(item);

  for(itemt &item : m.items)
  {
    // SPEC items stay in the list for the loop further down, and DEFINE items are already in the
    // invariant as equalities.
    switch(item.item_type)
    {
    case itemt::INVAR: trans.invar().move_to_operands(item.expr); break;
    case itemt::INIT: trans.init().move_to_operands(item.expr); break;
    case itemt::TRANS: trans.trans().move_to_operands(item.expr); break;
    default: break;
    }
  }

  gen_and(trans.invar());
  gen_and(trans.init());
  gen_and(trans.trans());

  context.move(module_symbol);

  if(do_spec)
  {
    // Only SPEC items are counted, so the first one in smv::main is named smv::main::spec1
    // wherever it stands among the items.
    unsigned k = 1;
    for(const itemt &item : m.items)
    {
      if(item.item_type != itemt::SPEC)
        continue;

      symbolt spec;
      spec.name = m.name.as_string() + "::spec" + i2string(k++);
      spec.module = m.name;
      spec.base_name = m.base_name;
      spec.mode = "SMV";
      spec.type = typet("bool");
      spec.theorem = true;
      spec.value = item.expr;
      spec.location = item.location;

      context.move(spec);
    }
  }
}

void smv_typecheckt::typecheck()
{
  auto m_it = smv_parse_tree.modules.find(module);
  if(m_it == smv_parse_tree.modules.end())
  {
    str << "failed to find module " << module;
    throw 0;
  }

  convert(m_it->second);
}

bool smv_typecheck(smv_parse_treet &parse_tree, contextt &context, const std::string &module,
                   message_handlert &message_handler, bool do_spec)
{
  // Each call gets its own checker, so a nesting count or definition left in progress by an error
  // does not carry over to the next module.
  smv_typecheckt smv_typecheck(parse_tree, context, module, message_handler, do_spec);
  return smv_typecheck.typecheck_main();
}
