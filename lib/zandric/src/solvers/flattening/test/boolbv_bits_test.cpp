/*
 * Checks how bit selection, slices, concatenation, replication and byte access are flattened into
 * literals. Where positions are constant, the result is compared literal by literal with the
 * operand's own vector, which works because one solver keeps a symbol's bits the same across
 * conversions. Where positions are variable, the symbols are fixed to numbers and the resulting
 * value is read, or a claim is tested for counterexamples. Malformed operands are checked by the
 * text they throw.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// Bit 0 is the least significant one, so slice(wb, 4, 4) holds bits 4 to 7. The range is not
// checked: from + count must not exceed the size of bv.
bvt slice(const bvt &bv, std::size_t from, std::size_t count)
{
  return bvt(bv.begin() + from, bv.begin() + from + count);
}

// The first part takes the lowest bits, the reverse of how a concatenation lists its operands.
bvt join(std::initializer_list<bvt> parts)
{
  bvt result;
  for(const bvt &p : parts)
    result.insert(result.end(), p.begin(), p.end());
  return result;
}

exprt byte_op(const char *id, const typet &type, std::initializer_list<exprt> ops)
{
  return op(id, type, ops);
}

} // namespace

TEST(BoolbvBitsTest, BitsRangesConcatenationAndReplication)
{
  solvert<> s;
  const exprt x = sym("x", ubv(8)), w = sym("w", ubv(16));
  const bvt xb = s.bits(x), wb = s.bits(w);

  const auto bit = [&](const exprt &value, const exprt &position) {
    return op("extractbit", bool_typet(), {value, position});
  };
  EXPECT_EQ(s.conv.convert(bit(x, num(7, sbv(32)))), xb[7]);
  for(int p : {8, -1})
  {
    // Positions 8 and -1 lie just outside the 8 bits. The result is neither a constant nor one of
    // x's own bits, so nothing can be concluded from it.
    const literalt free = s.conv.convert(bit(x, num(p, sbv(32))));
    EXPECT_FALSE(free.is_constant());
    EXPECT_EQ(std::count(xb.begin(), xb.end(), free), 0);
  }

  // a variable position, as narrow as 2 bits, selects every bit it can
  const exprt v = sym("v", ubv(32)), p2 = sym("p2", ubv(2));
  // Only bit p of v is set, so reading any other bit would give false. For p = 3 that is v = 8,
  // and 3 is the highest position two bits can name.
  for(int p : {0, 3})
    EXPECT_EQ(holds(bit(v, p2), {{v, 1 << p}, {p2, p}}), true);
  EXPECT_EQ(holds(bit(v, p2), {{v, 1}, {p2, 2}}), false);

  const auto bits = [&](const typet &type, int a, int b) {
    return op("extractbits", type, {w, num(a, sbv(32)), num(b, sbv(32))});
  };
  // The bounds may come in either order: 7, 4 and 4, 7 both select bits 4 to 7.
  EXPECT_EQ(s.bits(bits(ubv(4), 7, 4)), slice(wb, 4, 4));
  EXPECT_EQ(s.bits(bits(ubv(4), 4, 7)), slice(wb, 4, 4));
  EXPECT_EQ(thrown([&] { s.bits(bits(ubv(5), 7, 4)); }),
            "extractbits: wrong width (expected 4 but got 5): " + bits(ubv(5), 7, 4).to_string());
  // The width is right here (16 - 13 + 1 = 4), so it is the range check that has to fire: 16 is
  // one past the top bit of w.
  EXPECT_EQ(thrown([&] { s.bits(bits(ubv(4), 16, 13)); }),
            "extractbits: second operand out of range: " + bits(ubv(4), 16, 13).to_string());

  const exprt a4 = sym("a4", ubv(4)), b12 = sym("b12", ubv(12));
  // The first operand ends up on top: b12 fills bits 0 to 11 and a4 bits 12 to 15.
  EXPECT_EQ(s.bits(op("concatenation", ubv(16), {a4, b12})), join({s.bits(b12), s.bits(a4)}));
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("concatenation", ubv(20), {a4, b12}));
              }),
            "concatenation operand width too small");
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("concatenation", ubv(8), {a4, b12}));
              }),
            "concatenation operand width too big");

  const bvt ab = s.bits(a4);
  // The copies share the same four literals; no new ones are made.
  EXPECT_EQ(s.bits(op("replication", ubv(12), {num(3, sbv(32)), a4})), join({ab, ab, ab}));
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("replication", ubv(16), {num(3, sbv(32)), a4}));
              }),
            "replication operand width too small");
  // a huge count is rejected at once
  const exprt huge = constant_exprt("99999999999999999999", typet("integer"));
  // The count is just below 10^20 and does not fit in 64 bits, so it has to be rejected before it
  // is narrowed or used as a loop bound.
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("replication", ubv(16), {huge, a4}));
              }),
            "replication operand width too big");
}

TEST(BoolbvBitsTest, ByteExtraction)
{
  solvert<> s;
  const exprt v = sym("v", ubv(32));
  const bvt vb = s.bits(v);

  const auto extract = [&](const char *id, const typet &type, const exprt &offset) {
    return byte_op(id, type, {v, offset});
  };
  const char *le = "byte_extract_little_endian", *be = "byte_extract_big_endian";

  // Little endian counts from bit 0, so offset 1 is bits 8 to 15. Big endian counts from the top,
  // so offset 1 starts at 32 - 8 - 8 = 16.
  EXPECT_EQ(s.bits(extract(le, ubv(8), num(1, sbv(32)))), slice(vb, 8, 8));
  EXPECT_EQ(s.bits(extract(be, ubv(8), num(1, sbv(32)))), slice(vb, 16, 8));
  // The offset counts chunks of the result's width, not bytes: with a 16-bit result, offset 1
  // starts at bit 16.
  EXPECT_EQ(s.bits(extract(le, ubv(16), num(1, sbv(32)))), slice(vb, 16, 16));
  // Offset 4 is past the four chunks of v, in either order, and yields literals that are not v's.
  for(const char *id : {le, be})
    for(const literalt &l : s.bits(extract(id, ubv(8), num(4, sbv(32)))))
      EXPECT_EQ(std::count(vb.begin(), vb.end(), l), 0);

  // variable offsets agree with the constant forms, in both byte orders
  const exprt o = sym("o", ubv(8));
  EXPECT_EQ(eval(extract(le, ubv(8), o), false, {{v, 0x44332211}, {o, 1}}), 0x22);
  EXPECT_EQ(eval(extract(be, ubv(8), o), false, {{v, 0x44332211}, {o, 1}}), 0x33);
  // With v all zero, any chunk of it would read 0. The claim must still fail, since offset 4
  // leaves the result unconstrained.
  EXPECT_FALSE(valid(eq(extract(le, ubv(8), o), num(0, ubv(8))),
                     [&](boolbvt &c)
                     {
                       c.set_to(eq(o, num(4, ubv(8))), true);
                       c.set_to(eq(v, num(0, ubv(32))), true);
                     }));

  // an 8-bit offset over 257 one-bit chunks: chunk 256 has no 8-bit number,
  // so it is never selected together with chunk 0
  const exprt wide = sym("wide", ubv(257));
  const mp_integer top = power(2, 256);
  for(int j : {0, 1, 255})
  {
    const mp_integer chunk_j = power(2, j);
    EXPECT_EQ(eval(byte_op(le, ubv(1), {wide, o}), false, {{wide, chunk_j + top}, {o, j}}), 1) << j;
    // Only chunk 256 is set here. Cut to 8 bits its number would be 0, and offset 0 would then
    // demand that the result equal both chunk 0 and chunk 256.
    EXPECT_EQ(eval(byte_op(le, ubv(1), {wide, o}), false, {{wide, top}, {o, j}}), 0) << j;
  }
  EXPECT_TRUE(satisfiable(op("and", bool_typet(),
                             {eq(o, num(0, ubv(8))), eq(wide, num(1, ubv(257))),
                              eq(byte_op(le, ubv(1), {wide, o}), num(1, ubv(1)))})));
  // a signed offset selects no chunk when it is negative
  const exprt so = sym("so", sbv(8));
  // The pattern of -1 is 255, a chunk that exists. Were the offset read as unsigned, the zero in
  // that chunk would force the result to 0 and the claim would hold.
  EXPECT_FALSE(valid(eq(byte_op(le, ubv(1), {wide, so}), num(0, ubv(1))),
                     [&](boolbvt &c)
                     {
                       c.set_to(eq(so, num(-1, sbv(8))), true);
                       c.set_to(eq(wide, num(0, ubv(257))), true);
                     }));

  EXPECT_EQ(thrown([&] { s.bits(byte_op(le, ubv(8), {v})); }), "byte_extract takes two operands");
  EXPECT_EQ(thrown(
              [&] {
                s.bits(byte_op(le, typet("empty"), {v, o}));
              }),
            "byte_extract without width");
}

TEST(BoolbvBitsTest, ByteUpdate)
{
  solvert<> s;
  const exprt v = sym("v", ubv(32)), c = sym("c", ubv(8));
  const bvt vb = s.bits(v), cb = s.bits(c);

  const auto update = [&](const char *id, const exprt &offset) {
    return byte_op(id, ubv(32), {v, offset, c});
  };
  const char *le = "byte_update_little_endian", *be = "byte_update_big_endian";

  // Little endian offset 2 and big endian offset 1 both name bits 16 to 23, so the two results are
  // the same vector.
  EXPECT_EQ(s.bits(update(le, num(2, sbv(32)))), join({slice(vb, 0, 16), cb, slice(vb, 24, 8)}));
  EXPECT_EQ(s.bits(update(be, num(1, sbv(32)))), join({slice(vb, 0, 16), cb, slice(vb, 24, 8)}));
  EXPECT_EQ(s.bits(update(le, num(4, sbv(32)))), vb);

  // at a variable offset the update is applied, not dropped
  const exprt o = sym("o", ubv(8));
  // 0xAA differs from each byte of v, so a replaced byte shows up in the result.
  const assignmentst values = {{v, 0x44332211}, {c, 0xAA}};
  const auto at = [&](const char *id, int offset)
  {
    assignmentst with_offset = values;
    with_offset.push_back({o, offset});
    return eval(update(id, o), false, with_offset);
  };
  EXPECT_EQ(at(le, 2), 0x44AA2211);
  // Offset 4 is out of range, and the old value comes back whole.
  EXPECT_EQ(at(le, 4), 0x44332211);
  EXPECT_EQ(at(be, 1), 0x44AA2211);
  EXPECT_EQ(at(be, 3), 0x443322AA);

  // a one-bit update at the 8-bit offset 0 of 257 chunks leaves chunk 256
  // alone, which has no 8-bit number
  const exprt wide = sym("wide", ubv(257)), bit = sym("bit", ubv(1));
  // The result must be exactly 2^j. If offset 0 also matched chunk 256, bit 256 would be set as
  // well.
  for(int j : {0, 255})
    EXPECT_EQ(eval(byte_op(le, ubv(257), {wide, o, bit}), false, {{wide, 0}, {bit, 1}, {o, j}}),
              power(2, j))
      << j;

  EXPECT_EQ(thrown(
              [&] {
                s.bits(byte_op(le, ubv(32), {v, o}));
              }),
            "byte_update takes three operands");
}
