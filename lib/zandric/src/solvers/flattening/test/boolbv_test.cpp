/*
 * Checks how expressions become vectors of SAT literals, least significant bit first, and what
 * those vectors evaluate to. Some checks convert a term and compare its literals, or the variable
 * and clause counts, without solving. Others fix symbols to values, solve, and read the result
 * back as a signed or unsigned number. Refused input is recognised by the text of the exception,
 * and terms that are not modelled by the warnings a recording handler collects. State such as the
 * term cache and symbol bindings lives in the solver object, so the order of conversions within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include <testing/capture.h>
#include <testing/recording_handler.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// Comparing a bit with one of these shows that it was folded to a constant during conversion, with
// nothing left for the solver to decide.
const literalt T = const_literal(true);
const literalt F = const_literal(false);

exprt typecast(const exprt &e, const typet &type)
{
  return typecast_exprt(e, type);
}

// The result takes the type of the left operand, so a 4-bit value shifted by a 64-bit amount is
// still a 4-bit term.
exprt bin(const char *id, const exprt &a, const exprt &b)
{
  return op(id, a.type(), {a, b});
}

// Unlike bin, the result is Boolean whatever the operand types are, and nothing here makes the two
// operands agree.
exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return op(id, bool_typet(), {a, b});
}

bool starts_with(const std::string &s, const std::string &prefix)
{
  // Searching backwards from position 0 leaves position 0 as the only possible match, so the rest
  // of the string is not scanned.
  return s.rfind(prefix, 0) == 0;
}

} // namespace

TEST(BoolbvTest, CacheSymbolsAndFallback)
{
  solvert<> s;
  recording_handlert handler;
  s.conv.set_message_handler(&handler);

  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  const exprt sum = bin("+", x, y);

  const bvt first = s.bits(sum);
  // Equal literals alone could come from building the same thing twice; the unchanged variable
  // count shows that the second conversion allocated nothing and was answered from the cache.
  const unsigned vars = s.sat.no_variables();
  EXPECT_EQ(s.bits(sum), first);
  EXPECT_EQ(s.sat.no_variables(), vars);

  // after clear_cache the sum is built again, over the same symbol bits
  const bvt x_bits = s.bits(x);
  s.conv.clear_cache();
  // The adder is rebuilt with new output literals, while the bits of x survive because symbols are
  // kept apart from the cache that was cleared.
  EXPECT_NE(s.bits(sum), first);
  EXPECT_EQ(s.bits(x), x_bits);

  // terms no conversion models: fresh literals of the type's width
  EXPECT_TRUE(handler.lines().empty());
  // A type without a width cannot be given fresh literals, so the second term yields an empty
  // vector. It still warns, which is why two lines are expected.
  EXPECT_EQ(s.bits(op("frobnicate", ubv(8), {x})).size(), 8u);
  EXPECT_TRUE(s.bits(op("frobnicate", typet("empty"), {x})).empty());
  ASSERT_EQ(handler.lines().size(), 2u);
  EXPECT_TRUE(starts_with(handler.lines()[0], "warning: ignoring "));

  // a Boolean term is one literal whatever its id
  EXPECT_EQ(s.bits(op("frobnicate", bool_typet(), {})).size(), 1u);
  EXPECT_EQ(s.bits(true_exprt()), bvt{T});

  EXPECT_EQ(thrown([&] { s.bits(sym("", ubv(8))); }), "got empty identifier");
}

TEST(BoolbvTest, AssertedEqualitiesBindSymbols)
{
  // The sum is converted before the counts are taken, so the equality that follows can only add
  // cost of its own. It adds none: x simply takes over the literals of the sum.
  solvert<> s;
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8)), z = sym("z", ubv(8));
  const exprt sum = bin("+", y, z);

  const bvt sum_bits = s.bits(sum);
  const unsigned vars = s.sat.no_variables();
  const unsigned clauses = s.sat.no_clauses();
  s.conv.set_to(eq(x, sum), true);
  EXPECT_EQ(s.bits(x), sum_bits);
  EXPECT_EQ(s.sat.no_variables(), vars);
  EXPECT_EQ(s.sat.no_clauses(), clauses);

  // a second binding constrains bit by bit
  s.conv.set_to(eq(x, num(7, ubv(8))), true);
  // x is already bound to y + z, so the second equality forces the sum to 7. With y = 3 the only
  // value left for z is 4.
  s.assume({{y, 3}});
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.value(s.bits(z), false), 4);

  // set false, or with binding off, the equality is a constraint
  solvert<> t;
  // With binding off, x keeps literals of its own and is tied to 7 by clauses, so the value shows
  // up only after solving.
  t.conv.bind_symbol_equalities = false;
  t.conv.set_to(eq(x, num(7, ubv(8))), true);
  // Had x been bound, its bits would be the very constants of 7 and the two vectors would be
  // equal.
  EXPECT_NE(t.bits(x), t.bits(num(7, ubv(8))));
  t.conv.set_to(eq(y, num(7, ubv(8))), false);
  ASSERT_TRUE(t.solve());
  EXPECT_EQ(t.value(t.bits(x), false), 7);
  EXPECT_NE(t.value(t.bits(y), false), 7);
}

TEST(BoolbvTest, LiteralsOfConvertedTerms)
{
  // Looking up a literal returns false on success and stores the result in l, hence the
  // EXPECT_FALSE around the calls that work.
  solvert<> s;
  const struct_typet st = make_struct({{"a", ubv(8)}, {"b", ubv(4)}});
  const exprt v = sym("v", st);
  const bvt bits = s.bits(v);

  literalt l;
  // Members lie one after another from bit 0: a takes bits 0 to 7, so bit 2 of b is 8 + 2 = 10 in
  // the whole struct.
  EXPECT_FALSE(s.conv.literal(member_exprt(v, "b", ubv(4)), 2, l));
  EXPECT_EQ(l, bits[10]);

  const exprt a = sym("a", array(ubv(8), 4));
  const bvt a_bits = s.bits(a);
  // Elements of 8 bits follow each other as well, so bit 1 of element 2 is 2 * 8 + 1 = 17.
  EXPECT_FALSE(s.conv.literal(index_exprt(a, num(2, sbv(32)), ubv(8)), 1, l));
  EXPECT_EQ(l, a_bits[17]);

  // A symbol that was not converted before is an ordinary miss, reported by the return value. The
  // lookup only finds existing literals; the malformed requests below throw instead.
  EXPECT_TRUE(s.conv.literal(sym("never", ubv(8)), 0, l));
  // With a symbolic index the bit position is unknown until solving, so no single literal can be
  // named.
  EXPECT_EQ(thrown([&] { s.conv.literal(index_exprt(a, sym("i", sbv(32)), ubv(8)), 0, l); }),
            "literal expects constant index");
  EXPECT_EQ(thrown([&] { s.conv.literal(member_exprt(v, "c", ubv(4)), 0, l); }),
            "failed to find component");
  EXPECT_EQ(thrown([&] { s.conv.literal(bin("+", a, a), 0, l); }),
            "found no literal for expression");
}

TEST(BoolbvTest, UnboundedArraysAndPrinting)
{
  satcheckt sat;
  boolbvt conv(sat);

  const typet size_1000 = array(ubv(8), 1000), size_1001 = array(ubv(8), 1001);
  const typet open = array_typet(ubv(8), sym("n", sbv(32)));

  // In the initial mode only an array whose size is not a constant counts as unbounded, however
  // large a constant size is.
  EXPECT_FALSE(conv.is_unbounded_array(size_1001));
  EXPECT_TRUE(conv.is_unbounded_array(open));
  EXPECT_FALSE(conv.is_unbounded_array(ubv(8)));
  // The automatic mode adds a size limit: 1000 elements are still flattened, 1001 are not.
  conv.unbounded_array = boolbvt::UNBOUNDED_AUTO;
  EXPECT_FALSE(conv.is_unbounded_array(size_1000));
  EXPECT_TRUE(conv.is_unbounded_array(size_1001));
  // Here even a one-element array is unbounded, but a type that is not an array stays bounded in
  // each of the modes.
  conv.unbounded_array = boolbvt::UNBOUNDED_ALL;
  EXPECT_TRUE(conv.is_unbounded_array(array(ubv(8), 1)));
  EXPECT_FALSE(conv.is_unbounded_array(ubv(8)));

  // bit 1 of x is never asked for
  const exprt x = sym("x", ubv(3));
  conv.set_to(eq(index_exprt(sym("w", array(ubv(1), 3)), num(0, sbv(32)), ubv(1)), num(0, ubv(1))),
              true);
  // Asking the map for single bits creates just those bits, so x has a gap at bit 1 when it is
  // printed.
  literalt b0 = conv.map.get_literal("x", 0, ubv(3));
  literalt b2 = conv.map.get_literal("x", 2, ubv(3));
  sat.l_set_to(b0, true);
  sat.l_set_to(b2, false);
  ASSERT_EQ(conv.dec_solve(), decision_proceduret::D_SATISFIABLE);
  std::ostringstream out;
  conv.print_assignment(out);
  // Bits are printed from bit 0 upwards: bit 0 is 1, bit 1 has no literal and shows as a star, bit
  // 2 is 0.
  EXPECT_NE(out.str().find("x=1*0\n"), std::string::npos) << out.str();
}

TEST(BoolbvTest, WidthSignAndClassification)
{
  solvert<> s;
  recording_handlert handler;
  s.conv.set_message_handler(&handler);

  // The width is given in whole bytes and the remainder is dropped: 12 / 8 = 1.
  EXPECT_EQ(eval(op("width", ubv(32), {sym("x", ubv(12))}), false), 1);

  const exprt u = sym("u", ubv(8)), i = sym("i", sbv(8));
  // An unsigned value has no sign, so the answer is a constant. For a signed one it is the top
  // bit, which is last in the vector.
  EXPECT_EQ(s.conv.convert(op("sign", bool_typet(), {u})), F);
  EXPECT_EQ(s.conv.convert(op("sign", bool_typet(), {i})), s.bits(i).back());

  // Fixed-point values have no NaN, infinity or subnormal encodings, so classification is constant
  // for them. For the float below it depends on the bits, so the literal must not be constant.
  EXPECT_EQ(s.conv.convert(op("isnormal", bool_typet(), {sym("f", fixed(8, 2))})), T);
  EXPECT_EQ(s.conv.convert(op("isnan", bool_typet(), {sym("f", fixed(8, 2))})), F);
  floatbv_typet fl;
  fl.set_width(32);
  fl.set_f(23);
  EXPECT_FALSE(s.conv.convert(op("isnormal", bool_typet(), {sym("g", fl)})).is_constant());
  EXPECT_TRUE(handler.lines().empty());

  EXPECT_EQ(thrown([&] { s.conv.convert(op("sign", bool_typet(), {})); }),
            "sign expects one operand");
  EXPECT_EQ(thrown(
              [&] {
                s.conv.convert(op("isinf", bool_typet(), {u, u}));
              }),
            "isinf expects one operand");

  // set_to writes to the error stream as well as throwing; the capture lets the test check that
  // output.
  capture_stdiot io;
  EXPECT_EQ(thrown([&] { s.conv.set_to(u, true); }), "boolbvt::set_to got non-boolean operand");
  EXPECT_FALSE(io.err.str().empty());
}

TEST(BoolbvTest, Arithmetic)
{
  // A signed 4-bit value covers -8 to 7, small enough for each wrap-around in the table to be
  // worked out by hand.
  const typet s4 = sbv(4);
  const exprt m7 = num(-7, s4), p7 = num(7, s4), two = num(2, s4), m2 = num(-2, s4);
  const exprt a = sym("a", s4), b = sym("b", s4), c = sym("c", s4);

  // The cases run with a = 6, b = 1, c = 2 and are read as signed. Results wrap modulo 16: 7 + 1
  // gives -8, and 6 * 1 * 2 = 12 reads as -4. Division truncates towards zero, so -7 / 2 is -3
  // with remainder -1. An empty bitand is all ones and an empty bitor is 0. Shift amounts may
  // exceed the width: shl by 4 leaves 0, while ashr of a negative value by 2^40 leaves only sign
  // bits, -1. For -6, binary 1010, shifting right by 2 gives 0010 or 1110.
  const struct
  {
    exprt expr;
    mp_integer expected;
  } cases[] = {
    {bin("+", p7, num(1, s4)), -8},
    {bin("/", m7, two), -3},
    {bin("mod", m7, two), -1},
    {bin("/", p7, m2), -3},
    {bin("mod", p7, m2), 1},
    {op("-", s4, {a, b, c}), 6 - 1 - 2},
    {op("+", s4, {a}), 6},
    {op("*", s4, {a, b, c}), 12 - 16},
    {op("unary-", s4, {num(-8, s4)}), -8},
    {op("abs", s4, {num(-5, s4)}), 5},
    {op("bitand", s4, {}), -1},
    {op("bitor", s4, {}), 0},
    {op("bitxor", s4, {a, b}), 7},
    {op("bitnot", s4, {a}), -7},
    {bin("shl", a, c), -8},
    {bin("shl", a, num(4, ubv(64))), 0},
    {bin("ashr", num(-6, s4), num(1ul << 40, ubv(64))), -1},
    {bin("lshr", num(-6, s4), c), 2},
    {bin("ashr", num(-6, s4), c), -2},
  };
  for(const auto &t : cases)
    EXPECT_EQ(eval(t.expr, true, {{a, 6}, {b, 1}, {c, 2}}), t.expected) << t.expr.pretty();

  // unsigned values are their own absolute value
  EXPECT_EQ(eval(op("abs", ubv(8), {num(200, ubv(8))}), false), 200);
  // 129 has its top bit set; read as signed it would be -127 and the result would be 127.
  EXPECT_EQ(eval(op("abs", ubv(8), {sym("u", ubv(8))}), false, {{sym("u", ubv(8)), 129}}), 129);

  // fixed point with two fraction bits, values in quarters
  const typet fx = fixed(8, 2);
  // Results are raw integers, four times the value they stand for, so 15 means 3.75.
  const auto fmul = [&](std::initializer_list<exprt> ops) { return eval(op("*", fx, ops), true); };
  // In raw form this is 6 * 10 = 60, and removing the two extra fraction bits gives 15.
  EXPECT_EQ(fmul({fixed_num(1.5, fx), fixed_num(2.5, fx)}), 15); // 3.75
  // The raw product is -1, and dropping fraction bits rounds downwards, so it stays -1 where the
  // positive product in the next check becomes 0.
  EXPECT_EQ(fmul({fixed_num(-0.25, fx), fixed_num(0.25, fx)}), -1);
  EXPECT_EQ(fmul({fixed_num(0.25, fx), fixed_num(0.25, fx)}), 0);
  // The scale has to be removed once for each product: 2 * 2 / 4 = 1, then 1 * 16 / 4 = 4, which
  // is 1.0.
  EXPECT_EQ(fmul({fixed_num(0.5, fx), fixed_num(0.5, fx), fixed_num(4.0, fx)}), 4);
  // The dividend is scaled up before dividing: 4 * 4 / 12 = 1 in quarters. Without that, 4 / 12
  // would give 0.
  EXPECT_EQ(eval(bin("/", fixed_num(1.0, fx), fixed_num(3.0, fx)), true), 1);

  // no-overflow forms exclude the overflowing values
  EXPECT_FALSE(
    satisfiable(op("and", bool_typet(),
                   {eq(a, p7), eq(b, num(1, s4)), eq(c, op("no-overflow-plus", s4, {a, b}))})));
  // Negating -8 would need 8, the one negation that does not fit.
  EXPECT_FALSE(satisfiable(
    op("and", bool_typet(), {eq(a, num(-8, s4)), eq(c, op("no-overflow-unary-minus", s4, {a}))})));
  // The same sum with plain + wraps to c = -8 and remains satisfiable, which shows that the
  // exclusion comes from the no-overflow form.
  EXPECT_TRUE(satisfiable(
    op("and", bool_typet(), {eq(a, p7), eq(b, num(1, s4)), eq(c, op("+", s4, {a, b}))})));

  // by a zero divisor the quotient is -1 (1 for a negative dividend) and
  // the remainder the dividend: one value each, as for any divisor
  const auto by_zero = [&](const char *id, int dividend, int v)
  {
    // The operands are symbols tied by equalities rather than constants, and the query asks
    // whether v is a possible result, not whether it is the only one.
    return satisfiable(
      op("and", bool_typet(),
         {eq(a, num(dividend, s4)), eq(b, num(0, s4)), eq(bin(id, a, b), num(v, s4))}));
  };
  // Accepting -1 is not enough, since an unconstrained quotient would accept it too. The refusal
  // of 1 for the same dividend shows that the result is fixed.
  EXPECT_TRUE(by_zero("/", 5, -1));
  EXPECT_FALSE(by_zero("/", 5, 1));
  EXPECT_TRUE(by_zero("/", -3, 1));
  EXPECT_TRUE(by_zero("mod", 5, 5));
  EXPECT_FALSE(by_zero("mod", 5, 1));
  EXPECT_TRUE(by_zero("mod", -3, -3));
}

TEST(BoolbvTest, RelationsReductionsAndEquality)
{
  recording_handlert handler;
  const exprt a = sym("a", sbv(16)), b = sym("b", sbv(16));
  const exprt ua = sym("ua", ubv(16)), ub = sym("ub", ubv(16));
  // -3 and 65533 share one 16-bit pattern, as do both uses of 2, so the opposite orderings of a, b
  // and ua, ub come from the signedness of the type alone.
  const assignmentst values = {{a, -3}, {b, 2}, {ua, 65533}, {ub, 2}};

  EXPECT_TRUE(holds(rel("<", a, b), values));
  EXPECT_TRUE(holds(rel("<=", a, a), values));
  EXPECT_FALSE(holds(rel(">", a, b), values));
  EXPECT_TRUE(holds(rel(">=", b, a), values));
  EXPECT_TRUE(holds(rel(">", ua, ub), values));
  EXPECT_TRUE(holds(ne(a, b), values));
  EXPECT_FALSE(holds(eq(a, b), values));

  // the link to the equality layer keeps relations sound
  EXPECT_TRUE(valid(op("=>", bool_typet(), {eq(a, b), rel("<=", a, b)})));
  EXPECT_TRUE(
    valid(op("not", bool_typet(), {op("and", bool_typet(), {rel("<", a, b), rel("<", b, a)})})));

  const typet r = range(10, 20);
  EXPECT_TRUE(holds(rel("<", sym("r1", r), sym("r2", r)), {{sym("r1", r), 1}, {sym("r2", r), 2}}));

  const exprt x = sym("x", ubv(1));
  solvert<> s;
  s.conv.set_message_handler(&handler);
  // The xor of a single bit is the bit itself, so xnor must be exactly its negated literal.
  EXPECT_EQ(s.conv.convert(op("reduction_xnor", bool_typet(), {x})), !s.bits(x)[0]);
  // The Boolean result is cast to one bit so that it can be read as a number. 4 has a set bit, 255
  // has no clear bit for nand to find, and 7 has an odd number of ones.
  EXPECT_EQ(eval(typecast(op("reduction_or", bool_typet(), {num(4, ubv(8))}), ubv(1)), false), 1);
  EXPECT_EQ(eval(typecast(op("reduction_nand", bool_typet(), {num(255, ubv(8))}), ubv(1)), false),
            0);
  EXPECT_EQ(eval(typecast(op("reduction_xor", bool_typet(), {num(7, ubv(8))}), ubv(1)), false), 1);

  // not modelled: fresh literals after a warning
  EXPECT_TRUE(handler.lines().empty());
  typet verilog("verilogbv");
  verilog.set("width", 2);
  s.conv.convert(eq(sym("v", verilog), sym("w", verilog)));
  // Operands of different widths only produce a warning in an ordering relation, whereas an
  // equality of mismatched types throws.
  s.conv.convert(rel("<", sym("a8", sbv(8)), sym("b16", sbv(16))));
  EXPECT_EQ(handler.lines().size(), 2u);
}

TEST(BoolbvTest, Errors)
{
  // Some failures print the offending expression before throwing. The capture must exist before
  // the first of them, because the last check looks at the collected output.
  capture_stdiot io;
  solvert<> s;
  const exprt a = sym("a", sbv(8)), u = sym("u", ubv(8));

  EXPECT_EQ(thrown([&] { s.conv.convert(eq(a, u)); }), "equality without matching types");
  // Both operands are 8 bits wide here; a difference in signedness alone is enough for a mismatch.
  EXPECT_EQ(thrown([&] { s.bits(op("mod", sbv(8), {a, u})); }), "mod got mixed-type operands");
  EXPECT_EQ(thrown([&] { s.bits(op("+", sbv(8), {})); }), "operand + takes at least one operand");
  EXPECT_EQ(thrown([&] { s.bits(op("+", sbv(8), {a, u})); }), "add/sub with mixed types");
  EXPECT_EQ(thrown([&] { s.bits(op("*", sbv(8), {})); }), "mult without operands");
  EXPECT_EQ(thrown([&] { s.bits(op("*", sbv(8), {a, u})); }), "multiplication with mixed types");
  EXPECT_EQ(thrown([&] { s.bits(op("/", sbv(8), {a})); }), "division takes two operands");
  EXPECT_EQ(thrown([&] { s.bits(op("shl", sbv(8), {a})); }), "shifting takes two operands");
  EXPECT_EQ(thrown(
              [&] {
                // The value being shifted must be as wide as the result, 8 bits, and w has 16. The
                // amount carries no such rule, as the wide shift amounts in the Arithmetic test
                // show.
                s.bits(op("shl", sbv(8), {sym("w", sbv(16)), a}));
              }),
            "convert_shift: unexpected operand width");
  EXPECT_EQ(thrown([&] { s.bits(op("bitnot", sbv(8), {a, a})); }), "bitnot takes one operand");
  EXPECT_EQ(thrown([&] { s.bits(op("bitand", sbv(8), {sym("w", sbv(16))})); }),
            "convert_bitwise: unexpected operand width");
  EXPECT_EQ(thrown([&] { s.conv.convert(op("reduction_or", bool_typet(), {})); }),
            "reduction operators take one operand");
  // Three digits are given for a 4-bit type; a short constant is refused rather than padded.
  EXPECT_EQ(thrown([&] { s.bits(constant_exprt("101", ubv(4))); }),
            "wrong value length in constant: " + constant_exprt("101", ubv(4)).to_string());
  EXPECT_EQ(thrown([&] { s.bits(op("typecast", ubv(8), {})); }), "typecast takes one operand");
  EXPECT_EQ(thrown([&] { s.conv.convert(op("notequal", bool_typet(), {a})); }),
            "equality takes two operands");
  // the equality is printed before the throw
  EXPECT_NE(io.out.str().find("="), std::string::npos);
}

TEST(BoolbvTest, TypecastsAndConstants)
{
  recording_handlert handler;

  const exprt m1 = num(-1, sbv(8));
  EXPECT_EQ(eval(typecast(m1, sbv(16)), false), 65535);
  EXPECT_EQ(eval(typecast(m1, ubv(16)), false), 65535); // by the source's sign
  // 200 has its top bit set in 8 bits. Extending with zeros because the source is unsigned keeps
  // it at 200 instead of -56.
  EXPECT_EQ(eval(typecast(num(200, ubv(8)), sbv(16)), true), 200);
  // Narrowing keeps the low bits and ignores the rest, so only the last byte remains.
  EXPECT_EQ(eval(typecast(num(0x12345678, ubv(32)), sbv(8)), false), 0x78);
  // An integer moves up by the number of fraction bits: -2 * 16 = -32.
  EXPECT_EQ(eval(typecast(num(-2, sbv(8)), fixed(16, 4)), true), -32);

  solvert<> s;
  s.conv.set_message_handler(&handler);
  const exprt p = sym("p", bool_typet());
  const literalt pl = s.conv.convert(p);
  // The literal of p itself becomes bit 0 and the rest are constant zeros, so the cast needs no
  // new variable.
  EXPECT_EQ(s.bits(typecast(p, ubv(32))),
            [&]
            {
              bvt v(32, F);
              v[0] = pl;
              return v;
            }());
  // In a fixed-point type the value one sits just above the fraction, here at bit 8, so p lands
  // there and not at bit 0.
  EXPECT_EQ(s.bits(typecast(p, fixed(16, 8)))[8], pl);

  // fixed point: 1.5 and -1.5 with 8 and 4 fraction bits
  EXPECT_EQ(eval(typecast(fixed_num(1.5, fixed(16, 8)), fixed(16, 4)), true), 24);
  // The fraction grows from 4 to 8 bits and the sign is extended: -1.5 * 256 = -384.
  EXPECT_EQ(eval(typecast(fixed_num(-1.5, fixed(8, 4)), fixed(16, 8)), true), -384);
  // Cutting off the fraction bits rounds downwards, so -1.5 becomes -2, not -1.
  EXPECT_EQ(eval(typecast(fixed_num(-1.5, fixed(8, 4)), sbv(8)), true), -2);
  EXPECT_EQ(eval(typecast(fixed_num(2.75, fixed(8, 2)), ubv(8)), false), 2);

  // floats: only a copy of the bits is modelled; a numeric conversion
  // is refused rather than left free
  floatbv_typet fl;
  fl.set_width(8);
  fl.set_f(3);
  const exprt f = sym("f", fl);
  typet raw("bv");
  raw.set("width", 8);
  EXPECT_EQ(s.bits(typecast(f, raw)), s.bits(f));
  EXPECT_EQ(thrown([&] { s.bits(typecast(f, sbv(8))); }),
            "floating-point operation typecast is not modelled (on f)");
  // The message names the operand when it is the symbol f; for a constant there is no such suffix.
  EXPECT_EQ(thrown([&] { s.bits(typecast(num(1, sbv(8)), fl)); }),
            "floating-point operation typecast is not modelled");
  EXPECT_EQ(thrown([&] { s.bits(bin("*", f, f)); }),
            "floating-point operation * is not modelled (on f)");
  EXPECT_TRUE(handler.lines().empty());

  // structs are converted component by component, by name
  const struct_typet ab = make_struct({{"a", ubv(8)}, {"b", ubv(4)}});
  const struct_typet bc = make_struct({{"b", ubv(4)}, {"c", ubv(8)}});
  const bvt src = s.bits(sym("sab", ab));
  const bvt dest = s.bits(typecast(sym("sab", ab), bc));
  ASSERT_EQ(dest.size(), 12u);
  // b is matched by name, not position: it occupies bits 8 to 11 of the source and bits 0 to 3 of
  // the result.
  EXPECT_EQ(bvt(dest.begin(), dest.begin() + 4), bvt(src.begin() + 8, src.end()));
  // c does not occur in the source struct, so its eight bits are left free instead of being set to
  // zero.
  for(unsigned i = 4; i < 12; i++)
    EXPECT_FALSE(dest[i].is_constant());

  typet verilog("verilogbv");
  verilog.set("width", 4);
  const bvt v4 = s.bits(sym("v4", ubv(4)));
  // Each Verilog digit takes two bits, the value first and then a marker that is clear for plain 0
  // and 1. Four digits therefore give eight literals.
  EXPECT_EQ(s.bits(typecast(sym("v4", ubv(4)), verilog)),
            (bvt{v4[0], F, v4[1], F, v4[2], F, v4[3], F}));

  // the Boolean form: not zero
  EXPECT_TRUE(holds(typecast(num(256, ubv(16)), bool_typet())));
  EXPECT_FALSE(holds(typecast(num(0, ubv(16)), bool_typet())));
  // The only value of this range is 1, but ranges are stored as the distance from the lower bound,
  // which is 0 here. Testing the stored bits alone would wrongly give false.
  EXPECT_EQ(s.conv.convert(typecast(sym("r", range(1, 1)), bool_typet())), T);

  // constants
  EXPECT_EQ(s.bits(constant_exprt("0101", ubv(4))), (bvt{T, F, T, F}));
  verilog.set("width", 2);
  // The last digit comes first in the vector: x is F, T with its marker set, followed by 1 as T,
  // F.
  EXPECT_EQ(s.bits(constant_exprt("1x", verilog)), (bvt{F, T, T, F}));
  // Stored relative to the lower bound: 7 - 5 = 2.
  EXPECT_EQ(eval(constant_exprt("7", range(5, 9)), false), 2);

  exprt arr("constant", array(ubv(8), 3));
  for(int v : {1, 2, 3})
    arr.copy_to_operands(num(v, ubv(8)));
  // Element 0 takes the lowest 8 bits, so each later element weighs 256 times more than the one
  // before.
  EXPECT_EQ(eval(arr, false), 1 + 2 * 256 + 3 * 65536);
  // The array type still promises 8-bit elements; one element of 16 bits would shift all that
  // follow, so the constant is refused.
  arr.op1() = num(2, ubv(16));
  EXPECT_EQ(thrown([&] { s.bits(arr); }), "convert_constant: unexpected operand width");
  verilog.set("width", 1);
  EXPECT_TRUE(starts_with(thrown([&] { s.bits(constant_exprt("q", verilog)); }),
                          "unknown character in Verilog constant:"));
}

TEST(BoolbvTest, OverflowPredicates)
{
  const exprt a = sym("a", sbv(8)), b = sym("b", sbv(8));
  const exprt ua = sym("ua", ubv(8)), ub = sym("ub", ubv(8));
  const exprt a4 = sym("a4", sbv(4)), b4 = sym("b4", sbv(4));
  const exprt ua4 = sym("ua4", ubv(4)), ub4 = sym("ub4", ubv(4));
  const exprt s16 = sym("s16", sbv(16)), u16 = sym("u16", ubv(16));

  const auto check = [](const char *id, const exprt &x, const exprt &y) {
    return op(id, bool_typet(), {x, y});
  };

  // Most cases come in pairs on either side of a limit. Signed 8-bit sums may reach 100 + 27 = 127
  // but not 128, and differences -100 - 28 = -128 but not -129. In 4 bits -4 * 2 = -8 fits while 4
  // * 2 = 8 does not, and unsigned 5 * 3 = 15 fits while 16 does not. For a cast to 7 bits the
  // limits are -64 to 63 for a signed source and 0 to 127 for an unsigned one.
  const struct
  {
    exprt expr;
    assignmentst values;
    bool overflow;
  } cases[] = {
    {check("overflow-+", a, b), {{a, 100}, {b, 27}}, false},
    {check("overflow-+", a, b), {{a, 100}, {b, 28}}, true},
    {check("overflow--", a, b), {{a, -100}, {b, 28}}, false},
    {check("overflow--", a, b), {{a, -100}, {b, 29}}, true},
    {check("overflow--", a, b), {{a, 0}, {b, -128}}, true},
    {check("overflow-+", ua, ub), {{ua, 255}, {ub, 1}}, true},
    {check("overflow--", ua, ub), {{ua, 0}, {ub, 1}}, true},
    {check("overflow-*", a4, b4), {{a4, 3}, {b4, 2}}, false},
    {check("overflow-*", a4, b4), {{a4, 4}, {b4, 2}}, true},
    {check("overflow-*", a4, b4), {{a4, -4}, {b4, 2}}, false},
    {check("overflow-*", a4, b4), {{a4, -3}, {b4, 3}}, true},
    {check("overflow-*", a4, b4), {{a4, -1}, {b4, -1}}, false},
    {check("overflow-*", ua4, ub4), {{ua4, 5}, {ub4, 3}}, false},
    {check("overflow-*", ua4, ub4), {{ua4, 4}, {ub4, 4}}, true},
    {op("overflow-unary-", bool_typet(), {a}), {{a, -128}}, true},
    {op("overflow-unary-", bool_typet(), {a}), {{a, -127}}, false},
    // a signed value must fit in N signed bits
    {op("overflow-typecast-8", bool_typet(), {s16}), {{s16, 127}}, false},
    {op("overflow-typecast-8", bool_typet(), {s16}), {{s16, -128}}, false},
    {op("overflow-typecast-8", bool_typet(), {s16}), {{s16, 128}}, true},
    {op("overflow-typecast-8", bool_typet(), {s16}), {{s16, -129}}, true},
    {op("overflow-typecast-7", bool_typet(), {s16}), {{s16, 63}}, false},
    {op("overflow-typecast-7", bool_typet(), {s16}), {{s16, -65}}, true},
    // an unsigned one in N bits
    {op("overflow-typecast-7", bool_typet(), {u16}), {{u16, 127}}, false},
    {op("overflow-typecast-7", bool_typet(), {u16}), {{u16, 128}}, true},
  };
  for(const auto &c : cases)
    EXPECT_EQ(holds(c.expr, c.values), c.overflow) << c.expr.pretty();

  solvert<> s;
  recording_handlert handler;
  s.conv.set_message_handler(&handler);
  // The operand has 16 bits. Its own width, zero, and a missing number are each refused.
  for(const char *id : {"overflow-typecast-16", "overflow-typecast-0", "overflow-typecast-"})
    EXPECT_EQ(thrown([&] { s.conv.convert(op(id, bool_typet(), {s16})); }),
              "overflow-typecast got wrong number of bits");
  EXPECT_EQ(thrown([&] { s.conv.convert(op("overflow-+", bool_typet(), {a})); }),
            "operand overflow-+ takes two operands");
  EXPECT_EQ(thrown([&] { s.conv.convert(check("overflow-*", a, sym("c", sbv(16)))); }),
            "operand size mismatch on overflow-*");
  // Widths agree here and only the signedness differs, which has a message of its own.
  EXPECT_EQ(thrown([&] { s.conv.convert(check("overflow-*", a, ua)); }),
            "operand type mismatch on overflow-*");

  EXPECT_TRUE(handler.lines().empty());
  // Mismatched widths in an addition check only warn, although the same mismatch throws for
  // multiplication. The second warning is for an operator that is not modelled.
  s.conv.convert(check("overflow-+", a, s16));
  s.conv.convert(op("overflow-shl", bool_typet(), {a}));
  EXPECT_EQ(handler.lines().size(), 2u);
}

// IEEE comparisons and classification of single-precision values from
// their bit patterns, against the host's own float arithmetic: zeros of
// both signs, subnormals, normals, the largest finite value, infinities
// and NaNs of both signs
TEST(BoolbvTest, FloatComparisonsFromBits)
{
  floatbv_typet fl;
  fl.set_width(32);
  fl.set_f(23);
  const exprt f = sym("f", fl), g = sym("g", fl);
  const std::vector<std::uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x80000001,
                                               0x3f800000, 0xbf800000, 0x40000000, 0x7f7fffff,
                                               0x7f800000, 0xff800000, 0x7fc00000, 0xffc00001};
  // Copying the bytes keeps the pattern unchanged. Converting the integer to float would change
  // the value, and reading it through a float pointer would break the aliasing rules.
  const auto as_float = [](std::uint32_t bits)
  {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  };

  for(std::uint32_t a : patterns)
  {
    const float x = as_float(a);
    const assignmentst one = {{f, a}};
    EXPECT_EQ(holds(op("isnan", bool_typet(), {f}), one), std::isnan(x)) << a;
    EXPECT_EQ(holds(op("isinf", bool_typet(), {f}), one), std::isinf(x)) << a;
    EXPECT_EQ(holds(op("isfinite", bool_typet(), {f}), one), std::isfinite(x)) << a;
    EXPECT_EQ(holds(op("isnormal", bool_typet(), {f}), one), std::isnormal(x)) << a;
    // Negation flips the sign bit and nothing else, for NaNs too. The result is compared as an
    // integer because a NaN does not compare equal to itself.
    EXPECT_EQ(eval(op("unary-", fl, {f}), false, one), a ^ 0x80000000u) << a;

    // Each pattern is also paired with itself, which matters for NaNs: equality and all four
    // orderings are then false and only notequal is true.
    for(std::uint32_t b : patterns)
    {
      const float y = as_float(b);
      const assignmentst two = {{f, a}, {g, b}};
      const std::string text = std::to_string(a) + " " + std::to_string(b);
      // This equality is not equality of bits: the two zeros differ in their sign bit and still
      // compare equal.
      EXPECT_EQ(holds(rel("ieee_float_equal", f, g), two), x == y) << text;
      EXPECT_EQ(holds(rel("ieee_float_notequal", f, g), two), x != y) << text;
      EXPECT_EQ(holds(rel("<", f, g), two), x < y) << text;
      EXPECT_EQ(holds(rel("<=", f, g), two), x <= y) << text;
      EXPECT_EQ(holds(rel(">", f, g), two), x > y) << text;
      EXPECT_EQ(holds(rel(">=", f, g), two), x >= y) << text;
    }
  }
}
