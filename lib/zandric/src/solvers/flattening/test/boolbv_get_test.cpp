/*
 * Checks how values are read back from a solved model as constant expressions. Each test sets
 * constraints, solves, and then asks for symbols or terms, in that order, because the answers come
 * from the model's values for their literals. Parts without literals or without a meaning show up
 * as zero bits, nil or "unknown", depending on the kind of value, and the tests pin down which.
 */
#include <gtest/gtest.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

exprt bit(const exprt &value, int position)
{
  return op("extractbit", bool_typet(), {value, num(position, sbv(32))});
}

// constrains the given bits of a symbol, allocating only those
void set_bits(boolbvt &conv, const exprt &symbol, std::initializer_list<std::pair<int, bool>> bits)
{
  for(const auto &b : bits)
    conv.set_to(bit(symbol, b.first), b.second);
}

// The order of the members matters: a member's position is the number that the union's selector
// bits hold.
union_typet union_of(std::initializer_list<std::pair<const char *, typet>> members)
{
  union_typet t;
  for(const auto &m : members)
    t.components().push_back(struct_typet::componentt(m.first, m.second));
  return t;
}

} // namespace

TEST(BoolbvGetTest, BitVectorKindsAndMissingBits)
{
  solvert<> s;
  // only bits 0 to 3 get literals
  const exprt x = sym("x", ubv(8));
  for(unsigned i = 0; i < 4; i++)
    s.sat.l_set_to(s.conv.map.get_literal("x", i, ubv(8)), i != 2);

  const exprt s4 = sym("s4", sbv(4));
  typet enum_type("c_enum");
  enum_type.set("width", 4);
  const exprt e = sym("e", enum_type), r = sym("r", range(10, 25));
  for(const exprt &v : {s4, e})
    set_bits(s.conv, v, {{0, true}, {1, true}, {2, true}, {3, true}});
  // Bits 0 and 1 are set, so the pattern is 3. A range counts from its lower bound, so the value
  // read back is 10 + 3 = 13.
  set_bits(s.conv, r, {{0, true}, {1, true}, {2, false}, {3, false}});

  const exprt flag = sym("flag", bool_typet());
  s.conv.set_to(flag, true);
  ASSERT_TRUE(s.solve());

  // Bits 0, 1 and 3 are true and bit 2 is false, giving 1011. Bits 4 to 7 have no literals and
  // read as 0.
  EXPECT_EQ(s.conv.get(x), constant_exprt("00001011", ubv(8)));
  EXPECT_EQ(s.conv.get(s4), constant_exprt("1111", sbv(4)));
  // An enum with the same four set bits comes back as the decimal number -1, not as a bit string.
  EXPECT_EQ(s.conv.get(e), constant_exprt("-1", enum_type));
  EXPECT_EQ(s.conv.get(r), constant_exprt("13", range(10, 25)));
  EXPECT_EQ(s.conv.get(flag), true_exprt());
  // A symbol that was never converted has no literals at all and gives nil, unlike x, which has
  // some.
  EXPECT_TRUE(s.conv.get(sym("never", ubv(8))).is_nil());
  EXPECT_EQ(s.conv.get(num(5, ubv(8))), num(5, ubv(8)));

  // the value of a converted term, from its literals
  const exprt z = sym("z", ubv(8));
  const exprt sum = op("+", ubv(8), {z, num(1, ubv(8))});
  s.conv.set_to(eq(z, num(11, ubv(8))), true);
  // Nothing is cached before the term itself is converted. After the conversion a second solve is
  // needed, so that the model covers the new literals; the value is then 11 + 1 = 12.
  EXPECT_TRUE(s.conv.bv_get_cache(sum).is_nil());
  s.bits(sum);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.conv.bv_get_cache(sum), constant_exprt("00001100", ubv(8)));

  // The first literal is the least significant: 1 + 0 + 4 = 5.
  EXPECT_EQ(
    s.conv.get_value(bvt{const_literal(true), const_literal(false), const_literal(true)}, 0, 3), 5);
}

