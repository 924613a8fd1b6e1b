// Arrays, structs, unions, byte access, addresses and pointers in
// SMT-LIB benchmarks (pointer width 32).
#include <gtest/gtest.h>

#include <util/std_expr.h>

#include "smt_test_util.h"

using namespace smt_test;

namespace
{

// Checks the SMT-LIB text that the converter writes for expressions over memory, and the messages
// it throws for those it cannot write. A pointer is a 40-bit vector with the object number in the
// top 8 bits and the byte offset in the low 32. Each test builds its own converter, which hands
// out object numbers and names for array constants as expressions come in, so the expected numbers
// depend on the order of the calls within a test.
exprt address_of(const exprt &object)
{
  return address_of_exprt(object);
}

} // namespace

TEST(smt_memory, addresses)
{
  // An object gets its number when its address is first taken: s is 2, x is 3 and arr is 4. Moving
  // one of the expectations below changes the numbers in the others.
  convertert conv;
  const typet s_type = make_struct({{"a", ubv(32)}, {"b", ubv(8)}});
  const exprt s = sym("s", s_type), x = sym("x", ubv(8));
  const exprt arr = sym("arr", array(ubv(32), 8));

  // objects 0 and 1 are NULL and INVALID
  EXPECT_EQ(conv.text(address_of(s)), "(concat bv2[8] bv0[32])");
  // Asking again must reuse number 2; a fresh number would make two addresses of one object
  // compare as different.
  EXPECT_EQ(conv.text(address_of(s)), "(concat bv2[8] bv0[32])");
  // a fills 32 bits, so b starts at byte 4. The 32-bit offset is extended by 8 bits to the
  // pointer's 40 and added to the whole pointer, even when it is 0, as for a.
  EXPECT_EQ(conv.text(address_of(member(s, "b", ubv(8)))),
            "(bvadd (concat bv2[8] bv0[32])(zero_extend[8] bv4[32]))");
  EXPECT_EQ(conv.text(address_of(member(s, "a", ubv(32)))),
            "(bvadd (concat bv2[8] bv0[32])(zero_extend[8] bv0[32]))");
  EXPECT_EQ(conv.text(address_of(x)), "(concat bv3[8] bv0[32])");

  // Index 0 gives the address of the array itself, with no arithmetic around it.
  EXPECT_EQ(conv.text(address_of(index_exprt(arr, num(0, sbv(32)), ubv(32)))),
            "(concat bv4[8] bv0[32])");
  // &arr[3] is &arr[0] + 3 elements of 4 bytes, added to the offset only
  EXPECT_EQ(conv.text(address_of(index_exprt(arr, num(3, sbv(32)), ubv(32)))),
            "(concat (extract[39:32] (concat bv4[8] bv0[32])) (bvadd (extract[31:0] "
            "(concat bv4[8] bv0[32])) (bvmul bv3[32] bv4[32])))");

  EXPECT_EQ(conv.text(constant_exprt("NULL", pointer(ubv(8)))), "(concat bv0[8] bv0[32])");
  // A sum has no storage, so it has no object that could be numbered.
  EXPECT_EQ(thrown(
              [&] {
                conv.text(address_of(op("+", ubv(8), {x, x})));
              }),
            "don't know how to take address of: +");
}

TEST(smt_memory, more_objects_than_object_bits_throw)
{
  convertert conv;
  // Eight bits hold the numbers 0 to 255 and two are taken, so 254 objects fit. The loop starts at
  // 2 so that the number in each name is also the object number.
  for(int i = 2; i < 256; i++)
    conv.text(address_of(sym(("v" + std::to_string(i)).c_str(), ubv(8))));
  // v255 was numbered in the loop, so a full table still answers for it. v256 would need number
  // 256, which takes a ninth bit.
  EXPECT_EQ(conv.text(address_of(sym("v255", ubv(8)))), "(concat bv255[8] bv0[32])");
  EXPECT_EQ(thrown([&] { conv.text(address_of(sym("v256", ubv(8)))); }),
            "too many objects for 8 object bits");
}

