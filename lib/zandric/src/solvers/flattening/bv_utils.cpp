/*******************************************************************\
 Bit-vector circuits.
\*******************************************************************/
#include "bv_utils.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace
{

literalt const_true()
{
  return const_literal(true);
}
literalt const_false()
{
  return const_literal(false);
}

} // namespace

bvt bv_utilst::build_constant(const mp_integer &n, unsigned width)
{
  const std::string n_str = integer2binary(n, width);
  assert(n_str.size() == width);

  bvt result(width);
  for(unsigned i = 0; i < width; i++)
    result[i] = const_literal(n_str[width - i - 1] == '1');
  return result;
}

bool bv_utilst::is_constant(const bvt &bv)
{
  for(const literalt &l : bv)
    if(!l.is_constant())
      return false;
  return true;
}

literalt bv_utilst::is_one(const bvt &bv)
{
  assert(!bv.empty());
  bvt rest(bv.begin() + 1, bv.end());
  return prop.land(prop.lnot(prop.lor(rest)), bv[0]);
}

bvt bv_utilst::select(literalt s, const bvt &a, const bvt &b)
{
  assert(a.size() == b.size());

  bvt result(a.size());
  for(std::size_t i = 0; i < result.size(); i++)
    result[i] = prop.lselect(s, a[i], b[i]);
  return result;
}

bvt bv_utilst::extension(const bvt &bv, unsigned new_size, representationt rep)
{
  const std::size_t old_size = bv.size();
  bvt result(bv.begin(), bv.begin() + std::min<std::size_t>(old_size, new_size));

  if(new_size > old_size)
  {
    literalt fill = const_false();
    if(rep == SIGNED && !bv.empty())
      fill = bv.back();
    result.resize(new_size, fill);
  }

  return result;
}

bvt bv_utilst::concatenate(const bvt &a, const bvt &b) const
{
  bvt result;
  result.reserve(a.size() + b.size());
  result.insert(result.end(), a.begin(), a.end());
  result.insert(result.end(), b.begin(), b.end());
  return result;
}

bvt bv_utilst::extract(const bvt &a, unsigned first, unsigned last) const
{
  assert(first < a.size());
  assert(last < a.size());
  assert(first <= last);

  bvt result(a.begin() + first, a.begin() + last + 1);
  assert(result.size() == last - first + 1);
  return result;
}

bvt bv_utilst::inverted(const bvt &bv)
{
  bvt result(bv.size());
  for(std::size_t i = 0; i < bv.size(); i++)
    result[i] = prop.lnot(bv[i]);
  return result;
}

literalt bv_utilst::equal(const bvt &op0, const bvt &op1)
{
  assert(op0.size() == op1.size());

  bvt equal_bv(op0.size());
  for(std::size_t i = 0; i < op0.size(); i++)
    equal_bv[i] = prop.lequal(op0[i], op1[i]);
  return prop.land(equal_bv);
}

void bv_utilst::set_equal(const bvt &a, const bvt &b)
{
  assert(a.size() == b.size());
  for(std::size_t i = 0; i < a.size(); i++)
    prop.set_equal(a[i], b[i]);
}

void bv_utilst::cond_implies_equal(literalt cond, const bvt &a, const bvt &b)
{
  assert(a.size() == b.size());

  bvt clause(3);
  for(std::size_t i = 0; i < a.size(); i++)
  {
    clause[0] = prop.lnot(cond);
    clause[1] = a[i];
    clause[2] = prop.lnot(b[i]);
    prop.lcnf(clause);

    clause[0] = prop.lnot(cond);
    clause[1] = prop.lnot(a[i]);
    clause[2] = b[i];
    prop.lcnf(clause);
  }
}

literalt bv_utilst::carry(literalt a, literalt b, literalt c)
{
  // the majority of the three
  bvt tmp;
  tmp.reserve(3);
  tmp.push_back(prop.land(a, b));
  tmp.push_back(prop.land(a, c));
  tmp.push_back(prop.land(b, c));
  return prop.lor(tmp);
}

