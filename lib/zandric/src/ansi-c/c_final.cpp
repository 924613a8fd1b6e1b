/*******************************************************************\
 Completion of the symbol table after all C modules are linked.
\*******************************************************************/
#include "c_final.h"

#include <algorithm>
#include <vector>

#include <util/message_stream.h>

#include "zandric_library.h"

// the type with type symbols followed through the table; a type symbol
// that is missing stays as it is
static const typet &follow_type(const contextt &context, const typet &type)
{
  const typet *result = &type;
  while(result->id() == "symbol")
  {
    contextt::symbolst::const_iterator it = context.symbols.find(result->get("identifier"));
    if(it == context.symbols.end())
      break;
    result = &it->second.type;
  }
  return *result;
}

// gives one symbol expression of incomplete array type the type of its
// symbol, or reports why it cannot; array variables carry the type symbol
// of their array type (name$type), so both types are followed
static void finalize_symbol(const contextt &context, exprt &expr, message_handlert &message_handler)
{
  if(expr.id() == "symbol" && follow_type(context, expr.type()).id() == "incomplete_array")
  {
    const irep_idt &identifier = expr.get("identifier");
    message_streamt message_stream(message_handler);

    contextt::symbolst::const_iterator it = context.symbols.find(identifier);
    if(it == context.symbols.end())
    {
      message_stream.error("failed to find symbol " + identifier.as_string());
      throw 0;
    }

    const symbolt &symbol = it->second;
    const std::string name = symbol.display_name().as_string();

    const irep_idt &symbol_type_id = follow_type(context, symbol.type).id();
    if(symbol_type_id == "array")
      expr.type() = symbol.type;
    else if(symbol_type_id == "incomplete_array")
    {
      message_stream.err_location(symbol.location);
      message_stream.error("symbol `" + name + "' has incomplete type");
      throw 0;
    }
    else
    {
      message_stream.err_location(symbol.location);
      message_stream.error("symbol `" + name + "' has unexpected type");
      throw 0;
    }
  }
}

// The expression and then its operands, in order, depth first; the
// walk keeps its own stack, so expressions of any depth are safe.
void c_finalize_expression(const contextt &context, exprt &expr, message_handlert &message_handler)
{
  std::vector<exprt *> stack{&expr};

  while(!stack.empty())
  {
    exprt &e = *stack.back();
    stack.pop_back();

    finalize_symbol(context, e, message_handler);

    if(e.has_operands())
    {
      exprt::operandst &operands = e.operands();
      for(auto it = operands.rbegin(); it != operands.rend(); ++it)
        stack.push_back(&*it);
    }
  }
}

bool c_final(contextt &context, message_handlert &message_handler)
{
  add_zandric_library(context, message_handler);

  std::vector<irep_idt> names;
  for(const auto &entry : context.symbols)
    if(entry.second.mode == "C")
      names.push_back(entry.first);
  std::sort(names.begin(), names.end(),
            [](const irep_idt &a, const irep_idt &b) { return a.as_string() < b.as_string(); });

  try
  {
    for(const irep_idt &name : names)
      c_finalize_expression(context, context.symbols.find(name)->second.value, message_handler);
  }
  catch(int)
  {
    return true;
  }

  return false;
}

std::string translation_unit(const std::string &path)
{
  std::string result = path;

  const std::size_t slash = result.find_last_of("/\\");
  if(slash != std::string::npos)
    result = result.substr(slash + 1);

  const std::size_t dot = result.rfind('.');
  if(dot != std::string::npos)
    result = result.substr(0, dot);

  return result;
}
