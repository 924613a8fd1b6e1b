/*******************************************************************\
 SMV text of expressions and types.
\*******************************************************************/
#include "expr2smv.h"

#include <util/expr_util.h>
#include <util/mp_arith.h>

// the precedence of everything that is not an operator
static const unsigned atom_precedence = 21;

static bool has_prefix(const std::string &s, const char *prefix)
{
  // A string shorter than the prefix compares unequal, so an empty identifier needs no test of its
  // own.
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// operators whose operands may be regrouped freely
static bool is_associative(const irep_idt &op)
{
  // "-", "/" and "=>" are left out because grouping changes their result: 5 - (3 - 1) is 3, but (5
  // - 3) - 1 is 1.
  return op == "+" || op == "*" || op == "and" || op == "or" || op == "<=>";
}

// Where an operand of the same precedence as its operator needs
// parentheses: SMV groups every binary operator to the left but "->",
// which it groups to the right. A right operand is enclosed unless
// regrouping it changes nothing (the same associative operator, or a
// difference inside a sum); a left operand only under "->".
static bool equal_precedence_needs_parentheses(const irep_idt &op, const irep_idt &operand,
                                               bool is_first)
{
  // (a -> b) -> c must keep its parentheses, since without them the text would be read as a -> (b
  // -> c).
  if(is_first)
    return op == "=>";

  if(operand == op && is_associative(op))
    return false;

  // a + (b - c) can print as a + b - c with the same value. The reverse, a - (b + c), is not
  // covered here and stays enclosed.
  if(op == "+" && operand == "-")
    return false;

  // This includes a quotient inside a product: in integers 2 * (3 / 2) is 2, while 2 * 3 / 2 is 3.
  return true;
}

// Prints the operand into a string of its own first, because its precedence is known only
// afterwards and decides on the parentheses. A sum (15) under a product (16) is enclosed; a
// product under a sum is not. As in the other converters, true means failure.
bool expr2smvt::convert_operand(const exprt &op, std::string &dest, unsigned precedence,
                                bool parenthesise_equal)
{
  std::string op_text;
  unsigned op_precedence;
  if(convert(op, op_text, op_precedence))
    return true;

  if(op_precedence < precedence || (parenthesise_equal && op_precedence == precedence))
    dest += "(" + op_text + ")";
  else
    dest += op_text;

  return false;
}

bool expr2smvt::convert_binary(const exprt &expr, std::string &dest, const std::string &symbol,
                               unsigned precedence)
{
  // An operator with fewer than two operands has no infix form, so the generic text is used.
  if(expr.operands().size() < 2)
    return convert_norep(expr, dest);

  // A chain of an associative operator prints as one list of operands,
  // each parenthesised by its place in the list: regrouping the chain
  // changes nothing, and its levels printed one inside the other are not
  // parenthesised either. Walking the levels recursively would exhaust
  // the stack on a long chain, such as a disjunction of many cubes.
  bool first = true;

  for(const exprt *op : chain_operands(expr, is_associative(expr.id())))
  {
    if(!first)
      dest += " " + symbol + " ";

    // The comparison is with the operator of the whole chain, and just the first operand of the
    // list counts as a left one.
    if(convert_operand(*op, dest, precedence,
                       equal_precedence_needs_parentheses(expr.id(), op->id(), first)))
      return true;

    first = false;
  }

  return false;
}

bool expr2smvt::convert_unary(const exprt &expr, std::string &dest, const std::string &symbol,
                              unsigned precedence)
{
  if(expr.operands().size() != 1)
    return convert_norep(expr, dest);

  dest += symbol;
  // An operand of equal precedence needs no parentheses after a prefix, so a double negation
  // prints as !!a. A conjunction (5) under "not" (6) is weaker and is enclosed, giving !(a & b).
  return convert_operand(expr.op0(), dest, precedence, false);
}

bool expr2smvt::convert_index(const exprt &expr, std::string &dest, unsigned precedence)
{
  if(expr.operands().size() != 2)
    return convert_norep(expr, dest);

  if(convert_operand(expr.op0(), dest, precedence, false))
    return true;

  // The brackets delimit the index, so it is printed without regard to its precedence; a[i + 1]
  // needs no parentheses inside.
  std::string index_text;
  if(convert(expr.op1(), index_text))
    return true;

  dest += "[" + index_text + "]";
  return false;
}

bool expr2smvt::convert_symbol(const exprt &expr, std::string &dest)
{
  const std::string &identifier = expr.get_string("identifier");

  // The 5 characters removed are the prefix itself: smv::main::x prints as main::x, and later "::"
  // separators stay.
  if(has_prefix(identifier, "smv::"))
    dest += identifier.substr(5);
  else
    dest += identifier;

  return false;
}

bool expr2smvt::convert_next_symbol(const exprt &expr, std::string &dest)
{
  dest += "next(";
  // The result can be ignored because printing a symbol has no failing path. The identifier is
  // read from the next_symbol expression itself, not from an operand.
  convert_symbol(expr, dest);
  dest += ")";
  return false;
}

bool expr2smvt::convert_constant(const exprt &expr, std::string &dest)
{
  const irep_idt &type = expr.type().id();

  // Truth values print as 1 and 0, and the three integer types print their stored value text as it
  // is. A constant of another type falls back to the generic text.
  if(type == "bool")
    dest += expr.is_true() ? "1" : "0";
  else if(type == "integer" || type == "natural" || type == "range")
    dest += expr.get_string("value");
  else
    return convert_norep(expr, dest);

  return false;
}

bool expr2smvt::convert_norep(const exprt &expr, std::string &dest)
{
  // An expression without an SMV form is written as its generic text and still reported as a
  // success, so one such operand does not stop the printing of the rest. The type printer, in
  // contrast, reports failure for an unknown kind.
  dest += expr.to_string();
  return false;
}

bool expr2smvt::convert_nondet_choice(const exprt &expr, std::string &dest)
{
  dest += "{ ";

  bool first = true;
  for(const exprt &op : expr.operands())
  {
    if(!first)
      dest += ", ";
    first = false;

    // Commas separate the choices, so none is parenthesised, whatever its precedence.
    std::string op_text;
    if(convert(op, op_text))
      return true;
    dest += op_text;
  }

  dest += " }";
  return false;
}

bool expr2smvt::convert_cond(const exprt &expr, std::string &dest)
{
  dest += "case ";

  // Operands must come in pairs of condition and value, because the separators simply alternate:
  // c1, v1, c2, v2 print as "case c1: v1; c2: v2; esac".
  bool condition = true;
  for(const exprt &op : expr.operands())
  {
    std::string op_text;
    if(convert(op, op_text))
      return true;

    dest += op_text;
    dest += condition ? ": " : "; ";
    condition = !condition;
  }

  dest += "esac";
  return false;
}

bool expr2smvt::convert(const exprt &expr, std::string &dest, unsigned &precedence)
{
  // Set first, so that the branches for symbols, constants and other self-delimiting forms need
  // not set it. The operator branches assign their own value inside the call, which both passes it
  // on and returns it to the caller. A higher number binds tighter.
  precedence = atom_precedence;
  const irep_idt &id = expr.id();
  const std::size_t n = expr.operands().size();

  if(id == "+")
    return convert_binary(expr, dest, "+", precedence = 15);
  else if(id == "-" && n >= 2)
    return convert_binary(expr, dest, "-", precedence = 15);
  else if(id == "-")
    return convert_norep(expr, dest);
  else if(id == "unary-" && n == 1)
    return convert_unary(expr, dest, "-", precedence = 17);
  else if(id == "unary-")
    return convert_norep(expr, dest);
  else if(id == "index")
    return convert_index(expr, dest, precedence = 20);
  else if(id == "*" || id == "/")
    return convert_binary(expr, dest, id.as_string(), precedence = 16);
  else if(id == "<" || id == ">" || id == "<=" || id == ">=")
    return convert_binary(expr, dest, id.as_string(), precedence = 11);
  else if(id == "=")
    return convert_binary(expr, dest, "=", precedence = 11);
  else if(id == "not")
    return convert_unary(expr, dest, "!", precedence = 6);
  else if(id == "notequal")
    return convert_binary(expr, dest, "~=", precedence = 11);
  else if(id == "and")
    return convert_binary(expr, dest, "&", precedence = 5);
  else if(id == "or")
    return convert_binary(expr, dest, "|", precedence = 4);
  else if(id == "=>")
    return convert_binary(expr, dest, "->", precedence = 2);
  else if(id == "<=>")
    return convert_binary(expr, dest, "<->", precedence = 3);
  else if(id == "AG" || id == "EG" || id == "AX" || id == "EX")
    return convert_unary(expr, dest, id.as_string() + " ", precedence = 7);
  else if(id == "symbol")
    return convert_symbol(expr, dest);
  else if(id == "next_symbol")
    return convert_next_symbol(expr, dest);
  else if(id == "constant")
    return convert_constant(expr, dest);
  else if(id == "smv_nondet_choice")
    return convert_nondet_choice(expr, dest);
  else if(id == "cond")
    return convert_cond(expr, dest);
  else
    return convert_norep(expr, dest);
}

bool expr2smvt::convert(const exprt &expr, std::string &dest)
{
  // The precedence is dropped, so this form suits outermost expressions and those already
  // delimited by brackets or separators.
  unsigned precedence;
  return convert(expr, dest, precedence);
}

bool expr2smvt::convert(const typet &type, std::string &dest)
{
  const irep_idt &id = type.id();
  // The text is collected here and added to dest at the end, so a type that cannot be printed
  // leaves dest unchanged.
  std::string text;

  if(id == "bool")
    text = "boolean";
  else if(id == "range")
    text = type.get_string("from") + ".." + type.get_string("to");
  else if(id == "enum")
  {
    text = "{ ";
    bool first = true;
    for(const irept &element : type.find("elements").get_sub())
    {
      if(!first)
        text += ", ";
      first = false;
      text += element.id_string();
    }
    text += " }";
  }
  else if(id == "array")
  {
    // the front end keeps the index range as its lower bound and its
    // number of elements
    text = "array ";
    const std::string &offset = type.get_string("offset");
    const std::string &size = type.get_string("size");
    if(!offset.empty() && !size.empty())
    {
      mp_integer from = string2integer(offset, 10);
      // The upper bound is inclusive, hence the - 1: offset 2 and size 4 print as 2..5. Big
      // integers keep the sum from overflowing.
      mp_integer to = from + string2integer(size, 10) - 1;
      text += integer2string(from, 10) + ".." + integer2string(to, 10);
    }
    else
      text += "..";
    text += " of ";
    // The element type is appended to the same text, so nested arrays print from the outside in. A
    // failure there fails the whole type.
    if(convert(static_cast<const typet &>(type.find("subtype")), text))
      return true;
  }
  else if(id == "submodule")
  {
    text = type.get_string("identifier");
    const irept &operands = type.find("operands");
    // Without an operands entry the module name stands alone, whereas an entry that is present but
    // empty prints as "()".
    if(operands.is_not_nil())
    {
      text += "(";
      bool first = true;
      for(const irept &op : operands.get_sub())
      {
        if(!first)
          text += ", ";
        first = false;
        if(convert(static_cast<const exprt &>(op), text))
          return true;
      }
      text += ")";
    }
  }
  else
    return true;

  dest += text;
  return false;
}

bool expr2smv(const exprt &expr, std::string &dest)
{
  // The text is appended to whatever dest already holds, so a caller that wants it alone must pass
  // an empty string.
  expr2smvt printer;
  return printer.convert(expr, dest);
}

bool type2smv(const typet &type, std::string &dest)
{
  expr2smvt printer;
  // True is returned for a type without an SMV form, so the caller has to check the result before
  // using dest.
  return printer.convert(type, dest);
}
