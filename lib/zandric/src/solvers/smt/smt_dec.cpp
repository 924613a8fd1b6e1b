/*******************************************************************\
 A decision procedure through an outside SMT solver: running the
 solver and reading its answer.
\*******************************************************************/
#include "smt_dec.h"

#include <cassert>
#include <fstream>

#include <util/i2string.h>
#include <util/shell_command.h>
#include <util/std_expr.h>
#include <util/str_getline.h>

// The smt_convt constructor writes the benchmark header into query_stream at once, so the stream
// must be constructed before that base.
smt_dect::smt_dect(const namespacet &_ns, const std::string &benchmark, const std::string &source,
                   const std::string &_logic, solvert _solver, unsigned _array_index_bits):
    smt_convt(_ns, benchmark, source, _logic, query_stream, _array_index_bits),
    logic(_logic), solver(_solver)
{
}

std::string smt_dect::decision_procedure_text()
{
  const char *name;
  switch(solver)
  {
  case BOOLECTOR: name = "Boolector"; break;
  case CVC3: name = "CVC3"; break;
  case YICES: name = "Yices"; break;
  case Z3: name = "Z3"; break;
  default: name = "(unknown)";
  }
  return "SMT " + logic + " using " + name;
}

decision_proceduret::resultt smt_dect::dec_solve()
{
  // What post_process writes has to land before the closing parenthesis below; after that no
  // formula can be added to the benchmark.
  post_process();

  // The constraints were written as assumptions, so the formula itself can be true: sat then means
  // that the assumptions hold together.
  query_stream << ":formula true" << std::endl;
  query_stream << ") ; benchmark" << std::endl;

  // The solver opens the query by its name, so the text must be complete in the file before the
  // command runs.
  close_query();
  const bool have_files = make_answer_file();

  const std::string q = shell_quote(query_file_name), a = shell_quote(answer_file_name);
  std::string command;
  // Boolector writes the answer file itself through --output; for the others the shell redirects
  // standard output into it.
  switch(solver)
  {
  case BOOLECTOR: command = "boolector --smt " + q + " -fm --output " + a; break;
  case CVC3: command = "cvc3 +model -lang smtlib -output-lang smtlib " + q + " > " + a; break;
  case YICES: command = "yices -smt -e " + q + " > " + a; break;
  case Z3: command = "z3 -m " + q + " > " + a; break;
  // The return covers builds in which assert is compiled out.
  default: assert(false); return D_ERROR;
  }

  // without both files there is nothing to run; the reader then finds
  // no answer
  std::ifstream in;
  if(have_files)
  {
    // an answer of an earlier run must not be taken for this one
    std::ofstream(answer_file_name, std::ios::out | std::ios::trunc).close();
    // The result of the command is not looked at; the verdict comes from the answer alone. A
    // solver that does not start leaves the file empty, which the readers turn into D_ERROR.
    run_command(command);
    in.open(answer_file_name);
  }
  else
    in.setstate(std::ios::failbit);

  switch(solver)
  {
  case BOOLECTOR: return read_result_boolector(in);
  case CVC3: return read_result_cvc3(in);
  case YICES: return read_result_yices(in);
  case Z3: return read_result_z3(in);
  }

  return D_ERROR;
}

namespace
{

// the next line; a last line without a line feed counts as well
bool next_line(std::istream &in, std::string &line)
{
  str_getline(in, line);
  return !in.fail() || !line.empty();
}

bool begins_with(const std::string &text, const std::string &word)
{
  // A text shorter than the word compares unequal, and position 0 is valid even in an empty text,
  // so no length check is needed.
  return text.compare(0, word.size(), word) == 0;
}

// "bv<value>[<width>]" as binary text of that width, most significant
// bit first; false when the text is not of that form
bool bv_value_text(const std::string &text, std::string &binary)
{
  if(!begins_with(text, "bv"))
    return false;

  const std::size_t open = text.find('[');
  if(open == std::string::npos)
    return false;
  const std::size_t close = text.find(']', open);
  if(close == std::string::npos)
    return false;

  // For "bv5[8]" the bracket is at 3, so value is "5" and width is "8", which gives 00000101.
  const std::string value = text.substr(2, open - 2);
  const std::string width = text.substr(open + 1, close - open - 1);

  auto decimal = [](const std::string &digits, std::size_t max_digits)
  {
    if(digits.empty() || digits.size() > max_digits)
      return false;
    for(char c : digits)
      if(c < '0' || c > '9')
        return false;
    return true;
  };

  // no value of a declared symbol is wider than a few million bits
  if(!decimal(value, std::string::npos) || !decimal(width, 7))
    return false;

  // The digit check above keeps the width at 9999999 or less, so stoul can neither throw nor lose
  // digits in the cast.
  binary = integer2binary(string2integer(value), static_cast<unsigned>(std::stoul(width)));
  return true;
}

} // namespace

