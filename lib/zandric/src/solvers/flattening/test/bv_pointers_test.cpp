#include <gtest/gtest.h>

#include <util/config.h>

#include <solvers/flattening/bv_pointers.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

const literalt T = const_literal(true);
const literalt F = const_literal(false);

class PointersTest: public testing::Test
{
protected:
  void SetUp() override
  {
    saved = config.ansi_c;
    config.ansi_c.set_32();
  }

  void TearDown() override { config.ansi_c = saved; }

  configt::ansi_ct saved;
};

typet int_type()
{
  return sbv(32);
}
typet int_pointer()
{
  return pointer_typet(int_type());
}

exprt address(const exprt &e)
{
  exprt a("address_of", pointer_typet(e.type()));
  a.copy_to_operands(e);
  return a;
}

exprt element(const exprt &a, int i)
{
  return index_exprt(a, num(i, sbv(32)), a.type().subtype());
}

exprt pointer_op(const char *id, const typet &type, std::initializer_list<exprt> ops)
{
  return op(id, type, ops);
}

typedef solvert<bv_pointerst> pointer_solvert;

// the offset part of a pointer term, read as a signed number
mp_integer offset_of(const exprt &pointer)
{
  pointer_solvert s;
  const bvt bv = s.bits(pointer);
  EXPECT_TRUE(s.solve());
  return s.value(bvt(bv.begin(), bv.begin() + 32), true);
}

} // namespace

TEST_F(PointersTest, ObjectNumbering)
{
  pointer_logict logic;
  EXPECT_EQ(logic.objects.size(), 2u);
  EXPECT_EQ(logic.null_object, 0u);
  EXPECT_EQ(logic.invalid_object, 1u);

  const exprt a = sym("a", array(int_type(), 4));
  EXPECT_EQ(logic.add_object(a), 2u);
  EXPECT_EQ(logic.add_object(a), 2u);
  EXPECT_EQ(logic.add_object(element(a, 3)), 2u);

  EXPECT_EQ(logic.pointer_expr(0, int_pointer()), constant_exprt("NULL", int_pointer()));
  EXPECT_EQ(logic.pointer_expr(1, int_pointer()), constant_exprt("INVALID", int_pointer()));
  EXPECT_EQ(logic.pointer_expr(9, int_pointer()), constant_exprt("INVALID-9", int_pointer()));

  // byte offsets become elements and members; the rest inside is dropped
  for(int offset : {8, 9})
  {
    const exprt p = logic.pointer_expr(pointer_logict::pointert(2, offset), int_pointer());
    ASSERT_EQ(p.id(), "address_of");
    EXPECT_EQ(p.op0(), index_exprt(a, num(2, typet("integer")), int_type()));
  }

  const struct_typet st = make_struct({{"x", sbv(32)}, {"y", sbv(64)}});
  const exprt s = sym("s", st);
  const unsigned n = logic.add_object(s);
  EXPECT_EQ(logic.pointer_expr(pointer_logict::pointert(n, 4), int_pointer()).op0(),
            member_exprt(s, "y", sbv(64)));
  EXPECT_EQ(logic.pointer_expr(pointer_logict::pointert(n, 0), int_pointer()).op0(),
            member_exprt(s, "x", sbv(32)));
  EXPECT_EQ(logic.pointer_expr(pointer_logict::pointert(n, 12), int_pointer()).op0(), s);
  EXPECT_EQ(logic.pointer_expr(n, typet("reference")).id(), "reference_to");

  const exprt nothing = sym("e", array(typet("empty"), 3));
  EXPECT_EQ(logic.object_rec(5, int_pointer(), nothing), nothing);

  typet dynamic_type = int_type();
  dynamic_type.set("#dynamic", true);
  const unsigned d1 = logic.add_object(sym("symex_dynamic::1", int_type()));
  const unsigned d2 = logic.add_object(sym("heap", dynamic_type));
  std::vector<unsigned> dynamic;
  logic.get_dynamic_objects(dynamic);
  EXPECT_EQ(dynamic, (std::vector<unsigned>{d1, d2}));
}

