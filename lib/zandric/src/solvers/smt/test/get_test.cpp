// Values of a model stored into the declared symbols and read back.
#include <gtest/gtest.h>

#include "smt_test_util.h"

using namespace smt_test;

namespace
{

// the value set_value stores for a symbol of the type
exprt stored(convertert &conv, const typet &type, const std::string &text)
{
  smt_convt::identifiert entry;
  entry.type = type;
  conv.set_value(entry, text);
  return entry.value;
}

} // namespace

TEST(smt_get, set_value_by_type)
{
  convertert conv;
  const std::string zeros32(32, '0');

  EXPECT_EQ(stored(conv, ubv(8), "00000101"), constant_exprt("00000101", ubv(8)));
  EXPECT_EQ(stored(conv, fixed(8, 4), "00010000"), constant_exprt("00010000", fixed(8, 4)));
  EXPECT_TRUE(stored(conv, bool_typet(), "1").is_true());
  EXPECT_TRUE(stored(conv, bool_typet(), "0").is_false());

  // pointers: 8 object bits, then the offset
  const exprt null = stored(conv, pointer(ubv(8)), "00000000" + zeros32);
  EXPECT_EQ(null.id(), "constant");
  EXPECT_EQ(null.get("value"), "NULL");
  const exprt x = sym("x", array(ubv(8), 4));
  EXPECT_EQ(conv.pointer_logic.add_object(x), 2u);
  const exprt into_x = stored(conv, pointer(ubv(8)), "00000010" + std::string(30, '0') + "10");
  EXPECT_EQ(into_x.id(), "address_of");
  EXPECT_EQ(into_x.op0().id(), "index");

  // texts that are no value of the type
  const struct
  {
    typet type;
    const char *text;
  } nil_cases[] = {
    {bool_typet(), "true"}, {bool_typet(), "10"},          {ubv(8), "0101"},
    {ubv(8), "0000010x"},   {pointer(ubv(8)), "00000000"}, {array(ubv(8), 2), "0000000000000000"},
    {sbv(4), "bv5[4]"},
  };
  for(const auto &c : nil_cases)
    EXPECT_TRUE(stored(conv, c.type, c.text).is_nil()) << c.type.pretty() << " " << c.text;
}

TEST(smt_get, structs_and_unions_from_their_bits)
{
  convertert conv;
  const struct_typet ab = make_struct({{"a", ubv(8)}, {"b", ubv(8)}});
  const exprt s = conv.binary2struct(ab, "0000000100000010");
  ASSERT_EQ(s.operands().size(), 2u);
  EXPECT_EQ(s.id(), "struct");
  EXPECT_EQ(s.op0(), constant_exprt("00000010", ubv(8)));
  EXPECT_EQ(s.op1(), constant_exprt("00000001", ubv(8)));

  // every union member lies at the least significant end (33 bits: the
  // widest member and one bit that numbers the members)
  const union_typet u = make_union({{"a", ubv(8)}, {"b", ubv(32)}});
  const std::string b_bits = "10000000000000000000000100000011";
  const exprt v = stored(conv, u, "0" + b_bits);
  ASSERT_EQ(v.operands().size(), 2u);
  EXPECT_EQ(v.id(), "union");
  EXPECT_EQ(v.op0(), constant_exprt("00000011", ubv(8)));
  EXPECT_EQ(v.op1(), constant_exprt(b_bits, ubv(32)));

  // nested: the inner struct is rebuilt, a bool component stays bits
  const struct_typet outer = make_struct({{"f", bool_typet()}, {"in", ab}});
  const exprt o = conv.binary2struct(outer, "00000011000001001");
  ASSERT_EQ(o.operands().size(), 2u);
  EXPECT_EQ(o.op0(), constant_exprt("1", bool_typet()));
  EXPECT_EQ(o.op1().op0(), constant_exprt("00000100", ubv(8)));
  EXPECT_EQ(o.op1().op1(), constant_exprt("00000011", ubv(8)));

  // a text of another width, shorter or longer, is no value
  EXPECT_TRUE(conv.binary2struct(ab, "0101").is_nil());
  EXPECT_TRUE(conv.binary2struct(u, b_bits).is_nil());
  EXPECT_EQ(thrown(
              [&] {
                conv.binary2struct(make_struct({{"i", typet("integer")}}), "0");
              }),
            "failed to get struct width");
}

TEST(smt_get, get_answers_symbols_only)
{
  convertert conv;
  const exprt x = sym("x", ubv(8)), arr = sym("arr", array(ubv(8), 2));
  exprt n("nondet_symbol", ubv(8));
  n.set("identifier", "x");
  conv.set_to(op("=", bool_typet(), {x, n}), true);
  conv.set_to(op("=", bool_typet(), {arr, arr}), true);

  EXPECT_TRUE(conv.get(x).is_nil()); // no model yet
  conv.set_value(conv.identifier_map["x"], "00000001");
  conv.set_value(conv.identifier_map["x"], "00000111"); // the second replaces the first
  conv.set_value(conv.identifier_map["arr"], "0000000100000010");
  conv.set_value(conv.identifier_map["nondet_x"], "00000011");

  EXPECT_EQ(conv.get(x), constant_exprt("00000111", ubv(8)));
  EXPECT_TRUE(conv.get(arr).is_nil());
  EXPECT_TRUE(conv.get(n).is_nil());
  EXPECT_TRUE(conv.get(sym("undeclared", ubv(8))).is_nil());
  EXPECT_TRUE(conv.get(op("+", ubv(8), {x, x})).is_nil());
}
