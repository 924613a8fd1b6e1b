/*******************************************************************\
 The parse tree of one C translation unit.
\*******************************************************************/
#include "ansi_c_parse_tree.h"

#include <ostream>

// The order of the assignments matters: the lifetime and visibility flags below are computed from
// the type, is_type and is_macro already stored in the symbol.
void ansi_c_declarationt::to_symbol(symbolt &symbol) const
{
  symbol.clear();
  symbol.location = static_cast<const locationt &>(find("#location"));
  symbol.value = value();
  symbol.type = type();
  symbol.name = get_name();
  symbol.base_name = get_base_name();

  symbol.is_type = get_is_type();
  symbol.is_extern = get_is_extern();
  symbol.is_macro = get_is_macro();
  symbol.is_actual = get_is_argument();

  bool is_code = symbol.type.id() == "code";

  // A static variable inside a function is not global but still gets static lifetime; functions,
  // types and macros do not.
  symbol.static_lifetime =
    !symbol.is_macro && !symbol.is_type && !is_code && (get_is_global() || get_is_static());

  // A local variable is file local, while an extern declaration inside a function is not.
  symbol.file_local =
    get_is_static() || symbol.is_macro || (!get_is_global() && !get_is_extern() && !is_code);

  if(get_is_inline())
    symbol.type.set("#inlined", true);
}

void ansi_c_parse_treet::output(std::ostream &out) const
{
  for(const auto &item : items)
  {
    symbolt symbol;
    item.to_symbol(symbol);
    out << symbol;
  }
}