TEST(smt_memory, pointer_arithmetic_and_tests)
{
  convertert conv;
  // The element sizes differ on purpose: adding i to p scales it by 4 bytes, while for c the
  // factor is 1 and no bvmul is written.
  const exprt p = sym("p", pointer(ubv(32))), c = sym("c", pointer(ubv(8)));
  const exprt i = sym("i", sbv(32)), u = sym("u", ubv(8));
  const typet bt = bool_typet();

  // The flag beside each expression chooses the form of a boolean: true asks for a one-bit vector,
  // false for a formula. Sums work on the low 32 bits and copy the object byte, so an overflowing
  // offset cannot carry into the object number. In p - u the extension comes before the negation:
  // for u = 1 the offset gets 2^32 - 1 added, which is one byte back, whereas negating in 8 bits
  // first would add 255.
  expect_texts(
    {
      {op("+", p.type(), {p, i}), true,
       "(concat (extract[39:32] p) (bvadd (extract[31:0] p) (bvmul i bv4[32])))"},
      {op("+", c.type(), {i, c}), true, "(concat (extract[39:32] c) (bvadd (extract[31:0] c) i))"},
      {op("+", c.type(), {c, u}), true,
       "(concat (extract[39:32] c) (bvadd (extract[31:0] c) (zero_extend[24] u)))"},
      // p - u moves back by u, not by 256 - u
      {op("-", c.type(), {c, u}), true,
       "(concat (extract[39:32] c) (bvadd (extract[31:0] c) (bvneg (zero_extend[24] u))))"},
      {op("-", sbv(32), {p, p}), true, "(bvsub (extract[31:0] p) (extract[31:0] p))"},
      {op("pointer_offset", sbv(32), {p}), true, "(extract[31:0] p)"},
      {op("pointer_object", ubv(32), {p}), true, "(zero_extend[24] (extract[39:32] p))"},
      {op("pointer_object", ubv(8), {p}), true, "(extract[39:32] p)"},
      {op("same-object", bt, {p, c}), false, "(= (extract[39:32] p) (extract[39:32] c))"},
      {op("invalid-pointer", bt, {p}), false, "(= (extract[39:32] p) bv1[8])"},
      {op("is_dynamic_object", bt, {p}), false, "false"},
      {op("is_dynamic_object", bt, {p}), true, "(ite false bv1[1] bv0[1])"},
      {op("pointer_object_has_type", bt, {p}), false, "false"},
      {op("typecast", bt, {p}), false, "(not (= p (concat bv0[8] bv0[32])))"},
    },
    false);

  EXPECT_EQ(thrown(
              [&] {
                conv.text(op("+", p.type(), {p, i, i}));
              }),
            "pointer arithmetic with more than two operands");
  // Two operands are accepted only with a pointer among them; here both are integers.
  EXPECT_EQ(thrown(
              [&] {
                conv.text(op("+", p.type(), {i, i}));
              }),
            "unexpected mixture in pointer arithmetic");

  // a dynamic object counts from the test written after it was numbered
  exprt heap = sym("symex_dynamic::1", ubv(8));
  heap.type().set("#dynamic", true);
  // Taking the address gives heap number 2, the first free one in this converter. The test below
  // then compares the object byte of p with that number, where the table above, with no dynamic
  // object, expects plain false.
  conv.text(address_of(heap));
  EXPECT_EQ(conv.text(op("is_dynamic_object", bt, {p})),
            "(let (?obj (extract[39:32] p)) (= bv2[8] ?obj))");
}

