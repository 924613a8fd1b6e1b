/*******************************************************************\
 The C printer, expressions: short names, the dispatcher over
 expression kinds, the generic operator forms, symbols, constants
 and values, and member, index, pointer and byte operations. Types
 are printed in expr2c_type.cpp, statements in expr2c_code.cpp, and
 the layouts in expr2c_layout.cpp.
\*******************************************************************/
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/meta_string.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "c_types.h"
#include "expr2c_class.h"

namespace
{

// A search backwards from position 0 can match only at the very beginning, so the rest of the
// string is not scanned. A string shorter than the prefix gives false.
bool starts_with(const std::string &s, const char *prefix)
{
  return s.rfind(prefix, 0) == 0;
}

// a floating-point format that can be decoded
bool is_valid_float_format(const typet &type)
{
  // Both numbers come from the type itself. A missing or zero fraction, or one that fills the
  // whole width and leaves no room for sign and exponent, is refused, and convert_constant then
  // prints the raw form instead of decoding.
  unsigned width = bv_width(type);
  unsigned fraction_bits = get_unsigned_child(type, "f");
  return fraction_bits != 0 && fraction_bits < width;
}

// More integer bits than the total width would make the number of fraction bits negative. Equality
// is accepted and means that there are no fraction bits. convert_constant asks this before it
// builds a fixedbvt.
bool is_valid_fixedbv_format(const typet &type)
{
  return get_unsigned_child(type, "integer_bits") <= bv_width(type);
}

} // namespace

/*******************************************************************\
 Short names
\*******************************************************************/

std::string expr2ct::id_shorthand(const exprt &expr) const
{
  // The base name from the symbol table is preferred. If the symbol is not found there, or has an
  // empty base name, the name is cut from the identifier instead.
  const irep_idt &identifier = expr.get("identifier");
  const symbolt *symbol;

  // lookup returns true on failure, so symbol is set only when the first test succeeds. The order
  // of the two tests keeps the uninitialised pointer from being read.
  if(!name_space.lookup(identifier, symbol) && !symbol->base_name.empty())
    return symbol->base_name.as_string();

  // Whatever follows the last "::" is kept, so c::main::1::x becomes x. An identifier without "::"
  // is returned whole.
  std::string text = identifier.as_string();
  std::string::size_type pos = text.rfind("::");
  if(pos != std::string::npos)
    text.erase(0, pos + 2);
  return text;
}

// a walk over the operands with a work list; a node shared by several
// parents (the only kind that can be met twice) is visited once
void expr2ct::get_symbols(const exprt &expr)
{
  // An explicit work list takes the place of recursion, so a very deep expression does not use up
  // the call stack. The pointers stay valid because the expression is not changed during the walk.
  std::vector<const exprt *> work{&expr};
  std::unordered_set<const void *> shared_visited;

  while(!work.empty())
  {
    const exprt &e = *work.back();
    work.pop_back();

    // The address of the shared node identifies it, so a large expression built from repeated
    // parts costs one visit for each distinct node. A node with a single reference skips the set
    // altogether, which saves the insertion.
    if(e.read().ref_count > 1 && !shared_visited.insert(&e.read()).second)
      continue;

    // Only this id is collected, and only operands are followed. A next_symbol, or a symbol kept
    // in a named part such as the "code" of a Hoare expression, does not enter symbol_set from
    // here.
    if(e.id() == "symbol")
      symbol_set.insert(e);

    for(const exprt &op : e.operands())
      work.push_back(&op);
  }
}

// Finds the symbols whose short names would be ambiguous. It has to run before an expression is
// printed, because convert_symbol consults clash_set to choose between the short and the full
// name. symbol_set, short_name_map and clash_set are all added to and not emptied here, so a later
// call also compares against symbols of earlier ones.
void expr2ct::get_shorthands(const exprt &expr)
{
  get_symbols(expr);

  for(const exprt &symbol : symbol_set)
  {
    irep_idt short_name = id_shorthand(symbol);
    // The first symbol to claim a short name keeps the map entry. With main::1::x and main::2::x,
    // the second insertion of x fails and the entry still holds the first symbol.
    auto result = short_name_map.insert({short_name, symbol});

    // Whole symbol expressions are compared, so two symbols with one identifier that differ
    // elsewhere clash as well. Meeting an equal symbol again is no clash.
    if(!result.second && result.first->second != symbol)
    {
      // Both sides are marked, so neither is printed under the ambiguous short name. A third
      // symbol with that name is compared with the first one too and is marked in the same way.
      clash_set.insert(symbol.get("identifier"));
      clash_set.insert(result.first->second.get("identifier"));
    }
  }
}

std::string expr2ct::indent_str(unsigned indent)
{
  return std::string(indent, ' ');
}

/*******************************************************************\
 The fallback form and the generic printers
\*******************************************************************/

std::string expr2ct::norep_text(const irept &src)
{
  // The text of the irep is written through MetaString, since it stands between quotation marks
  // and its own quotes would otherwise end the string early.
  std::string dest = "irep(\"";
  MetaString(dest, src.to_string());
  dest += "\")";
  return dest;
}

// Any expression that a printer cannot handle, for instance because its number of operands is
// unexpected, ends up here and is shown in raw form, so printing does not fail on malformed input.
std::string expr2ct::convert_norep(const exprt &src, unsigned &precedence)
{
  precedence = PREC_PREFIX;
  return norep_text(src);
}

// precedence is a reference here, but several printers pass their own by-value copy. In those
// cases the PREC_PREFIX set by the fallback is lost and the caller keeps the precedence of the
// table entry.
void expr2ct::convert_norep(layoutt &dest, const exprt &src, unsigned &precedence)
{
  dest.text(convert_norep(src, precedence));
}

void expr2ct::convert_unary(layoutt &dest, const exprt &src, const std::string &symbol,
                            unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  // an operand of equal precedence is parenthesised too: -(-x)
  dest.text(symbol);
  // Asking for one level more than the operator's own forces the parentheses. Without them a
  // negated negation would print as --x, which C reads as a decrement.
  dest.expr(src.op0(), precedence + 1);
}

