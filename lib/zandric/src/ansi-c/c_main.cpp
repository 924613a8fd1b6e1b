/*******************************************************************\
 The entry point of a C program. The arguments of the C entry
 function are modelled by symbols of static lifetime that the type
 checker adds when it checks the body of c::main: argc is
 unconstrained, argv and envp are arrays of unconstrained pointers of
 argc+1 and envp_size elements whose last element is NULL, as a C
 run-time hands them over.
\*******************************************************************/
#include "c_main.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "c_typecheck_base.h"
#include "c_types.h"

// The body of the function "main" is built here in a fixed order: the values of static objects,
// the calls of "initialization" functions, the constraints on the program's arguments, and last
// the call of the entry function. Two stages meet through symbols named "c::argc'", "c::argv'",
// "c::envp'" and "c::envp_size'". c_typecheck_baset::add_argc_argv puts them into the symbol
// table, and c_main later finds them by name through standard_arguments. For an entry function
// that takes arguments, add_argc_argv must therefore have run before c_main.
void static_lifetime_init(const contextt &context, codet &dest)
{
  dest = code_blockt();

  // in the order of the names, so that every run builds the same block
  std::vector<const symbolt *> symbols;
  symbols.reserve(context.symbols.size());
  for(const auto &entry : context.symbols)
    symbols.push_back(&entry.second);
  std::sort(symbols.begin(), symbols.end(),
            [](const symbolt *a, const symbolt *b)
            { return a->name.as_string() < b->name.as_string(); });

  for(const symbolt *symbol : symbols)
  {
    // A nil value gives no assignment, so nothing in this pass fixes what such an object holds.
    if(!symbol->static_lifetime || symbol->value.is_nil())
      continue;

    assert(symbol->value.type().id() != "code");
    code_assignt assignment(symbol_expr(*symbol), symbol->value);
    assignment.location() = symbol->location;
    dest.move_to_operands(assignment);
  }

  // A second pass, so that every initialization function runs after all the assignments and finds
  // the static objects with their values.
  for(const symbolt *symbol : symbols)
  {
    if(symbol->type.id() != "code" || !symbol->type.get_bool("initialization"))
      continue;

    code_function_callt call;
    call.function() = symbol_expr(*symbol);
    dest.move_to_operands(call);
  }
}

namespace
{

// element [index] of an array symbol, without a bounds check
exprt element(const exprt &array, const exprt &index)
{
  // The element type is read straight from the array's own type, which must therefore be an array
  // type and not a symbol that still has to be followed.
  index_exprt result(array, index, array.type().subtype());
  result.set("bounds_check", false);
  return result;
}

exprt null_pointer(const typet &type)
{
  exprt null("constant", type);
  null.set("value", "NULL");
  return null;
}

exprt assumption(const exprt &condition)
{
  codet assume("assume");
  assume.copy_to_operands(condition);
  return assume;
}

exprt relation(const irep_idt &id, const exprt &lhs, const exprt &rhs)
{
  exprt result(id, typet("bool"));
  result.copy_to_operands(lhs, rhs);
  return result;
}

// &array[0], typed as the parameter that receives it
exprt first_element_address(const exprt &array, const typet &parameter_type)
{
  exprt address("address_of", parameter_type);
  address.copy_to_operands(element(array, gen_zero(index_type())));
  // The element takes the type the parameter points to, so that the address and its operand agree:
  // for a parameter of type char ** the element is typed char *.
  address.op0().type() = parameter_type.subtype();
  return address;
}

// the largest value of an integer type, less one
mp_integer largest_but_one(const typet &type)
{
  // A signed type of 32 bits gives 2^31 - 2 = 2147483646, an unsigned one 2^32 - 2 = 4294967294.
  // The type must be followed beforehand, as any id but "signedbv" takes the unsigned formula.
  const unsigned width = bv_width(type);
  if(type.id() == "signedbv")
    return power(2, width - 1) - 2;
  return power(2, width) - 2;
}

// the arguments of the standard entry function with argc, argv and
// possibly envp; the block receives the constraints on them
void standard_arguments(const contextt &context, const code_typet::argumentst &parameters,
                        code_blockt &block, code_function_callt::argumentst &arguments)
{
  const namespacet ns(context);
  const exprt argc = symbol_expr(ns.lookup("c::argc'"));
  const exprt argv = symbol_expr(ns.lookup("c::argv'"));

  exprt envp, envp_size;
  if(parameters.size() == 3)
  {
    envp_size = symbol_expr(ns.lookup("c::envp_size'"));
    envp = symbol_expr(ns.lookup("c::envp'"));
    // The followed type serves only to work out the limit; the constant itself gets the type of
    // envp_size as declared, so that both sides of the comparison have the same type.
    const typet &size_type = ns.follow(envp_size.type());
    block.copy_to_operands(assumption(
      relation("<=", envp_size, from_integer(largest_but_one(size_type), envp_size.type()))));
  }

  // argv has argc+1 elements, so index argc is its last: with argc 3 the elements are 0 to 3 and
  // element 3 becomes NULL.
  const exprt last_argument = element(argv, argc);
  block.copy_to_operands(code_assignt(last_argument, null_pointer(last_argument.type())));

  if(parameters.size() == 3)
  {
    const exprt last_variable = element(envp, envp_size);
    block.copy_to_operands(
      assumption(relation("=", last_variable, null_pointer(last_variable.type()))));
  }

  // The arguments go in the order of the parameters. The caller guarantees two or three of them,
  // which the access to parameters[1] depends on.
  arguments.push_back(argc);
  arguments.push_back(first_element_address(argv, parameters[1].type()));
  if(parameters.size() == 3)
    arguments.push_back(first_element_address(envp, parameters[2].type()));
}

} // namespace

