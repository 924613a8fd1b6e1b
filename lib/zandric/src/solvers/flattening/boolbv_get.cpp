/*******************************************************************\
 Reading values back from the model of the last satisfiable solve:
 the literals of symbols and of converted terms become constant
 expressions of their types. Missing information gives nil, and bits
 without literals read as 0.
\*******************************************************************/
#include "boolbv.h"

#include <algorithm>
#include <cassert>
#include <map>

#include <util/arith_tools.h>

// Turns solver assignments back into constant expressions. Symbols are looked up in map and
// converted terms in bv_cache, and their literals go to bv_get_rec, which splits arrays, structs
// and unions by bit offset until it reaches scalars. Unbounded arrays take another path: they are
// pieced together from the elements read at the indices in index_map. Terms that get does not
// handle itself go to prop_convt::get.
exprt boolbvt::get(const exprt &expr) const
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "nondet_symbol" || id == "prob_symbol")
  {
    const irep_idt &identifier = expr.get("identifier");
    const auto it = map.mapping.find(identifier);
    if(it == map.mapping.end())
      return prop_convt::get(expr);

    const boolbv_mapt::map_entryt &entry = it->second;

    if(is_unbounded_array(entry.type))
      return bv_get_unbounded_array(identifier, to_array_type(entry.type));

    bvt bv(entry.width);
    std::vector<bool> unknown(entry.width);
    for(unsigned i = 0; i < entry.width; i++)
    {
      assert(i < entry.literal_map.size());
      const boolbv_mapt::map_bitt &mb = entry.literal_map[i];
      // Bits without a literal are flagged here. The constant false only fills the slot, as
      // bv_get_rec and bits_text test the flag before they read the literal.
      unknown[i] = !mb.is_set;
      bv[i] = mb.is_set ? mb.l : const_literal(false);
    }

    return bv_get_rec(bv, unknown, 0, entry.type);
  }

  if(id == "constant")
    return expr;

  return prop_convt::get(expr);
}

// Looks up literals without converting anything, so a term that is not in bv_cache gives nil.
// Boolean terms go through get instead.
exprt boolbvt::bv_get_cache(const exprt &expr) const
{
  if(expr.type().id() == "bool")
    return get(expr);

  const auto it = bv_cache.find(expr);
  if(it == bv_cache.end())
    return static_cast<const exprt &>(get_nil_irep());

  return bv_get(it->second, expr.type());
}

// Each bit of bv has a literal here, hence the flags that are all false.
exprt boolbvt::bv_get(const bvt &bv, const typet &type) const
{
  const std::vector<bool> unknown(bv.size(), false);
  return bv_get_rec(bv, unknown, 0, type);
}

// The bit at offset ends up rightmost: with width 4 and only the bits offset and offset + 1 true,
// the text is "0011".
std::string boolbvt::bits_text(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                               unsigned width) const
{
  // most significant first; unknown bits and UNKNOWN values read as 0
  std::string text(width, '0');
  for(unsigned i = 0; i < width; i++)
  {
    const unsigned bit = offset + i;
    if(unknown[bit])
      continue;
    const tvt value = prop.l_get(bv[bit]);
    assert(value.is_true() || value.is_false() || value.is_unknown());
    if(value.is_true())
      text[width - 1 - i] = '1';
  }
  return text;
}