void expr2ct::convert_unary_post(layoutt &dest, const exprt &src, const std::string &symbol,
                                 unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  // Equal precedence needs no parentheses here, because postfix operators group from the left:
  // a[i]++ is already unambiguous.
  dest.expr(src.op0(), precedence);
  dest.text(symbol);
}

// Prints two or more operands with the operator between them, so a sum with three operands becomes
// a + b + c. full_parentheses is meant for operators where grouping matters: it puts parentheses
// around each operand of equal precedence, the first included, as in (a - b) - c.
void expr2ct::convert_binary(layoutt &dest, const exprt &src, const std::string &symbol,
                             unsigned precedence, bool full_parentheses)
{
  if(src.operands().size() < 2)
    return convert_norep(dest, src, precedence);

  const std::string separator = (symbol != ", " ? " " : "") + symbol + " ";
  bool first = true;

  for(const exprt &operand : src.operands())
  {
    // C groups operators of one precedence from the left, so a later
    // operand of equal precedence but another operator is parenthesised
    // too: a * (b / c) must not read back as (a * b) / c
    bool regroups = false;
    if(first)
      first = false;
    else
    {
      dest.text(separator);
      // The ids are compared and not the printed symbols. In a + (b - c) the inner "-" differs
      // from "+" and is parenthesised, while a nested "+" in the same place is printed flat, as a
      // + b + c.
      regroups = operand.id() != src.id();
    }

    dest.expr(operand, full_parentheses || regroups ? precedence + 1 : precedence);
  }
}

void expr2ct::convert_trinary(layoutt &dest, const exprt &src, const std::string &symbol1,
                              const std::string &symbol2, unsigned precedence)
{
  if(src.operands().size() != 3)
    return convert_norep(dest, src, precedence);

  dest.expr(src.op0(), precedence);
  dest.text(" " + symbol1 + " ");
  dest.expr(src.op1(), precedence);
  dest.text(" " + symbol2 + " ");
  dest.expr(src.op2(), precedence);
}

void expr2ct::convert_list(layoutt &dest, const exprt::operandst &operands)
{
  // The separator is written before each operand but the first, so an empty list leaves no text
  // and there is no trailing comma.
  bool first = true;
  for(const exprt &operand : operands)
  {
    if(first)
      first = false;
    else
      dest.text(", ");
    dest.expr(operand);
  }
}

// Only the types of the arguments are printed, without names. The cast in to_code_type requires
// the caller to pass a code type.
void expr2ct::convert_argument_types(layoutt &dest, const typet &code_type)
{
  bool first = true;
  for(const code_typet::argumentt &argument : to_code_type(code_type).arguments())
  {
    if(first)
      first = false;
    else
      dest.text(", ");
    dest.type(argument.type());
  }
}

// The name and the parentheses enclose the operands, so the precedence argument has no use here.
// With no operands the result is an empty pair of parentheses, and no count is checked, so
// function forms accept any number of operands.
void expr2ct::convert_function(layoutt &dest, const exprt &src, const std::string &name, unsigned)
{
  dest.text(name + "(");
  convert_list(dest, src.operands());
  dest.text(")");
}

// Expects exactly three operands: the bound symbol, an optional list and the body. With a nil
// second operand the result looks like FORALL x: body. Otherwise the operands of the second one
// appear in parentheses before the colon.
void expr2ct::convert_quantifier(layoutt &dest, const exprt &src, const std::string &symbol,
                                 unsigned precedence)
{
  if(src.operands().size() != 3)
    return convert_norep(dest, src, precedence);

  dest.text(symbol + " ");
  dest.expr(src.op0(), precedence);

  if(src.op1().is_not_nil())
  {
    dest.text(" (");
    convert_list(dest, src.op1().operands());
    dest.text(")");
  }

  dest.text(": ");
  dest.expr(src.op2(), precedence);
}

// The operands alternate between condition and value, and the flag tracks which of the two comes
// next. Each pair takes one line of the form "  condition: value;".
void expr2ct::convert_cond(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() < 2)
    return convert_norep(dest, src, precedence);

  dest.text("cond {\n");
  bool condition = true;

  for(const exprt &operand : src.operands())
  {
    if(condition)
    {
      dest.text("  ");
      dest.expr(operand);
      dest.text(": ");
    }
    else
    {
      dest.expr(operand);
      dest.text(";\n");
    }
    condition = !condition;
  }

  dest.text("} ");
}

/*******************************************************************\
 The dispatcher
\*******************************************************************/

template<auto print>
void expr2ct::print_with(expr2ct &printer, layoutt &dest, const exprt &src, unsigned &precedence)
{
  (printer.*print)(dest, src, precedence);
}

// Some printers exist twice, once writing to a layout and once returning a string. A printer that
// reports prints_parts_itself() gets the layout version. For others the string version is called,
// so that a class which replaces that one still determines the text, and its result is inserted as
// a single piece.
template<void (expr2ct::*layout)(expr2ct::layoutt &, const exprt &, unsigned &),
         std::string (expr2ct::*print)(const exprt &, unsigned &)>
void expr2ct::print_virtual(expr2ct &printer, layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(printer.prints_parts_itself())
    (printer.*layout)(dest, src, precedence);
  else
    dest.text((printer.*print)(src, precedence));
}

// These helpers fill a formt in the order shape, precedence, text, parentheses flag, print
// function. The text is kept as a pointer and not copied, so it must outlive the static tables,
// which string literals do.
expr2ct::formt expr2ct::infix(const char *symbol, unsigned precedence, bool full_parentheses)
{
  return {formt::INFIX, precedence, symbol, full_parentheses, nullptr};
}

expr2ct::formt expr2ct::prefix(const char *symbol)
{
  return {formt::PREFIX, PREC_PREFIX, symbol, false, nullptr};
}

expr2ct::formt expr2ct::function(const char *name)
{
  return {formt::FUNCTION, PREC_PREFIX, name, false, nullptr};
}

