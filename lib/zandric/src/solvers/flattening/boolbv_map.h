/*******************************************************************\
 The literals of the bits of non-Boolean symbols, created on demand.

 A symbol's entry is made at the first request for any of its bits and
 keeps the type and width of that request. A bit gets its literal
 through new_symbol_variable of the back end at its first request, so
 the same identifier and bit always give the same literal and the back
 end can name it.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BOOLBV_MAP_H
#define ZANDRIC_FLATTENING_BOOLBV_MAP_H

#include <unordered_map>
#include <vector>

#include <util/type.h>

#include <solvers/prop/prop.h>

#include "boolbv_type.h"

class boolbv_mapt
{
public:
  explicit boolbv_mapt(propt &_prop): prop(_prop) { }

  struct map_bitt
  {
    bool is_set = false;
    literalt l;
  };

  typedef std::vector<map_bitt> literal_mapt;

  struct map_entryt
  {
    unsigned width = 0;
    bvtypet bvtype = BVTYPE_UNKNOWN;
    typet type;
    literal_mapt literal_map;
  };

  typedef std::unordered_map<irep_idt, map_entryt, dstring_hash> mappingt;
  mappingt mapping;

  // the entry of the identifier, made from type on first use; throws
  // "failed to get size" when type has no width
  map_entryt &get_map_entry(const irep_idt &identifier, const typet &type);

  literalt get_literal(const irep_idt &identifier, unsigned bit, const typet &type);

  // binds the bit to literal, or constrains it equal to the literal the
  // bit already has
  void set_literal(const irep_idt &identifier, unsigned bit, const typet &type, literalt literal);

protected:
  propt &prop;
};

#endif