TEST_F(PointersTest, AddressesAndArithmetic)
{
  pointer_solvert s;
  const exprt a = sym("a", array(int_type(), 4));
  const exprt x = sym("x", int_type()), y = sym("y", int_type());

  const bvt ax = s.bits(address(x));
  ASSERT_EQ(ax.size(), 40u);
  EXPECT_EQ(bvt(ax.begin(), ax.begin() + 32), bvt(32, F));
  EXPECT_EQ(bvt(ax.begin() + 32, ax.end()), (bvt{F, T, F, F, F, F, F, F}));
  EXPECT_EQ(s.bits(address(x)), ax);
  EXPECT_EQ(s.bits(constant_exprt("NULL", int_pointer())), bvt(40, F));
  exprt carried;
  s.conv.make_bv_expr(int_pointer(), ax, carried);
  EXPECT_EQ(s.bits(carried), ax);

  EXPECT_EQ(offset_of(address(element(a, 3))), 12);
  const exprt p = address(element(a, 2));
  EXPECT_EQ(offset_of(pointer_op("+", int_pointer(), {p, num(-1, sbv(32))})), 4);
  EXPECT_EQ(offset_of(pointer_op("-", int_pointer(), {p, num(1, ubv(8))})), 4);
  EXPECT_EQ(offset_of(pointer_op("-", int_pointer(), {p, num(-1, sbv(8))})), 12);
  EXPECT_EQ(offset_of(pointer_op("+", int_pointer(), {num(3, sbv(8)), p})), 20);

  const struct_typet st = make_struct({{"f", sbv(32)}, {"g", sbv(16)}});
  EXPECT_EQ(offset_of(address(member_exprt(sym("s", st), "g", sbv(16)))), 4);

  // the address of a choice of objects is the choice of their addresses
  const exprt c = sym("c", bool_typet()), t = sym("t", st);
  exprt choice("if", st);
  choice.copy_to_operands(c, sym("s", st), t);
  const exprt chosen = address(member_exprt(choice, "g", sbv(16)));
  EXPECT_TRUE(valid<bv_pointerst>(op("=", bool_typet(),
                                     {chosen,
                                      op("if", chosen.type(),
                                         {c, address(member_exprt(sym("s", st), "g", sbv(16))),
                                          address(member_exprt(t, "g", sbv(16)))})})));

  EXPECT_EQ(eval<bv_pointerst>(pointer_op("-", sbv(32), {p, address(element(a, 0))}), true), 2);
  EXPECT_EQ(eval<bv_pointerst>(pointer_op("pointer_object", ubv(32), {address(x)}), false), 2);
  EXPECT_EQ(eval<bv_pointerst>(typecast_exprt(address(element(a, 1)), ubv(32)), false),
            (2u << 24) + 4);

  EXPECT_EQ(thrown(
              [&] {
                s.bits(pointer_op("-", sbv(64), {p, p}));
              }),
            "no sign extension on pointer differences");
  EXPECT_EQ(thrown(
              [&] {
                s.bits(pointer_op("+", int_pointer(), {p, p}));
              }),
            "found two pointers in sum");
  EXPECT_EQ(thrown([&] { s.bits(constant_exprt("0", int_pointer())); }),
            "found non-NULL pointer constant");

  // 254 objects besides NULL and INVALID fit
  pointer_solvert many;
  for(int i = 0; i < 254; i++)
    many.bits(address(sym(("v" + std::to_string(i)).c_str(), int_type())));
  EXPECT_EQ(thrown([&] { many.bits(address(y)); }), "too many variables");
}

// Pointer types keep their symbolic targets where expressions are prepared
// for the decision procedure; the namespace gives the element size.
TEST_F(PointersTest, ArithmeticOverPointersToSymbolicTypes)
{
  const struct_typet st = make_struct({{"f", sbv(32)}, {"g", sbv(32)}});
  contextt context;
  symbolt tag;
  tag.name = "tag-S";
  tag.is_type = true;
  tag.type = st;
  context.add(tag);
  const namespacet ns(context);
  typet symbolic("symbol");
  symbolic.set("identifier", "tag-S");
  const pointer_typet pointer(symbolic);

  // struct S a[4] with its element type expanded, &a[0] and &a[1] of type
  // struct S *
  const exprt a = sym("a", array(st, 4));
  exprt first = address(element(a, 0)), second = address(element(a, 1));
  first.type() = pointer;
  second.type() = pointer;

  auto value = [&](const exprt &e, bool is_signed)
  {
    pointer_solvert s;
    s.conv.set_namespace(ns);
    const bvt bv = s.bits(e);
    EXPECT_TRUE(s.solve());
    return s.value(bvt(bv.begin(), bv.begin() + 32), is_signed);
  };
  EXPECT_EQ(value(pointer_op("+", pointer, {first, num(1, sbv(32))}), true), 8);
  EXPECT_EQ(value(pointer_op("-", pointer, {second, num(1, sbv(32))}), true), 0);
  EXPECT_EQ(value(pointer_op("-", sbv(32), {second, first}), true), 1);
  EXPECT_EQ(value(address(index_exprt(first, num(3, sbv(32)), symbolic)), true), 24);
  EXPECT_EQ(value(pointer_op("pointer_offset", sbv(32),
                             {pointer_op("+", pointer, {first, num(1, sbv(32))})}),
                  true),
            8);
}