expr2ct::formt expr2ct::text(const char *text)
{
  return {formt::TEXT, PREC_ATOM, text, false, nullptr};
}

// The precedence given here is only the starting value. The print function receives it by
// reference and may replace it, as convert_typecast does with PREC_TYPECAST.
expr2ct::formt expr2ct::printer(unsigned precedence, printert print)
{
  return {formt::PRINTER, precedence, nullptr, false, print};
}

// Every expression kind with an exact id; the kinds that are known by
// the beginning of their id are tested after these, in convert.
const expr2ct::formst &expr2ct::expression_forms()
{
  // Built on the first call and shared by all printers afterwards, so the entries must not hold
  // state of one printer, and the lambdas receive it as a parameter. The last argument of infix is
  // true where regrouping would change the meaning, as for "-", "/" and the shifts, and false for
  // operators such as "+" and "&&" that can be printed as a flat chain.
  static const formst forms = {
    {"+", infix("+", PREC_ADDITIVE, false)},
    {"-",
     printer(PREC_ADDITIVE,
             [](expr2ct &p, layoutt &dest, const exprt &src, unsigned &precedence)
             {
               // a "-" with one operand is no negation
               if(src.operands().size() == 1)
                 p.convert_norep(dest, src, precedence);
               else
                 p.convert_binary(dest, src, "-", precedence, true);
             })},
    {"unary-", prefix("-")},
    {"unary+", prefix("+")},
    {"invalid-pointer", function("INVALID-POINTER")},
    {"pointer_arithmetic", printer(PREC_PREFIX, print_with<&expr2ct::convert_pointer_arithmetic>)},
    {"pointer_difference", printer(PREC_PREFIX, print_with<&expr2ct::convert_pointer_difference>)},
    {"NULL-object", text("NULL-object")},
    {"infinity", function("INFINITY")},
    {"builtin-function",
     printer(PREC_ATOM,
             [](expr2ct &, layoutt &dest, const exprt &src, unsigned &)
             { dest.text(src.get_string("identifier")); })},
    {"pointer_object", function("POINTER_OBJECT")},
    {"object_value", function("OBJECT_VALUE")},
    {"pointer_object_has_type",
     printer(PREC_PREFIX, print_with<&expr2ct::convert_pointer_object_has_type>)},
    {"array_of", printer(PREC_PREFIX, print_with<&expr2ct::convert_array_of>)},
    {"pointer_offset", function("POINTER_OFFSET")},
    {"pointer_base", function("POINTER_BASE")},
    {"pointer_cons", function("POINTER_CONS")},
    {"same-object", function("SAME-OBJECT")},
    {"valid_object", function("VALID_OBJECT")},
    {"dynamic_object", function("DYNAMIC_OBJECT")},
    {"is_dynamic_object", function("IS_DYNAMIC_OBJECT")},
    {"is_zero_string", function("IS_ZERO_STRING")},
    {"zero_string", function("ZERO_STRING")},
    {"zero_string_length", function("ZERO_STRING_LENGTH")},
    {"buffer_size", function("BUFFER_SIZE")},
    {"dynamic_size", function("DYNAMIC_SIZE")},
    {"dynamic_type", function("DYNAMIC_TYPE")},
    {"isnan", function("isnan")},
    {"isfinite", function("isfinite")},
    {"isinf", function("isinf")},
    {"isnormal", function("isnormal")},
    {"address_of", prefix("&")},
    {"dereference", prefix("*")},
    {"index", printer(PREC_ATOM, print_with<&expr2ct::convert_index>)},
    {"member", printer(PREC_ATOM, print_with<&expr2ct::convert_member>)},
    {"array-member-value", printer(PREC_ATOM, print_with<&expr2ct::convert_array_member_value>)},
    {"struct-member-value", printer(PREC_ATOM, print_with<&expr2ct::convert_struct_member_value>)},
    {"sideeffect",
     printer(PREC_ATOM,
             [](expr2ct &p, layoutt &dest, const exprt &src, unsigned &precedence)
             {
               // All side effects share the id "sideeffect", so the statement selects the form in
               // a second table. convert_form then overwrites the precedence of this entry with
               // that of the form found: an assignment reports PREC_ASSIGN and not PREC_ATOM.
               auto form = side_effect_forms().find(src.get("statement"));
               if(form == side_effect_forms().end())
                 p.convert_norep(dest, src, precedence);
               else
                 p.convert_form(dest, form->second, src, precedence);
             })},
    {"not", prefix("!")},
    {"bitnot", prefix("~")},
    {"*", infix("*", PREC_MULTIPLICATIVE, false)},
    {"/", infix("/", PREC_MULTIPLICATIVE, true)},
    {"mod", infix("%", PREC_MULTIPLICATIVE, true)},
    {"shl", infix("<<", PREC_SHIFT, true)},
    {"ashr", infix(">>", PREC_SHIFT, true)},
    {"lshr", infix(">>", PREC_SHIFT, true)},
    {"<", infix("<", PREC_RELATION, true)},
    {">", infix(">", PREC_RELATION, true)},
    {"<=", infix("<=", PREC_RELATION, true)},
    {">=", infix(">=", PREC_RELATION, true)},
    {"notequal", infix("!=", PREC_EQUALITY, true)},
    {"=", infix("==", PREC_EQUALITY, true)},
    {"ieee_float_equal", function("IEEE_FLOAT_EQUAL")},
    {"width", function("WIDTH")},
    {"ieee_float_notequal", function("IEEE_FLOAT_NOTEQUAL")},
    {"abs", function("abs")},
    {"bitand", infix("&", PREC_BITAND, false)},
    {"bitxor", infix("^", PREC_BITXOR, false)},
    {"bitor", infix("|", PREC_BITOR, false)},
    {"and", infix("&&", PREC_AND, false)},
    {"or", infix("||", PREC_OR, false)},
    {"=>", infix("=>", PREC_CONDITIONAL, true)},
    {"if", {formt::CONDITIONAL, PREC_CONDITIONAL, nullptr, false, nullptr}},
    {"forall", {formt::QUANTIFIER, PREC_ASSIGN, "FORALL", false, nullptr}},
    {"exists", {formt::QUANTIFIER, PREC_ASSIGN, "EXISTS", false, nullptr}},
    {"lambda", {formt::QUANTIFIER, PREC_ASSIGN, "LAMBDA", false, nullptr}},
    {"with", printer(PREC_ASSIGN, print_with<&expr2ct::convert_with>)},
    {"symbol",
     printer(PREC_ATOM, print_virtual<&expr2ct::convert_symbol, &expr2ct::convert_symbol>)},
    {"next_symbol",
     printer(PREC_ATOM, print_virtual<&expr2ct::convert_symbol, &expr2ct::convert_symbol>)},
    {"nondet_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_nondet_symbol>)},
    {"prob_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_prob_symbol>)},
    {"predicate_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_predicate_symbol>)},
    {"predicate_next_symbol",
     printer(PREC_ATOM, print_with<&expr2ct::convert_predicate_next_symbol>)},
    {"quantified_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_quantified_symbol>)},
    {"nondet_bool", printer(PREC_ATOM, print_with<&expr2ct::convert_nondet_bool>)},
    {"object_descriptor", printer(PREC_ATOM, print_with<&expr2ct::convert_object_descriptor>)},
    {"Hoare",
     printer(PREC_ATOM,
             [](expr2ct &p, layoutt &dest, const exprt &src, unsigned &)
             { p.convert_Hoare(dest, src); })},
    {"code",
     printer(PREC_ATOM,
             [](expr2ct &, layoutt &dest, const exprt &src, unsigned &)
             { dest.code(static_cast<const codet &>(src), 2); })},
    {"constant",
     printer(PREC_ATOM, print_virtual<&expr2ct::convert_constant, &expr2ct::convert_constant>)},
    {"string-constant",
     printer(PREC_ATOM, print_virtual<&expr2ct::convert_constant, &expr2ct::convert_constant>)},
    {"struct",
     printer(PREC_ATOM, print_virtual<&expr2ct::convert_struct, &expr2ct::convert_struct>)},
    {"union", printer(PREC_ATOM, print_with<&expr2ct::convert_union>)},
    {"array", printer(PREC_ATOM, print_with<&expr2ct::convert_array>)},
    {"array-list", printer(PREC_ATOM, print_with<&expr2ct::convert_array_list>)},
    {"typecast", printer(PREC_ATOM, print_with<&expr2ct::convert_typecast>)},
    {"implicit_address_of", printer(PREC_ATOM, print_with<&expr2ct::convert_implicit_address_of>)},
    {"implicit_dereference", function("IMPLICIT_DEREFERENCE")},
    {"comma", infix(", ", PREC_COMMA, false)},
    {"cond", printer(PREC_ATOM, print_with<&expr2ct::convert_cond>)},
    {"unknown", text("*")},
    {"invalid", text("#")},
    {"extractbit", printer(PREC_ATOM, print_with<&expr2ct::convert_extractbit>)}};
  return forms;
}

// the side effects, by their "statement"
const expr2ct::formst &expr2ct::side_effect_forms()
{
  // The keys are statements and not expression ids, which is why this table is separate. The
  // assignments set full_parentheses, so a nested assignment of the same level is parenthesised on
  // either side.
  static const formst forms = {
    {"preincrement", prefix("++")},
    {"predecrement", prefix("--")},
    {"postincrement", {formt::POSTFIX, PREC_ATOM, "++", false, nullptr}},
    {"postdecrement", {formt::POSTFIX, PREC_ATOM, "--", false, nullptr}},
    {"assign+", infix("+=", PREC_ASSIGN, true)},
    {"assign-", infix("-=", PREC_ASSIGN, true)},
    {"assign*", infix("*=", PREC_ASSIGN, true)},
    {"assign/", infix("/=", PREC_ASSIGN, true)},
    {"assign_mod", infix("%=", PREC_ASSIGN, true)},
    {"assign_shl", infix("<<=", PREC_ASSIGN, true)},
    {"assign_shr", infix(">>=", PREC_ASSIGN, true)},
    {"assign_bitand", infix("&=", PREC_ASSIGN, true)},
    {"assign_bitxor", infix("^=", PREC_ASSIGN, true)},
    {"assign_bitor", infix("|=", PREC_ASSIGN, true)},
    {"assign", infix("=", PREC_ASSIGN, true)},
    {"function_call", printer(PREC_ATOM, print_with<&expr2ct::convert_function_call>)},
    {"malloc", printer(PREC_PREFIX, print_with<&expr2ct::convert_malloc>)},
    {"printf", function("PRINTF")},
    {"nondet", printer(PREC_PREFIX, print_with<&expr2ct::convert_nondet>)},
    {"prob", printer(PREC_PREFIX, print_with<&expr2ct::convert_prob>)}};
  return forms;
}

// Turns a table entry into text. Apart from PRINTER, each shape is served by one generic printer
// and returns from the switch.
void expr2ct::convert_form(layoutt &dest, const formt &form, const exprt &src, unsigned &precedence)
{
  // Must come before the switch, since the generic printers take this value as their own level
  // when deciding on parentheses around operands, and the caller needs it to decide on parentheses
  // around the whole.
  precedence = form.precedence;

  switch(form.shape)
  {
  case formt::INFIX: return convert_binary(dest, src, form.text, precedence, form.full_parentheses);
  case formt::PREFIX: return convert_unary(dest, src, form.text, precedence);
  case formt::POSTFIX: return convert_unary_post(dest, src, form.text, precedence);
  case formt::FUNCTION: return convert_function(dest, src, form.text, precedence);
  case formt::TEXT: return dest.text(form.text);
  case formt::CONDITIONAL: return convert_trinary(dest, src, "?", ":", precedence);
  case formt::QUANTIFIER: return convert_quantifier(dest, src, form.text, precedence);
  case formt::PRINTER: break;
  }
  // Reached only for PRINTER entries, the only ones in the two tables with a print function. In
  // the other entries that pointer is null.
  form.print(*this, dest, src, precedence);
}

namespace
{

// the kinds known by the beginning of their id; no exact id of the table
// begins like one of these
bool has_prefix_form(const std::string &id)
{
  return starts_with(id, "byte_extract") || starts_with(id, "byte_update") ||
    starts_with(id, "overflow-");
}

} // namespace

// Tells whether convert has a form for this kind of expression, without printing it. It must be
// kept in step with convert: a new prefix kind has to be added to has_prefix_form as well. It says
// nothing of the operands, so an expression with a known form may still end in the fallback.
bool expr2ct::has_form(const exprt &src)
{
  // "sideeffect" itself is in the expression table, so without this earlier test a side effect
  // with an unknown statement would count as having a form.
  if(src.id() == "sideeffect")
    return side_effect_forms().count(src.get("statement")) != 0;
  return expression_forms().count(src.id()) != 0 || has_prefix_form(src.id_string());
}

// Looks up the form by exact id, then by the beginning of the id, and falls back to the raw form.
// precedence is purely a result: the level at which the printed text binds, from which the caller
// can judge whether parentheses are needed.
void expr2ct::convert(layoutt &dest, const exprt &src, unsigned &precedence)
{
  // A pointer is used so that the loop can move on to another expression. A chain of expressions
  // that each print as their operand is followed by iteration and needs no deeper call stack.
  const exprt *expr = &src;

  while(true)
  {
    // Set afresh in each round, so nothing remains of the level left by the expression that was
    // replaced.
    precedence = PREC_ATOM;

    auto form = expression_forms().find(expr->id());
    if(form != expression_forms().end())
      convert_form(dest, form->second, *expr, precedence);
    else
    {
      const std::string &id = expr->id_string();
      if(starts_with(id, "byte_extract"))
      {
        // Set before the call because convert_byte_extract takes the precedence by value and
        // cannot report one itself. The same holds for byte_update, whereas convert_overflow
        // receives a reference and sets its own.
        precedence = PREC_PREFIX;
        convert_byte_extract(dest, *expr, precedence);
      }
      else if(starts_with(id, "byte_update"))
      {
        precedence = PREC_PREFIX;
        convert_byte_update(dest, *expr, precedence);
      }
      else if(starts_with(id, "overflow-"))
        convert_overflow(dest, *expr, precedence);
      else
        convert_norep(dest, *expr, precedence);
    }

    // a form that prints as another expression
    if(dest.same == nullptr)
      return;
    // The target is read before dest is cleared for the next round. The loop relies on clear() to
    // reset same too, or the test above would succeed again and the loop would not end.
    expr = dest.same;
    dest.clear();
  }
}

/*******************************************************************\
 Symbols
\*******************************************************************/

void expr2ct::convert_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  const irep_idt &identifier = src.get("identifier");

  std::string text;
  // Clashing symbols are printed with the full identifier and others with the short name. The set
  // is filled by get_shorthands, so for symbols that were not passed through it the short name is
  // used even if it is ambiguous.
  if(clash_set.find(identifier) != clash_set.end())
    text = identifier.as_string();
  else
    text = id_shorthand(src);

  // Applied after the name is chosen, so a clashing symbol gives NEXT(main::1::x) and another one
  // NEXT(x).
  if(src.id() == "next_symbol")
    text = "NEXT(" + text + ")";

  dest.text(text);
}

void expr2ct::convert_nondet_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  // The full identifier is used without looking at clash_set, so the text is the same whether or
  // not get_shorthands has run.
  dest.text("nondet_symbol(" + src.get_string("identifier") + ")");
}

void expr2ct::convert_prob_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  dest.text("prob_symbol(" + src.get_string("identifier") + ")");
}

void expr2ct::convert_predicate_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  dest.text("ps(" + src.get_string("identifier") + ")");
}

