/*******************************************************************\
 Whole-program conversion.
\*******************************************************************/
#include "goto_convert_functions.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include <util/std_expr.h>

#include "goto_inline.h"

// Converts a whole symbol table into goto functions. goto_convert collects the names of the
// functions, has convert_function build each body in turn, then runs the inliner over the finished
// table and numbers the instructions. convert_function reuses the state inherited from
// goto_convertt, such as the temporary counter and the jump targets, and so resets it for each
// function. The free function goto_convert at the end is the entry that turns exceptions into
// reported errors.
goto_convert_functionst::goto_convert_functionst(contextt &_context, const optionst &_options,
                                                 goto_functionst &_functions,
                                                 message_handlert &_message_handler):
    goto_convertt(_context, _options, _message_handler),
    functions(_functions)
{
}

void goto_convert_functionst::goto_convert()
{
  // The functions are converted in the order of their names, so that
  // the conversion (and the first error it stops at) does not depend on
  // how the symbol table happens to be laid out.
  std::vector<irep_idt> names;
  // The names are copied out first, so the symbol table is not being iterated while functions are
  // converted.
  for(const auto &s : context.symbols)
    if(!s.second.is_type && s.second.type.id() == "code")
      names.push_back(s.first);

  std::sort(names.begin(), names.end(),
            [](const irep_idt &a, const irep_idt &b) { return a.as_string() < b.as_string(); });

  for(const irep_idt &name : names)
    convert_function(name);

  try
  {
    goto_partial_inline(functions, ns, get_message_handler(), 0);
  }
  catch(int)
  {
    // the inliner has reported the error itself
    had_error = true;
    throw;
  }

  // Location numbers run on across the functions. They are given after
  // the inliner, which numbers every body with a call from 0 again.
  unsigned nr = 0;
  // With a first function of 5 instructions, its numbers are 0 to 4 and the next function starts
  // at 5.
  for(auto &f : functions.function_map)
    for(goto_programt::instructiont &i : f.second.body.instructions)
      i.location_number = nr++;
}

void goto_convert_functionst::convert_function(const irep_idt &identifier)
{
  // The entry is created here if it is absent, so a function without a body appears in the table
  // too, with body_available false.
  goto_functionst::goto_functiont &f = functions.function_map[identifier];

  const symbolt *symbol;
  if(ns.lookup(identifier, symbol))
    throw "identifier " + identifier.as_string() + " not found";

  // Restarting the counter is possible because the prefix holds the function's name: the first
  // call of g inside c::main can use c::main::$tmp::return_value_g$1 without clashing with another
  // function's temporaries.
  tmp_symbol_prefix = symbol->name.as_string() + "::$tmp::";
  temporary_counter = 0;

  assert(symbol->type.id() == "code");
  f.type = to_code_type(symbol->type);
  f.body_available = symbol->value.is_not_nil();

  if(!f.body_available)
    return;

  const code_typet &type = f.type;

  std::list<irep_idt> arguments;
  for(const code_typet::argumentt &argument : type.arguments())
  {
    const irep_idt &argument_identifier = argument.get("#identifier");
    assert(!argument_identifier.empty());
    arguments.push_back(argument_identifier);
  }

  if(symbol->value.id() != "code")
  {
    err_location(symbol->value);
    throw "got invalid code for function `" + identifier.as_string() + "'";
  }

  // This is a copy, so lowering va_arg leaves the symbol's own value unchanged.
  codet code = to_code(symbol->value);
  lower_va_arg(code);

  locationt end_location;
  if(code.get_statement() == "block")
    end_location = static_cast<const locationt &>(code.find("#end_location"));
  else
    end_location.make_nil();

  // Fresh targets keep those of the previously converted function from reaching this one.
  targets = targetst();
  targets.return_set = true;
  const irep_idt &return_type = type.return_type().id();
  targets.has_return_value =
    return_type != "empty" && return_type != "constructor" && return_type != "destructor";

  start_variable_arguments(type, code, f.body);
  goto_convert_rec(code, f.body);

  // This must precede END_FUNCTION, because add_return judges by the last instruction of the body.
  if(targets.has_return_value)
    add_return(f, end_location);

  goto_programt::targett end = f.body.add_instruction(END_FUNCTION);
  end->location = end_location;
  end->code.set("identifier", identifier);

  goto_programt::local_variablest parameters;
  parameters.insert(arguments.begin(), arguments.end());
  if(!va_arguments.empty())
    parameters.insert(va_arguments);
  add_local_variables(f.body, parameters);
  // The stamp comes after all instructions have been added, so that END_FUNCTION and an added
  // RETURN carry the function's name as well.
  for(goto_programt::instructiont &i : f.body.instructions)
    i.function = identifier;

  f.body.update();

  if(hide(f.body))
    f.type.set("#hide", true);
}

void goto_convert_functionst::add_return(goto_functionst::goto_functiont &f,
                                         const locationt &location)
{
  if(!f.body.instructions.empty())
  {
    const goto_programt::instructiont &last = f.body.instructions.back();
    // A conditional goto can fall through, so it does not count as an end. An empty body also gets
    // the RETURN.
    if(last.is_return() || (last.is_goto() && last.guard.is_true()))
      return;
  }

  side_effect_exprt value("nondet");
  value.type() = static_cast<const code_typet &>(f.type).return_type();

  codet statement("return");
  statement.move_to_operands(value);

  goto_programt::targett t = f.body.add_instruction(RETURN);
  t->code = statement;
  t->location = location;
}

bool goto_convert_functionst::hide(const goto_programt &program)
{
  for(const goto_programt::instructiont &i : program.instructions)
    for(const irep_idt &label : i.labels)
      if(label == "__ZANDRIC_HIDE")
        return true;

  return false;
}

void goto_convert(contextt &context, const optionst &options, goto_functionst &functions,
                  message_handlert &message_handler)
{
  // The converter fills functions in place, so after an error it may still hold the functions
  // converted before it.
  goto_convert_functionst converter(context, options, functions, message_handler);

  if(report_exceptions(converter, [&]() { converter.goto_convert(); }))
    throw 0;
}
