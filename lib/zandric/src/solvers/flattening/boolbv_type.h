/*******************************************************************\
 The kinds of bit-vector that the flattening tells apart.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BOOLBV_TYPE_H
#define ZANDRIC_FLATTENING_BOOLBV_TYPE_H

#include <util/type.h>

typedef enum
{
  BVTYPE_BV = 0,
  BVTYPE_SIGNED = 1,
  BVTYPE_UNSIGNED = 2,
  BVTYPE_FLOAT = 3,
  BVTYPE_FIXED = 4,
  BVTYPE_VERILOGBV = 5,
  BVTYPE_RANGE = 6,
  BVTYPE_UNKNOWN = 7,
  BVTYPE_C_ENUM = 8
} bvtypet;

// by the type's id only; symbolic types are not followed
bvtypet get_bvtype(const typet &type);

#endif
