/*******************************************************************\
 Recording Boolean conversions and constraints.
\*******************************************************************/
#include "prop_conv_store.h"

#include <cassert>
#include <ostream>

// The variable comes from the store's own back end, so the recorded literal has no meaning in
// another back end until replay ties it there.
literalt prop_conv_storet::convert_rest(const exprt &expr)
{
  prop_conv_store_constraintt &c = constraints.emplace_back();
  c.type = prop_conv_store_constraintt::CONVERT;
  c.expr = expr;
  c.literal = store_prop.new_variable();
  return c.literal;
}

void prop_conv_storet::set_to(const exprt &expr, bool value)
{
  prop_conv_store_constraintt &c = constraints.emplace_back();
  c.type = prop_conv_store_constraintt::SET_TO;
  c.expr = expr;
  c.value = value;
}

void prop_conv_store_constraintt::print(std::ostream &out) const
{
  switch(type)
  {
  case CONVERT: out << "CONVERT(" << literal.dimacs() << "): " << expr << "\n"; break;
  case SET_TO: out << "SET_TO " << (value ? "TRUE" : "FALSE") << ": " << expr << "\n"; break;
  default: assert(false);
  }
}

void prop_conv_store_constraintt::replay(prop_convt &dest) const
{
  switch(type)
  {
  // The recorded number is used unchanged in dest, so it must name a variable there by the time
  // set_equal runs. In a fresh store, CONVERT(1) gets variable 1 and is tied to itself; in a back
  // end that already has variables 1 to 5 it gets 6, and 6 is tied to 1.
  case CONVERT: dest.prop.set_equal(dest.convert_rest(expr), literal); break;
  case SET_TO: dest.set_to(expr, value); break;
  default: assert(false);
  }
}

void prop_conv_storet::constraintst::print(std::ostream &out) const
{
  for(const prop_conv_store_constraintt &c : *this)
    c.print(out);
}

void prop_conv_storet::constraintst::replay(prop_convt &dest) const
{
  // Front to back, so a destination with the same numbering hands out its variables in step with
  // the records.
  for(const prop_conv_store_constraintt &c : *this)
    c.replay(dest);
}
