/*******************************************************************\
 The literals of the bits of non-Boolean symbols.
\*******************************************************************/
#include "boolbv_map.h"

#include <cassert>

#include "boolbv_width.h"

// Keeps one entry per symbol name with a slot for each bit, and fills the slots on demand.
// get_literal and set_literal both go through get_map_entry, which creates the entry on the first
// request, so either may come first. The type of that first request fixes the width.
boolbv_mapt::map_entryt &boolbv_mapt::get_map_entry(const irep_idt &identifier, const typet &type)
{
  const auto result = mapping.emplace(identifier, map_entryt());
  map_entryt &entry = result.first->second;

  if(result.second)
  {
    unsigned width;
    if(boolbv_get_width(type, width))
    {
      // no entry stays behind, so a later request starts afresh
      mapping.erase(result.first);
      throw "failed to get size";
    }

    entry.type = type;
    entry.width = width;
    entry.bvtype = get_bvtype(type);
    entry.literal_map.resize(width);
  }

  assert(entry.literal_map.size() == entry.width);
  return entry;
}

// Allocates a variable only when the bit is first asked for; later calls return the same literal.
literalt boolbv_mapt::get_literal(const irep_idt &identifier, unsigned bit, const typet &type)
{
  map_entryt &entry = get_map_entry(identifier, type);
  assert(bit < entry.literal_map.size());

  map_bitt &mb = entry.literal_map[bit];
  if(!mb.is_set)
  {
    mb.l = prop.new_symbol_variable(identifier, bit, type);
    mb.is_set = true;
  }
  return mb.l;
}

void boolbv_mapt::set_literal(const irep_idt &identifier, unsigned bit, const typet &type,
                              literalt literal)
{
  assert(literal.is_constant() || literal.var_no() < prop.no_variables());

  map_entryt &entry = get_map_entry(identifier, type);
  assert(bit < entry.literal_map.size());

  map_bitt &mb = entry.literal_map[bit];
  if(mb.is_set)
  {
    // The literal already handed out may be in use in formulas, so it stays and is constrained to
    // equal the new one.
    prop.set_equal(mb.l, literal);
    return;
  }

  mb.l = literal;
  mb.is_set = true;
}
