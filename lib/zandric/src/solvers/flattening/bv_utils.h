/*******************************************************************\
 Bit-vector circuits over a propositional back end: constants and
 width changes, ripple-carry adders with their no-overflow forms,
 negation, overflow predicates, comparators, shift-and-add multipliers,
 dividers and shifters.

 A bit-vector is a bvt with bit 0, the least significant, first; in the
 signed reading it is two's complement with the sign in the last bit.
 Every gate goes through the back end, so constant bits fold away in
 back ends that fold.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BV_UTILS_H
#define ZANDRIC_FLATTENING_BV_UTILS_H

#include <util/mp_arith.h>

#include <solvers/prop/prop.h>

class bv_utilst
{
public:
  explicit bv_utilst(propt &_prop): prop(_prop) { }

  typedef enum
  {
    SIGNED = 0,
    UNSIGNED = 1
  } representationt;
  typedef enum
  {
    LEFT = 0,
    LRIGHT = 1,
    ARIGHT = 2
  } shiftt;

  // constants, inspection and structure
  bvt build_constant(const mp_integer &i, unsigned width);
  static bool is_constant(const bvt &bv);
  literalt is_one(const bvt &bv);
  bvt select(literalt s, const bvt &a, const bvt &b);
  static bvt extension(const bvt &bv, unsigned new_size, representationt rep);
  bvt concatenate(const bvt &a, const bvt &b) const;
  bvt extract(const bvt &a, unsigned first, unsigned last) const;
  bvt inverted(const bvt &bv);

  // equality and constraints
  literalt equal(const bvt &op0, const bvt &op1);
  void set_equal(const bvt &a, const bvt &b);
  void cond_implies_equal(literalt cond, const bvt &a, const bvt &b);

  // addition and subtraction, modulo 2^width
  literalt carry(literalt a, literalt b, literalt c);
  void adder(bvt &sum, const bvt &op, literalt carry_in, literalt &carry_out);
  literalt carry_out(const bvt &op0, const bvt &op1, literalt carry_in);
  bvt add_sub(const bvt &op0, const bvt &op1, bool subtract);
  bvt add_sub(const bvt &op0, const bvt &op1, literalt subtract);
  void incrementer(bvt &bv, literalt carry_in, literalt &carry_out);
  bvt incrementer(const bvt &bv, literalt carry_in);

  // the operation, with the constraint that it does not overflow
  void adder_no_overflow(bvt &sum, const bvt &op, bool subtract, representationt rep);
  void adder_no_overflow(bvt &sum, const bvt &op);
  bvt add_sub_no_overflow(const bvt &op0, const bvt &op1, bool subtract, representationt rep);

  // negation
  bvt negate(const bvt &bv);
  literalt overflow_negate(const bvt &bv);
  bvt negate_no_overflow(const bvt &bv);
  bvt cond_negate(const bvt &bv, literalt cond);
  bvt cond_negate_no_overflow(const bvt &bv, literalt cond);
  bvt absolute_value(const bvt &bv);

  // overflow predicates and comparison
  literalt overflow_add(const bvt &op0, const bvt &op1, representationt rep);
  literalt overflow_sub(const bvt &op0, const bvt &op1, representationt rep);
  literalt lt_or_le(bool or_equal, const bvt &bv0, const bvt &bv1, representationt rep);
  literalt unsigned_less_than(const bvt &op0, const bvt &op1);
  literalt signed_less_than(const bvt &op0, const bvt &op1);

  // multipliers: the product modulo 2^width, or constrained to fit
  bvt unsigned_multiplier(const bvt &op0, const bvt &op1);
  bvt signed_multiplier(const bvt &op0, const bvt &op1);
  bvt multiplier(const bvt &op0, const bvt &op1, representationt rep);
  bvt unsigned_multiplier_no_overflow(const bvt &op0, const bvt &op1);
  bvt signed_multiplier_no_overflow(const bvt &op0, const bvt &op1);
  bvt multiplier_no_overflow(const bvt &op0, const bvt &op1, representationt rep);

  // Dividers: quotient and remainder become fresh variables constrained
  // to the result whenever the divisor is not zero; division by zero
  // leaves them unconstrained. The signed quotient rounds towards zero
  // and the remainder has the sign of the dividend.
  void unsigned_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem);
  void signed_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem);
  void divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem, representationt rep);

  // The same quotient and remainder by a divisor that is not zero, as a
  // long division without fresh variables: each step compares and
  // subtracts. Larger than the divider above, but a function of the
  // operands bit by bit, which keeps decision diagrams of a division by
  // a constant small.
  void long_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem, representationt rep);

  // shifts by a constant distance (no gates) and by the unsigned value
  // of a distance vector of any width (barrel shifter)
  static bvt shift(const bvt &src, shiftt s, unsigned dist);
  bvt shift(const bvt &src, shiftt s, const bvt &dist);

protected:
  propt &prop;

  // the partial product of a shift-and-add multiplier
  bvt partial_product(const bvt &op, literalt bit, std::size_t dist, std::size_t width);

  // a signed division by an unsigned one of the magnitudes
  using unsigned_dividert = void (bv_utilst::*)(const bvt &, const bvt &, bvt &, bvt &);
  void signed_division(const bvt &op0, const bvt &op1, bvt &res, bvt &rem,
                       unsigned_dividert unsigned_divide);
  void unsigned_long_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem);
};

#endif
