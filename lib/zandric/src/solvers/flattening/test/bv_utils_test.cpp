/*
 * Checks bit-vector circuit construction in two ways. Some tests build over a clause list and
 * compare the returned literals, variable counts and clause counts directly. The others build a
 * circuit over free input vectors in a SAT solver, fix the inputs to concrete numbers through
 * assumptions, solve, and compare the model with ordinary machine arithmetic. At width 4 the loops
 * run through whole input ranges; at width 32 a fixed random sequence supplies the operands. Where
 * an operation adds constraints that forbid overflow, the satisfiability result is itself what
 * gets checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include <solvers/flattening/bv_utils.h>
#include <solvers/prop/cnf_clause_list.h>
#include <solvers/sat/satcheck.h>

namespace
{

typedef bv_utilst::representationt rept;
const rept SIGNED = bv_utilst::SIGNED;
const rept UNSIGNED = bv_utilst::UNSIGNED;

// Constant literals let results be compared by structure: a folded result must equal these
// exactly, not merely evaluate to the same value. Bit vectors are written least significant bit
// first, so bvt{T, F, F} is 1.
const literalt T = const_literal(true);
const literalt F = const_literal(false);

// signed reading of the low `width` bits of v
std::int64_t to_signed(std::uint64_t v, unsigned width)
{
  // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined. Width must be at
  // least 1, since the sign test shifts by width - 1.
  const std::uint64_t mask = width == 64 ? ~0ull : ((1ull << width) - 1);
  v &= mask;
  // Subtracting 2^width turns a pattern with its top bit set into its negative reading: for v = 9
  // and width 4, bit 3 is set and the result is 9 - 16 = -7.
  if(width < 64 && (v >> (width - 1)) & 1)
    return static_cast<std::int64_t>(v) - static_cast<std::int64_t>(1ull << width);
  return static_cast<std::int64_t>(v);
}

// A circuit over two input vectors of one width in a fresh SAT back end;
// inputs are fixed through assumptions, so one circuit serves every case.
struct circuitt
{
  // A width_b of 0 means that b is as wide as a. The shifter test passes another value to get
  // distance vectors of their own width.
  explicit circuitt(unsigned _width, unsigned width_b = 0): width(_width), bvu(sat)
  {
    a = sat.new_variables(width);
    b = sat.new_variables(width_b == 0 ? width : width_b);
  }

  // Turns a number into assumptions on bv. Xor with true negates a literal, so a 1 bit yields the
  // literal itself and a 0 bit its negation: v = 5 over four bits gives bv[0], !bv[1], bv[2],
  // !bv[3]. Bits of v beyond the size of bv are ignored.
  bvt assign(const bvt &bv, std::uint64_t v) const
  {
    bvt result;
    for(std::size_t i = 0; i < bv.size(); i++)
      result.push_back(bv[i] ^ (((v >> i) & 1) == 0));
    return result;
  }

  // solves with a=va, b=vb and the extra assumptions
  bool solve(std::uint64_t va, std::uint64_t vb, const bvt &extra = bvt())
  {
    bvt assumptions = assign(a, va);
    const bvt bb = assign(b, vb);
    assumptions.insert(assumptions.end(), bb.begin(), bb.end());
    assumptions.insert(assumptions.end(), extra.begin(), extra.end());
    // The inputs are assumed rather than added as clauses, so they bind this call and the next
    // call can choose other values. Any result but satisfiable makes the function return false.
    sat.set_assumptions(assumptions);
    return sat.prop_solve() == propt::P_SATISFIABLE;
  }

  // Reads bv from the model of the latest solve, so call it after solve has returned true and
  // before solving again. The vector may have at most 64 bits.
  std::uint64_t value(const bvt &bv) const
  {
    std::uint64_t v = 0;
    for(std::size_t i = 0; i < bv.size(); i++)
    {
      tvt t = sat.l_get(bv[i]);
      // A non-fatal check is needed here: the fatal ASSERT macros return without a value and
      // cannot be used in a function that returns one.
      EXPECT_TRUE(t.is_known());
      if(t.is_true())
        v |= 1ull << i;
    }
    return v;
  }

  bool value(literalt l) const { return sat.l_get(l).is_true(); }

  // a fresh literal that holds when bv differs from the value v
  literalt differs(const bvt &bv, std::uint64_t v)
  {
    // The clauses added here stay in the solver for good, but they merely define d. Until d is
    // assumed, they leave the inputs and results unrestricted. Assuming d asks for a model in
    // which bv is not v; if there is none, v is the only possible value.
    literalt d = sat.new_variable();
    sat.set_equal(d, sat.lnot(bvu.equal(bv, bvu.build_constant(v, bv.size()))));
    return d;
  }

  unsigned width;
  // The solver must be declared before bvu, which is constructed from it; members are initialised
  // in declaration order.
  satcheck_minisatt sat;
  bv_utilst bvu;
  bvt a, b;
};

// Four bits keep the loops small, with 256 operand pairs, while still having a sign bit and
// wrap-around. The derived limits are N = 16, MASK = 15, MIN = -8 and MAX = 7.
const unsigned W = 4;
const std::uint64_t N = 1u << W;
const std::uint64_t MASK = N - 1;
const std::int64_t MIN = -static_cast<std::int64_t>(N / 2), MAX = N / 2 - 1;

// Tells whether an exact result, computed in 64 bits, can be held in W signed bits. With W = 4, 7
// passes and 8 does not.
bool fits_signed(std::int64_t v)
{
  return v >= MIN && v <= MAX;
}

} // namespace

// Uses a clause list as the back end because nothing is solved here: the expectations concern
// which literals come back and how many variables and clauses were created.
TEST(BvUtilsTest, ConstantsAndStructure)
{
  cnf_clause_listt cnf;
  bv_utilst bvu(cnf);

  EXPECT_EQ(bvu.build_constant(-1, 4), (bvt{T, T, T, T}));
  // Bits above the width are dropped: 9 is 1001 in binary, its low three bits are 001, and the
  // lowest comes first.
  EXPECT_EQ(bvu.build_constant(9, 3), (bvt{T, F, F}));
  EXPECT_TRUE(bvu.build_constant(12345, 0).empty());

  literalt x = cnf.new_variable(), y = cnf.new_variable(), z = cnf.new_variable();
  // Signed extension repeats the top literal and unsigned extension pads with false. A smaller
  // target width truncates from the top under both, and an empty vector has no sign bit to copy,
  // so it is padded with false.
  EXPECT_EQ(bv_utilst::extension(bvt{x, y}, 4, SIGNED), (bvt{x, y, y, y}));
  EXPECT_EQ(bv_utilst::extension(bvt{x, y}, 4, UNSIGNED), (bvt{x, y, F, F}));
  EXPECT_EQ(bv_utilst::extension(bvt{x, y}, 1, SIGNED), (bvt{x}));
  EXPECT_EQ(bv_utilst::extension(bvt{x, y}, 1, UNSIGNED), (bvt{x}));
  EXPECT_EQ(bv_utilst::extension(bvt(), 3, SIGNED), (bvt{F, F, F}));
  // The first operand of concatenate supplies the low bits. The bounds of extract are both
  // inclusive.
  EXPECT_EQ(bvu.concatenate(bvt{x}, bvt{y, z}), (bvt{x, y, z}));
  EXPECT_EQ(bvu.extract(bvt{x, y, z}, 1, 2), (bvt{y, z}));
  EXPECT_EQ(bvu.inverted(bvt{x, !y}), (bvt{!x, y}));

  EXPECT_TRUE(bv_utilst::is_constant(bvt()));
  EXPECT_TRUE(bv_utilst::is_constant(bvt{T, F}));
  EXPECT_FALSE(bv_utilst::is_constant(bvt{T, x}));
  EXPECT_EQ(bvu.equal(bvt(), bvt()), T);
  EXPECT_EQ(bvu.is_one(bvt{x}), x);
  // In one bit the set pattern means -1, which is also the minimum, so negation overflows exactly
  // when x holds and no new literal is needed.
  EXPECT_EQ(bvu.overflow_negate(bvt{x}), x);
  EXPECT_EQ(bvu.select(T, bvt{x, y}, bvt{z, z}), (bvt{x, y}));

  // constant operands fold: no variables, no clauses
  const unsigned vars = cnf.no_variables();
  const bvt c3 = bvu.build_constant(3, 4), c5 = bvu.build_constant(5, 4);
  EXPECT_EQ(bvu.add_sub(c3, c5, true), bvu.build_constant(-2, 4));
  EXPECT_EQ(bvu.multiplier(c3, c5, UNSIGNED), bvu.build_constant(15, 4));
  // The minimum has no positive counterpart in four bits: 8 has the same pattern as -8, so
  // negation returns its operand and the overflow literal is true.
  EXPECT_EQ(bvu.negate(bvu.build_constant(-8, 4)), bvu.build_constant(-8, 4));
  EXPECT_EQ(bvu.overflow_negate(bvu.build_constant(-8, 4)), T);
  EXPECT_EQ(bvu.add_sub(bvu.build_constant(0, 4), bvu.build_constant(1, 4), true),
            (bvt{T, T, T, T}));
  // The same two patterns compare differently by representation: -8 < 7 holds, but read as
  // unsigned the left side is 8, and 8 < 7 does not.
  EXPECT_EQ(bvu.lt_or_le(false, bvu.build_constant(-8, 4), bvu.build_constant(7, 4), SIGNED), T);
  EXPECT_EQ(bvu.lt_or_le(false, bvu.build_constant(-8, 4), bvu.build_constant(7, 4), UNSIGNED), F);
  EXPECT_EQ(cnf.no_variables(), vars);
  EXPECT_EQ(cnf.no_clauses(), 0u);

  // a false condition only yields clauses that processing drops
  bvu.cond_implies_equal(F, bvt{x, y}, bvt{y, z});
  EXPECT_EQ(cnf.no_clauses(), 0u);
  // One bit pair needs two clauses under condition z: one forbids x without y, the other y without
  // x.
  bvu.cond_implies_equal(z, bvt{x}, bvt{y});
  EXPECT_EQ(cnf.no_clauses(), 2u);
}

TEST(BvUtilsTest, ConstantShifts)
{
  cnf_clause_listt cnf;
  bv_utilst bvu(cnf);
  literalt x = cnf.new_variable(), y = cnf.new_variable(), z = cnf.new_variable();
  const bvt src{x, y, z};

  // Index 0 is the lowest bit, so a left shift moves literals to higher indices and fills from the
  // front.
  EXPECT_EQ(bv_utilst::shift(src, bv_utilst::LEFT, 1), (bvt{F, x, y}));
  EXPECT_EQ(bv_utilst::shift(src, bv_utilst::LRIGHT, 1), (bvt{y, z, F}));
  EXPECT_EQ(bv_utilst::shift(src, bv_utilst::ARIGHT, 1), (bvt{y, z, z}));
  // Covers a distance equal to the width, one past it, and the largest 32-bit value, which would
  // wrap if it were simply added to a bit index.
  for(unsigned d : {3u, 4u, 0xFFFFFFFFu})
  {
    EXPECT_EQ(bv_utilst::shift(src, bv_utilst::LEFT, d), (bvt{F, F, F}));
    EXPECT_EQ(bv_utilst::shift(src, bv_utilst::LRIGHT, d), (bvt{F, F, F}));
    EXPECT_EQ(bv_utilst::shift(src, bv_utilst::ARIGHT, d), (bvt{z, z, z}));
  }
  EXPECT_TRUE(bv_utilst::shift(bvt(), bv_utilst::ARIGHT, 2).empty());

  // a distance of FALSE bits builds nothing
  const unsigned vars = cnf.no_variables();
  EXPECT_EQ(bvu.shift(src, bv_utilst::LEFT, bvt{F, F, F, F}), src);
  EXPECT_EQ(cnf.no_variables(), vars);
  // The distance bits F, F, T encode 4, which exceeds the width of 3, so only copies of the sign
  // remain.
  EXPECT_EQ(bvu.shift(src, bv_utilst::ARIGHT, bvt{F, F, T}), (bvt{z, z, z}));
  EXPECT_EQ(bvu.shift(src, bv_utilst::LRIGHT, bvt{T}), (bvt{y, z, F}));
}

TEST(BvUtilsTest, AdditionSubtractionAndOverflowExhaustive)
{
  circuitt c(W);
  bv_utilst &u = c.bvu;
  const bvt sum = u.add_sub(c.a, c.b, false);
  const bvt diff = u.add_sub(c.a, c.b, true);
  literalt sub = c.sat.new_variable();
  // Here the choice between adding and subtracting is a free literal rather than a constant, so
  // one circuit has to serve both operations.
  const bvt either = u.add_sub(c.a, c.b, sub);
  const literalt ovf_add_s = u.overflow_add(c.a, c.b, SIGNED);
  const literalt ovf_add_u = u.overflow_add(c.a, c.b, UNSIGNED);
  const literalt ovf_sub_s = u.overflow_sub(c.a, c.b, SIGNED);
  const literalt ovf_sub_u = u.overflow_sub(c.a, c.b, UNSIGNED);
  literalt carry;
  // The adder overwrites its first argument with the sum, so it works on a copy and c.a keeps
  // naming the input.
  bvt adder_sum = c.a;
  // The carry-in is true, so this result is a + b + 1, while the carry_out below has a false
  // carry-in and belongs to a + b.
  u.adder(adder_sum, c.b, T, carry);
  const literalt carry_out = u.carry_out(c.a, c.b, F);

  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < N; b++)
    {
      const std::int64_t sa = to_signed(a, W), sb = to_signed(b, W);
      for(bool s : {false, true})
      {
        // Xor with !s leaves sub as it is when s is true and negates it otherwise, so s = true
        // selects subtraction.
        ASSERT_TRUE(c.solve(a, b, bvt{sub ^ !s}));
        EXPECT_EQ(c.value(sum), (a + b) & MASK);
        EXPECT_EQ(c.value(diff), (a - b) & MASK);
        EXPECT_EQ(c.value(either), (s ? a - b : a + b) & MASK);
        // Signed and unsigned overflow are independent. 7 + 1 overflows signed, as 8 > 7, but not
        // unsigned; 15 + 1 overflows unsigned, yet read as signed it is -1 + 1 = 0 and fits.
        EXPECT_EQ(c.value(ovf_add_s), !fits_signed(sa + sb)) << sa << "+" << sb;
        EXPECT_EQ(c.value(ovf_add_u), a + b >= N);
        EXPECT_EQ(c.value(ovf_sub_s), !fits_signed(sa - sb)) << sa << "-" << sb;
        EXPECT_EQ(c.value(ovf_sub_u), a < b);
        EXPECT_EQ(c.value(adder_sum), (a + b + 1) & MASK);
        EXPECT_EQ(c.value(carry), a + b + 1 >= N);
        EXPECT_EQ(c.value(carry_out), a + b >= N);
      }
    }
}

// The no-overflow forms constrain the solver itself, so an overflowing input pair has no model at
// all. The tests therefore compare the outcome of solve with whether the exact result fits.
TEST(BvUtilsTest, NoOverflowAdditionExhaustive)
{
  struct casee
  {
    bool subtract;
    rept rep;
  };
  for(const casee &k :
      {casee{false, SIGNED}, casee{true, SIGNED}, casee{false, UNSIGNED}, casee{true, UNSIGNED}})
  {
    // Each case needs a solver of its own, because the constraints of one form would also rule out
    // inputs that another form allows.
    circuitt c(W);
    const bvt r = c.bvu.add_sub_no_overflow(c.a, c.b, k.subtract, k.rep);
    for(std::uint64_t a = 0; a < N; a++)
      for(std::uint64_t b = 0; b < N; b++)
      {
        bool fits;
        if(k.rep == SIGNED)
        {
          const std::int64_t sa = to_signed(a, W), sb = to_signed(b, W);
          fits = fits_signed(k.subtract ? sa - sb : sa + sb);
        }
        else
          fits = k.subtract ? a >= b : a + b < N;
        // A fatal check, so that a mismatch stops the test before a value is read without a model.
        ASSERT_EQ(c.solve(a, b), fits) << a << (k.subtract ? "-" : "+") << b;
        if(fits)
        {
          EXPECT_EQ(c.value(r), (k.subtract ? a - b : a + b) & MASK);
        }
      }
  }

  circuitt c(W);
  bvt sum = c.a;
  c.bvu.adder_no_overflow(sum, c.b);
  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < N; b++)
    {
      ASSERT_EQ(c.solve(a, b), a + b < N);
      if(a + b < N)
      {
        // No mask is needed: this branch is reached only when a + b is below N.
        EXPECT_EQ(c.value(sum), a + b);
      }
    }
}

TEST(BvUtilsTest, NegationExhaustive)
{
  circuitt c(W);
  bv_utilst &u = c.bvu;
  const bvt neg = u.negate(c.a);
  const literalt ovf = u.overflow_negate(c.a);
  // Vector b is not a number here but a pair of switches: bit 0 controls the conditional negation
  // and bit 1 the increment. Running b over 0 to 3 covers their combinations.
  const bvt cneg = u.cond_negate(c.a, c.b[0]);
  const bvt abs = u.absolute_value(c.a);
  const bvt inc = u.incrementer(c.a, c.b[1]);
  literalt inc_carry;
  bvt inc2 = c.a;
  u.incrementer(inc2, T, inc_carry);
  const literalt one = u.is_one(c.a);

  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < 4; b++)
    {
      ASSERT_TRUE(c.solve(a, b));
      const std::int64_t sa = to_signed(a, W);
      EXPECT_EQ(c.value(neg), (-a) & MASK);
      EXPECT_EQ(c.value(ovf), sa == MIN);
      EXPECT_EQ(c.value(cneg), ((b & 1) ? -a : a) & MASK);
      // For -8 the magnitude 8 is kept as the pattern 1000, so the expected value is right when
      // read as unsigned, though it would read as -8 again when signed.
      EXPECT_EQ(c.value(abs), static_cast<std::uint64_t>(sa < 0 ? -sa : sa) & MASK);
      EXPECT_EQ(c.value(inc), (a + ((b >> 1) & 1)) & MASK);
      EXPECT_EQ(c.value(inc2), (a + 1) & MASK);
      EXPECT_EQ(c.value(inc_carry), a == MASK);
      EXPECT_EQ(c.value(one), a == 1);
    }

  // Separate circuits again, since these negations add constraints that exclude the minimum.
  circuitt d(W);
  const bvt nneg = d.bvu.negate_no_overflow(d.a);
  for(std::uint64_t a = 0; a < N; a++)
  {
    ASSERT_EQ(d.solve(a, 0), to_signed(a, W) != MIN);
    if(to_signed(a, W) != MIN)
    {
      EXPECT_EQ(d.value(nneg), (-a) & MASK);
    }
  }

  circuitt e(W);
  const bvt ecn = e.bvu.cond_negate_no_overflow(e.a, e.b[0]);
  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < 2; b++)
    {
      // The minimum is excluded only while the condition is on; with b = 0 the value passes
      // through unchanged and must remain satisfiable.
      const bool ok = !(b == 1 && to_signed(a, W) == MIN);
      ASSERT_EQ(e.solve(a, b), ok);
      if(ok)
      {
        EXPECT_EQ(e.value(ecn), (b ? -a : a) & MASK);
      }
    }
}

TEST(BvUtilsTest, ComparisonsExhaustive)
{
  circuitt c(W);
  bv_utilst &u = c.bvu;
  const literalt eq = u.equal(c.a, c.b);
  const literalt lt_s = u.lt_or_le(false, c.a, c.b, SIGNED);
  const literalt le_s = u.lt_or_le(true, c.a, c.b, SIGNED);
  const literalt lt_u = u.lt_or_le(false, c.a, c.b, UNSIGNED);
  const literalt le_u = u.lt_or_le(true, c.a, c.b, UNSIGNED);
  const literalt ult = u.unsigned_less_than(c.a, c.b);
  const literalt slt = u.signed_less_than(c.a, c.b);
  const literalt s = c.sat.new_variable();
  const bvt sel = u.select(s, c.a, c.b);

  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < N; b++)
    {
      // The selector follows the parity of a, which covers both branches without another loop: an
      // even a assumes s and selects a, an odd a assumes !s and selects b.
      ASSERT_TRUE(c.solve(a, b, bvt{s ^ ((a & 1) != 0)}));
      const std::int64_t sa = to_signed(a, W), sb = to_signed(b, W);
      EXPECT_EQ(c.value(sel), (a & 1) ? b : a);
      EXPECT_EQ(c.value(eq), a == b);
      EXPECT_EQ(c.value(lt_s), sa < sb);
      EXPECT_EQ(c.value(le_s), sa <= sb);
      EXPECT_EQ(c.value(lt_u), a < b);
      EXPECT_EQ(c.value(le_u), a <= b);
      EXPECT_EQ(c.value(ult), a < b);
      EXPECT_EQ(c.value(slt), sa < sb);
    }
}

TEST(BvUtilsTest, EqualityConstraints)
{
  circuitt c(W);
  c.bvu.set_equal(c.a, c.b);
  circuitt d(W);
  literalt dcond = d.sat.new_variable();
  // In contrast to set_equal above, this equality binds only under dcond. With !dcond assumed
  // every pair must stay possible; with dcond assumed only equal pairs may.
  d.bvu.cond_implies_equal(dcond, d.a, d.b);
  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < N; b++)
    {
      EXPECT_EQ(c.solve(a, b), a == b);
      EXPECT_TRUE(d.solve(a, b, bvt{!dcond}));
      EXPECT_EQ(d.solve(a, b, bvt{dcond}), a == b);
    }
}

TEST(BvUtilsTest, MultipliersExhaustive)
{
  circuitt c(W);
  const bvt pu = c.bvu.multiplier(c.a, c.b, UNSIGNED);
  const bvt ps = c.bvu.multiplier(c.a, c.b, SIGNED);
  for(std::uint64_t a = 0; a < N; a++)
    for(std::uint64_t b = 0; b < N; b++)
    {
      ASSERT_TRUE(c.solve(a, b));
      EXPECT_EQ(c.value(pu), (a * b) & MASK);
      // The low W bits of a product do not depend on signedness: 15 * 15 = 225 leaves 1 after
      // masking, just as -1 * -1 does.
      EXPECT_EQ(c.value(ps), static_cast<std::uint64_t>(to_signed(a, W) * to_signed(b, W)) & MASK);
    }

  for(rept rep : {UNSIGNED, SIGNED})
  {
    circuitt d(W);
    const bvt p = d.bvu.multiplier_no_overflow(d.a, d.b, rep);
    for(std::uint64_t a = 0; a < N; a++)
      for(std::uint64_t b = 0; b < N; b++)
      {
        const std::int64_t sa = to_signed(a, W), sb = to_signed(b, W);
        // the signed form also excludes the most negative value as an
        // operand and as the product
        const std::int64_t mag = (sa < 0 ? -sa : sa) * (sb < 0 ? -sb : sb);
        // The signed rule is stricter than fitting in the width: -4 * 2 = -8 could be represented,
        // but its magnitude 8 exceeds MAX, so the solver must refuse it. The same goes for -8 * 1,
        // because of its operand.
        const bool ok = rep == UNSIGNED ? a * b < N : (sa != MIN && sb != MIN && mag <= MAX);
        ASSERT_EQ(d.solve(a, b), ok) << rep << ": " << a << "*" << b;
        if(ok)
        {
          // The signed product serves the unsigned case too, as both agree modulo 16: 15 * 1 is
          // computed as -1 and masked back to 15.
          EXPECT_EQ(d.value(p), static_cast<std::uint64_t>(sa * sb) & MASK);
        }
      }
  }

  // a constant operand drives the partial products; results agree
  circuitt e(W);
  // The constant is tried on either side, so the result must not depend on which operand is
  // constant.
  const bvt by_const = e.bvu.multiplier(e.a, e.bvu.build_constant(5, W), UNSIGNED);
  const bvt const_by = e.bvu.multiplier(e.bvu.build_constant(5, W), e.a, UNSIGNED);
  for(std::uint64_t a = 0; a < N; a++)
  {
    ASSERT_TRUE(e.solve(a, 0));
    EXPECT_EQ(e.value(by_const), (a * 5) & MASK);
    EXPECT_EQ(e.value(const_by), (a * 5) & MASK);
  }

  EXPECT_TRUE(c.bvu.signed_multiplier(bvt(), bvt()).empty());
  EXPECT_TRUE(c.bvu.signed_multiplier_no_overflow(bvt(), bvt()).empty());
}

// the guess-and-check divider, and the long division that the decision
// diagram back end uses for a constant divisor (not zero)
TEST(BvUtilsTest, DividersExhaustive)
{
  for(rept rep : {UNSIGNED, SIGNED})
    for(const bool long_division : {false, true})
    {
      SCOPED_TRACE(long_division ? "long division" : "divider");
      circuitt c(W);
      bvt q, r;
      if(long_division)
        c.bvu.long_divider(c.a, c.b, q, r, rep);
      else
        c.bvu.divider(c.a, c.b, q, r, rep);
      ASSERT_EQ(q.size(), W);
      ASSERT_EQ(r.size(), W);
      // Divisors start at 1 because the expected values come from host division, which is
      // undefined for zero. Zero has its own loop further down.
      for(std::uint64_t a = 0; a < N; a++)
        for(std::uint64_t b = 1; b < N; b++)
        {
          std::uint64_t eq, er;
          if(rep == UNSIGNED)
          {
            eq = a / b;
            er = a % b;
          }
          else
          {
            // C++ division truncates toward zero and the remainder takes the sign of the dividend,
            // so -7 / 2 gives -3 with remainder -1. The host computes in 64 bits, where -8 / -1 =
            // 8 does not overflow; masking then gives the pattern of -8.
            const std::int64_t sa = to_signed(a, W), sb = to_signed(b, W);
            // the most negative value divided by -1 wraps to itself
            eq = static_cast<std::uint64_t>(sa / sb) & MASK;
            er = static_cast<std::uint64_t>(sa % sb) & MASK;
          }
          // Read the quotient and remainder before the uniqueness query below, which solves again
          // and so leaves this model behind. In that query the quotient occupies the low W bits
          // and the remainder the next W, matching the way concatenate orders its operands.
          ASSERT_TRUE(c.solve(a, b));
          EXPECT_EQ(c.value(q), eq) << rep << ": " << a << "/" << b;
          EXPECT_EQ(c.value(r), er) << rep << ": " << a << "%" << b;
          // and no other quotient or remainder is possible
          EXPECT_FALSE(c.solve(a, b, bvt{c.differs(c.bvu.concatenate(q, r), eq | (er << W))}));
        }

      // By zero, a variable or the constant: the quotient is all ones (1
      // for a negative signed dividend, its magnitude divided so) and the
      // remainder the dividend, and nothing else is possible: an
      // expression must have one value in a state.
      bvt q0, r0;
      c.bvu.divider(c.a, bvt(W, const_literal(false)), q0, r0, rep);
      ASSERT_EQ(q0.size(), W);
      ASSERT_EQ(r0.size(), W);
      for(std::uint64_t a = 0; a < N; a++)
      {
        // Worked for a = 13, which is -3 when signed: the magnitude 3 divided by zero gives 15,
        // and negating that modulo 16 gives 1. The remainder stays 13.
        const bool negative = rep == SIGNED && to_signed(a, W) < 0;
        const std::uint64_t eq = negative ? 1 : MASK;
        ASSERT_TRUE(c.solve(a, 0));
        EXPECT_EQ(c.value(q), eq) << rep << ": " << a << "/0";
        EXPECT_EQ(c.value(r), a) << rep << ": " << a << "%0";
        EXPECT_FALSE(c.solve(a, 0, bvt{c.differs(c.bvu.concatenate(q, r), eq | (a << W))}));
        // The query before this one is expected to have no model, so the inputs must be solved
        // again before q0 and r0 can be read.
        ASSERT_TRUE(c.solve(a, 0));
        EXPECT_EQ(c.value(q0), eq) << rep << ": " << a << "/const 0";
        EXPECT_EQ(c.value(r0), a) << rep << ": " << a << "%const 0";
      }
    }
}

// Writes the expected signs out as literals, so that the rounding rule is pinned down without
// relying on the host's division operators as the exhaustive test does.
TEST(BvUtilsTest, DividerSignedCases)
{
  circuitt c(W);
  bvt q, r;
  c.bvu.signed_divider(c.a, c.b, q, r);
  struct casee
  {
    std::int64_t a, b, q, r;
  };
  for(const casee &k :
      {casee{-7, 2, -3, -1}, casee{7, -2, -3, 1}, casee{-7, -2, 3, -1}, casee{-8, -1, -8, 0}})
  {
    // Masking turns a negative operand into its four-bit pattern, -7 into 9, and to_signed
    // reverses this for the results.
    ASSERT_TRUE(c.solve(k.a & MASK, k.b & MASK));
    EXPECT_EQ(to_signed(c.value(q), W), k.q) << k.a << "/" << k.b;
    EXPECT_EQ(to_signed(c.value(r), W), k.r) << k.a << "%" << k.b;
  }

  bvt q0, r0;
  c.bvu.signed_divider(bvt(), bvt(), q0, r0);
  EXPECT_TRUE(q0.empty() && r0.empty());
}

TEST(BvUtilsTest, BarrelShifterExhaustive)
{
  // distance vectors narrower, as wide as and wider than needed
  for(unsigned dist_width : {2u, 3u, 4u})
  {
    circuitt c(W, dist_width);
    const bvt l = c.bvu.shift(c.a, bv_utilst::LEFT, c.b);
    const bvt lr = c.bvu.shift(c.a, bv_utilst::LRIGHT, c.b);
    const bvt ar = c.bvu.shift(c.a, bv_utilst::ARIGHT, c.b);
    for(std::uint64_t a = 0; a < N; a++)
      for(std::uint64_t d = 0; d < (1u << dist_width); d++)
      {
        ASSERT_TRUE(c.solve(a, d));
        const std::int64_t sa = to_signed(a, W);
        EXPECT_EQ(c.value(l), d >= W ? 0 : (a << d) & MASK);
        EXPECT_EQ(c.value(lr), d >= W ? 0 : a >> d);
        // The distance is capped at W - 1, where a four-bit value has already become all sign: -8
        // >> 3 is -1 and 7 >> 3 is 0. The expectation relies on the host's right shift of a
        // negative value copying the sign.
        EXPECT_EQ(c.value(ar), static_cast<std::uint64_t>(sa >> (d >= W ? W - 1 : d)) & MASK);
      }
  }
}

// width 32: random operands against machine arithmetic
TEST(BvUtilsTest, RandomSamplesAtWidth32)
{
  const unsigned w = 32;
  circuitt c(w);
  bv_utilst &u = c.bvu;
  const bvt sum = u.add_sub(c.a, c.b, false);
  const bvt diff = u.add_sub(c.a, c.b, true);
  const bvt pu = u.multiplier(c.a, c.b, UNSIGNED);
  const bvt ps = u.multiplier(c.a, c.b, SIGNED);
  const literalt lt_s = u.lt_or_le(false, c.a, c.b, SIGNED);
  const literalt le_u = u.lt_or_le(true, c.a, c.b, UNSIGNED);
  const literalt ovf_s = u.overflow_add(c.a, c.b, SIGNED);
  const literalt ovf_u = u.overflow_sub(c.a, c.b, UNSIGNED);
  // Six distance bits allow 0 to 63 and so include shifts past the width; the arithmetic shift
  // takes five bits and stays within 0 to 31.
  const bvt shl = u.shift(c.a, bv_utilst::LEFT, bvt(c.b.begin(), c.b.begin() + 6));
  const bvt sar = u.shift(c.a, bv_utilst::ARIGHT, bvt(c.b.begin(), c.b.begin() + 5));
  bvt qu, ru, qs, rs;
  u.divider(c.a, c.b, qu, ru, UNSIGNED);
  u.divider(c.a, c.b, qs, rs, SIGNED);

  // The fixed seed makes the same operands come up on every run, so a failure can be reproduced.
  std::mt19937 rng(12);
  for(int i = 0; i < 40; i++)
  {
    std::uint32_t a = rng(), b = rng();
    if(i % 4 == 1)
      b &= 0xFF; // small divisors and distances
    if(i % 8 == 3)
      a = 0x80000000u;
    // Zero is replaced because the expected quotients are computed with host division. This must
    // come after the masking above, which can itself produce zero.
    if(b == 0)
      b = 3;
    const std::int32_t sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);

    ASSERT_TRUE(c.solve(a, b));
    EXPECT_EQ(c.value(sum), static_cast<std::uint32_t>(a + b));
    EXPECT_EQ(c.value(diff), static_cast<std::uint32_t>(a - b));
    EXPECT_EQ(c.value(pu), static_cast<std::uint32_t>(a * b));
    // Widening to 64 bits before multiplying avoids signed overflow in the host, which is
    // undefined; the cast then keeps the low 32 bits.
    EXPECT_EQ(c.value(ps), static_cast<std::uint32_t>(static_cast<std::int64_t>(sa) * sb));
    EXPECT_EQ(c.value(lt_s), sa < sb);
    EXPECT_EQ(c.value(le_u), a <= b);
    EXPECT_EQ(c.value(ovf_s),
              !(static_cast<std::int64_t>(sa) + sb >= INT32_MIN &&
                static_cast<std::int64_t>(sa) + sb <= INT32_MAX));
    EXPECT_EQ(c.value(ovf_u), a < b);
    const unsigned d6 = b & 63, d5 = b & 31;
    // A host shift of a 32-bit value by 32 or more is undefined, so these distances are answered
    // with 0 directly.
    EXPECT_EQ(c.value(shl), d6 >= 32 ? 0 : static_cast<std::uint32_t>(a << d6));
    EXPECT_EQ(c.value(sar), static_cast<std::uint32_t>(sa >> d5));
    EXPECT_EQ(c.value(qu), a / b);
    EXPECT_EQ(c.value(ru), a % b);
    // INT32_MIN / -1 cannot be computed in the host's 32-bit arithmetic. The conditionals below
    // skip the division and expect the dividend back with remainder 0.
    const bool wraps = sa == INT32_MIN && sb == -1;
    EXPECT_EQ(c.value(qs), wraps ? a : static_cast<std::uint32_t>(sa / sb));
    EXPECT_EQ(c.value(rs), wraps ? 0u : static_cast<std::uint32_t>(sa % sb));
  }
}

namespace
{

// A clause list that reports no support for constraints, which lets the last precondition test
// reach the divider's check for it.
class no_constraints_backendt: public cnf_clause_listt
{
public:
  bool has_set_to() const override { return false; }
};

} // namespace

// Death tests run their statement in a child process and match the pattern against its error
// output, so the shared cnf and bvu remain usable after each one. The optional spaces in the
// patterns accept the condition printed with or without blanks around the operator.
TEST(BvUtilsTest, PreconditionsAreChecked)
{
  cnf_clause_listt cnf;
  bv_utilst bvu(cnf);
  const bvt one = cnf.new_variables(1), two = cnf.new_variables(2);

  EXPECT_DEATH(bvu.select(one[0], one, two), "bv_utils.*a.size\\(\\) ?== ?b.size\\(\\)");
  EXPECT_DEATH(bvu.equal(one, two), "op0.size\\(\\) ?== ?op1.size\\(\\)");
  EXPECT_DEATH(bvu.add_sub(one, two, one[0]), "sum.size\\(\\) ?== ?op.size\\(\\)");
  // The two extract calls break different bounds: first the range is reversed, then last = 2 is
  // one past the top index of a two-bit vector.
  EXPECT_DEATH(bvu.extract(two, 1, 0), "first ?<= ?last");
  EXPECT_DEATH(bvu.extract(two, 0, 2), "last ?< ?a.size\\(\\)");
  EXPECT_DEATH(bvu.is_one(bvt()), "!bv.empty\\(\\)");
  EXPECT_DEATH(bvu.unsigned_multiplier_no_overflow(one, two),
               "_op0.size\\(\\) ?== ?_op1.size\\(\\)");
  // The casts create enumerators that do not exist, to show that an unknown representation or
  // shift kind is rejected rather than treated as one of the known ones.
  EXPECT_DEATH(bvu.lt_or_le(false, one, one, static_cast<rept>(7)), "false");
  EXPECT_DEATH(bv_utilst::shift(two, static_cast<bv_utilst::shiftt>(5), 1u), "false");

  no_constraints_backendt nc;
  bv_utilst nbvu(nc);
  const bvt x = nc.new_variables(2);
  bvt q, r;
  EXPECT_DEATH(nbvu.divider(x, x, q, r, UNSIGNED), "prop.has_set_to\\(\\)");
}