void expr2ct::convert_predicate_next_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  dest.text("pns(" + src.get_string("identifier") + ")");
}

void expr2ct::convert_quantified_symbol(layoutt &dest, const exprt &src, unsigned &)
{
  dest.text(src.get_string("identifier"));
}

void expr2ct::convert_nondet_bool(layoutt &dest, const exprt &, unsigned &)
{
  dest.text("nondet_bool()");
}

/*******************************************************************\
 Constants
\*******************************************************************/

void expr2ct::append_elements(layoutt &dest, std::size_t count,
                              const std::function<void(std::size_t)> &element)
{
  // The actions of the different elements share this position. Each of them holds the shared
  // pointer, so it stays valid however late they run, even after this function has returned.
  auto start = std::make_shared<std::size_t>(0);

  for(std::size_t i = 0; i < count; i++)
  {
    // Lengths are known only from the output text, so the starting position of each element is
    // taken by an action placed just before it.
    dest.action([start](std::string &out) { *start = out.size(); });
    element(i);
    if(i + 1 < count)
    {
      dest.action(
        [start](std::string &out)
        {
          out += ", ";
          // The length of the single element with its separator is measured, and not that of the
          // line. An element of 39 characters makes 41 with ", " and is followed by a break, while
          // one of 38 makes 40 and is not. Many short elements therefore stay on one line.
          if(out.size() - *start > 40)
            out += "\n    ";
        });
    }
  }
}

