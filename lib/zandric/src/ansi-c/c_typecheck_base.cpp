/*******************************************************************\
 The C type checker: naming and entry of symbols, redeclarations and
 function bodies.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <cassert>

#include <util/i2string.h>
#include <util/std_types.h>

#include "expr2c.h"
#include "type2name.h"

// Enters declared symbols into the symbol table and merges repeated declarations. typecheck_symbol
// checks a symbol's type and settles its final name, then either moves it into the table and
// completes it there through typecheck_new_symbol, or hands it with the existing entry to the
// redefinition checks. Changed names are recorded in identifier_replacement_map, so a symbol has
// to pass through here before uses of its old name can be resolved. The module name is held by
// reference and must outlive the checker.
c_typecheck_baset::c_typecheck_baset(contextt &_context, const std::string &_module,
                                     message_handlert &_message_handler):
    typecheckt(_message_handler),
    namespacet(_context), context(_context), module(_module), mode("C")
{
}

// Only lookups through the namespace see the outer table. New symbols go into _context, and the
// search for an earlier declaration in typecheck_symbol looks there alone, so an equal name in the
// outer table does not count as a redefinition.
c_typecheck_baset::c_typecheck_baset(contextt &_context, const contextt &_outer_context,
                                     const std::string &_module,
                                     message_handlert &_message_handler):
    typecheckt(_message_handler),
    namespacet(_context, _outer_context), context(_context), module(_module), mode("C")
{
}

c_typecheck_baset::~c_typecheck_baset()
{
}

std::string c_typecheck_baset::to_string(const exprt &expr)
{
  return expr2c(expr, *this);
}

std::string c_typecheck_baset::to_string(const typet &type)
{
  return type2c(type, *this);
}

void c_typecheck_baset::error_at(const exprt &expr, const std::string &message)
{
  err_location(expr);
  str << message;
  throw 0;
}

void c_typecheck_baset::error_at(const typet &type, const std::string &message)
{
  err_location(type);
  str << message;
  throw 0;
}

void c_typecheck_baset::error_at(const locationt &location, const std::string &message)
{
  err_location(location);
  str << message;
  throw 0;
}

bool c_typecheck_baset::move_symbol(symbolt &symbol, symbolt *&new_symbol)
{
  symbol.mode = mode;
  symbol.module = module;
  return context.move(symbol, new_symbol);
}

// The map is consulted once, not repeatedly, so its entries have to hold final names; an
// identifier without an entry stays unchanged.
void c_typecheck_baset::replace_symbol(irept &symbol)
{
  id_replacement_mapt::const_iterator it =
    identifier_replacement_map.find(symbol.get("identifier"));
  if(it != identifier_replacement_map.end())
    symbol.set("identifier", it->second);
}

void c_typecheck_baset::typecheck_symbol(symbolt &symbol)
{
  // The type comes first because the choice of the name below depends on what it turns out to be,
  // and for anonymous tags on its full structure.
  typecheck_type(symbol.type);
  const irep_idt final_type_id = follow(symbol.type).id();

  // Types and macros, among them enumeration constants, name no object that could be assigned to.
  symbol.lvalue = !symbol.is_type && !symbol.is_macro;

  const std::string prefix = "c::";
  const std::string root_name = prefix + symbol.base_name.as_string();
  const std::string &name = symbol.name.as_string();
  std::string new_name = name;

  // (not enumerations: each has a type of its own, chosen by its values)
  if(symbol.is_type && name.starts_with(prefix + "tag-#anon") && final_type_id != "c_enum")
  {
    // anonymous tags of the same structure share one symbol
    const std::string type_text = type2name(symbol.type);
    new_name = prefix + "tag-#anon#" + type_text;
    // Recorded before the early return, since a later tag of the same structure is dropped and its
    // uses reach the first one only through this entry.
    identifier_replacement_map[symbol.name] = new_name;

    if(context.symbols.find(new_name) != context.symbols.end())
      return;

    symbol.type.set("tag", "#anon#" + type_text);
  }
  else if(symbol.file_local)
  {
    assert(name.starts_with(prefix));
    // With module m, c::f becomes c::m::f, so file-local symbols of the same name from different
    // modules stay apart. This branch comes before the extern and function ones, so a static
    // function gets its module too.
    new_name = prefix + module + "::" + name.substr(prefix.size());
  }
  else if(symbol.is_extern && final_type_id != "code")
  {
    // The name is built from the base name alone, so an extern declaration inside a block meets
    // the file-level object of that name.
    new_name = root_name;
    symbol.static_lifetime = true;
  }
  else if(final_type_id == "code")
  {
    // Functions share one global name wherever they are declared, so a prototype and its
    // definition meet in one entry.
    new_name = root_name;
    symbol.static_lifetime = false;
  }

  if(new_name != name)
  {
    // The old name is the key, so the entry has to be written before the symbol is renamed.
    identifier_replacement_map[symbol.name] = new_name;
    symbol.name = new_name;
  }

  if(symbol.is_type && (final_type_id == "struct" || final_type_id == "incomplete_struct"))
    symbol.pretty_name = "struct " + symbol.base_name.as_string();
  else if(symbol.is_type && (final_type_id == "union" || final_type_id == "incomplete_union"))
    symbol.pretty_name = "union " + symbol.base_name.as_string();
  else if(symbol.is_type && (final_type_id == "c_enum" || final_type_id == "incomplete_c_enum"))
    symbol.pretty_name = "enum " + symbol.base_name.as_string();
  else
    symbol.pretty_name = new_name.substr(prefix.size());

  // The search uses the final name; this is how declarations written in different places are
  // recognised as the same symbol.
  contextt::symbolst::iterator it = context.symbols.find(symbol.name);

  if(it == context.symbols.end())
  {
    symbolt *new_symbol;
    bool taken = move_symbol(symbol, new_symbol);
    assert(!taken);
    (void)taken;
    // Checking goes on with the entry in the table, not with the moved argument. A function is
    // thus already known while its body is checked, which a recursive call needs.
    typecheck_new_symbol(*new_symbol);
  }
  else
    typecheck_symbol_redefinition(it->second, symbol);
}

// Completes a symbol that has just been entered: it settles the parameter type or the variable
// array sizes, then checks the function body or the initializer.
void c_typecheck_baset::typecheck_new_symbol(symbolt &symbol)
{
  // These steps have to come before the type is examined: an adjusted parameter may have another
  // kind of type, and the array branch below leaves only a type name in the symbol, in which no
  // sizes could be found.
  if(symbol.is_actual)
    adjust_function_argument(symbol.type);
  else if(!symbol.static_lifetime && (symbol.is_macro || !symbol.is_type))
    fix_vla_sizes(symbol);

  const irep_idt &type_id = symbol.type.id();

  if(type_id == "code")
  {
    if(symbol.value.is_not_nil())
      typecheck_function_body(symbol);
    else
    {
      // prototypes carry no parameter names
      for(auto &argument : to_code_type(symbol.type).arguments())
        argument.set_identifier(irep_idt());
    }
  }
  else if(type_id == "array" || type_id == "incomplete_array")
  {
    // the array type lives in a type symbol of its own, so that an
    // initializer can complete it in one place
    symbolt new_symbol;
    // For c::a the type symbol is c::a$type. A later declaration that supplies the length changes
    // this one entry.
    new_symbol.name = symbol.name.as_string() + "$type";
    new_symbol.base_name = symbol.base_name.as_string() + "$type";
    new_symbol.location = symbol.location;
    new_symbol.mode = symbol.mode;
    new_symbol.module = symbol.module;
    new_symbol.type = symbol.type;
    new_symbol.is_type = true;
    new_symbol.is_macro = true;

    // The full type was copied above, so the symbol can now refer to it by name. The type symbol
    // must be in the table before the initializer is checked, or the name could not be followed.
    symbol.type = symbol_typet(new_symbol.name);

    context.move(new_symbol);

    do_initializer(symbol);
  }
  else
    do_initializer(symbol);
}

void c_typecheck_baset::fix_vla_sizes(symbolt &symbol)
{
  if(symbol.type.id() == "code")
    return;
  std::vector<codet> statements;
  fix_vla_sizes(symbol.type, symbol, statements);
  // Only symbols with such sizes get an entry; it is keyed by the final name, as the symbol was
  // renamed before it got here.
  if(!statements.empty())
    vla_size_statements[symbol.name] = std::move(statements);
}

void c_typecheck_baset::fix_vla_sizes(typet &type, symbolt &symbol, std::vector<codet> &statements)
{
  // a size that is no constant is evaluated once, where the declaration
  // is reached: a later change of its variables does not resize the
  // array, and sizeof reads the variable (C99 6.7.5.2); the sizes of an
  // array of arrays are taken outermost first
  if(type.id() == "pointer")
    return fix_vla_sizes(type.subtype(), symbol, statements);
  // A type name ends the walk as well, so sizes hidden behind a typedef are not taken again for
  // each variable declared with it.
  if(type.id() != "array")
    return;

  // A reference into the type, so the assignment at the end of this block rewrites the array's
  // size in place. The mark #vla_size keeps a size that is already a variable from being taken
  // twice.
  exprt &size = static_cast<exprt &>(type.add("size"));
  if(!size.is_constant() && !size.get_bool("#vla_size"))
  {
    symbolt size_symbol;
    // Each size adds exactly two statements, so half their number counts the sizes so far: int
    // a[n][m] gives a$array_size0 for n and a$array_size1 for m.
    size_symbol.base_name =
      symbol.base_name.as_string() + "$array_size" + i2string(statements.size() / 2);
    size_symbol.name = symbol.name.as_string() + "$array_size" + i2string(statements.size() / 2);
    size_symbol.type = size.type();
    size_symbol.location = symbol.location;
    size_symbol.lvalue = true;
    size_symbol.mode = mode;
    size_symbol.module = module;
    size_symbol.pretty_name = size_symbol.base_name;

    symbol_exprt size_variable(size_symbol.name, size_symbol.type);
    // The mark is set before the variable is copied into the declaration, the assignment and the
    // type, so that all three carry it.
    size_variable.set("#vla_size", true);

    codet decl("decl");
    decl.copy_to_operands(size_variable);
    decl.location() = symbol.location;
    // This still needs the size as written; it is replaced by the variable only after the
    // assignment has been built.
    code_assignt assign(size_variable, size);
    assign.location() = symbol.location;
    statements.push_back(decl);
    statements.push_back(assign);

    symbolt *moved;
    if(context.move(size_symbol, moved))
      error_at(symbol.location, "symbol `" + size_symbol.name.as_string() + "' defined twice");
    size = size_variable;
  }

  fix_vla_sizes(type.subtype(), symbol, statements);
}

// Needs a function type and a body. The symbol may be an entry of the table or a new definition
// that is yet to be merged into one.
void c_typecheck_baset::typecheck_function_body(symbolt &symbol)
{
  assert(symbol.type.id() == "code");
  assert(symbol.value.is_not_nil());

  code_typet &code_type = to_code_type(symbol.type);

  // parameter names were changed when the parameters were checked
  for(auto &argument : code_type.arguments())
  {
    const irep_idt &identifier = argument.get_identifier();
    if(identifier.empty())
      continue;
    id_replacement_mapt::const_iterator it = identifier_replacement_map.find(identifier);
    if(it != identifier_replacement_map.end())
      argument.set_identifier(it->second);
  }

  // Set after the parameters were renamed, so the body carries the same parameter names as the
  // symbol's type.
  symbol.value.type() = symbol.type;
  function_return_type = code_type.return_type();

  start_typecheck_code();
  // Compound literals within the body are local objects; the flag then returns to its file-scope
  // setting.
  static_compound_literals = false;
  typecheck_code(to_code(symbol.value));
  static_compound_literals = true;

  // The comparison uses the final name, so a file-local main, which carries its module, does not
  // match.
  if(symbol.name == "c::main")
    add_argc_argv(symbol);
}

void c_typecheck_baset::typecheck_symbol_redefinition(symbolt &old_symbol, symbolt &new_symbol)
{
  const typet &final_new = follow(new_symbol.type);

  // a parameter named in a K&R identifier list, now declared
  if(old_symbol.type.id() == "KnR")
  {
    if(final_new.id() == "code")
    {
      err_location(new_symbol.location);
      throw "function type not allowed for K&R function argument";
    }
    // Only the type is filled in; the entry made for the identifier list stays in place.
    old_symbol.type = new_symbol.type;
    return;
  }

  if(old_symbol.is_type)
    typecheck_redefinition_type(old_symbol, new_symbol);
  else
    typecheck_redefinition_non_type(old_symbol, new_symbol);
}

// Compares the two kinds and whether each is incomplete. With struct s; followed by struct s { int
// x; }; the ids are incomplete_struct and struct, and the old entry is completed; in the reverse
// order it stays as it is. A union in either place is an error.
void c_typecheck_baset::typecheck_redefinition_type(symbolt &old_symbol, symbolt &new_symbol)
{
  // an enumeration whose constants are checked holds the type of their
  // values
  auto kind = [](const typet &type)
  { return type.get_bool("#c_enum") ? std::string("c_enum") : type.id_string(); };
  const std::string old_id = kind(old_symbol.type);
  const std::string new_id = kind(new_symbol.type);
  auto incomplete = [](const std::string &id)
  { return id == "incomplete_struct" || id == "incomplete_union" || id == "incomplete_c_enum"; };
  const std::string display_name = new_symbol.display_name().as_string();

  if(!incomplete(old_id))
  {
    if(!incomplete(new_id))
    {
      // A repeated definition is accepted when the types are equal; for two enumerations the kind
      // alone is enough.
      if(old_symbol.type == new_symbol.type || (old_id == "c_enum" && new_id == "c_enum"))
        return;
      error_at(new_symbol.location,
               "error: type symbol `" + display_name +
                 "' defined twice:\n"
                 "Original: " +
                 to_string(old_symbol.type) +
                 "\n"
                 "     New: " +
                 to_string(new_symbol.type));
    }

    // a forward declaration after the definition
    if(new_id == "incomplete_" + old_id)
      return;
    error_at(new_symbol.location,
             "error: conflicting defintion of tag symbol `" + display_name + "'");
  }

  if(old_id == "incomplete_" + new_id)
  {
    // the definition completes the earlier declaration
    old_symbol.location = new_symbol.location;
    // The type is completed in place, so everything that refers to the tag by name sees the
    // members from now on.
    old_symbol.type.swap(new_symbol.type);
    return;
  }

  if(old_id == new_id)
    return;

  error_at(new_symbol.location,
           "error: conflicting defintion of type symbol `" + display_name + "'");
}

// Reconciles the two types first and the values after that, because the initializer is checked
// against the reconciled type. The old entry is the one that survives, so whatever is to be kept
// must end up there.
void c_typecheck_baset::typecheck_redefinition_non_type(symbolt &old_symbol, symbolt &new_symbol)
{
  // Copies, because the types in both symbols and in the table may be overwritten below.
  const typet final_old = follow(old_symbol.type);
  const typet final_new = follow(new_symbol.type);

  // Worked out before the types are merged: the old type may be replaced by the new one, and its
  // mark would be lost with it.
  bool inlined = new_symbol.type.id() == "code" &&
    (new_symbol.type.get_bool("#inlined") || old_symbol.type.get_bool("#inlined"));

  if(final_old == final_new)
  {
    // Both arrays lack a length, and the old one already has a type symbol. Sharing it lets a
    // later definition complete both at once.
    if(old_symbol.type.id() == "symbol" && new_symbol.type.id() == "incomplete_array")
      new_symbol.type = old_symbol.type;
  }
  else if(final_old.id() == "array" && final_new.id() == "incomplete_array" &&
          final_old.subtype() == final_new.subtype())
    new_symbol.type = old_symbol.type;
  else if(final_old.id() == "incomplete_array" && final_new.id() == "array" &&
          final_old.subtype() == final_new.subtype())
  {
    // the definition completes the array, in its type symbol if it has one
    if(old_symbol.type.id() == "symbol")
    {
      // For int a[]; followed by int a[3]; this names the type symbol of a, whose type becomes the
      // array of 3 elements.
      const irep_idt &identifier = old_symbol.type.get("identifier");
      contextt::symbolst::iterator it = context.symbols.find(identifier);
      if(it == context.symbols.end())
        error_at(old_symbol.location, "failed to find symbol `" + identifier.as_string() + "'");
      it->second.type = final_new;
    }
    else
      old_symbol.type = new_symbol.type;
  }
  else if(old_symbol.type.id() == "code" && new_symbol.type.id() == "code")
  {
    // only the ellipsis of an unspecified parameter list decides
    bool old_ellipsis = to_code_type(old_symbol.type).has_ellipsis();
    bool new_ellipsis = to_code_type(new_symbol.type).has_ellipsis();
    // After int f(); a prototype int f(int) replaces the type, since it says more; in the reverse
    // order the new symbol takes the old type.
    if(old_ellipsis && !new_ellipsis)
      old_symbol.type = new_symbol.type;
    else if(new_ellipsis && !old_ellipsis)
      new_symbol.type = old_symbol.type;
  }
  else if((final_old.id() == "c_enum" || final_old.id() == "incomplete_c_enum") &&
          (final_new.id() == "c_enum" || final_new.id() == "incomplete_c_enum"))
  {
  }
  else
    error_at(new_symbol.location,
             "error: symbol `" + new_symbol.display_name().as_string() +
               "' defined twice with different types:\n"
               "Original: " +
               to_string(old_symbol.type) +
               "\n"
               "     New: " +
               to_string(new_symbol.type));

  if(inlined)
  {
    old_symbol.type.set("#inlined", true);
    new_symbol.type.set("#inlined", true);
  }

  if(old_symbol.type.id() != "code")
  {
    do_initializer(new_symbol);

    // A declaration that supplies no value, not even a zero, leaves the old entry's value alone.
    if(new_symbol.value.is_nil())
      return;

    // a written value replaces a missing one or a supplied zero
    bool new_is_zero = new_symbol.value.get_bool("#zero_initializer");
    // With int x; int x = 5; the marked zero gives way to 5. With the declarations reversed, the
    // new zero is dropped by the next test and 5 remains.
    if(old_symbol.value.is_nil() ||
       (!new_is_zero && old_symbol.value.get_bool("#zero_initializer")))
    {
      old_symbol.value = new_symbol.value;
      old_symbol.type = new_symbol.type;
      return;
    }

    if(new_is_zero)
      return;

    // an enumeration constant declared again with the same value
    if(new_symbol.is_macro &&
       (final_new.id() == "c_enum" || final_new.id() == "incomplete_c_enum") &&
       old_symbol.value.is_constant() && new_symbol.value.is_constant() &&
       old_symbol.value.get("value") == new_symbol.value.get("value"))
      return;

    // Only a warning: the first value stays in the entry.
    err_location(new_symbol.value);
    str << "symbol `" << new_symbol.display_name() << "' already has an initial value";
    warning();
    return;
  }

  if(new_symbol.value.is_nil())
    return;

  if(old_symbol.value.is_nil())
  {
    // The body is checked while it is still in new_symbol, whose type has the parameter names;
    // those of an earlier prototype were cleared. For the same reason the definition's type
    // replaces the old one below.
    typecheck_function_body(new_symbol);
    old_symbol.location = new_symbol.location;
    old_symbol.value.swap(new_symbol.value);
    old_symbol.type = new_symbol.type;
    return;
  }

  // Both declarations have a body; the entry keeps the first.
  err_location(new_symbol.location);
  str << "function `" << new_symbol.display_name() << "' defined twice";
  error();
}
