/*
 * Looks up the components of struct and union types by name, taking the first match in list order,
 * and compares struct layouts.
 */
#include "std_types.h"

const struct_union_typet::componentt &struct_union_typet::get_component(const irep_idt &name) const
{
  for(const componentt &c : components())
    if(c.get_name() == name)
      return c;
  // The shared nil node reports a missing name; has_component tests for it.
  return static_cast<const componentt &>(get_nil_irep());
}

typet struct_union_typet::component_type(const irep_idt &name) const
{
  const exprt &c = get_component(name);
  assert(c.is_not_nil());
  return c.type();
}

// Counts from zero: among a, b, c the name c gives 2. The name must exist.
unsigned struct_union_typet::component_number(const irep_idt &name) const
{
  unsigned number = 0;
  for(const componentt &c : components())
  {
    if(c.get_name() == name)
      return number;
    number++;
  }
  assert(false);
  return 0;
}

// Order, types and names must all agree: { a, b } is a prefix of { a, b, c } but not of { b, a, c
// }. An empty struct is a prefix of every struct.
bool struct_typet::is_prefix_of(const struct_typet &other) const
{
  const componentst &ot = other.components();
  const componentst &tt = components();

  if(ot.size() < tt.size())
    return false;

  for(std::size_t i = 0; i < tt.size(); i++)
  {
    if(ot[i].type() != tt[i].type())
      return false;
    if(ot[i].get_name() != tt[i].get_name())
      return false;
  }

  return true;
}