TEST_F(PointersTest, Predicates)
{
  const exprt a = sym("a", array(int_type(), 4));
  const exprt x = sym("x", int_type()), y = sym("y", int_type());
  const exprt null = constant_exprt("NULL", int_pointer());
  const exprt from_int = typecast_exprt(num(5, sbv(32)), int_pointer());

  const auto pred = [](const char *id, std::initializer_list<exprt> ops)
  { return op(id, bool_typet(), ops); };

  EXPECT_TRUE(holds<bv_pointerst>(pred("invalid-pointer", {null})));
  EXPECT_TRUE(valid<bv_pointerst>(pred("invalid-pointer", {from_int})));
  // an address made an integer as wide as a pointer and back is the same
  // address; through a narrower integer it is lost
  for(const exprt &target : {address(x), address(element(a, 3))})
    EXPECT_TRUE(valid<bv_pointerst>(
      eq(typecast_exprt(typecast_exprt(target, ubv(32)), int_pointer()), target)));
  EXPECT_TRUE(valid<bv_pointerst>(
    pred("invalid-pointer", {typecast_exprt(typecast_exprt(address(x), ubv(16)), int_pointer())})));
  EXPECT_FALSE(holds<bv_pointerst>(pred("invalid-pointer", {address(x)})));
  EXPECT_TRUE(
    holds<bv_pointerst>(pred("same-object", {address(element(a, 1)), address(element(a, 2))})));
  EXPECT_FALSE(holds<bv_pointerst>(pred("same-object", {address(x), address(y)})));
  EXPECT_TRUE(holds<bv_pointerst>(pred("<", {address(element(a, 1)), address(element(a, 2))})));
  // objects are numbered as they are met: x before y
  EXPECT_TRUE(holds<bv_pointerst>(pred("<", {address(x), address(y)})));
  EXPECT_FALSE(holds<bv_pointerst>(pred(">=", {address(x), address(y)})));

  const exprt heap = sym("symex_dynamic::1", int_type());
  EXPECT_TRUE(valid<bv_pointerst>(pred("is_dynamic_object", {address(heap)})));
  EXPECT_TRUE(valid<bv_pointerst>(pred("not", {pred("is_dynamic_object", {address(x)})})));

  // a pointer symbol that may point to either is dynamic exactly for heap
  const exprt q = sym("q", int_pointer());
  EXPECT_TRUE(
    valid<bv_pointerst>(pred("=>", {eq(q, address(heap)), pred("is_dynamic_object", {q})}),
                        [&](bv_pointerst &c) { c.convert(eq(q, address(x))); }));
}

// A union of a pointer and an integer as wide as a pointer keeps the bits
// of the member written last: read through the other member it is the
// written value converted as a cast converts it, whatever the union held
// before, so a pointer written and read back as an integer made a pointer
// again still points into its object.
TEST_F(PointersTest, UnionMembersOfAnAddress)
{
  union_typet ut;
  ut.components().push_back(struct_typet::componentt("p", int_pointer()));
  ut.components().push_back(struct_typet::componentt("i", ubv(32)));
  ut.components().push_back(struct_typet::componentt("c", ubv(8)));
  const exprt w = sym("w", ut), c = sym("c", bool_typet());
  const exprt x = sym("x", int_type()), y = sym("y", int_type());
  const auto written = [&](const char *member, const exprt &value)
  {
    exprt where("member_name");
    where.set("component_name", member);
    return with_exprt(w, where, value);
  };
  const auto read = [](const exprt &u, const char *member, const typet &type)
  { return member_exprt(u, member, type); };
  exprt choice("if", int_pointer());
  choice.copy_to_operands(c, address(x), address(y));

  // a pointer written, its integer member made a pointer again
  const exprt as_integer = read(written("p", choice), "i", ubv(32));
  EXPECT_TRUE(valid<bv_pointerst>(eq(typecast_exprt(as_integer, int_pointer()), choice)));
  EXPECT_TRUE(valid<bv_pointerst>(eq(as_integer, typecast_exprt(choice, ubv(32)))));
  // an address written as an integer, read through the pointer member
  const exprt as_pointer = read(written("i", typecast_exprt(choice, ubv(32))), "p", int_pointer());
  EXPECT_TRUE(valid<bv_pointerst>(eq(as_pointer, choice)));
  // the same kind is read as it lies, and a narrower integer too
  EXPECT_TRUE(
    valid<bv_pointerst>(eq(read(written("i", num(5, ubv(32))), "i", ubv(32)), num(5, ubv(32)))));
  EXPECT_TRUE(
    valid<bv_pointerst>(eq(read(written("c", num(7, ubv(8))), "c", ubv(8)), num(7, ubv(8)))));
}

TEST_F(PointersTest, ReadingPointersBack)
{
  pointer_solvert s;
  const exprt a = sym("a", array(int_type(), 4));
  const exprt p = sym("p", int_pointer()), n = sym("n", int_pointer());
  const exprt wild = sym("w", int_pointer());

  s.conv.set_to(eq(p, address(element(a, 2))), true);
  s.conv.set_to(eq(n, constant_exprt("NULL", int_pointer())), true);
  // object 9 is not numbered
  const bvt wb = s.bits(wild);
  for(unsigned i = 0; i < 40; i++)
    s.sat.l_set_to(wb[i], i == 32 || i == 35);
  ASSERT_TRUE(s.solve());

  const exprt pv = s.conv.get(p);
  ASSERT_EQ(pv.id(), "address_of");
  EXPECT_EQ(pv.op0(), index_exprt(a, num(2, typet("integer")), int_type()));
  EXPECT_EQ(s.conv.get(n), constant_exprt("NULL", int_pointer()));
  EXPECT_EQ(s.conv.get(wild), constant_exprt("INVALID-9", int_pointer()));
}
