/*******************************************************************\
 Boolean-program text of expressions, statements and types.
\*******************************************************************/
#include "expr2bp.h"

#include <util/expr_util.h>

// the precedence of everything that is not an operator
static const unsigned atom_precedence = 22;

// compare clips the range to the length of s, so a string shorter than the prefix compares unequal
// instead of being read past its end.
static bool has_prefix(const std::string &s, const char *prefix)
{
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// operators whose operands may be regrouped freely
static bool is_associative(const irep_idt &op)
{
  // Minus and division are left out, since a - (b - c) differs from (a - b) - c.
  return op == "+" || op == "*" || op == "and" || op == "or";
}

// A right operand of the same precedence as its operator needs
// parentheses unless regrouping it changes nothing: the same
// associative operator, or a difference inside a sum.
static bool right_operand_needs_parentheses(const irep_idt &op, const irep_idt &operand)
{
  // The ids are compared, not the precedences: or and => both have 6, yet the right operand of a |
  // (b => c) keeps its parentheses.
  if(operand == op && is_associative(op))
    return false;

  // a + (b - c) may print as a + b - c, but a - (b + c) must keep its parentheses, so the pair
  // counts in this order only.
  return !(op == "+" && operand == "-");
}

// With and at 7 around or at 6, 6 < 7 gives (a | b) & c; with the two swapped, a & b | c needs
// none. The text is built before the test because convert reports the precedence along with it.
std::string expr2bpt::convert_operand(const exprt &op, unsigned precedence, bool parenthesise_equal)
{
  unsigned op_precedence;
  std::string text = convert(op, op_precedence);

  if(op_precedence < precedence || (parenthesise_equal && op_precedence == precedence))
    return "(" + text + ")";

  return text;
}

std::string expr2bpt::convert_binary(const exprt &expr, const std::string &symbol,
                                     unsigned precedence)
{
  if(expr.operands().size() < 2)
    return convert_norep(expr);

  // A chain of an associative operator prints as one list of operands,
  // each parenthesised by its place in the list: regrouping the chain
  // changes nothing, and its levels printed one inside the other are not
  // parenthesised either. Walking the levels recursively would exhaust
  // the stack on a long chain, such as a disjunction of many cubes.
  std::string dest;
  bool first = true;

  for(const exprt *op : chain_operands(expr, is_associative(expr.id())))
  {
    // The first operand gets no parentheses at equal precedence: (a - b) - c prints a - b - c,
    // while a - (b - c) keeps its own through the branch below.
    if(first)
      dest += convert_operand(*op, precedence, false);
    else
    {
      dest += " " + symbol + " ";
      dest +=
        convert_operand(*op, precedence, right_operand_needs_parentheses(expr.id(), op->id()));
    }
    first = false;
  }

  return dest;
}

// An operand of equal precedence is left bare, so a double negation prints !!x, while the negation
// of x & y prints !(x & y) because 7 is below 16. Operators that are words bring their own
// trailing space, as in AG x.
std::string expr2bpt::convert_unary(const exprt &expr, const std::string &symbol,
                                    unsigned precedence)
{
  if(expr.operands().size() != 1)
    return convert_norep(expr);

  return symbol + convert_operand(expr.op0(), precedence, false);
}

// precedence comes in as 22, that of an atom, so an operator being indexed is put in parentheses,
// as in (a & b)[i]. The index itself is enclosed by the brackets and needs none.
std::string expr2bpt::convert_index(const exprt &expr, unsigned precedence)
{
  if(expr.operands().size() != 2)
    return convert_norep(expr);

  return convert_operand(expr.op0(), precedence, false) + "[" + convert(expr.op1()) + "]";
}

// a => b as !(a) | b
std::string expr2bpt::convert_implies(const exprt &expr, unsigned precedence)
{
  if(expr.operands().size() != 2)
    return convert_norep(expr);

  // The left side is put in parentheses whatever it is, so that the ! covers all of it. The result
  // is a disjunction and is reported with the precedence of or, 6; under and it becomes (!(a) | b)
  // & c.
  return "!(" + convert(expr.op0()) + ") | " + convert_operand(expr.op1(), precedence, false);
}

// bp::var::x prints x, and bp::local_var::f::a prints f::a, which keeps equally named locals of
// two functions apart. The counts erased are the prefix lengths 4, 5 and 11. Other names under
// bp:: lose just the first 4 characters, so bp::fkt::g prints fkt::g.
std::string expr2bpt::convert_symbol(const exprt &expr)
{
  std::string identifier = expr.get_string("identifier");

  if(has_prefix(identifier, "bp::"))
  {
    identifier.erase(0, 4);
    if(has_prefix(identifier, "var::"))
      identifier.erase(0, 5);
    else if(has_prefix(identifier, "local_var::"))
      identifier.erase(0, 11);
  }

  return identifier;
}

// The node holds the same identifier as the plain symbol, so bp::var::x gives 'x.
std::string expr2bpt::convert_next_symbol(const exprt &expr)
{
  return "'" + convert_symbol(expr);
}

// The identifier is used whole, without the prefix stripping of convert_symbol: 3 gives P3.
std::string expr2bpt::convert_predicate_symbol(const exprt &expr)
{
  return "P" + expr.get_string("identifier");
}

std::string expr2bpt::convert_constant(const exprt &expr)
{
  const irep_idt &type = expr.type().id();

  // Truth values print as digits, while the numeric types below already hold their printable text
  // in value.
  if(type == "bool")
    return expr.is_true() ? "1" : "0";

  if(type == "integer" || type == "natural" || type == "range")
    return expr.get_string("value");

  return convert_norep(expr);
}

// The elements are joined without brackets, as a return of several values or a side of a multiple
// assignment needs: x, y. An empty vector gives empty text.
std::string expr2bpt::convert_bool_vector(const exprt &expr)
{
  std::string dest;
  bool first = true;
  for(const exprt &op : expr.operands())
  {
    if(!first)
      dest += ", ";
    first = false;
    dest += convert(op);
  }
  return dest;
}

std::string expr2bpt::convert_norep(const exprt &expr)
{
  return expr.to_string();
}

std::string expr2bpt::convert_sideeffect(const exprt &expr)
{
  return convert_norep(expr);
}

std::string expr2bpt::convert_nondet_bool(const exprt &)
{
  return "*";
}

/*** Statements ***/

std::string expr2bpt::convert_code_assign(const codet &code)
{
  if(code.operands().size() != 2)
    return convert_norep(code);

  return convert(code.op0()) + ":=" + convert(code.op1()) + ";";
}

std::string expr2bpt::convert_code_bp_constrain(const codet &code)
{
  if(code.operands().size() != 2)
    return convert_norep(code);

  std::string dest;
  // The two sides are converted here and not through convert_code_assign, whose closing semicolon
  // would end the statement too early; the result reads x:=y constrain z;
  const exprt &assignment = code.op0();

  if(assignment.id() == "code" && assignment.get("statement") == "assign" &&
     assignment.operands().size() == 2)
    dest += convert(assignment.op0()) + ":=" + convert(assignment.op1());

  return dest + " constrain " + convert(code.op1()) + ";";
}

std::string expr2bpt::convert_code_function_call(const codet &code)
{
  // The three operands are the left side, the function and the arguments. A nil left side marks a
  // call without a result to store, which prints without the := part.
  if(code.operands().size() != 3)
    return convert_norep(code);

  const code_function_callt &call = to_code_function_call(code);
  std::string dest;

  if(call.lhs().is_not_nil())
    dest += convert(call.lhs()) + ":=";

  dest += convert(call.function()) + "(";

  bool first = true;
  for(const exprt &argument : call.arguments())
  {
    if(!first)
      dest += ", ";
    first = false;
    dest += convert(argument);
  }

  return dest + ");";
}

std::string expr2bpt::convert_code_decl(const codet &code)
{
  if(code.operands().size() != 1)
    return convert_norep(code);

  return "decl " + convert(code.op0()) + ";";
}

std::string expr2bpt::convert_code_return(const codet &code)
{
  if(!code.has_operands() || code.operands().empty())
    return "return;";

  // Several returned values arrive as one bool-vector operand, so return x, y; also takes this
  // branch.
  if(code.operands().size() == 1)
    return "return " + convert(code.op0()) + ";";

  return convert_norep(code);
}

std::string expr2bpt::convert_code_goto(const codet &)
{
  return "goto ";
}

std::string expr2bpt::convert_code_ifthenelse(const codet &)
{
  return "if ";
}

// Statements share the id code and are told apart by their statement attribute. A kind not listed,
// such as skip or block, prints as the tree's text.
std::string expr2bpt::convert_code(const codet &code)
{
  const irep_idt &statement = code.get("statement");

  if(statement == "goto")
    return convert_code_goto(code);
  else if(statement == "ifthenelse")
    return convert_code_ifthenelse(code);
  else if(statement == "assign")
    return convert_code_assign(code);
  else if(statement == "bp_constrain")
    return convert_code_bp_constrain(code);
  else if(statement == "function_call")
    return convert_code_function_call(code);
  else if(statement == "decl")
    return convert_code_decl(code);
  else if(statement == "return")
    return convert_code_return(code);
  else
    return convert_norep(code);
}

/*** The dispatcher ***/

std::string expr2bpt::convert(const exprt &expr, unsigned &precedence)
{
  // Set first, so that forms which are not operators count as atoms and get no parentheses. In the
  // operator branches, the assignment in the argument list both reports the value to the caller
  // and hands it to the helper.
  precedence = atom_precedence;
  const irep_idt &id = expr.id();
  const std::size_t n = expr.operands().size();

  if(id == "+")
    return convert_binary(expr, "+", precedence = 14);
  else if(id == "-" && n >= 2)
    return convert_binary(expr, "-", precedence = 14);
  else if(id == "-")
    return convert_norep(expr);
  else if(id == "unary-" && n == 1)
    return convert_unary(expr, "-", precedence = 16);
  else if(id == "unary-")
    return convert_norep(expr);
  else if(id == "index")
    return convert_index(expr, precedence);
  else if(id == "*" || id == "/")
    return convert_binary(expr, id.as_string(), precedence = 14);
  else if(id == "<" || id == ">" || id == "<=" || id == ">=")
    return convert_binary(expr, id.as_string(), precedence = 9);
  else if(id == "=")
    return convert_binary(expr, "=", precedence = 9);
  else if(id == "not")
    return convert_unary(expr, "!", precedence = 16);
  else if(id == "and")
    return convert_binary(expr, "&", precedence = 7);
  else if(id == "or")
    return convert_binary(expr, "|", precedence = 6);
  else if(id == "=>")
    return convert_implies(expr, precedence = 6);
  else if(id == "AG" || id == "EG" || id == "AX" || id == "EX")
    return convert_unary(expr, id.as_string() + " ", precedence = 4);
  else if(id == "symbol")
    return convert_symbol(expr);
  else if(id == "bool-vector")
    return convert_bool_vector(expr);
  else if(id == "predicate_symbol")
    return convert_predicate_symbol(expr);
  else if(id == "next_symbol")
    return convert_next_symbol(expr);
  else if(id == "sideeffect")
    return convert_sideeffect(expr);
  else if(id == "constant")
    return convert_constant(expr);
  else if(id == "bp_unused")
    return "_";
  else if(id == "nondet_bool")
    return convert_nondet_bool(expr);
  else if(id == "code")
    return convert_code(to_code(expr));
  else
    return convert_norep(expr);
}

// For places where the surrounding text already delimits the expression, such as brackets, commas
// or a whole statement, so its precedence can be dropped.
std::string expr2bpt::convert(const exprt &expr)
{
  unsigned precedence;
  return convert(expr, precedence);
}

std::string expr2bp(const exprt &expr)
{
  expr2bpt printer;
  return printer.convert(expr);
}

// Unlike vector_width, which aborts on an unexpected type, this yields text for any type, so it
// can serve in messages about mismatched types.
std::string type2bp(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "bool")
    return "bool";
  else if(id == "empty")
    return "void";
  else if(id == "bool-vector")
    return "bool<" + type.get_string("width") + ">";
  else
    return "unknown-type";
}
