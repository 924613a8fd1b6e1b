/*******************************************************************\
 The C printer, expressions: short names, the dispatcher over
 expression kinds, the generic operator forms, symbols, constants
 and values, and member, index, pointer and byte operations. Types
 are printed in expr2c_type.cpp, statements in expr2c_code.cpp.
\*******************************************************************/
#include "expr2c.h"

#include <cctype>
#include <unordered_map>
#include <vector>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/meta_string.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "c_types.h"
#include "expr2c_class.h"

namespace {

bool starts_with(const std::string &s, const char *prefix)
{
  return s.rfind(prefix, 0)==0;
}

// Prints an expression kind through the member that prints it; the
// member takes the dispatcher's precedence by reference, or a copy of it.
template<auto print>
std::string print_with(expr2ct &printer, const exprt &src, unsigned &precedence)
{
  return (printer.*print)(src, precedence);
}

// a floating-point format that can be decoded
bool is_valid_float_format(const typet &type)
{
  unsigned width=bv_width(type);
  unsigned fraction_bits=get_unsigned_child(type, "f");
  return fraction_bits!=0 && fraction_bits<width;
}

bool is_valid_fixedbv_format(const typet &type)
{
  return get_unsigned_child(type, "integer_bits")<=bv_width(type);
}

} // namespace

/*******************************************************************\
 Entry points
\*******************************************************************/

std::string expr2c(const exprt &expr, const namespacet &ns)
{
  expr2ct expr2c(ns);
  expr2c.get_shorthands(expr);
  return expr2c.convert(expr);
}

std::string type2c(const typet &type, const namespacet &ns)
{
  expr2ct expr2c(ns);
  return expr2c.convert_rec(type, c_qualifierst());
}

std::string expr2ct::convert(const typet &src)
{
  return convert_rec(src, c_qualifierst());
}

std::string expr2ct::convert(const exprt &src)
{
  unsigned precedence;
  return convert(src, precedence);
}

std::string expr2ct::convert_code(const codet &src)
{
  return convert_code(src, 2);
}

/*******************************************************************\
 Short names
\*******************************************************************/

std::string expr2ct::id_shorthand(const exprt &expr) const
{
  const irep_idt &identifier=expr.get("identifier");
  const symbolt *symbol;

  if(!name_space.lookup(identifier, symbol) && !symbol->base_name.empty())
    return symbol->base_name.as_string();

  std::string text=identifier.as_string();
  std::string::size_type pos=text.rfind("::");
  if(pos!=std::string::npos)
    text.erase(0, pos+2);
  return text;
}

void expr2ct::get_symbols(const exprt &expr)
{
  if(expr.id()=="symbol")
    symbol_set.insert(expr);

  for(const exprt &op : expr.operands())
    get_symbols(op);
}

