/*******************************************************************\
 The boolean-program type checker: the order of work, declarations
 and functions.
\*******************************************************************/
#include "bp_typecheck.h"

#include <cassert>

#include <util/std_types.h>

#include "bp_util.h"
#include "expr2bp.h"

// Enters the parsed declarations into the symbol table and then checks the function bodies.
// convert() adds globals, functions and arguments and queues the name of each new function; only
// then does typecheck() work through the queue, so a body may use a global or call a function that
// is declared further down. The name and return width of the current function are kept in members,
// which the statement and expression checks read. Errors leave as exceptions, which end the whole
// check.
std::string bp_typecheckt::to_string(const exprt &expr)
{
  return expr2bp(expr);
}

std::string bp_typecheckt::to_string(const typet &type)
{
  return type2bp(type);
}

void bp_typecheckt::fail(const exprt &expr, const char *message)
{
  err_location(expr);
  throw message;
}

void bp_typecheckt::fail(const exprt &expr)
{
  err_location(expr);
  // The caller has already put the text into str, so the value thrown carries no message.
  throw 0;
}

void bp_typecheckt::convert_variable(exprt &declaration)
{
  for(const exprt &variable : declaration.operands())
  {
    const irep_idt &name = variable.get("identifier");

    symbolt symbol;
    symbol.mode = mode;
    // The prefix keeps a global apart from a function, argument or local of the same name: x
    // becomes bp::var::x.
    symbol.name = "bp::var::" + name.as_string();
    symbol.base_name = name;
    symbol.pretty_name = name;
    symbol.type = typet("bool");
    symbol.value.make_nil();
    symbol.location = variable.location();
    symbol.is_statevar = true;
    symbol.static_lifetime = true;
    symbol.lvalue = true;

    // a second declaration of the name is dropped
    context.add(symbol);
  }
}

void bp_typecheckt::convert_function_arguments(symbolt &symbol)
{
  irept::subt &arguments = symbol.type.add("arguments").get_sub();

  for(irept &node : arguments)
  {
    const irep_idt base_name = node.get("identifier");
    const locationt location = static_cast<const locationt &>(node.find("#location"));

    symbolt argument;
    argument.mode = mode;
    argument.base_name = base_name;
    // Argument a of function f becomes bp::argument::f::a, the form under which typecheck_expr()
    // looks it up.
    argument.name = "bp::argument::" + symbol.base_name.as_string() + "::" + base_name.as_string();
    argument.type = typet("bool");
    argument.value.make_nil();
    argument.location = location;
    argument.is_statevar = true;
    argument.lvalue = true;

    irept replacement("argument");
    replacement.set("type", typet("bool"));
    replacement.set("#identifier", argument.name);
    replacement.set("#base_name", base_name);
    replacement.set("#location", location);
    node.swap(replacement);

    context.add(argument);
  }
}

void bp_typecheckt::convert_function(exprt &declaration)
{
  const irep_idt base_name = declaration.get("identifier");
  const irep_idt name = "bp::fkt::" + base_name.as_string();

  // A second definition of a name is dropped, with its arguments, as a
  // second declaration of a variable is; the first body is checked once.
  if(context.symbols.find(name) != context.symbols.end())
    return;

  symbolt symbol;
  symbol.mode = mode;
  symbol.type = typet("code");
  // The parts are moved, not copied, so the declaration in the parse tree loses them.
  symbol.type.add("arguments").swap(declaration.add("arguments"));
  symbol.type.add("return_type").swap(declaration.add("return_type"));
  declaration.remove("arguments");
  declaration.remove("return_type");

  typet &return_type = static_cast<typet &>(symbol.type.add("return_type"));
  // Width one is reduced to plain bool because a call with a single variable on the left compares
  // that variable's type, bool, with this one.
  if(return_type.id() == "bool-vector" && vector_width(return_type) == 1)
    return_type = typet("bool");

  symbol.base_name = base_name;
  symbol.name = name;
  symbol.location.make_nil();
  symbol.value.swap(static_cast<exprt &>(declaration.add("body")));
  declaration.remove("body");

  // Needs symbol.base_name, set above, to build the full names of the arguments.
  convert_function_arguments(symbol);

  pending_functions.push_back(name);
  context.move(symbol);
}

void bp_typecheckt::convert_declaration(exprt &declaration)
{
  if(declaration.id() == "function")
    convert_function(declaration);
  else if(declaration.id() == "variable")
    convert_variable(declaration);
  else
    assert(false);
}

void bp_typecheckt::convert(bp_parse_treet::declarationst &declarations)
{
  for(exprt &declaration : declarations)
    convert_declaration(declaration);
}

void bp_typecheckt::typecheck()
{
  convert(parse_tree.declarations);

  for(const irep_idt &name : pending_functions)
  {
    auto s_it = context.symbols.find(name);
    assert(s_it != context.symbols.end());
    // stays valid while local variables enter the table
    symbolt &symbol = s_it->second;

    // Both members must be set before the body is visited: the name selects the locals and
    // arguments that are in reach, and the width is the number of values each return must supply.
    function_name = symbol.base_name;
    return_width = vector_width(static_cast<const typet &>(symbol.type.find("return_type")));

    typecheck_code(to_code(symbol.value));
    symbol.value.type() = symbol.type;
  }
}

bool bp_typecheck(bp_parse_treet &parse_tree, contextt &context, const std::string &module,
                  message_handlert &message_handler)
{
  bp_typecheckt bp_typecheck(parse_tree, context, module, message_handler);
  return bp_typecheck.typecheck_main();
}
