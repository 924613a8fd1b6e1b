/*
 * Builds types and lvalue expressions by hand and checks the byte sizes and offsets computed for
 * them. Sizes come from pointer_offset_size, with or without a namespace to resolve symbol types;
 * offsets come from member_offset within one struct and from compute_pointer_offset along a chain
 * of members and indexes. Members follow each other with no padding added, so 8 and 32 bits make 5
 * bytes. A type without a known size, such as an unresolved symbol, counts as 0 instead of raising
 * an error.
 */
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/namespace.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>

namespace
{

typet enum_type(unsigned width)
{
  typet t("c_enum");
  t.set("width", width);
  return t;
}

// Members keep the order of the list, which decides their offsets. Another id turns the same list
// into a union or a class.
struct_typet make_struct(std::initializer_list<std::pair<const char *, typet>> members,
                         const char *id = "struct")
{
  struct_typet s;
  s.id(id);
  for(const auto &m : members)
    s.components().push_back(struct_union_typet::componentt(m.first, m.second));
  return s;
}

}

TEST(pointer_offset_size, scalar_and_aggregate_sizes)
{
  struct caset
  {
    typet type;
    int size;
  };
  // Bits round up to whole bytes, so 9 bits take 2. An array whose length is not a constant counts
  // as one element (4), a member without size adds nothing (1 + 0), and a union takes its largest
  // member (4, not 5).
  const caset cases[] = {
    {signedbv_typet(1), 1},
    {signedbv_typet(8), 1},
    {signedbv_typet(9), 2},
    {signedbv_typet(0), 0},
    {unsignedbv_typet(32), 4},
    // a _Bool takes a byte and an enumeration its width, so that members
    // after them and the elements of arrays of them have addresses of
    // their own
    {typet("bool"), 1},
    {enum_type(32), 4},
    {symbol_typet("tag"), 0},
    {typet("code"), 0},
    {array_typet(signedbv_typet(32), from_integer(10, typet("integer"))), 40},
    {array_typet(signedbv_typet(32), symbol_exprt("n", typet("integer"))), 4},
    {make_struct({{"a", unsignedbv_typet(8)}, {"b", signedbv_typet(32)}}), 5},
    {make_struct({{"a", unsignedbv_typet(8)}, {"b", symbol_typet("t")}}), 1},
    {make_struct({{"b", typet("bool")}, {"x", signedbv_typet(32)}}), 5},
    {make_struct({{"a", unsignedbv_typet(8)}, {"b", signedbv_typet(32)}}, "union"), 4},
    {make_struct({}, "union"), 0},
    {make_struct({{"a", unsignedbv_typet(8)}}, "class"), 0},
  };

  for(const caset &c : cases)
    EXPECT_EQ(pointer_offset_size(c.type), c.size) << c.type.pretty();
}

TEST(pointer_offset_size, symbol_types_followed_in_a_namespace)
{
  contextt context;
  symbolt tag;
  tag.name = "tag";
  tag.is_type = true;
  tag.type = make_struct({{"a", unsignedbv_typet(8)}, {"b", signedbv_typet(32)}});
  context.add(tag);
  const namespacet ns(context);

  EXPECT_EQ(pointer_offset_size(symbol_typet("tag"), ns), 5);
  EXPECT_EQ(
    pointer_offset_size(make_struct({{"s", symbol_typet("tag")}, {"t", symbol_typet("tag")}}), ns),
    10);
  EXPECT_EQ(
    pointer_offset_size(array_typet(symbol_typet("tag"), from_integer(3, typet("integer"))), ns),
    15);
  // what a pointer points to is not entered
  EXPECT_EQ(pointer_offset_size(pointer_typet(symbol_typet("tag")), ns),
            pointer_offset_size(pointer_typet(typet("empty"))));
  // a symbol the namespace does not hold stays without size
  EXPECT_EQ(pointer_offset_size(symbol_typet("other"), ns), 0);
}

TEST(pointer_offset_size, pointers_follow_the_configuration)
{
  // The configuration is global, so it is put back at the end; the checks between are EXPECT,
  // which lets that line run even after a mismatch.
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.pointer_width = 64;
  EXPECT_EQ(pointer_offset_size(pointer_typet(typet("empty"))), 8);
  config.ansi_c.pointer_width = 32;
  EXPECT_EQ(pointer_offset_size(pointer_typet(typet("empty"))), 4);
  config.ansi_c = saved;
}