void bv_utilst::adder(bvt &sum, const bvt &op, literalt carry_in, literalt &carry_out)
{
  assert(sum.size() == op.size());

  carry_out = carry_in;
  for(std::size_t i = 0; i < sum.size(); i++)
  {
    const literalt x = sum[i];
    sum[i] = prop.lxor(prop.lxor(x, op[i]), carry_out);
    carry_out = carry(x, op[i], carry_out);
  }
}

literalt bv_utilst::carry_out(const bvt &op0, const bvt &op1, literalt carry_in)
{
  assert(op0.size() == op1.size());

  literalt c = carry_in;
  for(std::size_t i = 0; i < op0.size(); i++)
    c = carry(op0[i], op1[i], c);
  return c;
}

bvt bv_utilst::add_sub(const bvt &op0, const bvt &op1, bool subtract)
{
  assert(op0.size() == op1.size());

  bvt result = op0;
  const bvt tmp_op = subtract ? inverted(op1) : op1;
  literalt carry_out;
  // subtraction adds the complement plus one
  adder(result, tmp_op, const_literal(subtract), carry_out);
  return result;
}

bvt bv_utilst::add_sub(const bvt &op0, const bvt &op1, literalt subtract)
{
  const bvt op1_sel = select(subtract, inverted(op1), op1);
  bvt result = op0;
  literalt carry_out;
  adder(result, op1_sel, subtract, carry_out);
  return result;
}

void bv_utilst::incrementer(bvt &bv, literalt carry_in, literalt &carry_out)
{
  carry_out = carry_in;
  for(literalt &l : bv)
  {
    const literalt new_carry = prop.land(carry_out, l);
    l = prop.lxor(l, carry_out);
    carry_out = new_carry;
  }
}

bvt bv_utilst::incrementer(const bvt &bv, literalt carry_in)
{
  bvt result = bv;
  literalt carry_out;
  incrementer(result, carry_in, carry_out);
  return result;
}

void bv_utilst::adder_no_overflow(bvt &sum, const bvt &op, bool subtract, representationt rep)
{
  assert(sum.size() == op.size());

  const bvt tmp_op = subtract ? inverted(op) : op;

  if(rep == SIGNED)
  {
    // when the addends of the effective addition have equal signs, the
    // sign of the sum may not change
    const literalt old_sign = sum.back();
    const literalt sign_the_same = prop.lequal(sum.back(), tmp_op.back());
    literalt carry_out;
    adder(sum, tmp_op, const_literal(subtract), carry_out);
    prop.l_set_to(prop.land(sign_the_same, prop.lxor(sum.back(), old_sign)), false);
  }
  else if(rep == UNSIGNED)
  {
    // an addition may not carry out of the top bit, a subtraction must
    // (no borrow)
    literalt carry_out;
    adder(sum, tmp_op, const_literal(subtract), carry_out);
    prop.l_set_to(carry_out, subtract);
  }
  else
    assert(false);
}

void bv_utilst::adder_no_overflow(bvt &sum, const bvt &op)
{
  literalt carry_out = const_false();
  for(std::size_t i = 0; i < sum.size(); i++)
  {
    const literalt x = sum[i];
    sum[i] = prop.lxor(prop.lxor(x, op[i]), carry_out);
    carry_out = carry(x, op[i], carry_out);
  }
  prop.l_set_to(carry_out, false);
}

bvt bv_utilst::add_sub_no_overflow(const bvt &op0, const bvt &op1, bool subtract,
                                   representationt rep)
{
  bvt sum = op0;
  adder_no_overflow(sum, op1, subtract, rep);
  return sum;
}

bvt bv_utilst::negate(const bvt &bv)
{
  return incrementer(inverted(bv), const_true());
}

literalt bv_utilst::overflow_negate(const bvt &bv)
{
  // the most negative value: sign set, every other bit clear
  bvt rest(bv.begin(), bv.end() - 1);
  return prop.land(bv.back(), prop.lnot(prop.lor(rest)));
}

bvt bv_utilst::negate_no_overflow(const bvt &bv)
{
  prop.l_set_to(overflow_negate(bv), false);
  return negate(bv);
}

