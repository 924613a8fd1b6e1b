/*******************************************************************\
 Conversions of structured values, bit and byte access, quantifiers
 and the reading of values that are not modelled yet: their terms
 become unconstrained literals after the usual warning, so results
 stay sound.
\*******************************************************************/
#include "boolbv.h"

// No bit is picked out here: the whole term goes to base_fallback, and the literal that comes back
// is returned as it is.
literalt boolbvt::convert_extractbit(const exprt &expr)
{
  return base_fallback(expr);
}

literalt boolbvt::convert_quantifier(const exprt &expr)
{
  return base_fallback(expr);
}

void boolbvt::post_process_quantifiers()
{
}

// Only the source expression is named among the inputs, so it is the term passed to
// conversion_failed, which is also given bv as the place for the result. The offset, the width and
// the flag have no influence.
void boolbvt::convert_byte_extract(
  unsigned, const exprt &value, const mp_integer &, bvt &bv, bool)
{
  conversion_failed(value, bv);
}

// The members listed below share one signature and one body, so the macro writes them. It is
// undefined after the list to keep the name out of later code.
#define BOOLBV_PENDING(name) \
  void boolbvt::name(const exprt &expr, bvt &bv) { conversion_failed(expr, bv); }

BOOLBV_PENDING(convert_byte_extract)
BOOLBV_PENDING(convert_byte_update)
BOOLBV_PENDING(convert_constraint_select_one)
BOOLBV_PENDING(convert_if)
BOOLBV_PENDING(convert_struct)
BOOLBV_PENDING(convert_array)
BOOLBV_PENDING(convert_lambda)
BOOLBV_PENDING(convert_array_of)
BOOLBV_PENDING(convert_union)
BOOLBV_PENDING(convert_member)
BOOLBV_PENDING(convert_with)
BOOLBV_PENDING(convert_case)
BOOLBV_PENDING(convert_cond)
BOOLBV_PENDING(convert_concatenation)
BOOLBV_PENDING(convert_replication)
BOOLBV_PENDING(convert_bv_literals)
BOOLBV_PENDING(convert_extractbits)

#undef BOOLBV_PENDING

void boolbvt::make_bv_expr(const typet &type, const bvt &, exprt &dest)
{
  dest=exprt("bv_literals", type);
}

void boolbvt::make_free_bv_expr(const typet &type, exprt &dest)
{
  dest=exprt("bv_literals", type);
}

exprt boolbvt::get(const exprt &expr) const
{
  // The qualified name selects the base class version; a plain get(expr) would call this method
  // again without end.
  return prop_convt::get(expr);
}

exprt boolbvt::bv_get(const bvt &, const typet &) const
{
  // Nil stands for "no value known". The cast views the nil irep as an expression, and returning
  // by value gives the caller a copy.
  return static_cast<const exprt &>(get_nil_irep());
}

exprt boolbvt::bv_get_cache(const exprt &) const
{
  return static_cast<const exprt &>(get_nil_irep());
}

mp_integer boolbvt::get_value(const bvt &, unsigned, unsigned) const
{
  return 0;
}

exprt boolbvt::bv_get_unbounded_array(
  const irep_idt &, const array_typet &) const
{
  return static_cast<const exprt &>(get_nil_irep());
}

exprt boolbvt::bv_get_rec(
  const bvt &, const std::vector<bool> &, unsigned, const typet &) const
{
  return static_cast<const exprt &>(get_nil_irep());
}

void boolbvt::convert_with(
  const typet &, const exprt &, const exprt &, const bvt &prev_bv,
  bvt &next_bv)
{
  next_bv=prev_bv;
}