// Chooses the entry function, builds the block and wraps it in a new symbol. The context is not
// changed before the move at the end, so the earlier error returns leave it as it was.
bool c_main(contextt &context, const std::string &, const std::string &entry_name,
            message_handlert &message_handler)
{
  messaget message(message_handler);

  irep_idt main_name = entry_name;

  if(!config.main_function.empty())
  {
    // The index maps a plain name to full identifiers, of which several may share one name. Only
    // identifiers still in the symbol table and of code type count, so a variable of the same name
    // neither matches nor makes the choice ambiguous.
    std::vector<irep_idt> matches;
    auto range = context.base_name_index.equal_range(config.main_function);
    for(auto it = range.first; it != range.second; ++it)
    {
      contextt::symbolst::const_iterator s_it = context.symbols.find(it->second);
      if(s_it != context.symbols.end() && s_it->second.type.id() == "code")
        matches.push_back(it->second);
    }

    if(matches.empty())
    {
      message.print(1, "main symbol `" + config.main_function + "' not found");
      return true;
    }
    if(matches.size() > 1)
    {
      message.print(1, "main symbol `" + config.main_function + "' is ambiguous");
      return true;
    }
    main_name = matches.front();
  }

  // An entry function that is not in the table at all is treated like one without a body: no
  // "main" is added and no error is reported.
  contextt::symbolst::const_iterator main_it = context.symbols.find(main_name);
  if(main_it == context.symbols.end() || main_it->second.value.is_nil())
    return false;
  const symbolt &main_symbol = main_it->second;

  code_blockt block;
  // This has to come first, because static_lifetime_init replaces whatever the block holds, and
  // because the constraints and the call are to follow the initial values.
  static_lifetime_init(context, block);

  code_function_callt call;
  call.function() = symbol_expr(main_symbol);
  call.location() = main_symbol.location;

  const code_typet::argumentst &parameters = to_code_type(main_symbol.type).arguments();

  // The resolved name decides, not whether a function was configured: a configured name that leads
  // to entry_name still gets the modelled argc and argv.
  if(main_symbol.name == entry_name)
  {
    if(parameters.size() == 2 || parameters.size() == 3)
    {
      // Errors raised as std::string while the argument symbols are looked up and used end here as
      // a message and a true result.
      try
      {
        standard_arguments(context, parameters, block, call.arguments());
      }
      catch(const std::string &error)
      {
        message.print(1, error);
        return true;
      }
    }
    else if(!parameters.empty())
    {
      message.print(1, "main expected to have no or two or three arguments");
      return true;
    }
  }
  else
  {
    // a configured entry function is called with unknown arguments
    exprt nil;
    // One nil operand stands for each parameter, so the call keeps the number of arguments that
    // the function's type asks for.
    nil.make_nil();
    call.arguments().resize(parameters.size(), nil);
  }

  block.move_to_operands(call);

  code_typet main_type;
  main_type.return_type() = typet("empty");

  symbolt new_symbol;
  new_symbol.name = "main";
  new_symbol.type.swap(main_type);
  new_symbol.value.swap(block);

  // The move fails when the table already has a symbol called "main"; the C function itself does
  // not clash, since its identifier is "c::main".
  if(context.move(new_symbol))
  {
    message.print(1, "main already defined by another language module");
    return true;
  }

  return false;
}

