/*******************************************************************\
 The parse tree of one C translation unit: its declarations in the
 order in which the parser completed them.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_PARSE_TREE_H
#define ZANDRIC_ANSI_C_ANSI_C_PARSE_TREE_H

#include <cassert>
#include <iosfwd>
#include <list>

#include <util/expr.h>
#include <util/symbol.h>

// One declaration; everything is held in named children: "name",
// "base_name", "type", "value", "#location" and the boolean flags.
class ansi_c_declarationt: public exprt
{
public:
  ansi_c_declarationt(): exprt("declaration") { }

  exprt &value() { return static_cast<exprt &>(add("value")); }
  const exprt &value() const { return static_cast<const exprt &>(find("value")); }

  const irep_idt &get_name() const { return get("name"); }
  void set_name(const irep_idt &name) { set("name", name); }
  const irep_idt &get_base_name() const { return get("base_name"); }
  void set_base_name(const irep_idt &name) { set("base_name", name); }

  bool get_is_typedef() const { return get_bool("is_typedef"); }
  bool get_is_global() const { return get_bool("is_global"); }
  bool get_is_type() const { return get_bool("is_type"); }
  bool get_is_argument() const { return get_bool("is_argument"); }
  bool get_is_static() const { return get_bool("is_static"); }
  bool get_is_extern() const { return get_bool("is_extern"); }
  bool get_is_register() const { return get_bool("is_register"); }
  bool get_is_inline() const { return get_bool("is_inline"); }
  bool get_is_macro() const { return get_bool("is_macro"); }

  // the symbol that the declaration stands for
  void to_symbol(symbolt &symbol) const;
};

inline ansi_c_declarationt &to_ansi_c_declaration(exprt &expr)
{
  assert(expr.id() == "declaration");
  return static_cast<ansi_c_declarationt &>(expr);
}

inline const ansi_c_declarationt &to_ansi_c_declaration(const exprt &expr)
{
  assert(expr.id() == "declaration");
  return static_cast<const ansi_c_declarationt &>(expr);
}

class ansi_c_parse_treet
{
public:
  typedef std::list<ansi_c_declarationt> itemst;
  itemst items;

  void clear() { items.clear(); }
  void swap(ansi_c_parse_treet &other) { items.swap(other.items); }

  // every declaration as the symbol it stands for
  void output(std::ostream &out) const;
};

#endif