bvt bv_utilst::cond_negate(const bvt &bv, literalt cond)
{
  const bvt neg_bv = negate(bv);

  bvt result(bv.size());
  for(std::size_t i = 0; i < bv.size(); i++)
    result[i] = prop.lselect(cond, neg_bv[i], bv[i]);
  return result;
}

bvt bv_utilst::cond_negate_no_overflow(const bvt &bv, literalt cond)
{
  prop.l_set_to(prop.limplies(cond, prop.lnot(overflow_negate(bv))), true);
  return cond_negate(bv, cond);
}

bvt bv_utilst::absolute_value(const bvt &bv)
{
  return cond_negate(bv, bv.back());
}

literalt bv_utilst::overflow_add(const bvt &op0, const bvt &op1, representationt rep)
{
  if(rep == SIGNED)
  {
    assert(op0.size() == op1.size());
    // overflow when the operands have equal signs and the sum differs
    const literalt same = prop.lequal(op0.back(), op1.back());
    const bvt result = add_sub(op0, op1, false);
    return prop.land(same, prop.lxor(result.back(), op0.back()));
  }
  else if(rep == UNSIGNED)
    return carry_out(op0, op1, const_false());

  assert(false);
  return const_false();
}

literalt bv_utilst::overflow_sub(const bvt &op0, const bvt &op1, representationt rep)
{
  if(rep == SIGNED)
  {
    assert(op0.size() == op1.size());
    // compare against the sign of the complemented subtrahend
    const literalt same = prop.lequal(op0.back(), prop.lnot(op1.back()));
    const bvt result = add_sub(op0, op1, true);
    return prop.land(same, prop.lxor(result.back(), op0.back()));
  }
  else if(rep == UNSIGNED)
  {
    // a borrow
    return prop.lnot(carry_out(op0, inverted(op1), const_true()));
  }

  assert(false);
  return const_false();
}

literalt bv_utilst::lt_or_le(bool or_equal, const bvt &bv0, const bvt &bv1, representationt rep)
{
  assert(bv0.size() == bv1.size());

  const literalt top0 = bv0.back(), top1 = bv1.back();

  // no borrow in bv0-bv1: bv0 is at least bv1 as unsigned numbers
  const literalt c = carry_out(bv0, inverted(bv1), const_true());

  literalt result;
  if(rep == SIGNED)
    result = prop.lxor(prop.lequal(top0, top1), c);
  else if(rep == UNSIGNED)
    result = prop.lnot(c);
  else
  {
    assert(false);
    return const_false();
  }

  if(or_equal)
    result = prop.lor(result, equal(bv0, bv1));

  return result;
}

literalt bv_utilst::unsigned_less_than(const bvt &op0, const bvt &op1)
{
  return prop.lnot(carry_out(op0, inverted(op1), const_true()));
}

literalt bv_utilst::signed_less_than(const bvt &op0, const bvt &op1)
{
  return lt_or_le(false, op0, op1, SIGNED);
}

bvt bv_utilst::partial_product(const bvt &op, literalt bit, std::size_t dist, std::size_t width)
{
  // op shifted left by dist, masked by bit, cut to width bits
  bvt result(width, const_false());
  for(std::size_t idx = dist; idx < width; idx++)
    result[idx] = prop.land(op[idx - dist], bit);
  return result;
}

bvt bv_utilst::unsigned_multiplier(const bvt &op0, const bvt &op1)
{
  bvt _op0 = op0, _op1 = op1;

  // the bits of a constant operand drive the partial products, so its
  // zero bits cost nothing
  if(is_constant(_op1))
    std::swap(_op0, _op1);

  const std::size_t width = _op0.size();
  bvt product(width, const_false());

  for(std::size_t sum = 0; sum < width; sum++)
    if(!_op0[sum].is_false())
      product = add_sub(product, partial_product(_op1, _op0[sum], sum, width), false);

  return product;
}

