/*******************************************************************\
 The predicate file of --predicates: one Boolean C expression over the
 program's variables per line. Empty lines and lines that begin with
 "#" or "//" are skipped; every other line, blanks included, is one
 predicate. The first line that is not a Boolean expression over the
 state (a call, a side effect, a division by zero, a dereference of a
 constant address, a function's name, a NUL byte) ends the run; a line
 that simplifies to a constant is dropped with a warning.
\*******************************************************************/
#include <algorithm>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <ansi-c/ansi_c_language.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <langapi/language_util.h>
#include <util/find_symbols.h>
#include <util/simplify_expr.h>

#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

// The reason a typed predicate is not a condition on a state, or "": a
// call or another side effect changes the state it would be evaluated
// in, a division by a constant zero has no value (its bit-vector form is
// unconstrained, and its decision diagrams blow up), a dereference of a
// constant address reads no object of the program, and a function is no
// part of the state.
std::string unfit_predicate(const exprt &predicate, const namespacet &ns)
{
  std::vector<const exprt *> stack{&predicate};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if(e.id() == "sideeffect")
      return e.get("statement") == "function_call" ? "calls a function" : "has a side effect";
    if((e.id() == "/" || e.id() == "mod") && e.operands().size() == 2)
    {
      exprt divisor = e.op1();
      simplify(divisor);
      if(divisor.is_zero())
        return "divides by zero";
    }
    if(e.id() == "dereference" && e.operands().size() == 1)
    {
      // a pointer made of no symbol points to no object of the program
      exprt pointer = e.op0();
      simplify(pointer);
      find_symbols_sett symbols;
      find_symbols(pointer, symbols);
      if(symbols.empty())
        return "dereferences the constant address " + from_expr(ns, "", pointer);
    }
    if(e.id() == "symbol" && e.type().id() == "code")
      return "names the function " + from_expr(ns, "", e) + ", which is no value of the state";
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
  return "";
}

// the line as messages show it: a NUL byte as \0
std::string shown(const std::string &line)
{
  std::string text;
  for(char c : line)
    text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return text;
}

} // namespace

void velmirat::read_predicates(std::istream &in, predicatest &predicates)
{
  auto language = std::make_unique<ansi_c_languaget>();

  // Lines end at a line feed, and carriage returns are dropped; NUL
  // bytes are kept, so that a line holding one is refused rather than
  // cut there.
  std::string line;
  while(std::getline(in, line))
  {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if(!line.empty() && line[0] != '#' && line.compare(0, 2, "//") != 0)
    {
      // the C scanner would stop at a NUL byte and ignore what follows
      if(line.find('\0') != std::string::npos)
        throw std::runtime_error("predicate '" + shown(line) + "' holds a NUL byte");

      exprt predicate;
      if(language->to_expr(line, "", predicate, message_handler, ns))
        throw std::runtime_error("failed to parse predicate '" + line + "'");

      if(predicate.type().id() != "bool")
      {
        std::string type;
        language->from_type(predicate.type(), type, ns);
        throw std::runtime_error("predicate '" + line + "' has type " + type +
                                 ", not bool: it is no condition");
      }

      const std::string unfit = unfit_predicate(predicate, ns);
      if(!unfit.empty())
        throw std::runtime_error("predicate '" + line + "' " + unfit);

      simplify(predicate);
      // a constant tells no states apart: it is dropped, as the abstraction
      // would drop it
      if(predicate.is_constant())
      {
        message_handler.print(2,
                              "predicate '" + line + "' simplifies to " +
                                (predicate.is_true() ? "true" : "false") + " and is dropped");
      }
      else
      {
        canonicalize(predicate, ns);
        predicates.lookup(predicate);
      }
    }
  }
}

}
