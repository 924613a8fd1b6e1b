/*******************************************************************\
 Linking of C translation units.

 Renamings are decided before any symbol moves, and every reference
 in the new module (symbol expressions, symbol types and the parameter
 names of function types) is rewritten to them, so that the module's
 code keeps naming its own file-local symbols and its own versions of
 tags that clash with a different type of the same name.
\*******************************************************************/
#include "c_link.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <utility>
#include <vector>

#include <util/i2string.h>
#include <util/namespace.h>
#include <util/replace_symbol.h>
#include <util/std_types.h>
#include <util/typecheck.h>

#include "expr2c.h"

bool c_link_type_eqt::base_type_eq_rec(const typet &type1, const typet &type2)
{
  if((type1.id() == "struct" && type2.id() == "incomplete_struct") ||
     (type1.id() == "incomplete_struct" && type2.id() == "struct"))
    return true;
  return base_type_eqt::base_type_eq_rec(type1, type2);
}

bool c_link_type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  c_link_type_eqt type_eq(ns);
  return type_eq.base_type_eq_rec(type1, type2);
}

namespace
{

// The renamings of one linking step. Beside symbol expressions and
// symbol types it rewrites the parameter names of function types, by
// which a function's body refers to its parameters.
class fix_symbolt: public replace_symbolt
{
public:
  void fix_symbol(symbolt &symbol)
  {
    replace(symbol.type);
    replace(symbol.value);
  }

  // records that the symbol is now called new_name
  void rename(const symbolt &symbol, const irep_idt &new_name)
  {
    exprt expr("symbol", symbol.type);
    expr.set("identifier", new_name);
    expr.add("#location") = symbol.location;
    expr_map[symbol.name] = expr;

    typet type("symbol");
    type.set("identifier", new_name);
    type.add("#location") = symbol.location;
    type_map[symbol.name] = type;
  }

protected:
  // a parameter name of a function type that names a renamed symbol
  bool replace_type_node(typet &dest) override
  {
    if(dest.id() != "code")
      return false;

    bool changed = false;
    const code_typet::argumentst &arguments = to_code_type(std::as_const(dest)).arguments();
    for(std::size_t i = 0; i < arguments.size(); i++)
    {
      expr_mapt::const_iterator it = expr_map.find(arguments[i].get_identifier());
      if(it != expr_map.end())
      {
        to_code_type(dest).arguments()[i].set_identifier(it->second.get("identifier"));
        changed = true;
      }
    }
    return changed;
  }
};

// takes the symbol old_name out of the table and puts it back under
// new_name
void rename_in_context(contextt &context, const irep_idt &old_name, const irep_idt &new_name)
{
  contextt::symbolst::iterator s_it = context.symbols.find(old_name);
  assert(s_it != context.symbols.end());

  symbolt symbol;
  symbol.swap(s_it->second);
  context.symbols.erase(s_it);

  auto unindex = [&old_name](contextt::symbol_base_mapt &index, const irep_idt &key)
  {
    auto range = index.equal_range(key);
    for(auto it = range.first; it != range.second; ++it)
      if(it->second == old_name)
      {
        index.erase(it);
        return;
      }
  };
  unindex(context.base_name_index, symbol.base_name);
  unindex(context.module_index, symbol.module);

  symbol.name = new_name;
  bool taken = context.move(symbol);
  assert(!taken);
  (void)taken;
}

// the names of a table, in a fixed order
std::vector<irep_idt> sorted_names(const contextt &context)
{
  std::vector<irep_idt> names;
  names.reserve(context.symbols.size());
  for(const auto &entry : context.symbols)
    names.push_back(entry.first);
  std::sort(names.begin(), names.end(),
            [](const irep_idt &a, const irep_idt &b) { return a.as_string() < b.as_string(); });
  return names;
}

class c_linkt: public typecheckt
{
public:
  c_linkt(contextt &_context, contextt &_new_context, message_handlert &_message_handler):
      typecheckt(_message_handler), context(_context), new_context(_new_context),
      ns(_context, _new_context)
  {
    for(const auto &entry : context.symbols)
      if(!entry.second.module.empty())
        known_modules.insert(entry.second.module);
  }

  std::string to_string(const exprt &expr) override { return expr2c(expr, ns); }
  std::string to_string(const typet &type) override { return type2c(type, ns); }

  void typecheck() override;

private:
  contextt &context;
  contextt &new_context;
  namespacet ns;
  std::unordered_set<irep_idt, dstring_hash> known_modules;
  fix_symbolt replacements;
  unsigned rename_counter = 0;

  bool taken(const irep_idt &name) const
  {
    return context.symbols.count(name) != 0 || new_context.symbols.count(name) != 0;
  }

  void rename_file_local_symbols();
  void rename_conflicting_types();
  bool types_conflict(const symbolt &old_symbol, const typet &new_type);
  irep_idt link_name(const irep_idt &name);