TEST(pointer_offset_size, member_offsets)
{
  struct_typet s = make_struct({{"a", unsignedbv_typet(8)}, {"b", signedbv_typet(32)}});
  EXPECT_EQ(member_offset(s, "a"), 0);
  EXPECT_EQ(member_offset(s, "b"), 1);
  // An unknown name gives the sum of all member sizes, 1 + 4, so the result alone does not show
  // that the member is missing.
  EXPECT_EQ(member_offset(s, "nope"), 5);

  // bit-fields share bytes (the C type checker pads them as gcc lays them
  // out): one of 3 bits and one of 9 fill 12 bits, the second starting in
  // byte 0; a _Bool bit-field takes one bit
  typet flag("bool");
  flag.set("#bit_field", true);
  struct_typet bits = make_struct({{"a", unsignedbv_typet(3)},
                                   {"b", unsignedbv_typet(9)},
                                   {"f", flag},
                                   {"pad", unsignedbv_typet(3)},
                                   {"c", signedbv_typet(32)}});
  // Offsets add up in bits and round down to bytes: b starts at bit 3 (byte 0), f at bit 12 (byte
  // 1), c at bit 3 + 9 + 1 + 3 = 16 (byte 2).
  EXPECT_EQ(member_offset(bits, "b"), 0);
  EXPECT_EQ(member_offset(bits, "f"), 1);
  EXPECT_EQ(member_offset(bits, "c"), 2);
  EXPECT_EQ(pointer_offset_size(bits), 6);
  EXPECT_EQ(pointer_offset_size(make_struct({{"a", unsignedbv_typet(3)}})), 1);
}

TEST(pointer_offset_size, offsets_of_lvalues)
{
  contextt context;
  namespacet ns(context);

  struct_typet inner = make_struct({{"x", unsignedbv_typet(16)}, {"b", signedbv_typet(32)}});
  struct_typet outer = make_struct({{"c", unsignedbv_typet(8)}, {"a", inner}});
  symbol_exprt s("s", outer);
  member_exprt sa(s, "a", inner);
  member_exprt sab(sa, "b", signedbv_typet(32));
  EXPECT_EQ(compute_pointer_offset(ns, sab), 1 + 2);

  struct_typet u = make_struct({{"p", unsignedbv_typet(8)}, {"q", signedbv_typet(32)}}, "union");
  struct_typet holder = make_struct({{"c", signedbv_typet(32)}, {"u", u}});
  member_exprt hu(symbol_exprt("h", holder), "u", u);
  member_exprt huq(hu, "q", signedbv_typet(32));
  // Union members start at 0, so only the 4 bytes before u count; in a struct, q would be at 5.
  EXPECT_EQ(compute_pointer_offset(ns, huq), 4);

  // an element adds index times the element size to the array's own
  // offset
  array_typet arr(signedbv_typet(32), from_integer(10, typet("integer")));
  struct_typet with_array = make_struct({{"c", unsignedbv_typet(16)}, {"arr", arr}});
  member_exprt warr(symbol_exprt("w", with_array), "arr", arr);
  index_exprt element(warr, from_integer(3, typet("integer")), signedbv_typet(32));
  EXPECT_EQ(compute_pointer_offset(ns, element), 2 + 3 * 4);

  index_exprt unknown(warr, symbol_exprt("i", typet("integer")), signedbv_typet(32));
  // An index that is not a constant makes the whole result 0, dropping even the 2 bytes in front
  // of arr.
  EXPECT_EQ(compute_pointer_offset(ns, unknown), 0);

  EXPECT_EQ(compute_pointer_offset(ns, exprt("string-constant")), 0);
}

TEST(pointer_offset_size, offset_of_other_expressions_stops)
{
  contextt context;
  namespacet ns(context);
  // The call ends the process, so gtest runs it in a child; the empty pattern accepts any error
  // output.
  EXPECT_DEATH(compute_pointer_offset(ns, exprt("dereference")), "");
}