bvt bv_utilst::unsigned_multiplier_no_overflow(const bvt &op0, const bvt &op1)
{
  bvt _op0 = op0, _op1 = op1;

  if(is_constant(_op1))
    std::swap(_op0, _op1);

  assert(_op0.size() == _op1.size());

  const std::size_t width = _op0.size();
  bvt product(width, const_false());

  for(std::size_t sum = 0; sum < width; sum++)
  {
    if(_op0[sum].is_false())
      continue;

    adder_no_overflow(product, partial_product(_op1, _op0[sum], sum, width));

    // the bits the shift pushes beyond the width must be zero
    for(std::size_t idx = width - sum; idx < width; idx++)
      prop.l_set_to(prop.land(_op1[idx], _op0[sum]), false);
  }

  return product;
}

bvt bv_utilst::signed_multiplier(const bvt &op0, const bvt &op1)
{
  if(op0.empty() || op1.empty())
    return bvt();

  // sign and magnitude
  const literalt sign0 = op0.back(), sign1 = op1.back();
  const bvt neg0 = cond_negate(op0, sign0);
  const bvt neg1 = cond_negate(op1, sign1);
  const bvt result = unsigned_multiplier(neg0, neg1);
  return cond_negate(result, prop.lxor(sign0, sign1));
}

bvt bv_utilst::signed_multiplier_no_overflow(const bvt &op0, const bvt &op1)
{
  if(op0.empty() || op1.empty())
    return bvt();

  // the magnitudes exclude the most negative value, and the product's
  // magnitude must fit below the sign bit
  const literalt sign0 = op0.back(), sign1 = op1.back();
  const bvt neg0 = cond_negate_no_overflow(op0, sign0);
  const bvt neg1 = cond_negate_no_overflow(op1, sign1);
  const bvt result = unsigned_multiplier_no_overflow(neg0, neg1);
  prop.l_set_to(result.back(), false);
  return cond_negate_no_overflow(result, prop.lxor(sign0, sign1));
}

bvt bv_utilst::multiplier(const bvt &op0, const bvt &op1, representationt rep)
{
  switch(rep)
  {
  case SIGNED: return signed_multiplier(op0, op1);
  case UNSIGNED: return unsigned_multiplier(op0, op1);
  }
  assert(false);
  return bvt();
}

bvt bv_utilst::multiplier_no_overflow(const bvt &op0, const bvt &op1, representationt rep)
{
  switch(rep)
  {
  case SIGNED: return signed_multiplier_no_overflow(op0, op1);
  case UNSIGNED: return unsigned_multiplier_no_overflow(op0, op1);
  }
  assert(false);
  return bvt();
}

void bv_utilst::unsigned_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem)
{
  const std::size_t width = op0.size();

  // the divisor is not zero
  const literalt is_not_zero = prop.lor(op1);

  res.resize(width);
  rem.resize(width);
  for(std::size_t i = 0; i < width; i++)
  {
    res[i] = prop.new_variable();
    rem[i] = prop.new_variable();
  }

  // guess and check: res*op1+rem=op0, rem<op1 and res<=op0, whenever
  // the divisor is not zero
  const bvt product = unsigned_multiplier_no_overflow(res, op1);
  bvt sum = product;
  adder_no_overflow(sum, rem);

  prop.l_set_to(prop.limplies(is_not_zero, equal(sum, op0)), true);
  prop.l_set_to(prop.limplies(is_not_zero, lt_or_le(false, rem, op1, UNSIGNED)), true);
  prop.l_set_to(prop.limplies(is_not_zero, lt_or_le(true, res, op0, UNSIGNED)), true);

  // By zero the quotient is all ones and the remainder the dividend, as
  // long division gives them: a function of the operands, so that an
  // expression that divides by zero in some state (a precondition whose
  // divisor the program tests first) has one value in that state in
  // every query that builds it.
  for(std::size_t i = 0; i < width; i++)
    prop.l_set_to(prop.lor(is_not_zero, res[i]), true);
  prop.l_set_to(prop.lor(is_not_zero, equal(rem, op0)), true);
}

