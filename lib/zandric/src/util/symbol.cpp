/*
 * Resets, swaps, prints and converts symbol table entries. to_irep and from_irep are a pair: the
 * first writes a symbol as a tree of named children, the second reads the same keys back. One
 * macro list of flags drives both directions, so their keys cannot drift apart. clear, swap and
 * show name the fields by hand, so a new field has to be added to each of them separately.
 */
#include "symbol.h"

#include <cstdlib>
#include <ostream>

// Value and location become nil, which marks them as absent, while the type and the names are
// merely emptied.
void symbolt::clear()
{
  type.clear();
  value.make_nil();
  location.make_nil();
  name.clear();
  module.clear();
  base_name.clear();
  mode.clear();
  pretty_name.clear();
  hierarchy.clear();
  ordering = 0;
  // The chained assignment covers the same sixteen flags as SYMBOL_FLAGS; a new flag belongs in
  // both places.
  theorem = is_type = is_macro = is_exported = is_input = is_output = is_statevar = is_actual =
    free_var = binding = static_lifetime = is_thread_local = lvalue = file_local = is_extern =
      is_volatile = false;
}

// Exchanges the fields one by one. Nodes, names and the hierarchy use their own swap; the macro
// handles the plain fields. A field left out here would stay behind with the old object.
void symbolt::swap(symbolt &b)
{
#define SYM_SWAP1(x) std::swap(x, b.x)
  type.swap(b.type);
  value.swap(b.value);
  location.swap(b.location);
  name.swap(b.name);
  module.swap(b.module);
  base_name.swap(b.base_name);
  mode.swap(b.mode);
  pretty_name.swap(b.pretty_name);
  hierarchy.swap(b.hierarchy);
  SYM_SWAP1(ordering);
  SYM_SWAP1(theorem);
  SYM_SWAP1(is_type);
  SYM_SWAP1(is_macro);
  SYM_SWAP1(is_exported);
  SYM_SWAP1(is_input);
  SYM_SWAP1(is_output);
  SYM_SWAP1(is_statevar);
  SYM_SWAP1(is_actual);
  SYM_SWAP1(free_var);
  SYM_SWAP1(binding);
  SYM_SWAP1(static_lifetime);
  SYM_SWAP1(is_thread_local);
  SYM_SWAP1(lvalue);
  SYM_SWAP1(file_local);
  SYM_SWAP1(is_extern);
  SYM_SWAP1(is_volatile);
#undef SYM_SWAP1
}

void symbolt::show(std::ostream &out) const
{
  out << "  " << name << '\n';
  out << "    type:  " << type.pretty(4) << '\n';
  out << "    value: " << value.pretty(4) << '\n';

  out << "  flags:";
  if(lvalue)
    out << " lvalue";
  if(static_lifetime)
    out << " static_lifetime";
  if(is_thread_local)
    out << " thread_local";
  if(file_local)
    out << " file_local";
  if(theorem)
    out << " theorem";
  if(is_type)
    out << " type";
  if(is_extern)
    out << " extern";
  if(is_input)
    out << " input";
  if(is_output)
    out << " output";
  if(is_macro)
    out << " macro";
  if(is_actual)
    out << " actual";
  if(binding)
    out << " binding";
  if(free_var)
    out << " free_var";
  if(is_statevar)
    out << " statevar";
  if(!mode.empty())
    out << " mode=" << mode;
  if(!base_name.empty())
    out << " base_name=" << base_name;
  if(!module.empty())
    out << " module=" << module;
  if(!pretty_name.empty())
    out << " pretty_name=" << pretty_name;
  out << '\n';

  out << "  location: " << location << '\n';

  out << "  hierarchy:";
  for(const irep_idt &h : hierarchy)
    out << " " << h;
  out << '\n';

  out << '\n';
}

std::ostream &operator<<(std::ostream &out, const symbolt &symbol)
{
  symbol.show(out);
  return out;
}

// the flags of the tree form, with their keys
#define SYMBOL_FLAGS(F)                                                                            \
  F("is_type", is_type)                                                                            \
  F("theorem", theorem)                                                                            \
  F("is_macro", is_macro)                                                                          \
  F("is_exported", is_exported)                                                                    \
  F("is_input", is_input)                                                                          \
  F("is_output", is_output)                                                                        \
  F("is_statevar", is_statevar)                                                                    \
  F("is_actual", is_actual)                                                                        \
  F("free_var", free_var)                                                                          \
  F("binding", binding)                                                                            \
  F("lvalue", lvalue)                                                                              \
  F("static_lifetime", static_lifetime)                                                            \
  F("thread_local", is_thread_local)                                                               \
  F("file_local", file_local)                                                                      \
  F("is_extern", is_extern)                                                                        \
  F("is_volatile", is_volatile)

// Names are written as the ids of child nodes, which is where get finds them again in from_irep.
// The hierarchy is not part of the tree form.
void symbolt::to_irep(irept &dest) const
{
  // Flags are written only when set, so a flag left in dest from earlier use would otherwise be
  // read back as true.
  dest.clear();
  dest.add("type") = type;
  dest.add("value") = value;
  dest.add("location") = location;
  dest.add("name").id(name);
  dest.add("module").id(module);
  dest.add("base_name").id(base_name);
  dest.add("mode").id(mode);
  dest.add("pretty_name").id(pretty_name);
  // The detour through int keeps large values short: 4294967295 is passed on as -1, and the cast
  // to unsigned in from_irep turns -1 back into 4294967295.
  dest.set("ordering", static_cast<long>(static_cast<int>(ordering)));

#define WRITE_FLAG(key, field)                                                                     \
  if(field)                                                                                        \
    dest.set(key, "1");
  // Expands to one test per flag. The key is mostly the field name, but is_thread_local is stored
  // under "thread_local".
  SYMBOL_FLAGS(WRITE_FLAG)
#undef WRITE_FLAG
}

// Overwrites the fields that to_irep writes and leaves the hierarchy as it was, so start from a
// cleared symbol if old entries must not remain.
void symbolt::from_irep(const irept &src)
{
  type = static_cast<const typet &>(src.find("type"));
  value = static_cast<const exprt &>(src.find("value"));
  location = static_cast<const locationt &>(src.find("location"));

  name = src.get("name");
  module = src.get("module");
  base_name = src.get("base_name");
  mode = src.get("mode");
  pretty_name = src.get("pretty_name");

  // An empty text gives 0, the same ordering that clear sets.
  ordering = static_cast<unsigned>(std::strtol(src.get("ordering").c_str(), nullptr, 10));

#define READ_FLAG(key, field) field = src.get_bool(key);
  // Assigns every flag, including those without a key in src, so no flag keeps its earlier value;
  // to_irep relies on a missing key reading as false.
  SYMBOL_FLAGS(READ_FLAG)
#undef READ_FLAG
}