void smt_dect::read_identifiers(
  const model_valuest &values, const std::function<void(identifiert &, const std::string &)> &store)
{
  for(auto &entry : identifier_map)
  {
    // Clearing first keeps a value of an earlier model from surviving when this one does not
    // mention the symbol.
    entry.second.value.make_nil();
    // The model uses the names written to the benchmark, so the identifier is converted the same
    // way before the lookup.
    const auto it = values.find(convert_identifier(entry.first));
    if(it != values.end() && !it->second.empty())
      store(entry.second, it->second);
  }
}

// Variable j of the literal layer appears in the model as B followed by j, such as B3. A variable
// without a value keeps what reset_assignment left, so the readers call that first; a word other
// than true_word counts as false.
void smt_dect::read_predicates(const model_valuest &values, const std::string &true_word)
{
  for(unsigned j = 0; j < smt_prop._no_variables; j++)
  {
    const auto it = values.find("B" + i2string(j));
    if(it == values.end() || it->second.empty())
      continue;
    smt_prop.set_assignment(literalt(j, false), it->second == true_word);
  }
}

decision_proceduret::resultt smt_dect::read_result_boolector(std::istream &in)
{
  std::string line;
  // The verdict has to be the first line. With an empty answer the line stays empty and ends in
  // the error below.
  next_line(in, line);

  if(line == "unsat")
    return D_UNSATISFIABLE;

  if(line != "sat")
  {
    print(1, "Unexpected result from SMT-Solver: " + line);
    return D_ERROR;
  }

  smt_prop.reset_assignment();

  model_valuest values;
  while(next_line(in, line))
  {
    // A model line is a name, a blank and a value, as in "B3 1"; later lines for the same name
    // replace earlier ones.
    const std::size_t blank = line.find(' ');
    if(blank != std::string::npos)
      values[line.substr(0, blank)] = line.substr(blank + 1);
  }

  read_identifiers(values,
                   [this](identifiert &identifier, const std::string &text)
                   { set_value(identifier, text); });

  read_predicates(values, "1");
  return D_SATISFIABLE;
}

// The verdict may stand anywhere among the lines, so the model is collected first and stored after
// the loop; without a verdict the result stays D_ERROR.
decision_proceduret::resultt smt_dect::read_result_cvc3(std::istream &in)
{
  smt_prop.reset_assignment();
  resultt result = D_ERROR;

  model_valuest values;
  std::string line;
  while(next_line(in, line))
  {
    if(line == "sat")
    {
      result = D_SATISFIABLE;
      continue;
    }
    if(line == "unsat")
    {
      result = D_UNSATISFIABLE;
      continue;
    }
    if(line.find("Current scope level") != std::string::npos ||
       line.find("Variable Assignment") != std::string::npos)
      continue;

    // a model line is "  :assumption (...)"; anything else, and a line
    // cut short, is skipped
    if(!begins_with(line, "  :assumption") || line.back() != ')')
      continue;
    const std::size_t p = line.find('(');
    if(p == std::string::npos)
      continue;

    const std::size_t last = line.size() - 1;
    std::string name, value;

    if(line.compare(p + 1, 1, "=") == 0)
    {
      // Here and for "not" below, the check keeps the unsigned length from wrapping on a short
      // line. For "(= x bv5[8])" the text from p + 3 up to the last parenthesis is "x bv5[8]".
      if(p + 3 > last)
        continue;
      const std::string inner = line.substr(p + 3, last - (p + 3));
      const std::size_t blank = inner.find(' ');
      if(blank == std::string::npos)
        continue;
      name = inner.substr(0, blank);
      value = inner.substr(blank + 1);
      if(name.empty() || value.empty())
        continue;
      if(begins_with(name, "cvc3") || begins_with(value, "cvc3") || name == value)
        continue;
      // An equation may have the symbol on either side. The constant or array_of' term is moved to
      // the value, so that the map is keyed by the symbol: bv5[8] = x is stored as x with bv5[8].
      if(begins_with(name, "array_of'") || (begins_with(name, "bv") && !begins_with(value, "bv")))
        std::swap(name, value);
    }
    else if(line.compare(p + 1, 3, "not") == 0)
    {
      if(p + 5 > last)
        continue;
      // A predicate is stated bare or negated: "(not B3)" makes B3 false, and the last case makes
      // a bare name true.
      name = line.substr(p + 5, last - (p + 5));
      value = "false";
    }
    else
    {
      name = line.substr(p + 1, last - (p + 1));
      value = "true";
    }

    // A name with a blank is a nested term rather than a symbol, so it cannot be looked up.
    if(name.empty() || name.find(' ') != std::string::npos)
      continue;

    values[name] = value;
  }

  read_identifiers(values,
                   [this](identifiert &identifier, const std::string &text)
                   {
                     std::string binary;
                     if(begins_with(text, "bv"))
                     {
                       if(bv_value_text(text, binary))
                         set_value(identifier, binary);
                     }
                     else if(text == "false")
                       identifier.value.make_false();
                     else if(text == "true")
                       identifier.value.make_true();
                     else if(begins_with(text, "array_of"))
                     {
                       // The map leads from the expression to its name, so finding the expression
                       // for a name takes a scan.
                       for(const auto &array_of : array_of_map)
                         if(array_of.second == text)
                         {
                           identifier.value = array_of.first;
                           break;
                         }
                     }
                     else
                       set_value(identifier, text);
                   });

  read_predicates(values, "true");
  return result;
}

