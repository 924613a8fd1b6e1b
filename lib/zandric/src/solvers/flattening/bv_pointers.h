/*******************************************************************\
 Bit-vector flattening with pointers: the decision procedure that the
 rest of the system constructs.

 A pointer is a byte offset (the configured pointer width, two's
 complement) followed by 8 bits of object number, least significant
 bit first. Object 0 is the null object and object 1 the invalid
 object, so at most 256 objects can be told apart. Addresses of
 objects are constants; pointer arithmetic changes the offset only.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BV_POINTERS_H
#define ZANDRIC_FLATTENING_BV_POINTERS_H

#include <list>

#include <util/namespace.h>

#include "boolbv.h"
#include "pointer_logic.h"

class bv_pointerst: public boolbvt
{
public:
  explicit bv_pointerst(propt &_prop);
  virtual ~bv_pointerst() { }

  virtual void post_process() override;

  // The namespace in which the target types of pointers are followed:
  // pointer types are left symbolic where expressions are prepared for
  // the decision procedure (a struct may point to itself), so without it
  // pointer arithmetic over a pointer to a struct or a typedef has no
  // element size.
  void set_namespace(const namespacet &_ns) { ns = &_ns; }

  pointer_logict pointer_logic;

  unsigned object_bits, offset_bits, bits;

protected:
  virtual literalt convert_rest(const exprt &expr) override;
  virtual void convert_bitvector(const exprt &expr, bvt &bv) override;
  virtual exprt bv_get_rec(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                           const typet &type) const override;

  const namespacet *ns = nullptr;

  // the size in bytes of what a pointer of the type points to, or of an
  // element of an array of the type
  mp_integer target_size(const typet &pointer_type) const;

  // the literals of a term of pointer or reference type
  virtual void convert_pointer_type(const exprt &expr, bvt &bv);

  // the pointer to the start of an object
  virtual void add_addr(const exprt &expr, bvt &bv);

  // An integer type at least as wide as a pointer (and as its object
  // number), which holds a whole address: a pointer made such an integer
  // has its object number in the top bits and its offset below, and the
  // integer made a pointer again is the same pointer.
  bool holds_address(const typet &type) const;
  void integer_of_pointer(const bvt &pointer, unsigned width, bvt &bv) const;
  void pointer_of_integer(const bvt &integer, bvt &bv) const;

  // A member of a union read across the kinds: a pointer member read
  // after an integer member that holds an address was written, or such an
  // integer member after a pointer member, is the written value converted
  // as a cast converts it (chosen by the union's number of the member
  // written last); otherwise the bits as they lie.
  void convert_union_member(const exprt &expr, bvt &bv);

  // the address of an lvalue
  void convert_address_of_rec(const exprt &expr, bvt &bv);

  // the pointer into object a at offset 0
  void encode(unsigned a, bvt &bv);

  // the offset moved by factor times the index, or by a constant
  void offset_arithmetic(bvt &bv, const mp_integer &factor, const bvt &index);
  void offset_arithmetic(bvt &bv, const mp_integer &constant);
  void offset_arithmetic(bvt &bv, const mp_integer &factor, const exprt &index);

  struct is_dynamic_objectt
  {
    bvt bv; // the object-number literals of the pointer
    literalt l;
  };

  typedef std::list<is_dynamic_objectt> is_dynamic_object_listt;
  is_dynamic_object_listt is_dynamic_object_list;

  void do_is_dynamic_object(const is_dynamic_objectt &entry);

private:
  // a pointer that cannot be modelled: a warning and an unconstrained
  // pointer value
  void pointer_conversion_failed(const exprt &expr, bvt &bv);

  // the object-number literals of a pointer vector
  bvt object_literals(const bvt &pointer) const
  {
    return bvt(pointer.begin() + offset_bits, pointer.end());
  }

  // each object bit of a equals that of the encoding of object
  literalt points_to(const bvt &a, unsigned object);
};

#endif