// one of the symbols that model the arguments of the entry function
static symbolt argument_symbol(const std::string &base_name, const typet &type, bool lvalue)
{
  symbolt symbol;
  // The closing apostrophe cannot occur in a C identifier, so "c::argc'" never collides with a
  // program's own global argc. standard_arguments looks up the same spelling, so both must change
  // together.
  symbol.name = "c::" + base_name + "'";
  symbol.base_name = base_name;
  symbol.type = type;
  symbol.static_lifetime = true;
  symbol.lvalue = lvalue;
  return symbol;
}

// Declares the argument symbols with the types the program itself gave its parameters, after
// checking that their shape fits. An entry function without parameters needs none.
void c_typecheck_baset::add_argc_argv(const symbolt &main_symbol)
{
  const code_typet::argumentst &parameters = to_code_type(main_symbol.type).arguments();

  if(parameters.empty())
    return;

  // The code below relies on error_at not returning: with a single parameter, parameters[1] would
  // not exist.
  if(parameters.size() != 2 && parameters.size() != 3)
    error_at(main_symbol.location, "main expected to have no or two or three arguments");

  const typet &argc_type = parameters[0].type();
  const irep_idt &argc_id = follow(argc_type).id();
  if(argc_id != "signedbv" && argc_id != "unsignedbv")
    error_at(main_symbol.location,
             "argc argument expected to be integer type, but got `" + to_string(argc_type) + "'");

  symbolt argc_symbol = argument_symbol("argc", argc_type, true);
  // The expression is made while argc_symbol still holds its name and type, before the symbol is
  // handed over; envp_size below follows the same order.
  const exprt argc = symbol_expr(argc_symbol);
  move_symbol(argc_symbol);

  const typet &argv_type = parameters[1].type();
  const typet &argv_pointer = follow(argv_type);
  if(argv_pointer.id() != "pointer" || follow(argv_pointer.subtype()).id() != "pointer")
    error_at(main_symbol.location,
             "argv argument expected to be pointer-to-pointer type, but got `" +
               to_string(argv_type) + "'");

  // The length is an expression over the argc symbol, not a number, so the array grows with the
  // unconstrained argc: 3 arguments give 4 elements, the last one for NULL.
  exprt argv_size("+", argc_type);
  argv_size.copy_to_operands(argc, from_integer(1, argc_type));
  symbolt argv_symbol =
    argument_symbol("argv", array_typet(argv_pointer.subtype(), argv_size), true);
  move_symbol(argv_symbol);

  if(parameters.size() == 3)
  {
    // The count of environment entries is no parameter of the program, so it gets a symbol of its
    // own, in the type of argc.
    symbolt envp_size_symbol = argument_symbol("envp_size", argc_type, false);
    const exprt envp_size = symbol_expr(envp_size_symbol);
    move_symbol(envp_size_symbol);

    const typet &envp_type = parameters[2].type();
    const typet &envp_pointer = follow(envp_type);
    if(envp_pointer.id() != "pointer")
      error_at(main_symbol.location,
               "envp argument expected to be pointer type, but got `" + to_string(envp_type) + "'");

    symbolt envp_symbol =
      argument_symbol("envp", array_typet(envp_pointer.subtype(), envp_size), false);
    move_symbol(envp_symbol);
  }
}
