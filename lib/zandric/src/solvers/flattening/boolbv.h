/*******************************************************************\
 Bit-vector flattening: every non-Boolean term becomes a vector of
 literals of the back end, least significant bit first, and every
 relation over such terms one literal.

 The layers below handle the Boolean structure (prop_convt),
 equalities between unflattened terms (equalityt) and the arrays that
 are left to the array theory (arrayst). Term vectors are memoised by
 structural equality; symbols get their literals bit by bit from the
 symbol map. A term that no conversion models is not an error: it
 becomes fresh, unconstrained literals after a warning, so results stay
 sound. Malformed expressions are thrown as C strings or strings.

 Layouts: arrays are their elements one after another from bit 0,
 structs their components in declaration order from bit 0, unions
 every member from bit 0 with the number of the active component in
 the top bits.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BOOLBV_H
#define ZANDRIC_FLATTENING_BOOLBV_H

#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <util/mp_arith.h>
#include <util/std_expr.h>

#include "arrays.h"
#include "boolbv_map.h"
#include "boolbv_type.h"
#include "boolbv_width.h"
#include "bv_utils.h"

class boolbvt: public arrayst
{
public:
  explicit boolbvt(propt &_prop):
      arrayst(_prop), unbounded_array(UNBOUNDED_NONE), map(_prop), bv_utils(_prop)
  {
  }

  virtual ~boolbvt() { }

  // the value of expr in the model of the last satisfiable solve
  virtual exprt get(const exprt &expr) const override;
  virtual void print_assignment(std::ostream &out) const override;
  virtual void set_to(const exprt &expr, bool value) override;

  virtual void post_process() override;
  virtual void clear_cache() override;

  // which array types are left to the array theory
  typedef enum: std::uint32_t
  {
    UNBOUNDED_NONE = 0,
    UNBOUNDED_ALL = 1,
    UNBOUNDED_AUTO = 2
  } unbounded_arrayt;
  unbounded_arrayt unbounded_array;

  boolbv_mapt map;

  // the literal vector of a term, memoised
  virtual void convert_bv(const exprt &expr, bvt &bv);

  // the literal of one bit of a term converted before; creates nothing,
  // true when there is none
  using prop_convt::literal;
  virtual bool literal(const exprt &expr, unsigned bit, literalt &l) const;

  bool is_unbounded_array(const typet &type) const;

  // the bit offsets of the components of a struct type
  void build_offset_map(const struct_typet &type, std::vector<unsigned> &offsets);

  // the value of the type that the literals encode, every bit known
  exprt bv_get(const bvt &bv, const typet &type) const;
  // the value of a term converted before; nil when it was not
  exprt bv_get_cache(const exprt &expr) const;
  // the unsigned number of width bits from offset
  mp_integer get_value(const bvt &bv, unsigned offset, unsigned width) const;

  // the expression that carries the given literals, and one that
  // carries fresh literals
  virtual void make_bv_expr(const typet &type, const bvt &bv, exprt &dest);
  virtual void make_free_bv_expr(const typet &type, exprt &dest);

protected:
  virtual literalt convert_rest(const exprt &expr) override;

  // the uncached dispatch of terms
  virtual void convert_bitvector(const exprt &expr, bvt &bv);

  // binds a symbol's bits to a term's literals; true when not handled
  virtual bool boolbv_set_equality_to_true(const exprt &expr);

  virtual literalt convert_bv_rel(const exprt &expr);
  virtual literalt convert_typecast(const exprt &expr);
  virtual literalt convert_reduction(const exprt &expr);
  virtual literalt convert_extractbit(const exprt &expr);
  virtual literalt convert_overflow(const exprt &expr);
  virtual literalt convert_equality(const exprt &expr);
  virtual literalt convert_ieee_float_rel(const exprt &expr);
  literalt convert_float_rel(const exprt &expr, const bvt &bv0, const bvt &bv1);
  virtual literalt convert_quantifier(const exprt &expr);

  virtual void convert_index(const exprt &array, const mp_integer &index, bvt &bv);
  virtual void convert_index(const index_exprt &expr, bvt &bv);
  // bv := the element that index selects among the elements of width bits
  // of array_bv, by a chain of selections; an index out of range keeps
  // bv's bits
  void select_element(const exprt &index, const bvt &array_bv, unsigned long elements,
                      unsigned width, bvt &bv);
  virtual void convert_byte_extract(unsigned width, const exprt &value, const mp_integer &offset,
                                    bvt &bv, bool little_endian);
  virtual void convert_byte_extract(const exprt &expr, bvt &bv);
  virtual void convert_byte_update(const exprt &expr, bvt &bv);
  virtual void convert_constraint_select_one(const exprt &expr, bvt &bv);
  virtual void convert_if(const exprt &expr, bvt &bv);
  virtual void convert_struct(const exprt &expr, bvt &bv);
  virtual void convert_array(const exprt &expr, bvt &bv);
  virtual void convert_lambda(const exprt &expr, bvt &bv);
  virtual void convert_array_of(const exprt &expr, bvt &bv);
  virtual void convert_union(const exprt &expr, bvt &bv);
  virtual void convert_typecast(const exprt &expr, bvt &bv);
  virtual void convert_add_sub(const exprt &expr, bvt &bv);
  virtual void convert_mult(const exprt &expr, bvt &bv);
  virtual void convert_div(const exprt &expr, bvt &bv);
  virtual void convert_mod(const exprt &expr, bvt &bv);
  virtual void convert_member(const exprt &expr, bvt &bv);
  virtual void convert_with(const exprt &expr, bvt &bv);
  virtual void convert_case(const exprt &expr, bvt &bv);
  virtual void convert_cond(const exprt &expr, bvt &bv);
  virtual void convert_shift(const exprt &expr, bvt &bv);
  virtual void convert_bitwise(const exprt &expr, bvt &bv);
  virtual void convert_unary_minus(const exprt &expr, bvt &bv);
  virtual void convert_abs(const exprt &expr, bvt &bv);
  virtual void convert_concatenation(const exprt &expr, bvt &bv);
  virtual void convert_replication(const exprt &expr, bvt &bv);
  virtual void convert_bv_literals(const exprt &expr, bvt &bv);
  virtual void convert_constant(const exprt &expr, bvt &bv);
  virtual void convert_extractbits(const exprt &expr, bvt &bv);
  virtual void convert_symbol(const exprt &expr, bvt &bv);

  virtual exprt bv_get_unbounded_array(const irep_idt &identifier, const array_typet &type) const;
  virtual exprt bv_get_rec(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                           const typet &type) const;

  // the text of width bits from offset, most significant first, as the
  // model has them
  std::string bits_text(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                        unsigned width) const;

  // a term that cannot be converted: a warning and fresh literals of the
  // type's width (none when it has no width); an error for floating-point
  // terms (refuse_float)
  void conversion_failed(const exprt &expr, bvt &bv);

  exprt element_updates(const exprt &byte_update) override;

  // the one-pair updates of "with"
  void convert_with(const typet &type, const exprt &position, const exprt &value,
                    const bvt &prev_bv, bvt &next_bv);
  void convert_with_array(const array_typet &type, const exprt &position, const exprt &value,
                          const bvt &prev_bv, bvt &next_bv);
  void convert_with_bv(const typet &type, const exprt &position, const exprt &value,
                       const bvt &prev_bv, bvt &next_bv);
  void convert_with_struct(const struct_typet &type, const exprt &position, const exprt &value,
                           const bvt &prev_bv, bvt &next_bv);
  void convert_with_union(const union_typet &type, const exprt &position, const exprt &value,
                          const bvt &prev_bv, bvt &next_bv);

  // the named component and its bit offset, components without width
  // counting 0; null when there is none
  static const struct_typet::componentt *find_component(const struct_typet &type,
                                                        const irep_idt &name, unsigned &offset);

  // writes the number of the active component into the top bits
  void set_union_tag(const union_typet &type, unsigned number, bvt &bv);

  void post_process_quantifiers();

  bv_utilst bv_utils;

  typedef std::unordered_map<exprt, bvt, irep_hash> bv_cachet;
  bv_cachet bv_cache;

  typedef std::list<std::pair<exprt, literalt>> quantifier_listt;
  quantifier_listt quantifier_list;

  // the Boolean fallback of prop_convt: a warning and a fresh literal;
  // an error for terms over floating-point values (refuse_float)
  literalt base_fallback(const exprt &expr)
  {
    refuse_float(expr);
    return prop_convt::convert_rest(expr);
  }

  // throws an error naming the floating-point values of a term that
  // cannot be converted, if its type or an operand's is floating point
  static void refuse_float(const exprt &expr);
};

#endif