TEST(smt_memory, arrays)
{
  convertert conv;
  const typet bool_array = array(bool_typet(), 4), byte_array = array(ubv(8), 2);
  const exprt a = sym("a", bool_array), b = sym("b", byte_array);
  const exprt i = sym("i", sbv(32)), j = sym("j", ubv(8)), v = sym("v", ubv(8));

  // Elements of a bool array are one-bit vectors, so a formula has to compare the selected bit
  // with 1.
  EXPECT_EQ(conv.text(index_exprt(a, i, bool_typet()), false), "(= (select a i) bv1[1])");
  // Arrays are indexed by 32 bits, hence the 8-bit j is widened by 24.
  EXPECT_EQ(conv.text(index_exprt(b, j, ubv(8)), true), "(select b (zero_extend[24] j))");
  // The operands after the array are pairs of index and value, applied from left to right. The
  // last pair is the outermost store, so it decides if i is 1 too.
  EXPECT_EQ(conv.text(op("with", byte_array, {b, i, v, num(1, sbv(32)), v})),
            "(store (store b i v) bv1[32] v)");

  exprt constant("constant", byte_array);
  constant.copy_to_operands(num(1, ubv(8)), num(2, ubv(8)));
  // This has to run before the constant is written: it declares the array that the text then fills
  // with one store per element.
  conv.find_symbols(constant);
  EXPECT_EQ(conv.take(), ":extrafuns((array_init'0 Array[32:8]))\n");
  EXPECT_EQ(conv.text(constant), "(store (store array_init'0 bv0[32] bv1[8]) bv1[32] bv2[8])");

  // string arrays share the counter of array constants
  exprt str("string-constant", array(ubv(8), 3));
  // The array has three elements for two letters: 104 and 105 are the codes of h and i, and the
  // third is the terminating zero.
  str.set("value", "hi");
  conv.find_symbols(str);
  EXPECT_EQ(conv.take(), ":extrafuns((string'1 Array[32:8]))\n");
  EXPECT_EQ(conv.text(str),
            "(store (store (store string'1 bv0[32] bv104[8]) bv1[32] bv105[8]) "
            "bv2[32] bv0[8])");

  // The highest index is written first, so element 0 ends up in the least significant bits, the
  // same order as struct components.
  conv.flatten_array(b);
  EXPECT_EQ(conv.take(), "(concat (select b bv1[32]) (select b bv0[32]))");
  // With a symbol as the size, the number of selects to write is not known.
  EXPECT_EQ(thrown([&] { conv.flatten_array(sym("n", array_typet(ubv(8), i))); }),
            "non-constant size array cannot be flattened.");
}

