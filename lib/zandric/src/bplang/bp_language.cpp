/*******************************************************************\
 Boolean programs as an input language.
\*******************************************************************/
#include "bp_language.h"

#include <ostream>

#include <util/std_code.h>
#include <util/expr_util.h>

#include "bp_parser.h"
#include "bp_typecheck.h"
#include "expr2bp.h"

// Connects the boolean-program parser, type checker and printer to the common language interface.
// parse() fills parse_tree through the global bp_parser, typecheck() turns that tree into symbols
// of the context, and final() adds the entry point from those symbols, so the three run in this
// order. typecheck() moves function bodies, arguments and return types out of the tree, so
// show_parse() shows them only when called before it.
languaget *new_bp_language()
{
  return new bp_languaget;
}

bool bp_languaget::parse(std::istream &instream, const std::string &path,
                         message_handlert &message_handler)
{
  bp_parser.clear();
  bp_parser.filename = path;
  bp_parser.in = &instream;
  bp_parser.set_message_handler(&message_handler);

  // nothing of an earlier input that ended early is scanned again
  bp_scanner_init();

  bool result = bp_parser.parse();

  // The tree is taken over even after a failed parse, and before the clear() below, which would
  // empty it.
  parse_tree.swap(bp_parser.parse_tree);

  // The global parser outlives this call, so it must not keep pointers to the caller's stream and
  // message handler.
  bp_parser.clear();
  bp_parser.in = nullptr;
  bp_parser.set_message_handler(nullptr);

  return result;
}

bool bp_languaget::typecheck(contextt &context, const std::string &module,
                             message_handlert &message_handler)
{
  return bp_typecheck(parse_tree, context, module, message_handler);
}

bool bp_languaget::final(contextt &context, message_handlert &message_handler)
{
  // A program without a function main is no error: no entry point is added.
  auto m_it = context.symbols.find("bp::fkt::main");
  if(m_it == context.symbols.end())
    return false;

  const symbolt &main_function = m_it->second;

  code_function_callt call;
  call.function() = symbol_expr(main_function);
  const std::size_t arguments = main_function.type.find("arguments").get_sub().size();
  // One nil argument stands in for each formal one, so main(a, b) is called with two.
  for(std::size_t i = 0; i < arguments; i++)
    call.arguments().push_back(static_cast<const exprt &>(get_nil_irep()));

  symbolt symbol;
  symbol.name = "main";
  symbol.type = typet("code");
  symbol.type.add("return_type") = typet("empty");
  symbol.value.swap(call);

  if(context.move(symbol))
  {
    messaget message(message_handler);
    message.print(1, "main already defined by another language module");
    return true;
  }

  return false;
}

void bp_languaget::show_parse(std::ostream &out)
{
  for(const exprt &declaration : parse_tree.declarations)
  {
    if(declaration.id() == "variable")
      out << "VARIABLE: ";
    else if(declaration.id() == "function")
      out << "FUNCTION: ";
    else
      out << "UNKNOWN: ";

    out << declaration.to_string() << "\n\n";
  }
}

bool bp_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &)
{
  code = expr2bp(expr);
  return false;
}

bool bp_languaget::from_type(const typet &type, std::string &code, const namespacet &)
{
  code = type2bp(type);
  return false;
}

bool bp_languaget::to_expr(const std::string &, const std::string &, exprt &,
                           message_handlert &message_handler, const namespacet &)
{
  messaget message(message_handler);
  message.print(1, "not yet implemented");
  return true;
}