// Chooses the notation by the type after resolving type names. Values of bit-vector types are
// stored as bit strings, so 1111 in four bits prints as -1 when signed and as 15 when unsigned. A
// case that cannot print its value leads to the raw form at the end.
void expr2ct::convert_constant(layoutt &dest, const exprt &src, unsigned &precedence)
{
  const typet &type = name_space.follow(src.type());
  const irep_idt &type_id = type.id();
  const std::string &value = src.get_string("value");
  const std::string &cformat = src.get_string("#cformat");

  // A spelling kept from the source wins over everything else. convert_integer_literal stores one,
  // so a literal written as 0x10 prints that way and not as 16.
  if(!cformat.empty())
    return dest.text(cformat);

  if(src.id() == "string-constant")
  {
    std::string text = "\"";
    MetaString(text, value);
    text += "\"";
    return dest.text(text);
  }

  if(type_id == "integer" || type_id == "natural" || type_id == "bv")
    return dest.text(value);
  else if(type_id == "c_enum" || type_id == "incomplete_c_enum")
  {
    // An entry with a value of its own takes that value; the others
    // count on from the entry before them.
    const mp_integer number = string2integer(value);
    // For entries A, B = 5, C and the number 6, the counter is 0 at A, is set to 5 at B and has
    // become 6 at C, which is printed. If several entries have the same value, the first is
    // chosen, and a number without an entry prints as enum(...).
    mp_integer counter = 0;

    for(const irept &entry : type.find("body").get_sub())
    {
      const exprt &entry_value = static_cast<const exprt &>(entry.find("value"));
      if(entry_value.is_not_nil())
      {
        mp_integer v;
        // to_integer returns true on failure. An entry value that cannot be evaluated is passed
        // over and the counter goes on from the previous entry.
        if(!to_integer(entry_value, v))
          counter = v;
      }
      if(counter == number)
        return dest.text(entry.get_string("name"));
      counter += 1;
    }

    return dest.text("enum(" + value + ")");
  }
  else if(type_id == "bool")
    return dest.text(value != "false" ? "TRUE" : "FALSE");
  else if(type_id == "unsignedbv" || type_id == "signedbv")
    return dest.text(integer2string(binary2integer(value, type_id == "signedbv")));
  else if(type_id == "floatbv" || type_id == "fixedbv")
  {
    std::string text;
    // The copy receives the resolved type, because src may carry only a type name while the
    // decoders need a type that describes the format.
    exprt constant(src);
    constant.type() = type;

    if(type_id == "floatbv")
    {
      if(!is_valid_float_format(type))
        return convert_norep(dest, src, precedence);
      ieee_floatt f;
      f.from_expr(constant);
      text = f.format(format_spect(0, 6, false));
      // Six decimals, unless they read back as another value (a small
      // probability would show as 0.000000): then as many as it takes.
      const bool single = f.spec == ieee_float_spect::single_precision();
      // The read-back test goes through a C++ double, so it is made only for the two formats that
      // a double can represent exactly. Other formats keep their six decimals.
      if(single || f.spec == ieee_float_spect::double_precision())
      {
        const double value = f.to_double();
        // text is captured by reference, so each call judges the latest attempt. value is a copy
        // of the number. For single precision both sides are narrowed to float first, since the
        // decimal text has to identify only the float.
        auto shows_value = [&text, value, single]()
        {
          const double read = std::strtod(text.c_str(), nullptr);
          return single ? float(read) == float(value) : read == value;
        };
        // enough decimals for the significant digits that tell every value
        // of the format apart (9 for single, 17 for double precision)
        const double most = value == 0 || !std::isfinite(value)
          ? 0
          : (single ? 9 : 17) - std::floor(std::log10(std::fabs(value)));
        // For 0.0078125 in double precision, six decimals cannot hold the value, but seven show it
        // exactly and the loop stops there, well below the limit of 20. For zero and non-finite
        // values the limit is 0, and for large numbers it falls below 7, so the loop is not
        // entered.
        for(unsigned decimals = 7; decimals <= most && !shows_value(); decimals++)
          text = f.format(format_spect(0, decimals, false));
      }
    }
    else
    {
      if(!is_valid_fixedbv_format(type))
        return convert_norep(dest, src, precedence);
      text = fixedbvt(constant).format(format_spect(0, 6, false));
    }

    // A suffix makes sense only after a digit, so a text that ends in a letter, such as a word for
    // a non-finite value, gets none. The types are compared in their unresolved form from src.
    if(!text.empty() && isdigit(static_cast<unsigned char>(text.back())))
    {
      if(src.type() == float_type())
        text += "f";
      else if(src.type() == double_type())
        text += "l";
    }
    return dest.text(text);
  }
  else if(type_id == "array" || type_id == "incomplete_array")
  {
    const exprt::operandst &operands = src.operands();
    dest.text("{ ");
    append_elements(dest, operands.size(), [&](std::size_t i) { dest.expr(operands[i]); });
    dest.text(" }");
    return;
  }
  else if(type_id == "pointer")
  {
    // Only these special pointer values have a notation of their own. Any other pointer constant
    // goes on to the raw form below.
    if(value == "NULL" || value == "INVALID" || starts_with(value, "INVALID-"))
      return dest.text(value);
  }

  convert_norep(dest, src, precedence);
}

