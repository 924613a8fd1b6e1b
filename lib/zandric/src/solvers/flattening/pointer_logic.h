/*******************************************************************\
 The numbering of the objects that pointers point to, and the
 expressions of pointer values.

 Object 0 is "NULL" and object 1 "INVALID"; every other object is
 numbered as it is met. An element of an array and a member of a struct
 share the number of the whole variable: the offset inside it is part
 of the pointer's value.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_POINTER_LOGIC_H
#define ZANDRIC_FLATTENING_POINTER_LOGIC_H

#include <vector>

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/numbering.h>

class pointer_logict
{
public:
  pointer_logict();

  struct pointert
  {
    unsigned object;
    mp_integer offset; // in bytes

    pointert(): object(0) { }
    pointert(unsigned _object, const mp_integer &_offset): object(_object), offset(_offset) { }
  };

  // the number of the object that expr denotes, numbered when new
  unsigned add_object(const exprt &expr);

  // allocated dynamically: a type marked "#dynamic", or a symbol that
  // symbolic execution allocated
  bool is_dynamic_object(const exprt &expr) const;

  // the numbers of the dynamic objects, increasing
  void get_dynamic_objects(std::vector<unsigned> &objects) const;

  // the expression of a pointer value of the pointer type
  exprt pointer_expr(const pointert &pointer, const typet &type) const;
  exprt pointer_expr(unsigned object, const typet &type) const;

  // the part of src at the byte offset
  exprt object_rec(const mp_integer &offset, const typet &pointer_type, const exprt &src) const;

  typedef hash_numbering<exprt, irep_hash> objectst;
  objectst objects;

  unsigned null_object, invalid_object;
};

#endif