TEST(BoolbvGetTest, StructuredValues)
{
  solvert<> s;

  const struct_typet st = make_struct({{"a", ubv(4)}, {"f", typet("code")}, {"b", ubv(4)}});
  const exprt sv = sym("sv", st);
  exprt value("struct", st);
  value.copy_to_operands(num(3, ubv(4)), exprt("code", typet("code")), num(5, ubv(4)));
  s.conv.set_to(eq(sv, value), true);

  const union_typet ut = union_of({{"p", ubv(8)}, {"q", ubv(4)}, {"r", ubv(8)}});
  const exprt u = sym("u", ut), bad = sym("bad", ut);
  exprt uv("union", ut);
  uv.set("component_name", "r");
  uv.copy_to_operands(num(7, ubv(8)));
  s.conv.set_to(eq(u, uv), true);
  // The selector lies above the widest member, in bits 8 and 9. Setting both gives 3, while the
  // components are numbered 0 to 2, so no value can be formed.
  set_bits(s.conv, bad, {{8, true}, {9, true}});

  const exprt a = sym("a", array(ubv(8), 2));
  s.conv.set_to(eq(index_exprt(a, num(1, sbv(32)), ubv(8)), num(9, ubv(8))), true);

  ASSERT_TRUE(s.solve());

  const exprt got = s.conv.get(sv);
  ASSERT_EQ(got.operands().size(), 3u);
  EXPECT_EQ(got.op0(), constant_exprt("0011", ubv(4)));
  // A member of type code has no bits. It yields nil but keeps its place, so b is still operand 2.
  EXPECT_TRUE(got.op1().is_nil());
  EXPECT_EQ(got.op2(), constant_exprt("0101", ubv(4)));

  const exprt gu = s.conv.get(u);
  EXPECT_EQ(gu.get("component_name"), "r");
  EXPECT_EQ(gu.op0(), constant_exprt("00000111", ubv(8)));
  EXPECT_TRUE(s.conv.get(bad).is_nil()) << "selector 3 of 3 components";

  const exprt ga = s.conv.get(a);
  // Element 0 was never constrained, so only its presence is checked, not its value.
  ASSERT_EQ(ga.operands().size(), 2u);
  EXPECT_EQ(ga.op1(), constant_exprt("00001001", ubv(8)));
  const exprt nothing = s.conv.bv_get(bvt(), array(typet("code"), 4));
  EXPECT_EQ(nothing.id(), "array");
  EXPECT_TRUE(nothing.operands().empty());
}

TEST(BoolbvGetTest, UnboundedArrays)
{
  // The size is a symbol that a constraint fixes, so it is known only from the model. Each index i
  // listed is given the value 10 + i, and each call uses a fresh solver.
  const auto read_array = [](long size, std::initializer_list<int> indices)
  {
    solvert<> s;
    const exprt n = sym("n", sbv(32));
    const exprt a = sym("a", array_typet(ubv(8), n));
    s.conv.set_to(eq(n, num(size, sbv(32))), true);
    for(int i : indices)
      s.conv.set_to(eq(index_exprt(a, num(i, sbv(32)), ubv(8)), num(10 + i, ubv(8))), true);
    // The ASSERT macros return without a value, which a lambda that returns an expression cannot
    // do.
    EXPECT_TRUE(s.solve());
    return s.conv.get(a);
  };

  const exprt small = read_array(3, {0, 2});
  EXPECT_EQ(small.id(), "array");
  ASSERT_EQ(small.operands().size(), 3u);
  EXPECT_EQ(small.op0(), constant_exprt("00001010", ubv(8)));
  // Index 1 was never accessed, so the model says nothing about it.
  EXPECT_EQ(small.op1(), exprt("unknown"));
  EXPECT_EQ(small.op2(), constant_exprt("00001100", ubv(8)));

  EXPECT_EQ(read_array(100, {1}).id(), "array");
  // Size 100 is still written out element by element, while 101 gives a list of index and value
  // pairs. Two accesses make four operands, sorted by index: 1 comes before 5 although 5 was set
  // first.
  const exprt list = read_array(101, {5, 1});
  EXPECT_EQ(list.id(), "array-list");
  ASSERT_EQ(list.operands().size(), 4u);
  EXPECT_EQ(list.op0(), num(1, sbv(32)));
  EXPECT_EQ(list.op2(), num(5, sbv(32)));
  EXPECT_EQ(list.type().get("size"), "101");

  // A negative size gives no value, even though an element was constrained.
  EXPECT_TRUE(read_array(-1, {0}).is_nil());
}