/*******************************************************************\
 Values
\*******************************************************************/

void expr2ct::convert_struct(layoutt &dest, const exprt &src, unsigned &precedence)
{
  // The expression may carry only a type name, so it is resolved first. The operands have no names
  // of their own: they are matched to the components by position, which is why the two counts must
  // agree.
  const typet &type = name_space.follow(src.type());
  if(type.id() != "struct")
    return convert_norep(dest, src, precedence);

  const struct_typet::componentst &components = to_struct_type(type).components();
  const exprt::operandst &operands = src.operands();
  if(components.size() != operands.size())
    return convert_norep(dest, src, precedence);

  // A member starts a new line when the text of the value has grown by
  // more than 40 characters since the last line break; the sizes count
  // from the start of the value.
  struct linest
  {
    std::size_t start = 0;
    std::size_t last_size = 0;
    bool newline = false;
  };
  // Shared by all actions below for the same reason as in append_elements: they work on the output
  // text and may outlive this call.
  auto lines = std::make_shared<linest>();

  dest.action([lines](std::string &out) { lines->start = out.size(); });
  dest.text("{ ");
  bool first = true;

  for(std::size_t i = 0; i < operands.size(); i++)
  {
    const exprt &operand = operands[i];
    // Members of code type are left out. The index still advances, so the remaining operands stay
    // paired with their component names.
    if(operand.type().id() == "code")
      continue;

    if(first)
      first = false;
    else
    {
      // This action runs before the measurement for the same member, so it uses the decision made
      // at the member before it.
      dest.action(
        [lines](std::string &out)
        {
          out += ",";
          out += lines->newline ? "\n    " : " ";
        });
    }

    // With members of 30 characters, the sizes measured before the first three are 2, 34 and 66.
    // Only 66 exceeds 0 + 40, so the break comes in the next separator, before the fourth member.
    // last_size is then 66, and the size of 102 found there does not exceed 106, so no break
    // follows.
    dest.action(
      [lines](std::string &out)
      {
        const std::size_t size = out.size() - lines->start;
        if(lines->last_size + 40 < size)
        {
          lines->newline = true;
          lines->last_size = size;
        }
        else
          lines->newline = false;
      });

    dest.text("." + components[i].get_string("name") + "=");
    dest.expr(operand);
  }

  dest.text(" }");
}

