/*******************************************************************\
 The kinds of bit-vector that the flattening tells apart.
\*******************************************************************/
#include "boolbv_type.h"

bvtypet get_bvtype(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "signedbv")
    return BVTYPE_SIGNED;
  if(id == "unsignedbv")
    return BVTYPE_UNSIGNED;
  // Complete and incomplete enumerations share a kind, so a cast treats them alike.
  if(id == "c_enum" || id == "incomplete_c_enum")
    return BVTYPE_C_ENUM;
  if(id == "floatbv")
    return BVTYPE_FLOAT;
  if(id == "fixedbv")
    return BVTYPE_FIXED;
  if(id == "bv")
    return BVTYPE_BV;
  if(id == "verilogbv")
    return BVTYPE_VERILOGBV;
  if(id == "range")
    return BVTYPE_RANGE;
  // Booleans, arrays, structs and pointers end here too, so callers that handle them must look at
  // the type's id themselves.
  return BVTYPE_UNKNOWN;
}