void expr2ct::get_shorthands(const exprt &expr)
{
  get_symbols(expr);

  for(const exprt &symbol : symbol_set)
  {
    irep_idt short_name=id_shorthand(symbol);
    auto result=short_name_map.insert({short_name, symbol});

    if(!result.second && result.first->second!=symbol)
    {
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
  std::string dest="irep(\"";
  MetaString(dest, src.to_string());
  dest+="\")";
  return dest;
}

std::string expr2ct::convert_norep(const exprt &src, unsigned &precedence)
{
  precedence=PREC_PREFIX;
  return norep_text(src);
}

std::string expr2ct::convert_unary(const exprt &src, const std::string &symbol, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  unsigned p;
  std::string op=convert(src.op0(), p);

  std::string dest=symbol;
  if(precedence>=p)
    dest+="("+op+")";
  else
    dest+=op;
  return dest;
}

std::string expr2ct::convert_unary_post(
  const exprt &src, const std::string &symbol, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  unsigned p;
  std::string op=convert(src.op0(), p);

  std::string dest;
  if(p<precedence)
    dest="("+op+")";
  else
    dest=op;
  dest+=symbol;
  return dest;
}

std::string expr2ct::convert_binary(
  const exprt &src, const std::string &symbol, unsigned precedence, bool full_parentheses)
{
  if(src.operands().size()<2)
    return convert_norep(src, precedence);

  std::string dest;
  bool first=true;

  for(const exprt &operand : src.operands())
  {
    if(first)
      first=false;
    else
    {
      if(symbol!=", ")
        dest+=' ';
      dest+=symbol;
      dest+=' ';
    }

    unsigned p;
    std::string op=convert(operand, p);

    if(p<precedence || (p==precedence && full_parentheses))
      dest+="("+op+")";
    else
      dest+=op;
  }

  return dest;
}

std::string expr2ct::convert_trinary(
  const exprt &src, const std::string &symbol1, const std::string &symbol2, unsigned precedence)
{
  if(src.operands().size()!=3)
    return convert_norep(src, precedence);

  std::string texts[3];
  for(unsigned i=0; i<3; i++)
  {
    unsigned p;
    std::string op=convert(src.operands()[i], p);
    texts[i]=p<precedence?"("+op+")":op;
  }

  return texts[0]+" "+symbol1+" "+texts[1]+" "+symbol2+" "+texts[2];
}

std::string expr2ct::convert_list(const exprt::operandst &operands)
{
  std::string dest;
  bool first=true;
  for(const exprt &operand : operands)
  {
    if(first)
      first=false;
    else
      dest+=", ";
    dest+=convert(operand);
  }
  return dest;
}

std::string expr2ct::convert_argument_types(const typet &code_type)
{
  std::string dest;
  bool first=true;
  for(const code_typet::argumentt &argument : to_code_type(code_type).arguments())
  {
    if(first)
      first=false;
    else
      dest+=", ";
    dest+=convert(argument.type());
  }
  return dest;
}

std::string expr2ct::convert_function(const exprt &src, const std::string &name, unsigned)
{
  return name+"("+convert_list(src.operands())+")";
}

std::string expr2ct::convert_quantifier(
  const exprt &src, const std::string &symbol, unsigned precedence)
{
  if(src.operands().size()!=3)
    return convert_norep(src, precedence);

  unsigned p0;
  std::string op0=convert(src.op0(), p0);
  unsigned p2;
  std::string op2=convert(src.op2(), p2);

  std::string dest=symbol+" ";
  dest+=p0<precedence?"("+op0+")":op0;

  if(src.op1().is_not_nil())
    dest+=" ("+convert_list(src.op1().operands())+")";

  dest+=": ";
  dest+=p2<precedence?"("+op2+")":op2;
  return dest;
}

std::string expr2ct::convert_cond(const exprt &src, unsigned precedence)
{
  if(src.operands().size()<2)
    return convert_norep(src, precedence);

  std::string dest="cond {\n";
  bool condition=true;

  for(const exprt &operand : src.operands())
  {
    if(condition)
      dest+="  "+convert(operand)+": ";
    else
      dest+=convert(operand)+";\n";
    condition=!condition;
  }

  dest+="} ";
  return dest;
}

/*******************************************************************\
 The dispatcher
\*******************************************************************/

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

expr2ct::formt expr2ct::printer(unsigned precedence, printert print)
{
  return {formt::PRINTER, precedence, nullptr, false, print};
}

// Every expression kind with an exact id; the kinds that are known by
// the beginning of their id are tested after these, in convert.
const expr2ct::formst &expr2ct::expression_forms()
{
  static const formst forms=
  {
    {"+", infix("+", PREC_ADDITIVE, false)},
    {"-", printer(PREC_ADDITIVE, [](expr2ct &p, const exprt &src, unsigned &precedence) {
      // a "-" with one operand is no negation
      if(src.operands().size()==1)
        return p.convert_norep(src, precedence);
      return p.convert_binary(src, "-", precedence, true);
    })},
    {"unary-", prefix("-")},
    {"unary+", prefix("+")},
    {"invalid-pointer", function("INVALID-POINTER")},
    {"pointer_arithmetic", printer(PREC_PREFIX, print_with<&expr2ct::convert_pointer_arithmetic>)},
    {"pointer_difference", printer(PREC_PREFIX, print_with<&expr2ct::convert_pointer_difference>)},
    {"NULL-object", text("NULL-object")},
    {"infinity", function("INFINITY")},
    {"builtin-function", printer(PREC_ATOM, [](expr2ct &, const exprt &src, unsigned &) {
      return src.get_string("identifier");
    })},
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
    {"struct-member-value",
     printer(PREC_ATOM, print_with<&expr2ct::convert_struct_member_value>)},
    {"sideeffect", printer(PREC_ATOM, [](expr2ct &p, const exprt &src, unsigned &precedence) {
      auto form=side_effect_forms().find(src.get("statement"));
      if(form==side_effect_forms().end())
        return p.convert_norep(src, precedence);
      return p.convert_form(form->second, src, precedence);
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
    {"symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_symbol>)},
    {"next_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_symbol>)},
    {"nondet_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_nondet_symbol>)},
    {"prob_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_prob_symbol>)},
    {"predicate_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_predicate_symbol>)},
    {"predicate_next_symbol",
     printer(PREC_ATOM, print_with<&expr2ct::convert_predicate_next_symbol>)},
    {"quantified_symbol", printer(PREC_ATOM, print_with<&expr2ct::convert_quantified_symbol>)},
    {"nondet_bool", printer(PREC_ATOM, print_with<&expr2ct::convert_nondet_bool>)},
    {"object_descriptor", printer(PREC_ATOM, print_with<&expr2ct::convert_object_descriptor>)},
    {"Hoare", printer(PREC_ATOM, [](expr2ct &p, const exprt &src, unsigned &) {
      return p.convert_Hoare(src);
    })},
    {"code", printer(PREC_ATOM, [](expr2ct &p, const exprt &src, unsigned &) {
      return p.convert_code(static_cast<const codet &>(src), 2);
    })},
    {"constant", printer(PREC_ATOM, print_with<&expr2ct::convert_constant>)},
    {"string-constant", printer(PREC_ATOM, print_with<&expr2ct::convert_constant>)},
    {"struct", printer(PREC_ATOM, print_with<&expr2ct::convert_struct>)},
    {"union", printer(PREC_ATOM, print_with<&expr2ct::convert_union>)},
    {"array", printer(PREC_ATOM, print_with<&expr2ct::convert_array>)},
    {"array-list", printer(PREC_ATOM, print_with<&expr2ct::convert_array_list>)},
    {"typecast", printer(PREC_ATOM, print_with<&expr2ct::convert_typecast>)},
    {"implicit_address_of",
     printer(PREC_ATOM, print_with<&expr2ct::convert_implicit_address_of>)},
    {"implicit_dereference", function("IMPLICIT_DEREFERENCE")},
    {"comma", infix(", ", PREC_COMMA, false)},
    {"cond", printer(PREC_ATOM, print_with<&expr2ct::convert_cond>)},
    {"unknown", text("*")},
    {"invalid", text("#")},
    {"extractbit", printer(PREC_ATOM, print_with<&expr2ct::convert_extractbit>)}
  };
  return forms;
}

// the side effects, by their "statement"
const expr2ct::formst &expr2ct::side_effect_forms()
{
  static const formst forms=
  {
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
    {"prob", printer(PREC_PREFIX, print_with<&expr2ct::convert_prob>)}
  };
  return forms;
}

std::string expr2ct::convert_form(const formt &form, const exprt &src, unsigned &precedence)
{
  precedence=form.precedence;

  switch(form.shape)
  {
  case formt::INFIX:
    return convert_binary(src, form.text, precedence, form.full_parentheses);
  case formt::PREFIX:
    return convert_unary(src, form.text, precedence);
  case formt::POSTFIX:
    return convert_unary_post(src, form.text, precedence);
  case formt::FUNCTION:
    return convert_function(src, form.text, precedence);
  case formt::TEXT:
    return form.text;
  case formt::CONDITIONAL:
    return convert_trinary(src, "?", ":", precedence);
  case formt::QUANTIFIER:
    return convert_quantifier(src, form.text, precedence);
  case formt::PRINTER:
    break;
  }
  return form.print(*this, src, precedence);
}

std::string expr2ct::convert(const exprt &src, unsigned &precedence)
{
  precedence=PREC_ATOM;

  auto form=expression_forms().find(src.id());
  if(form!=expression_forms().end())
    return convert_form(form->second, src, precedence);

  // the kinds known by the beginning of their id; no exact id above
  // begins like one of these
  const std::string &id=src.id_string();
  if(starts_with(id, "byte_extract"))
  {
    precedence=PREC_PREFIX;
    return convert_byte_extract(src, precedence);
  }
  else if(starts_with(id, "byte_update"))
  {
    precedence=PREC_PREFIX;
    return convert_byte_update(src, precedence);
  }
  else if(starts_with(id, "overflow-"))
    return convert_overflow(src, precedence);

  return convert_norep(src, precedence);
}

/*******************************************************************\
 Symbols
\*******************************************************************/

std::string expr2ct::convert_symbol(const exprt &src, unsigned &)
{
  const irep_idt &identifier=src.get("identifier");

  std::string dest;
  if(clash_set.find(identifier)!=clash_set.end())
    dest=identifier.as_string();
  else
    dest=id_shorthand(src);

  if(src.id()=="next_symbol")
    dest="NEXT("+dest+")";

  return dest;
}

std::string expr2ct::convert_nondet_symbol(const exprt &src, unsigned &)
{
  return "nondet_symbol("+src.get_string("identifier")+")";
}

std::string expr2ct::convert_prob_symbol(const exprt &src, unsigned &)
{
  return "prob_symbol("+src.get_string("identifier")+")";
}

std::string expr2ct::convert_predicate_symbol(const exprt &src, unsigned &)
{
  return "ps("+src.get_string("identifier")+")";
}

std::string expr2ct::convert_predicate_next_symbol(const exprt &src, unsigned &)
{
  return "pns("+src.get_string("identifier")+")";
}

std::string expr2ct::convert_quantified_symbol(const exprt &src, unsigned &)
{
  return src.get_string("identifier");
}

std::string expr2ct::convert_nondet_bool(const exprt &, unsigned &)
{
  return "nondet_bool()";
}

/*******************************************************************\
 Constants
\*******************************************************************/

void expr2ct::append_elements(std::string &dest, const std::vector<std::string> &elements)
{
  for(std::size_t i=0; i<elements.size(); i++)
  {
    std::string element=elements[i];
    if(i+1<elements.size())
    {
      element+=", ";
      if(element.size()>40)
        element+="\n    ";
    }
    dest+=element;
  }
}

std::string expr2ct::convert_constant(const exprt &src, unsigned &precedence)
{
  const typet &type=name_space.follow(src.type());
  const irep_idt &type_id=type.id();
  const std::string &value=src.get_string("value");
  const std::string &cformat=src.get_string("#cformat");

  if(!cformat.empty())
    return cformat;

  if(src.id()=="string-constant")
  {
    std::string dest="\"";
    MetaString(dest, value);
    dest+="\"";
    return dest;
  }

  if(type_id=="integer" || type_id=="natural" || type_id=="bv")
    return value;
  else if(type_id=="c_enum" || type_id=="incomplete_c_enum")
  {
    // An entry with a value of its own takes that value; the others
    // count on from the entry before them.
    const mp_integer number=string2integer(value);
    mp_integer counter=0;

    for(const irept &entry : type.find("body").get_sub())
    {
      const exprt &entry_value=static_cast<const exprt &>(entry.find("value"));
      if(entry_value.is_not_nil())
      {
        mp_integer v;
        if(!to_integer(entry_value, v))
          counter=v;
      }
      if(counter==number)
        return entry.get_string("name");
      counter+=1;
    }

    return "enum("+value+")";
  }
  else if(type_id=="bool")
    return value!="false"?"TRUE":"FALSE";
  else if(type_id=="unsignedbv" || type_id=="signedbv")
    return integer2string(binary2integer(value, type_id=="signedbv"));
  else if(type_id=="floatbv" || type_id=="fixedbv")
  {
    std::string dest;
    exprt constant(src);
    constant.type()=type;

    if(type_id=="floatbv")
    {
      if(!is_valid_float_format(type))
        return convert_norep(src, precedence);
      ieee_floatt f;
      f.from_expr(constant);
      dest=f.format(format_spect(0, 6, false));
    }
    else
    {
      if(!is_valid_fixedbv_format(type))
        return convert_norep(src, precedence);
      dest=fixedbvt(constant).format(format_spect(0, 6, false));
    }

    if(!dest.empty() && isdigit(static_cast<unsigned char>(dest.back())))
    {
      if(src.type()==float_type())
        dest+="f";
      else if(src.type()==double_type())
        dest+="l";
    }
    return dest;
  }
  else if(type_id=="array" || type_id=="incomplete_array")
  {
    std::vector<std::string> elements;
    for(const exprt &operand : src.operands())
      elements.push_back(convert(operand));

    std::string dest="{ ";
    append_elements(dest, elements);
    dest+=" }";
    return dest;
  }
  else if(type_id=="pointer")
  {
    if(value=="NULL" || value=="INVALID" || starts_with(value, "INVALID-"))
      return value;
  }

  return convert_norep(src, precedence);
}

/*******************************************************************\
 Values
\*******************************************************************/

std::string expr2ct::convert_struct(const exprt &src, unsigned &precedence)
{
  const typet &type=name_space.follow(src.type());
  if(type.id()!="struct")
    return convert_norep(src, precedence);

  const struct_typet::componentst &components=to_struct_type(type).components();
  const exprt::operandst &operands=src.operands();
  if(components.size()!=operands.size())
    return convert_norep(src, precedence);

  std::string dest="{ ";
  bool first=true;
  bool newline=false;
  std::size_t last_size=0;

  for(std::size_t i=0; i<operands.size(); i++)
  {
    const exprt &operand=operands[i];
    if(operand.type().id()=="code")
      continue;

    if(first)
      first=false;
    else
    {
      dest+=",";
      dest+=newline?"\n    ":" ";
    }

    std::string text=convert(operand);

    if(last_size+40<dest.size())
    {
      newline=true;
      last_size=dest.size();
    }
    else
      newline=false;

    dest+=".";
    dest+=components[i].get_string("name");
    dest+="=";
    dest+=text;
  }

  dest+=" }";
  return dest;
}

std::string expr2ct::convert_union(const exprt &src, unsigned &precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  return "{ ."+src.get_string("component_name")+"="+convert(src.op0())+" }";
}

std::string expr2ct::convert_array(const exprt &src, unsigned &)
{
  std::vector<std::string> elements;
  for(const exprt &operand : src.operands())
    elements.push_back(operand.is_nil()?std::string():convert(operand));

  std::string dest="{ ";
  append_elements(dest, elements);
  dest+=" }";
  return dest;
}

std::string expr2ct::convert_array_list(const exprt &src, unsigned &precedence)
{
  const exprt::operandst &operands=src.operands();
  if(operands.size()%2!=0)
    return convert_norep(src, precedence);

  std::vector<std::string> elements;
  for(std::size_t i=0; i<operands.size(); i+=2)
    elements.push_back("["+convert(operands[i])+"]="+convert(operands[i+1]));

  std::string dest="{ ";
  append_elements(dest, elements);
  dest+=" }";
  return dest;
}

std::string expr2ct::convert_array_of(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  return "ARRAY_OF("+convert(src.op0())+")";
}

std::string expr2ct::convert_struct_member_value(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  return "."+src.get_string("name")+"="+convert(src.op0());
}

std::string expr2ct::convert_array_member_value(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  return "[]="+convert(src.op0());
}

std::string expr2ct::convert_typecast(const exprt &src, unsigned &precedence)
{
  precedence=PREC_TYPECAST;

  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  const typet &type=name_space.follow(src.type());
  const exprt &operand=src.op0();

  if(type.id()=="pointer" &&
     name_space.follow(type.subtype()).id()=="empty" &&
     operand.is_zero())
    return "NULL";

  unsigned p;
  std::string op=convert(operand, p);

  std::string dest="("+convert(type)+")";
  const irep_idt &op_id=operand.id();
  if(op_id=="member" || op_id=="constant" || op_id=="symbol")
    dest+=op;
  else
    dest+="("+op+")";
  return dest;
}

std::string expr2ct::convert_function_call(const exprt &src, unsigned &precedence)
{
  if(src.operands().size()!=2)
  {
    unsigned p=precedence;
    return convert_norep(src, p);
  }

  return convert(src.op0())+"("+convert_list(src.op1().operands())+")";
}

std::string expr2ct::convert_malloc(const exprt &src, unsigned &precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  const typet &type=static_cast<const typet &>(src.find("#type"));
  return "MALLOC("+convert(type)+", "+convert(src.op0())+")";
}

std::string expr2ct::convert_prob(const exprt &src, unsigned &precedence)
{
  if(src.operands().empty())
    return "PROB("+convert(src.type())+")";
  else if(src.operands().size()==1)
    return "PROB("+convert(src.type())+", "+convert(src.op0())+")";

  return convert_norep(src, precedence);
}

std::string expr2ct::convert_nondet(const exprt &src, unsigned &precedence)
{
  if(!src.operands().empty())
    return convert_norep(src, precedence);

  return "NONDET("+convert(src.type())+")";
}

std::string expr2ct::convert_cost(const exprt &src, unsigned &precedence)
{
  if(!src.operands().empty())
    return convert_norep(src, precedence);

  return "COST(1.0)";
}

std::string expr2ct::convert_Hoare(const exprt &src)
{
  if(src.operands().size()!=2)
    return norep_text(src);

  const exprt &precondition=src.op0();
  const exprt &postcondition=src.op1();
  const exprt &code=static_cast<const exprt &>(src.find("code"));

  std::string dest="\n{";

  if(precondition.is_not_nil())
    dest+=" assume("+convert(precondition)+");\n";
  else
    dest+="\n";

  dest+=convert_sub_code(code, 2);

  if(postcondition.is_not_nil())
    dest+="    assert("+convert(postcondition)+");\n";

  dest+="}";
  return dest;
}

/*******************************************************************\
 Member, index, pointer and byte operations
\*******************************************************************/

std::string expr2ct::convert_member(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  const exprt &compound=src.op0();
  std::string dest;

  if(compound.id()=="dereference" && compound.operands().size()==1)
  {
    unsigned p;
    std::string pointer=convert(compound.op0(), p);
    dest=p<precedence?"("+pointer+")":pointer;
    dest+="->";
  }
  else
  {
    unsigned p;
    std::string op=convert(compound, p);
    dest=p<precedence?"("+op+")":op;
    dest+=".";
  }

  const typet &type=name_space.follow(compound.type());
  if(type.id()!="struct" && type.id()!="union")
    return convert_norep(src, precedence);

  const irept &component=to_struct_union_type(type).get_component(src.get("component_name"));
  if(component.is_nil())
    return convert_norep(src, precedence);

  dest+=component.get_string("pretty_name");
  return dest;
}

std::string expr2ct::convert_index(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=2)
    return convert_norep(src, precedence);

  unsigned p;
  std::string array=convert(src.op0(), p);

  std::string dest=p<precedence?"("+array+")":array;
  dest+="["+convert(src.op1())+"]";
  return dest;
}

std::string expr2ct::convert_with(const exprt &src, unsigned precedence)
{
  const exprt::operandst &operands=src.operands();
  if(operands.size()<3)
    return convert_norep(src, precedence);

  unsigned p;
  std::string old=convert(src.op0(), p);

  std::string dest=p<precedence?"("+old+")":old;
  dest+=" WITH [";

  // only complete pairs of designator and new value are printed
  for(std::size_t i=1; i+1<operands.size(); i+=2)
  {
    if(i!=1)
      dest+=", ";

    const exprt &where=operands[i];

    if(where.id()=="member_name")
    {
      const typet &type=name_space.follow(src.op0().type());
      const irep_idt &component_name=where.get("component_name");
      if(type.id()=="struct" || type.id()=="union")
      {
        const irept &component=to_struct_union_type(type).get_component(component_name);
        dest+=component.is_nil()?component_name.as_string():component.get_string("pretty_name");
      }
      else
        dest+=component_name.as_string();
    }
    else
      dest+=convert(where);

    dest+=":="+convert(operands[i+1]);
  }

  dest+="]";
  return dest;
}

std::string expr2ct::convert_byte_extract(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=2)
    return convert_norep(src, precedence);

  return src.id_string()+"("+convert(src.op0())+", "+convert(src.op1())+")";
}

std::string expr2ct::convert_byte_update(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=3)
    return convert_norep(src, precedence);

  return src.id_string()+"("+convert(src.op0())+", "+convert(src.op1())+", "+
    convert(src.op2())+")";
}

std::string expr2ct::convert_extractbit(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=2)
    return convert_norep(src, precedence);

  return convert(src.op0())+"["+convert(src.op1())+"]";
}

std::string expr2ct::convert_overflow(const exprt &src, unsigned &precedence)
{
  precedence=PREC_ATOM;

  std::string dest="overflow(\"";
  dest+=src.id_string().substr(9);
  dest+="\"";

  for(const exprt &operand : src.operands())
    dest+=", "+convert(operand);

  dest+=")";
  return dest;
}

std::string expr2ct::convert_pointer_binary(
  const exprt &src, const char *name, unsigned &precedence)
{
  if(src.operands().size()!=2)
    return convert_norep(src, precedence);

  unsigned p0;
  std::string op0=convert(src.op0(), p0);
  unsigned p1;
  std::string op1=convert(src.op1(), p1);

  std::string dest=name;
  dest+="("+convert(src.op0().type())+", ";
  dest+=p0<precedence?"("+op0+")":op0;
  dest+=", ";
  dest+=p1<precedence?"("+op1+")":op1;
  dest+=")";
  return dest;
}

std::string expr2ct::convert_pointer_arithmetic(const exprt &src, unsigned &precedence)
{
  return convert_pointer_binary(src, "POINTER_ARITHMETIC", precedence);
}

std::string expr2ct::convert_pointer_difference(const exprt &src, unsigned &precedence)
{
  return convert_pointer_binary(src, "POINTER_DIFFERENCE", precedence);
}

std::string expr2ct::convert_pointer_object_has_type(const exprt &src, unsigned precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  const typet &object_type=static_cast<const typet &>(src.find("object_type"));
  return "POINTER_OBJECT_HAS_TYPE("+convert(src.op0())+", "+convert(object_type)+")";
}

std::string expr2ct::convert_object_descriptor(const exprt &src, unsigned &precedence)
{
  if(src.operands().size()!=2)
    return convert_norep(src, precedence);

  return "<"+convert(src.op0())+", "+convert(src.op1())+", "+convert(src.type())+">";
}

std::string expr2ct::convert_implicit_address_of(const exprt &src, unsigned &precedence)
{
  if(src.operands().size()!=1)
    return convert_norep(src, precedence);

  return convert(src.op0(), precedence);
}