// Exactly one member is given a value, and its name is stored in the expression itself, so unlike
// convert_struct this needs no look at the type.
void expr2ct::convert_union(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("{ ." + src.get_string("component_name") + "=");
  dest.expr(src.op0());
  dest.text(" }");
}

void expr2ct::convert_array(layoutt &dest, const exprt &src, unsigned &)
{
  const exprt::operandst &operands = src.operands();
  dest.text("{ ");
  // A nil operand leaves its place empty but keeps its comma, so the positions of later elements
  // can still be counted: nil followed by 1 prints as { , 1 }.
  append_elements(dest, operands.size(),
                  [&](std::size_t i)
                  {
                    if(operands[i].is_not_nil())
                      dest.expr(operands[i]);
                  });
  dest.text(" }");
}

// The operands are pairs of index and value, so an odd number is refused. The four operands 0, 5,
// 3, 7 print as { [0]=5, [3]=7 }.
void expr2ct::convert_array_list(layoutt &dest, const exprt &src, unsigned &precedence)
{
  const exprt::operandst &operands = src.operands();
  if(operands.size() % 2 != 0)
    return convert_norep(dest, src, precedence);

  dest.text("{ ");
  append_elements(dest, operands.size() / 2,
                  [&](std::size_t i)
                  {
                    dest.text("[");
                    dest.expr(operands[2 * i]);
                    dest.text("]=");
                    dest.expr(operands[2 * i + 1]);
                  });
  dest.text(" }");
}

void expr2ct::convert_array_of(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("ARRAY_OF(");
  dest.expr(src.op0());
  dest.text(")");
}

void expr2ct::convert_struct_member_value(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("." + src.get_string("name") + "=");
  dest.expr(src.op0());
}

void expr2ct::convert_array_member_value(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("[]=");
  dest.expr(src.op0());
}

void expr2ct::convert_typecast(layoutt &dest, const exprt &src, unsigned &precedence)
{
  // Replaces the PREC_ATOM of the table entry, so an enclosing form can put parentheses around the
  // cast where needed. It is set before the early returns and therefore applies to NULL as well.
  precedence = PREC_TYPECAST;

  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  const typet &type = name_space.follow(src.type());
  const exprt &operand = src.op0();

  // A zero cast to a pointer to the empty type, which is C's void, is the usual null pointer and
  // prints as NULL. A zero cast to another pointer type keeps its visible cast.
  if(type.id() == "pointer" && name_space.follow(type.subtype()).id() == "empty" &&
     operand.is_zero())
    return dest.text("NULL");

  dest.text("(");
  dest.type(type);
  dest.text(")");

  // the operand is parenthesised by its kind, whatever its precedence
  const irep_idt &op_id = operand.id();
  // Level 0 keeps the operand from adding parentheses of its own. The three simple kinds go
  // without any, and the others get exactly the one pair written here.
  if(op_id == "member" || op_id == "constant" || op_id == "symbol")
    dest.expr(operand, 0);
  else
  {
    dest.text("(");
    dest.expr(operand, 0);
    dest.text(")");
  }
}

void expr2ct::convert_function_call(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 2)
  {
    // The fallback writes its precedence to this copy, so the caller still sees the value from the
    // form table.
    unsigned p = precedence;
    return convert_norep(dest, src, p);
  }

  dest.expr(src.op0());
  dest.text("(");
  convert_list(dest, src.op1().operands());
  dest.text(")");
}

// The type shown is the one stored under "#type" and not the type of the expression itself. The
// single operand follows it as the size.
void expr2ct::convert_malloc(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("MALLOC(");
  dest.type(static_cast<const typet &>(src.find("#type")));
  dest.text(", ");
  dest.expr(src.op0());
  dest.text(")");
}

// The operand is optional: without it only the type is printed, and more than one operand leads to
// the raw form.
void expr2ct::convert_prob(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() > 1)
    return convert_norep(dest, src, precedence);

  dest.text("PROB(");
  dest.type(src.type());
  if(src.operands().size() == 1)
  {
    dest.text(", ");
    dest.expr(src.op0());
  }
  dest.text(")");
}

void expr2ct::convert_nondet(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(!src.operands().empty())
    return convert_norep(dest, src, precedence);

  dest.text("NONDET(");
  dest.type(src.type());
  dest.text(")");
}

void expr2ct::convert_cost(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(!src.operands().empty())
    return convert_norep(dest, src, precedence);

  dest.text("COST(1.0)");
}

void expr2ct::convert_Hoare(layoutt &dest, const exprt &src)
{
  // There is no precedence to report here, so the raw text is written directly and not through
  // convert_norep.
  if(src.operands().size() != 2)
    return dest.text(norep_text(src));

  const exprt &precondition = src.op0();
  const exprt &postcondition = src.op1();
  // The code is a named part of the expression and not an operand, so the count of two above
  // covers only the precondition and the postcondition. Either of these may be nil, and its assume
  // or assert is then left out.
  const exprt &code = static_cast<const exprt &>(src.find("code"));

  dest.text("\n{");

  if(precondition.is_not_nil())
  {
    dest.text(" assume(");
    dest.expr(precondition);
    dest.text(");\n");
  }
  else
    dest.text("\n");

  convert_sub_code(dest, code, 2);

  if(postcondition.is_not_nil())
  {
    dest.text("    assert(");
    dest.expr(postcondition);
    dest.text(");\n");
  }

  dest.text("}");
}