decision_proceduret::resultt smt_dect::read_result_yices(std::istream &in)
{
  // the answer is read to its end but not interpreted
  std::string line;
  while(next_line(in, line))
  {
  }

  print(1, "Unexpected result from SMT-Solver");
  return D_ERROR;
}

decision_proceduret::resultt smt_dect::read_result_z3(std::istream &in)
{
  smt_prop.reset_assignment();
  resultt result = D_ERROR;

  model_valuest values;
  std::string line;
  while(next_line(in, line))
  {
    if(line == "sat")
      result = D_SATISFIABLE;
    else if(line == "unsat")
      result = D_UNSATISFIABLE;
    else
    {
      // A model line reads "x -> bv5[32]"; the arrow with its blanks is 4 characters long.
      const std::size_t arrow = line.find(" -> ");
      if(arrow != std::string::npos)
        values[line.substr(0, arrow)] = line.substr(arrow + 4);
    }
  }

  read_identifiers(values,
                   [this](identifiert &identifier, const std::string &text)
                   {
                     exprt e;
                     // Text that the parser does not take goes to set_value, which accepts plain
                     // binary digits and otherwise leaves the value nil.
                     if(string_to_expr_z3(identifier.type, text, e))
                       identifier.value = e;
                     else
                       set_value(identifier, text);
                   });

  read_predicates(values, "true");
  return result;
}

// Returns true on success, unlike to_integer and boolbv_get_width, and sets out only then. It
// calls itself for the parts of const and store terms, each with its own type.
bool smt_dect::string_to_expr_z3(const typet &type, const std::string &value, exprt &out) const
{
  if(begins_with(value, "bv"))
  {
    std::string binary;
    if(!bv_value_text(value, binary))
      return false;

    // For a struct, union or pointer a width that does not fit the type gives nil, and the result
    // is still true, so the caller does not try the text again.
    if(type.id() == "struct" || type.id() == "union")
      out = binary2struct(to_struct_union_type(type), binary);
    else if(type.id() == "pointer")
    {
      // decoded into object and offset, as the other readers do
      identifiert pointer;
      pointer.type = type;
      set_value(pointer, binary);
      out = pointer.value;
    }
    else
      out = constant_exprt(binary, type);
    return true;
  }

  // For an empty text this wraps, but such a text matches none of the prefixes below and ends in
  // false.
  const std::size_t last = value.size() - 1;

  if(begins_with(value, "(const"))
  {
    if(value.size() < 8 || value[last] != ')')
      return false;
    exprt element;
    // "(const " takes 7 characters, so "(const bv5[32])" leaves "bv5[32]" as the element that
    // fills the array.
    if(!string_to_expr_z3(type.subtype(), value.substr(7, last - 7), element))
      return false;
    typet array_type("array");
    array_type.subtype() = element.type();
    exprt result("array_of", array_type);
    result.move_to_operands(element);
    out = result;
    return true;
  }

  if(begins_with(value, "(store"))
  {
    if(value[last] != ')')
      return false;
    // The search runs from the right because the array term may contain blanks itself, while index
    // and element are single words. In "(store (const bv0[8]) bv1[32] bv7[8])" p1 stands before
    // bv7[8] and p2 before bv1[32]; nested stores become nested with expressions.
    const std::size_t p1 = value.rfind(' ');
    if(p1 == std::string::npos || p1 == 0)
      return false;
    const std::size_t p2 = value.rfind(' ', p1 - 1);
    if(p2 == std::string::npos || p2 < 7)
      return false;

    exprt array, index, element;
    if(!string_to_expr_z3(type, value.substr(7, p2 - 7), array) ||
       !string_to_expr_z3(array_index_type(), value.substr(p2 + 1, p1 - p2 - 1), index) ||
       !string_to_expr_z3(type.subtype(), value.substr(p1 + 1, last - p1 - 1), element))
      return false;

    // The type is taken from the array before the next line moves the array away.
    exprt result("with", array.type());
    result.move_to_operands(array, index, element);
    out = result;
    return true;
  }

  if(value == "false" || value == "true")
  {
    out = constant_exprt(value, bool_typet());
    return true;
  }

  if(begins_with(value, "array_of"))
  {
    for(const auto &array_of : array_of_map)
      if(array_of.second == value)
      {
        out = array_of.first;
        return true;
      }
  }

  return false;
}
