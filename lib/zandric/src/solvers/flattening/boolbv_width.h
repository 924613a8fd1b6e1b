/*******************************************************************\
 The number of literals that represent a value of a type, and the bit
 offset of a struct member.

 Widths are computed afresh from the type tree on every call. A type
 without a width (an unknown kind, an empty range, a part without a
 width) is reported as a failure; arrays without a constant size have
 width 0.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BOOLBV_WIDTH_H
#define ZANDRIC_FLATTENING_BOOLBV_WIDTH_H

#include <util/std_types.h>

class boolbv_widtht
{
public:
  boolbv_widtht() { }
  virtual ~boolbv_widtht() { }

  // true when the type has no width; width is then left unchanged
  virtual bool get_width(const typet &type, unsigned &width) const;

  // true when a component before the member has no width; an absent
  // member lies at the end of the struct
  virtual bool member_offset(const struct_typet &type, const irep_idt &member,
                             unsigned &offset) const;
};

bool boolbv_get_width(const typet &type, unsigned &width);

// the number of top bits of a union that hold the number of its active
// component: enough to tell the components apart, at least 1
unsigned union_tag_bits(std::size_t components);

bool boolbv_member_offset(const struct_typet &type, const irep_idt &member, unsigned &offset);

#endif