// Reads the bits of one type from offset on and recurses into parts with the same two vectors,
// moving only the offset. A nil from a part stays in place as an operand, so the other parts keep
// their positions.
exprt boolbvt::bv_get_rec(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                          const typet &type) const
{
  const exprt nil = static_cast<const exprt &>(get_nil_irep());

  unsigned width;
  if(boolbv_get_width(type, width))
    return nil;

  assert(bv.size() == unknown.size());
  assert(bv.size() >= offset + width);

  if(type.id() == "bool")
  {
    // A Boolean without a literal gives nil, not false; one with a literal but no decided value
    // reads as false.
    if(unknown[offset])
      return nil;
    exprt result = false_exprt();
    result.make_bool(prop.l_get(bv[offset]).is_true());
    return result;
  }

  const bvtypet bvtype = get_bvtype(type);

  if(bvtype == BVTYPE_UNKNOWN)
  {
    const irep_idt &id = type.id();

    if(id == "array")
    {
      const typet &element_type = type.subtype();
      unsigned element_width;
      if(boolbv_get_width(element_type, element_width))
        return nil;

      exprt result("array", type);
      // With an element width of 0, k would never advance, so such an array gets no operands.
      // Width 24 and 8-bit elements visit offset, offset + 8 and offset + 16.
      if(element_width > 0)
        for(unsigned k = offset; k + element_width <= offset + width; k += element_width)
          result.operands().push_back(bv_get_rec(bv, unknown, k, element_type));
      return result;
    }

    if(id == "struct")
    {
      exprt result(id, type);
      unsigned position = offset;
      for(const auto &c : to_struct_type(type).components())
      {
        unsigned component_width;
        if(boolbv_get_width(c.type(), component_width))
        {
          // The nil keeps operands and components aligned, while position stays where it is.
          result.operands().push_back(nil);
          continue;
        }
        result.operands().push_back(bv_get_rec(bv, unknown, position, c.type()));
        position += component_width;
      }
      return result;
    }

    if(id == "union")
    {
      const union_typet &union_type = to_union_type(type);
      const std::size_t components = union_type.components().size();
      const unsigned tag_bits = union_tag_bits(components);
      if(tag_bits > width)
        return nil;

      // the number of the active component, in the top bits
      const unsigned first = offset + width - tag_bits;
      // The tag's lowest bit comes first. With offset 0, width 10 and two tag bits, bit 8 false
      // and bit 9 true give number 2.
      std::size_t number = 0;
      for(unsigned i = 0; i < tag_bits; i++)
      {
        if(unknown[first + i])
          return nil;
        // The bound on i keeps the shift below the width of std::size_t, as a larger shift is
        // undefined.
        if(prop.l_get(bv[first + i]).is_true() && i < sizeof(std::size_t) * 8)
          number |= std::size_t(1) << i;
      }
      // Tag bits can hold more numbers than there are components: two bits can read 3 where only 0
      // to 2 exist.
      if(number >= components)
        return nil;

      const auto &component = union_type.components()[number];
      exprt result("union", type);
      result.set("component_name", component.get_name());
      result.operands().push_back(bv_get_rec(bv, unknown, offset, component.type()));
      return result;
    }

    return nil;
  }

  const std::string text = bits_text(bv, unknown, offset, width);

  if(bvtype == BVTYPE_C_ENUM)
    return constant_exprt(integer2string(binary2integer(text, true)), type);

  if(bvtype == BVTYPE_RANGE)
  {
    // The bits hold the distance from the lower bound: with "from" at 5, the bits 011 give 3 + 5 =
    // 8.
    const mp_integer value = binary2integer(text, false) + string2integer(type.get_string("from"));
    return constant_exprt(integer2string(value), type);
  }

  return constant_exprt(text, type);
}

// Arrays merged in arrays.uuf share the index set stored under their root, but each element is
// still looked up as a read of this array. Reads missing from the cache and indices without a
// value are skipped.
exprt boolbvt::bv_get_unbounded_array(const irep_idt &identifier, const array_typet &type) const
{
  const exprt nil = static_cast<const exprt &>(get_nil_irep());

  const exprt size_expr = get(type.size());
  mp_integer size;
  if(size_expr.is_nil() || to_integer(size_expr, size) || size < 0)
    return nil;

  const symbol_exprt array(identifier, type);
  const auto numbered = std::find(arrays.begin(), arrays.end(), array);
  if(numbered == arrays.end())
    return nil;

  const unsigned root = arrays.uuf.find(static_cast<unsigned>(numbered - arrays.begin()));
  assert(root < index_map.size());

  // the elements read at indices that have a value in the model
  std::map<mp_integer, exprt> elements;
  for(const exprt &index : index_map[root])
  {
    const exprt element = bv_get_cache(index_exprt(array, index, type.subtype()));
    const exprt index_value = get(index);
    mp_integer n;
    if(element.is_nil() || index_value.is_nil() || to_integer(index_value, n))
      continue;
    // Several index terms may have the same value; the map keeps one element for it, the last one
    // seen.
    if(n >= 0 && n < size)
      elements[n] = element;
  }

  // Up to 100 elements, the result lists every position, with "unknown" in the gaps. Larger arrays
  // become index and value pairs in ascending order, so the result grows with the reads and not
  // with the size: size 1000 with elements at 3 and 7 gives four operands.
  if(size <= 100)
  {
    array_typet result_type = type;
    result_type.size() = size_expr;
    exprt result("array", result_type);
    const unsigned long count = integer2long(size);
    result.operands().resize(count, exprt("unknown"));
    for(const auto &e : elements)
      result.operands()[integer2long(e.first)] = e.second;
    return result;
  }

  array_typet result_type = type;
  result_type.set("size", integer2string(size));
  exprt result("array-list", result_type);
  for(const auto &e : elements)
  {
    result.operands().push_back(from_integer(e.first, size_expr.type()));
    result.operands().push_back(e.second);
  }
  return result;
}

// Adds the weights 1, 2, 4 and so on of the true bits, so the result is never negative and
// undecided bits count as 0. True, false, true gives 1 + 4 = 5.
mp_integer boolbvt::get_value(const bvt &bv, unsigned offset, unsigned width) const
{
  mp_integer value = 0;
  mp_integer weight = 1;
  for(unsigned k = 0; k < width; k++)
  {
    assert(offset + k < bv.size());
    if(prop.l_get(bv[offset + k]).is_true())
      value += weight;
    weight *= 2;
  }
  return value;
}
