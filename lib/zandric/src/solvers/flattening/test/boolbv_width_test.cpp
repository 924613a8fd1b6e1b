/*
 * Checks how many bits each kind of type takes, where struct members start, and how the symbol map
 * hands out and binds literals. Widths feed both other parts: member offsets are sums of the
 * widths before them, and the map fixes a symbol's width when it is first seen. The functions
 * under test return true on failure, so a successful call appears as EXPECT_FALSE.
 */
#include <gtest/gtest.h>

#include <util/config.h>

#include <solvers/flattening/boolbv_map.h>
#include <solvers/prop/cnf_clause_list.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// the width, or -1 when the type has none
long width(const typet &type)
{
  // The odd start value makes it visible if a failing call writes to w.
  unsigned w = 12345;
  if(boolbv_get_width(type, w))
  {
    EXPECT_EQ(w, 12345u) << "a failure leaves the width alone";
    return -1;
  }
  return w;
}

typet union_of(std::initializer_list<typet> members)
{
  union_typet t;
  int i = 0;
  for(const typet &m : members)
    t.components().push_back(struct_typet::componentt(("m" + std::to_string(i++)).c_str(), m));
  return t;
}

// Only the number of elements matters for the width, so they can all share one name.
typet enum_of(unsigned elements)
{
  typet t("enum");
  for(unsigned i = 0; i < elements; i++)
    t.add("elements").get_sub().push_back(irept("e"));
  return t;
}

// counts the variables handed out per identifier and bit
class naming_backendt: public cnf_clause_listt
{
public:
  // Recording each request exposes repeated allocation: a bit that was asked for twice would
  // appear twice in the list.
  literalt new_symbol_variable(const irep_idt &identifier, unsigned bit, const typet &) override
  {
    requests.push_back(identifier.as_string() + ":" + std::to_string(bit));
    return new_variable();
  }
  std::vector<std::string> requests;
};

} // namespace

TEST(BoolbvWidthTest, WidthsOfTypes)
{
  typet verilog("verilogbv");
  verilog.set("width", 4);
  typet c_enum("c_enum");
  c_enum.set("width", 32);

  const struct_typet s = make_struct({{"a", ubv(8)}, {"b", sbv(16)}, {"c", ubv(32)}});

  // A range needs bits for its count of values: -3 to 4 has eight, so 3 bits. A union takes its
  // widest member plus bits to number the members, at least one: 32 + 2 = 34 for three members, 8
  // + 1 = 9 for a single one. An array of symbolic size has width 0, which is not a failure.
  const struct
  {
    typet type;
    long width;
  } cases[] = {
    {bool_typet(), 1},
    {ubv(32), 32},
    {verilog, 8},
    {c_enum, 32},
    {range(0, 0), 1},
    {range(0, 255), 8},
    {range(0, 256), 9},
    {range(-3, 4), 3},
    {range(5, 4), -1},
    {array(ubv(16), 10), 160},
    {array_typet(ubv(16), sym("n", sbv(32))), 0},
    {array(typet("empty"), 3), -1},
    {s, 56},
    {union_of({ubv(8), ubv(32)}), 33},
    {union_of({ubv(32), ubv(32), ubv(32)}), 34},
    {union_of({ubv(8), ubv(4), ubv(8)}), 10},
    {union_of({ubv(8)}), 9},
    {enum_of(5), 3},
    {enum_of(1), 1},
    {typet("code"), 0},
    {typet("class"), -1},
    {typet("empty"), -1},
    {symbol_typet("tag-s"), -1},
    {typet("unsignedbv"), -1},      // no width written: malformed
    {array(ubv(64), 1l << 27), -1}, // 2^33 bits do not fit
  };
  for(const auto &c : cases)
    EXPECT_EQ(width(c.type), c.width) << c.type.pretty();

  // The configuration is global, so it is put back afterwards for the tests that follow.
  const configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();
  // A pointer takes 8 bits on top of the address width: 32 + 8 here and 64 + 8 below.
  EXPECT_EQ(width(pointer_typet(ubv(8))), 40);
  EXPECT_EQ(width(typet("reference")), 40);
  config.ansi_c.set_64();
  EXPECT_EQ(width(pointer_typet(ubv(8))), 72);
  config.ansi_c = saved;

  unsigned offset = 0;
  EXPECT_FALSE(boolbv_member_offset(s, "c", offset));
  EXPECT_EQ(offset, 24u);
  EXPECT_FALSE(boolbv_member_offset(s, "a", offset));
  EXPECT_EQ(offset, 0u);
  // An absent member is not reported as a failure: the offset runs past all members to the full
  // width, 8 + 16 + 32 = 56.
  EXPECT_FALSE(boolbv_member_offset(s, "absent", offset));
  EXPECT_EQ(offset, 56u);
  EXPECT_TRUE(
    boolbv_member_offset(make_struct({{"x", typet("empty")}, {"y", ubv(8)}}), "y", offset));

  EXPECT_EQ(get_bvtype(sbv(3)), BVTYPE_SIGNED);
  EXPECT_EQ(get_bvtype(typet("incomplete_c_enum")), BVTYPE_C_ENUM);
  EXPECT_EQ(get_bvtype(range(0, 1)), BVTYPE_RANGE);
  EXPECT_EQ(get_bvtype(bool_typet()), BVTYPE_UNKNOWN);
}

TEST(BoolbvWidthTest, SymbolMap)
{
  naming_backendt prop;
  boolbv_mapt map(prop);

  const literalt l = map.get_literal("x", 3, ubv(8));
  EXPECT_EQ(map.get_literal("x", 3, ubv(8)), l);
  // the first request fixes the type and width
  EXPECT_EQ(map.get_literal("x", 7, ubv(4)), map.get_literal("x", 7, ubv(8)));
  EXPECT_EQ(map.get_map_entry("x", ubv(4)).width, 8u);
  EXPECT_EQ(map.get_map_entry("x", ubv(4)).bvtype, BVTYPE_UNSIGNED);
  // Bits are created on first use, one at a time, and repeated requests allocate nothing.
  EXPECT_EQ(prop.requests, (std::vector<std::string>{"x:3", "x:7"}));

  // binding an unset bit costs nothing; a set bit gets one equivalence
  const literalt a = prop.new_variable(), b = prop.new_variable();
  map.set_literal("y", 0, ubv(2), a);
  EXPECT_EQ(map.get_literal("y", 0, ubv(2)), a);
  EXPECT_EQ(prop.no_clauses(), 0u);
  // The equivalence of a and b takes two clauses, and the map keeps a, the literal bound first.
  map.set_literal("y", 0, ubv(2), b);
  EXPECT_EQ(map.get_literal("y", 0, ubv(2)), a);
  EXPECT_EQ(prop.no_clauses(), 2u);

  // a type without width leaves no entry behind
  EXPECT_EQ(thrown([&] { map.get_literal("z", 0, typet("empty")); }), "failed to get size");
  // A leftover entry would keep its unusable width, and the valid request below would not get 3.
  EXPECT_EQ(map.mapping.count("z"), 0u);
  EXPECT_EQ(map.get_map_entry("z", ubv(3)).width, 3u);
}