void bv_utilst::signed_division(const bvt &op0, const bvt &op1, bvt &res, bvt &rem,
                                unsigned_dividert unsigned_divide)
{
  if(op0.empty() || op1.empty())
    return;

  // divide the magnitudes, then restore the signs: the quotient is
  // negative when the signs differ, the remainder takes the dividend's
  const literalt sign0 = op0.back(), sign1 = op1.back();
  const bvt _op0 = cond_negate(op0, sign0);
  const bvt _op1 = cond_negate(op1, sign1);

  (this->*unsigned_divide)(_op0, _op1, res, rem);

  res = cond_negate(res, prop.lxor(sign0, sign1));
  rem = cond_negate(rem, sign0);
}

void bv_utilst::signed_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem)
{
  signed_division(op0, op1, res, rem, &bv_utilst::unsigned_divider);
}

void bv_utilst::unsigned_long_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem)
{
  const std::size_t width = op0.size();
  res = bvt(width, const_false());

  // the remainder so far, one bit wider: below the divisor, so that twice
  // it plus one fits
  bvt partial(width + 1, const_false());
  const bvt divisor = extension(op1, unsigned(width + 1), UNSIGNED);

  for(std::size_t i = width; i-- > 0;)
  {
    partial.pop_back();
    partial.insert(partial.begin(), op0[i]);
    const literalt fits = prop.lnot(unsigned_less_than(partial, divisor));
    res[i] = fits;
    partial = select(fits, add_sub(partial, divisor, true), partial);
  }

  partial.resize(width);
  rem = partial;
}

void bv_utilst::long_divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem,
                             representationt rep)
{
  switch(rep)
  {
  case SIGNED: signed_division(op0, op1, res, rem, &bv_utilst::unsigned_long_divider); return;
  case UNSIGNED: unsigned_long_divider(op0, op1, res, rem); return;
  }
  assert(false);
}

void bv_utilst::divider(const bvt &op0, const bvt &op1, bvt &res, bvt &rem, representationt rep)
{
  assert(prop.has_set_to());

  // By the constant zero the results are known without a circuit (the
  // quotient all ones, the remainder the dividend, as by any zero
  // divisor): the guess and check would tie fresh variables to the
  // dividend bit by bit, which a decision-diagram back end, whose fresh
  // variables follow all others, cannot afford (and whose gates over
  // constants are diagrams, not constant literals, so the divider's own
  // test of the divisor does not see it).
  if(std::all_of(op1.begin(), op1.end(), [](literalt l) { return l.is_false(); }))
  {
    res = bvt(op0.size(), const_literal(true));
    rem = op0;
    if(rep == SIGNED && !op0.empty())
      res = cond_negate(res, op0.back());
    return;
  }

  switch(rep)
  {
  case SIGNED: signed_divider(op0, op1, res, rem); return;
  case UNSIGNED: unsigned_divider(op0, op1, res, rem); return;
  }
  assert(false);
}

bvt bv_utilst::shift(const bvt &src, shiftt s, unsigned dist)
{
  const std::size_t width = src.size();
  bvt result(width);

  for(std::size_t i = 0; i < width; i++)
  {
    // i+dist<width, written so that it cannot wrap around
    const bool in_range = dist < width - i;

    switch(s)
    {
    case LEFT: result[i] = i < dist ? const_false() : src[i - dist]; break;
    case LRIGHT: result[i] = in_range ? src[i + dist] : const_false(); break;
    case ARIGHT: result[i] = in_range ? src[i + dist] : src.back(); break;
    default: assert(false);
    }
  }

  return result;
}

bvt bv_utilst::shift(const bvt &src, shiftt s, const bvt &dist)
{
  bvt result = src;
  const std::size_t width = src.size();
  if(width == 0)
    return result;

  for(std::size_t stage = 0; stage < dist.size(); stage++)
  {
    if(dist[stage].is_false())
      continue;

    // a stage of 2^stage>=width leaves only fill bits
    const bool all_fill =
      stage >= sizeof(std::size_t) * 8 - 1 || (std::size_t(1) << stage) >= width;

    bvt tmp;
    if(all_fill)
      tmp = bvt(width, s == ARIGHT ? result.back() : const_false());
    else
      tmp = shift(result, s, static_cast<unsigned>(std::size_t(1) << stage));

    for(std::size_t i = 0; i < width; i++)
      result[i] = prop.lselect(dist[stage], tmp[i], result[i]);
  }

  return result;
}