TEST(smt_memory, structs_and_unions)
{
  convertert conv;
  // The first component takes the lowest bits: x is 7:0, y is 15:8 and z is 23:16. In with_array,
  // n is 7:0 and arr is 39:8.
  const typet s3 = make_struct({{"x", ubv(8)}, {"y", ubv(8)}, {"z", ubv(8)}});
  const typet with_array = make_struct({{"n", ubv(8)}, {"arr", array(ubv(8), 4)}});
  const typet u_type = make_union({{"a", ubv(8)}, {"b", ubv(32)}});
  const exprt s = sym("s", s3), t = sym("t", with_array), u = sym("u", u_type);
  const exprt v = sym("v", ubv(8)), w = sym("w", ubv(32)), i = sym("i", sbv(32));
  const exprt flag = sym("f", bool_typet());

  exprt y_name("component_name");
  y_name.set("component_name", "y");
  exprt b_name("component_name");
  b_name.set("component_name", "b");
  // An array inside a struct is only a range of its bits, so select and store do not apply and the
  // accesses below become shifts and masks.
  exprt arr_member = member(t, "arr", array(ubv(8), 4));

  // For arr_member, i = 2 shifts the 32 bits right by 16 and keeps the low 8. An update with i = 1
  // moves the mask 0x000000ff to 0x0000ff00, clears those bits through its complement and ors in v
  // shifted left by 8. Updating b in the union replaces the low 32 bits and keeps bit 32.
  expect_texts(
    {
      // concat takes two operands: three parts are nested
      {op("with", s3, {s, y_name, v}), true,
       "(concat (concat (extract[23:16] s) v) (extract[7:0] s))"},
      {op("struct", s3, {v, v, num(1, ubv(8))}), true, "(concat (concat bv1[8] v) v)"},
      {op("struct", make_struct({{"only", ubv(8)}}), {v}), true, "v"},
      // a code component takes no bits: one part left is written alone
      {op("struct", make_struct({{"f", code_typet()}, {"x", ubv(8)}}), {sym("g", code_typet()), v}),
       true, "v"},
      {op("struct", make_struct({{"p", bool_typet()}, {"q", ubv(8)}}), {flag, v}), true,
       "(concat v (ite f bv1[1] bv0[1]))"},
      {member(s, "z", ubv(8)), true, "(extract[23:16] s)"},
      {member(sym("r", make_struct({{"p", bool_typet()}})), "p", bool_typet()), false,
       "(= (extract[0:0] r) bv1[1])"},
      {member(u, "a", ubv(8)), true, "(extract[7:0] u)"},
      {op("union", u_type, {w}), true, "(concat bv0[1] w)"},
      {op("with", u_type, {u, b_name, w}), true, "(concat (extract[32:32] u) w)"},
      {index_exprt(arr_member, i, ubv(8)), true,
       "(extract[7:0] (bvlshr (extract[39:8] t) (zero_extend[0] (bvmul i bv8[32]))))"},
      {op("with", array(ubv(8), 4), {arr_member, i, v}), true,
       "(bvor (bvand (extract[39:8] t) (bvnot (bvshl (concat (repeat[24] bv0[1]) (repeat[8] "
       "bv1[1])) (zero_extend[0] (bvmul i bv8[32]))))) (bvshl (zero_extend[24] v) (zero_extend[0] "
       "(bvmul i bv8[32]))))"},
    },
    false);

  EXPECT_EQ(thrown(
              [&] {
                conv.text(op("with", ubv(8), {v, i, v}));
              }),
            "with expects struct, union, or array type, but got unsignedbv");
}

TEST(smt_memory, byte_access)
{
  convertert conv;
  const exprt x = sym("x", ubv(32)), v = sym("v", ubv(8));
  const typet byte = ubv(8);
  auto n = [](int i) { return num(i, sbv(32)); };

  // Offset 1 counts from the low end in little endian, giving bits 15:8. In big endian it counts
  // from the high end: byte 4 - 1 - 1 = 2, bits 23:16. An update at either end leaves one
  // remaining part, one in the middle leaves two, and one that covers the whole operand leaves
  // just the new value.
  const struct
  {
    exprt e;
    const char *text;
  } cases[] = {
    {op("byte_extract_little_endian", byte, {x, n(1)}), "(extract[15:8] x)"},
    {op("byte_extract_big_endian", byte, {x, n(1)}), "(extract[23:16] x)"},
    {op("byte_update_little_endian", x.type(), {x, n(0), v}), "(concat (extract[31:8] x) v)"},
    {op("byte_update_little_endian", x.type(), {x, n(3), v}), "(concat v (extract[23:0] x))"},
    {op("byte_update_big_endian", x.type(), {x, n(0), v}), "(concat v (extract[23:0] x))"},
    {op("byte_update_little_endian", x.type(), {x, n(1), v}),
     "(concat (concat (extract[31:16] x) v) (extract[7:0] x))"},
    {op("byte_update_little_endian", byte, {v, n(0), v}), "v"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(conv.text(c.e), c.text) << c.e.pretty();

  // The bounds of extract are numerals in the text, so an offset that is a symbol cannot be
  // written this way.
  EXPECT_EQ(thrown(
              [&] {
                conv.text(op("byte_extract_little_endian", byte, {x, x}));
              }),
            "byte_extract takes constant as second parameter");
}