  void move(symbolt &symbol);
  void duplicate(symbolt &old_symbol, symbolt &new_symbol);
  void duplicate_type(symbolt &old_symbol, symbolt &new_symbol);
  void duplicate_symbol(symbolt &old_symbol, symbolt &new_symbol);

  [[noreturn]] void error_at(const locationt &location, const std::string &message)
  {
    err_location(location);
    str << message;
    throw 0;
  }

  static std::string display(const symbolt &symbol) { return symbol.display_name().as_string(); }
};

void c_linkt::typecheck()
{
  rename_file_local_symbols();
  rename_conflicting_types();

  for(const irep_idt &name : sorted_names(new_context))
  {
    symbolt &symbol = new_context.symbols.find(name)->second;
    replacements.fix_symbol(symbol);
    move(symbol);
  }
}

// File-local symbols of a module whose name the main table knows could
// collide with the symbols of the earlier module of that name; they get
// the first free name of the form name#-mc-N. The type symbol that holds
// the type of a renamed array variable follows the variable.
void c_linkt::rename_file_local_symbols()
{
  std::vector<std::pair<irep_idt, irep_idt>> renamings;

  for(const irep_idt &name : sorted_names(new_context))
  {
    const symbolt &symbol = new_context.symbols.find(name)->second;
    if(!symbol.file_local || known_modules.count(symbol.module) == 0)
      continue;

    irep_idt new_name = name;
    for(unsigned n = 1; context.symbols.count(new_name) != 0 || (n > 1 && taken(new_name)); n++)
      new_name = name.as_string() + "#-mc-" + i2string(n);

    if(new_name == name)
      continue;

    renamings.emplace_back(name, new_name);

    const irep_idt type_name = name.as_string() + "$type";
    const irep_idt new_type_name = new_name.as_string() + "$type";
    if(new_context.symbols.count(type_name) != 0 && !taken(new_type_name))
      renamings.emplace_back(type_name, new_type_name);
  }

  for(const auto &renaming : renamings)
    replacements.rename(new_context.symbols.find(renaming.first)->second, renaming.second);

  for(const auto &renaming : renamings)
    rename_in_context(new_context, renaming.first, renaming.second);
}

// Type symbols that name a different type than the type symbol of the
// same name in the main table are renamed name#linkN before anything
// moves. A type that refers to a renamed one differs as well, so the
// pass repeats until no further type is renamed.
void c_linkt::rename_conflicting_types()
{
  bool renamed = true;
  while(renamed)
  {
    renamed = false;

    for(const irep_idt &name : sorted_names(new_context))
    {
      const symbolt &new_symbol = new_context.symbols.find(name)->second;
      if(!new_symbol.is_type || replacements.type_map.count(name) != 0)
        continue;

      contextt::symbolst::const_iterator old_it = context.symbols.find(name);
      if(old_it == context.symbols.end() || !old_it->second.is_type)
        continue;

      typet new_type = new_symbol.type;
      replacements.replace(new_type);
      if(!types_conflict(old_it->second, new_type))
        continue;

      const irep_idt new_name = link_name(name);
      replacements.rename(new_symbol, new_name);
      rename_in_context(new_context, name, new_name);
      renamed = true;
    }
  }
}

// true when linking the type symbols could not make one of the two
bool c_linkt::types_conflict(const symbolt &old_symbol, const typet &new_type)
{
  const typet &old_type = old_symbol.type;

  if(base_type_eq(old_type, new_type, ns))
    return false;

  const irep_idt &old_id = old_type.id();
  const irep_idt &new_id = new_type.id();
  if((old_id == "incomplete_struct" && new_id == "struct") ||
     (old_id == "struct" && new_id == "incomplete_struct"))
    return false;

  const irep_idt &old_final = ns.follow(old_type).id();
  const irep_idt &new_final = ns.follow(new_type).id();
  if((old_final == "incomplete_array" && new_final == "array") ||
     (old_final == "array" && new_final == "incomplete_array"))
    return false;

  return true;
}

irep_idt c_linkt::link_name(const irep_idt &name)
{
  irep_idt new_name;
  do
    new_name = name.as_string() + "#link" + i2string(rename_counter++);
  while(taken(new_name));
  return new_name;
}

void c_linkt::move(symbolt &symbol)
{
  symbolt *old_symbol;
  if(context.move(symbol, old_symbol))
    duplicate(*old_symbol, symbol);
}

void c_linkt::duplicate(symbolt &old_symbol, symbolt &new_symbol)
{
  if(old_symbol.is_type != new_symbol.is_type)
  {
    str << "class conflict on symbol `" << old_symbol.name << "'";
    throw 0;
  }

  if(old_symbol.is_type)
    duplicate_type(old_symbol, new_symbol);
  else
    duplicate_symbol(old_symbol, new_symbol);
}

void c_linkt::duplicate_type(symbolt &old_symbol, symbolt &new_symbol)
{
  if(base_type_eq(old_symbol.type, new_symbol.type, ns))
    return;

  const irep_idt &old_id = old_symbol.type.id();
  const irep_idt &new_id = new_symbol.type.id();

  if(old_id == "incomplete_struct" && new_id == "struct")
  {
    old_symbol.type = new_symbol.type;
    return;
  }
  if(old_id == "struct" && new_id == "incomplete_struct")
    return;

  const irep_idt &old_final = ns.follow(old_symbol.type).id();
  const irep_idt &new_final = ns.follow(new_symbol.type).id();

  if(old_final == "incomplete_array" && new_final == "array")
  {
    old_symbol.type = new_symbol.type;
    return;
  }
  if(old_final == "array" && new_final == "incomplete_array")
    return;

  // a different type of the same name; the conflicts found before the
  // move were renamed already, with the references to them
  new_symbol.name = link_name(new_symbol.name);
  bool taken = context.move(new_symbol);
  assert(!taken);
  (void)taken;
}

void c_linkt::duplicate_symbol(symbolt &old_symbol, symbolt &new_symbol)
{
  const bool old_is_function = old_symbol.type.id() == "code";
  const bool new_is_function = new_symbol.type.id() == "code";

  if(old_is_function != new_is_function)
    error_at(new_symbol.location,
             "error: conflicting definition for symbol \"" + display(old_symbol) +
               "\"\nold definition: " + to_string(old_symbol.type) + "\nModule: " +
               old_symbol.module.as_string() + "\nnew definition: " + to_string(new_symbol.type) +
               "\nModule: " + new_symbol.module.as_string());

  if(old_is_function)
  {
    if(new_symbol.value.is_nil())
      return;

    if(old_symbol.value.is_nil())
    {
      // the definition replaces the declaration
      old_symbol.value.swap(new_symbol.value);
      old_symbol.type.swap(new_symbol.type);
      old_symbol.location = new_symbol.location;
      return;
    }

    if(old_symbol.type.get_bool("#inlined"))
      return;

    if(base_type_eq(old_symbol.type, new_symbol.type, ns))
    {
      err_location(new_symbol.location);
      str << "warning: function `" << old_symbol.name << "' in module `" << new_symbol.module
          << "' is shadowed by a definition in module `" << old_symbol.module << "'";
      warning();
      return;
    }

    err_location(new_symbol.value);
    str << "error: duplicate definition of function `" << old_symbol.name << "'\n"
        << "In module `" << old_symbol.module << "' and module `" << new_symbol.module << "'";
    throw 0;
  }

  if(!base_type_eq(old_symbol.type, new_symbol.type, ns))
  {
    const irep_idt &old_final = ns.follow(old_symbol.type).id();
    const irep_idt &new_final = ns.follow(new_symbol.type).id();

    if(old_final == "incomplete_array" && new_final == "array")
      old_symbol.type = new_symbol.type;
    else if(old_final == "array" && new_final == "incomplete_array")
    {
    }
    else if(old_final == "incomplete_struct" && new_final == "struct")
      old_symbol.type = new_symbol.type;
    else if(old_final == "struct" && new_final == "incomplete_struct")
    {
    }
    else if(old_final == "pointer" && new_final == "incomplete_array")
    {
    }
    else
      error_at(new_symbol.location,
               "error: conflicting definition for variable `" + old_symbol.name.as_string() +
                 "'\nold definition: " + to_string(old_symbol.type) + "\nModule: " +
                 old_symbol.module.as_string() + "\nnew definition: " + to_string(new_symbol.type) +
                 "\nModule: " + new_symbol.module.as_string());
  }

  const exprt &new_value = new_symbol.value;
  if(new_value.is_nil())
    return;

  // a definition without initializer is zero, also where the old symbol is
  // a declaration without any value (an extern array of unknown size)
  if(new_value.get_bool("#zero_initializer"))
  {
    if(old_symbol.value.is_nil())
      old_symbol.value.swap(new_symbol.value);
    return;
  }

  if(old_symbol.value.is_nil() || old_symbol.value.get_bool("#zero_initializer"))
  {
    old_symbol.value.swap(new_symbol.value);
    return;
  }

  // equal with symbol types followed, constants compared by value
  exprt old_base = old_symbol.value, new_base = new_value;
  base_type(old_base, ns);
  base_type(new_base, ns);
  if(old_base == new_base)
    return;

  err_location(new_value);
  str << "error: conflicting initializers for variable `" << old_symbol.name << "'\n"
      << "old value: " << to_string(old_symbol.value) << "\n"
      << "Module: " << old_symbol.module << "\n"
      << "new value: " << to_string(new_value) << "\n"
      << "Module: " << new_symbol.module;
  throw 0;
}

} // namespace

bool c_link(contextt &context, contextt &new_context, message_handlert &message_handler,
            const std::string &)
{
  // the modules that matter are those recorded in the symbols
  c_linkt linker(context, new_context, message_handler);
  return linker.typecheck_main();
}