/*******************************************************************\
 Member, index, pointer and byte operations
\*******************************************************************/

void expr2ct::convert_member(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  const exprt &compound = src.op0();

  // The type is checked before the cast to a struct or union type, and the component must exist,
  // because the printed name is taken from the component and not from the expression.
  const typet &type = name_space.follow(compound.type());
  if(type.id() != "struct" && type.id() != "union")
    return convert_norep(dest, src, precedence);

  const irept &component = to_struct_union_type(type).get_component(src.get("component_name"));
  if(component.is_nil())
    return convert_norep(dest, src, precedence);

  // A dereference under a member access is folded into the arrow: the pointer itself is printed,
  // giving p->x and not (*p).x. The operand count is checked because op0 is read next.
  if(compound.id() == "dereference" && compound.operands().size() == 1)
  {
    dest.expr(compound.op0(), precedence);
    dest.text("->");
  }
  else
  {
    dest.expr(compound, precedence);
    dest.text(".");
  }

  dest.text(component.get_string("pretty_name"));
}

void expr2ct::convert_index(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(dest, src, precedence);

  // The array is printed at the level of the index form, so a weaker expression such as a sum is
  // parenthesised before the bracket. The index stands between brackets and needs no such level.
  dest.expr(src.op0(), precedence);
  dest.text("[");
  dest.expr(src.op1());
  dest.text("]");
}

// Prints an updated copy of a value: the first operand is the old value, and pairs of place and
// new value follow, as in a WITH [i:=v].
void expr2ct::convert_with(layoutt &dest, const exprt &src, unsigned precedence)
{
  const exprt::operandst &operands = src.operands();
  if(operands.size() < 3)
    return convert_norep(dest, src, precedence);

  dest.expr(src.op0(), precedence);
  dest.text(" WITH [");

  // only complete pairs of designator and new value are printed
  for(std::size_t i = 1; i + 1 < operands.size(); i += 2)
  {
    if(i != 1)
      dest.text(", ");

    const exprt &where = operands[i];

    if(where.id() == "member_name")
    {
      const typet &type = name_space.follow(src.op0().type());
      const irep_idt &component_name = where.get("component_name");
      if(type.id() == "struct" || type.id() == "union")
      {
        const irept &component = to_struct_union_type(type).get_component(component_name);
        // A component that the type does not know is still printed, under the name stored in the
        // designator, so one unknown member does not turn the whole expression into its raw form.
        dest.text(component.is_nil() ? component_name.as_string()
                                     : component.get_string("pretty_name"));
      }
      else
        dest.text(component_name.as_string());
    }
    else
      dest.expr(where);

    dest.text(":=");
    dest.expr(operands[i + 1]);
  }

  dest.text("]");
}

void expr2ct::convert_byte_extract(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(dest, src, precedence);

  // The complete id is used as the function name, so that kinds which share this beginning remain
  // distinguishable in the output.
  dest.text(src.id_string() + "(");
  dest.expr(src.op0());
  dest.text(", ");
  dest.expr(src.op1());
  dest.text(")");
}

void expr2ct::convert_byte_update(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 3)
    return convert_norep(dest, src, precedence);

  dest.text(src.id_string() + "(");
  dest.expr(src.op0());
  dest.text(", ");
  dest.expr(src.op1());
  dest.text(", ");
  dest.expr(src.op2());
  dest.text(")");
}

void expr2ct::convert_extractbit(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(dest, src, precedence);

  dest.expr(src.op0());
  dest.text("[");
  dest.expr(src.op1());
  dest.text("]");
}

void expr2ct::convert_overflow(layoutt &dest, const exprt &src, unsigned &precedence)
{
  precedence = PREC_ATOM;

  // The nine characters of "overflow-" are cut off and the rest names the operation, so
  // "overflow-+" prints as overflow("+", a, b). The dispatcher has already checked the beginning,
  // so the cut stays within the string.
  dest.text("overflow(\"" + src.id_string().substr(9) + "\"");

  for(const exprt &operand : src.operands())
  {
    dest.text(", ");
    dest.expr(operand);
  }

  dest.text(")");
}

// Shared by pointer arithmetic and pointer difference, which differ only in the name. The type
// shown is that of the first operand.
void expr2ct::convert_pointer_binary(layoutt &dest, const exprt &src, const char *name,
                                     unsigned &precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(dest, src, precedence);

  dest.text(std::string(name) + "(");
  dest.type(src.op0().type());
  dest.text(", ");
  dest.expr(src.op0(), precedence);
  dest.text(", ");
  dest.expr(src.op1(), precedence);
  dest.text(")");
}

void expr2ct::convert_pointer_arithmetic(layoutt &dest, const exprt &src, unsigned &precedence)
{
  convert_pointer_binary(dest, src, "POINTER_ARITHMETIC", precedence);
}

void expr2ct::convert_pointer_difference(layoutt &dest, const exprt &src, unsigned &precedence)
{
  convert_pointer_binary(dest, src, "POINTER_DIFFERENCE", precedence);
}

// The type to compare with is stored under "object_type" and is not the type of the operand.
void expr2ct::convert_pointer_object_has_type(layoutt &dest, const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  dest.text("POINTER_OBJECT_HAS_TYPE(");
  dest.expr(src.op0());
  dest.text(", ");
  dest.type(static_cast<const typet &>(src.find("object_type")));
  dest.text(")");
}

void expr2ct::convert_object_descriptor(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(dest, src, precedence);

  dest.text("<");
  dest.expr(src.op0());
  dest.text(", ");
  dest.expr(src.op1());
  dest.text(", ");
  dest.type(src.type());
  dest.text(">");
}

// prints as its operand, with the operand's precedence
void expr2ct::convert_implicit_address_of(layoutt &dest, const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(dest, src, precedence);

  // Nothing is written here: dest only records the operand, and the loop in convert goes on with
  // it and sets its precedence. In the other case the operand is converted to a string at once,
  // and that call fills in the precedence.
  if(prints_parts_itself())
    dest.same_as(src.op0());
  else
    dest.text(convert(src.op0(), precedence));
}
