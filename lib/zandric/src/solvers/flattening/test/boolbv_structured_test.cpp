/*
 * Checks the flattening of arrays, structs, unions, choices and quantifiers. A composite value is
 * one vector with its first element or component in the lowest bits, and a union adds selector
 * bits on top, so many checks are slices compared literal by literal. Variable positions and
 * choices are checked by value, some also over a back end that makes the conversions use
 * selections instead of constraints. Conversions through one solver share its literals and
 * constraints, so the order of statements matters where a test adds constraints.
 */
#include <gtest/gtest.h>

#include <testing/capture.h>
#include <testing/recording_handler.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// Constant literals for spelling out selector bits. Vectors start with the lowest bit, so {T, F}
// is the number 1 and {F, T} is 2.
const literalt T = const_literal(true);
const literalt F = const_literal(false);

bvt slice(const bvt &bv, std::size_t from, std::size_t count)
{
  return bvt(bv.begin() + from, bv.begin() + from + count);
}

exprt member(const exprt &s, const char *name, const typet &type)
{
  return member_exprt(s, name, type);
}

exprt with(const exprt &old, const exprt &where, const exprt &value)
{
  return with_exprt(old, where, value);
}

// The position operand of an update to a struct or union; it names a component where an array
// update has an index.
exprt component(const char *name)
{
  exprt where("member_name");
  where.set("component_name", name);
  return where;
}

// The position of a member in the list is its component number, which the selector checks below
// depend on.
union_typet union_of(std::initializer_list<std::pair<const char *, typet>> members)
{
  union_typet t;
  for(const auto &m : members)
    t.components().push_back(struct_typet::componentt(m.first, m.second));
  return t;
}

exprt union_value(const union_typet &type, const char *name, const exprt &value)
{
  exprt u("union", type);
  u.set("component_name", name);
  u.copy_to_operands(value);
  return u;
}

// a SAT back end that claims it cannot fix literals, so that the
// conversions choose their forms built of selections only
class selections_onlyt: public satcheckt
{
public:
  bool has_set_to() const override { return false; }
};

// the value of a term with its symbols fixed, over that back end
mp_integer eval_selections(const exprt &e, const assignmentst &values)
{
  selections_onlyt sat;
  boolbvt conv(sat);
  bvt bv;
  // The term is converted first and its symbols afterwards. Converting a symbol again gives the
  // literals it already has, so the assumptions below act on the bits the term uses.
  conv.convert_bv(e, bv);
  bvt assumptions;
  for(const auto &v : values)
  {
    bvt var;
    conv.convert_bv(v.first, var);
    const std::string text = integer2binary(v.second, var.size());
    // The text starts with the highest bit and the vector with the lowest, so the index is
    // mirrored. The exclusive or negates the literal where the digit is 0, which makes each
    // assumption demand exactly that digit.
    for(std::size_t i = 0; i < var.size(); i++)
      assumptions.push_back(var[i] ^ (text[var.size() - 1 - i] != '1'));
  }
  sat.set_assumptions(assumptions);
  EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_SATISFIABLE);
  std::string text;
  // Runs from the top bit down, since binary2integer expects the most significant digit first. A
  // bit without a true value counts as 0.
  for(std::size_t i = bv.size(); i-- > 0;)
    text += sat.l_get(bv[i]).is_true() ? '1' : '0';
  return binary2integer(text, false);
}

} // namespace

TEST(BoolbvStructuredTest, UpdatesOfArraysBitsStructsAndUnions)
{
  solvert<> s;
  const typet a4 = array(ubv(8), 4);
  const exprt a = sym("a", a4), v = sym("v", ubv(8));
  const bvt old = s.bits(a), value = s.bits(v);

  // constant positions copy literals
  const bvt at2 = s.bits(with(a, num(2, sbv(32)), v));
  // Element 2 of 8-bit elements occupies bits 16 to 23; the bits on both sides are the old
  // literals themselves.
  EXPECT_EQ(slice(at2, 0, 16), slice(old, 0, 16));
  EXPECT_EQ(slice(at2, 16, 8), value);
  EXPECT_EQ(slice(at2, 24, 8), slice(old, 24, 8));
  // Positions 4 and -1 are just outside the four elements, and the array comes back unchanged.
  EXPECT_EQ(s.bits(with(a, num(4, sbv(32)), v)), old);
  EXPECT_EQ(s.bits(with(a, num(-1, sbv(32)), v)), old);

  exprt twice = with(a, num(1, sbv(32)), v);
  // An update can carry several pairs of position and value. They apply in order, so for the
  // repeated position 1 the later value 9 wins over v.
  twice.copy_to_operands(num(1, sbv(32)), num(9, ubv(8)));
  EXPECT_EQ(slice(s.bits(twice), 8, 8), s.bits(num(9, ubv(8))));

  // a variable position: the element it names, nothing out of range
  const exprt i = sym("i", sbv(32));
  const exprt w = with(a, i, v);
  // 0 and 3 are the first and last elements; with i fixed to either, reading there must give v in
  // every model.
  for(int p : {0, 3})
    EXPECT_TRUE(valid(eq(index_exprt(w, num(p, sbv(32)), ubv(8)), v),
                      [&](boolbvt &c) { c.set_to(eq(i, num(p, sbv(32))), true); }));
  EXPECT_TRUE(valid(eq(w, a), [&](boolbvt &c) { c.set_to(eq(i, num(4, sbv(32))), true); }));

  // bits of a bit-vector
  const exprt x = sym("x", ubv(32)), pos = sym("pos", ubv(32));
  // Setting bit 5 of zero gives 32, position 40 lies beyond the 32 bits and changes nothing, and
  // bit 3 added to 1 gives 9.
  EXPECT_EQ(eval(with(x, pos, true_exprt()), false, {{x, 0}, {pos, 5}}), 32);
  EXPECT_EQ(eval(with(x, pos, true_exprt()), false, {{x, 0}, {pos, 40}}), 0);
  EXPECT_EQ(eval(with(x, num(3, sbv(32)), true_exprt()), false, {{x, 1}}), 9);

  // components by name; an absent name changes nothing
  const struct_typet st = make_struct({{"a", ubv(8)}, {"b", ubv(4)}});
  const exprt sv = sym("sv", st);
  const bvt sv_bits = s.bits(sv);
  const bvt new_b = s.bits(with(sv, component("b"), sym("b4", ubv(4))));
  // Component a fills bits 0 to 7 and b bits 8 to 11, so only the top four bits change.
  EXPECT_EQ(slice(new_b, 0, 8), slice(sv_bits, 0, 8));
  EXPECT_EQ(slice(new_b, 8, 4), s.bits(sym("b4", ubv(4))));
  EXPECT_EQ(s.bits(with(sv, component("zz"), sym("b4", ubv(4)))), sv_bits);
  // Only the start of the message is compared, as more text follows it; rfind from position 0
  // serves as a test for a prefix.
  EXPECT_TRUE(thrown([&] { s.bits(with(sv, component("b"), sym("b8", ubv(8)))); })
                .rfind("with/struct: component `b' type does not match: ", 0) == 0);

  // unions: the value from bit 0 and the component number on top
  const union_typet ut = union_of({{"p", ubv(8)}, {"q", ubv(4)}, {"r", ubv(8)}});
  const exprt uv = sym("uv", ut);
  const bvt uv_bits = s.bits(uv);
  const bvt as_q = s.bits(with(uv, component("q"), sym("b4", ubv(4))));
  // Eight bits for the widest member and two for the selector. Writing q replaces bits 0 to 3,
  // keeps the old bits 4 to 7, and sets the selector to 1.
  ASSERT_EQ(as_q.size(), 10u);
  EXPECT_EQ(slice(as_q, 0, 4), s.bits(sym("b4", ubv(4))));
  EXPECT_EQ(slice(as_q, 4, 4), slice(uv_bits, 4, 4));
  EXPECT_EQ(slice(as_q, 8, 2), (bvt{T, F}));
  // Unlike a struct, a union rejects an absent name instead of staying unchanged.
  EXPECT_EQ(thrown([&] { s.bits(with(uv, component("zz"), v)); }),
            "with/union: component not found");

  EXPECT_EQ(thrown([&] { s.bits(op("with", a4, {a, i})); }), "with takes at least three operands");
  EXPECT_EQ(thrown([&] { s.bits(with(sym("f", fixed(8, 2)), i, v)); }), "unexpected with type");
}

TEST(BoolbvStructuredTest, ArrayAccess)
{
  solvert<> s;
  const exprt a = sym("a", array(ubv(8), 3));
  const exprt i = sym("i", sbv(8));
  const exprt read = index_exprt(a, i, ubv(8));

  for(int j : {0, 2})
    EXPECT_TRUE(valid(eq(read, index_exprt(a, num(j, sbv(8)), ubv(8))),
                      [&](boolbvt &c) { c.set_to(eq(i, num(j, sbv(8))), true); }));
  // Reads just past the end and at -1 give 0 in every model, not a free value as an out-of-range
  // byte extraction does.
  for(int j : {3, -1})
    EXPECT_TRUE(
      valid(eq(read, num(0, ubv(8))), [&](boolbvt &c) { c.set_to(eq(i, num(j, sbv(8))), true); }));

  // a constant index past the end allocates no bit of the symbol
  const exprt big = sym("big", array(ubv(8), 1000));
  const bvt past = s.bits(index_exprt(big, num(1000, sbv(32)), ubv(8)));
  // All eight bits are one and the same literal; the next check shows that the value is zero.
  EXPECT_EQ(past, bvt(8, past[0]));
  EXPECT_TRUE(
    holds(op("not", bool_typet(),
             {typecast_exprt(index_exprt(big, num(1000, sbv(32)), ubv(8)), bool_typet())})));
  s.bits(index_exprt(big, num(7, sbv(32)), ubv(8)));
  // Counts the bits allocated after both accesses. Only the eight of element 7 may exist out of
  // 8000, so neither access may convert the whole array.
  std::size_t allocated = 0;
  for(const auto &bit : s.conv.map.mapping.at("big").literal_map)
    allocated += bit.is_set;
  EXPECT_EQ(allocated, 8u);

  // without constraints the access is a chain of selections
  for(int j : {0, 1, 2})
    EXPECT_EQ(eval_selections(read, {{a, 0x030201}, {i, j}}), j + 1);

  EXPECT_EQ(thrown([&] { s.bits(index_exprt(sym("n", ubv(8)), i, ubv(8))); }),
            "index expects array type argument");
}

TEST(BoolbvStructuredTest, MembersChoicesAndConstantArrays)
{
  // Has to exist before the conversions that fail, because one of them writes details to the error
  // stream that are checked below.
  capture_stdiot io;
  solvert<> s;
  const struct_typet st = make_struct({{"a", ubv(8)}, {"b", ubv(4)}});
  const exprt sv = sym("sv", st);
  const bvt sv_bits = s.bits(sv);

  EXPECT_EQ(s.bits(member(sv, "b", ubv(4))), slice(sv_bits, 8, 4));
  EXPECT_EQ(thrown([&] { s.bits(member(sv, "x", ubv(4))); }), "component x not found in structure");
  // The width is right and only the signedness differs: the types must match, not just the sizes.
  EXPECT_TRUE(thrown([&] { s.bits(member(sv, "b", sbv(4))); })
                .rfind("member: component type does not match: ", 0) == 0);

  const union_typet ut = union_of({{"p", ubv(8)}, {"q", ubv(4)}});
  const bvt u_bits = s.bits(sym("u", ut));
  // Members of a union start at bit 0, so q is the low four bits whatever the selector says.
  EXPECT_EQ(s.bits(member(sym("u", ut), "q", ubv(4))), slice(u_bits, 0, 4));
  EXPECT_EQ(thrown([&] { s.bits(member(sym("u", ut), "q", ubv(16))); }),
            "member: unexpected widths");

  const exprt c = sym("c", bool_typet());
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  EXPECT_EQ(eval(if_exprt(c, x, y), false, {{c, 1}, {x, 5}, {y, 6}}), 5);
  EXPECT_EQ(eval(if_exprt(c, x, y), false, {{c, 0}, {x, 5}, {y, 6}}), 6);
  EXPECT_EQ(thrown([&] { s.bits(if_exprt(c, x, sym("z", ubv(16)))); }),
            "operand size mismatch for if");

  const bvt x_bits = s.bits(x);
  // Each element reuses the literals of x, so no equality constraints are needed to keep them
  // alike.
  const bvt repeated = s.bits(array_of_exprt(x, array(ubv(8), 4)));
  ASSERT_EQ(repeated.size(), 32u);
  for(unsigned j = 0; j < 4; j++)
    EXPECT_EQ(slice(repeated, 8 * j, 8), x_bits);

  // "case": the first value equal to the compared one decides
  const exprt k = sym("k", ubv(8));
  // The compared value comes first, then pairs of match and result, hence an odd count. The match
  // 1 occurs twice, and the later result 20 must never be chosen.
  const exprt choice = op("case", ubv(8),
                          {k, num(1, ubv(8)), num(10, ubv(8)), num(1, ubv(8)), num(20, ubv(8)),
                           num(2, ubv(8)), num(30, ubv(8))});
  EXPECT_EQ(eval(choice, false, {{k, 1}}), 10);
  EXPECT_EQ(eval(choice, false, {{k, 2}}), 30);
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("case", ubv(8), {k, k, k, k}));
              }),
            "number of case operands must be odd");
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("case", ubv(8), {k, sym("w", ubv(16)), k}));
              }),
            "size of compare operand does not match");
  // The exception text carries no widths; they are written to the error stream instead.
  EXPECT_NE(io.err.str().find("compare operand: 8"), std::string::npos);

  // "cond": the first condition that holds, with and without constraints
  const exprt d = sym("d", bool_typet());
  // Pairs of condition and result, with no default: when both c and d are false the result is
  // free, so even 77, which no pair offers, is possible.
  const exprt guarded = op("cond", ubv(8), {c, num(1, ubv(8)), d, num(2, ubv(8))});
  EXPECT_EQ(eval(guarded, false, {{c, 1}, {d, 1}}), 1);
  EXPECT_EQ(eval(guarded, false, {{c, 0}, {d, 1}}), 2);
  EXPECT_TRUE(satisfiable(op(
    "and", bool_typet(),
    {op("not", bool_typet(), {c}), op("not", bool_typet(), {d}), eq(guarded, num(77, ubv(8)))})));
  EXPECT_EQ(thrown(
              [&] {
                s.bits(op("cond", ubv(8), {c, x, d}));
              }),
            "number of cond operands must be even");

  // built from the last pair backwards, the first pair still decides
  EXPECT_EQ(eval_selections(guarded, {{c, 1}, {d, 1}}), 1);
  EXPECT_EQ(eval_selections(guarded, {{c, 0}, {d, 1}}), 2);
}

TEST(BoolbvStructuredTest, AggregatesAndLiteralVectors)
{
  solvert<> s;
  const struct_typet st = make_struct({{"a", ubv(8)}, {"b", ubv(8)}});
  exprt value("struct", st);
  value.copy_to_operands(num(5, ubv(8)), num(7, ubv(8)));
  // The first component is the low byte: 5 + 7 * 256.
  EXPECT_EQ(eval(value, false), 5 + 7 * 256);

  // Same value and same width, but signed, so only the comparison of types can reject it.
  value.op1() = num(7, sbv(8));
  EXPECT_TRUE(thrown([&] { s.bits(value); }).rfind("struct: component type does not match: ", 0) ==
              0);
  value.operands().pop_back();
  EXPECT_EQ(thrown([&] { s.bits(value); }), "struct: wrong number of arguments");

  exprt arr("array", array(ubv(8), 4));
  for(int v : {1, 2, 3, 4})
    arr.copy_to_operands(num(v, ubv(8)));
  EXPECT_EQ(eval(arr, false), 0x04030201);
  arr.op2() = num(3, ubv(16));
  EXPECT_EQ(thrown([&] { s.bits(arr); }), "convert_array: unexpected operand width");

  // element i of a comprehension is its body at i
  const exprt idx = sym("idx", ubv(8));
  const exprt lambda =
    op("lambda", array(ubv(8), 3), {idx, op("+", ubv(8), {idx, num(1, ubv(8))})});
  // The body idx + 1 at elements 0, 1 and 2 gives 1, 2 and 3, with element 0 in the lowest byte.
  EXPECT_EQ(eval(lambda, false), 1 + 2 * 256 + 3 * 65536);

  // one of the choices
  const exprt x = sym("x", ubv(8));
  const exprt one_of = op("constraint_select_one", ubv(8), {x, num(1, ubv(8)), num(2, ubv(8))});
  // The result is the first operand itself. Converting the term also constrains x to be one of the
  // choices, so this line has to come before the solving below.
  EXPECT_EQ(s.bits(one_of), s.bits(x));
  // Ruling out 1 leaves 2 as the only choice; ruling that out as well leaves no model.
  s.conv.set_to(ne(x, num(1, ubv(8))), true);
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.value(s.bits(x), false), 2);
  s.conv.set_to(ne(x, num(2, ubv(8))), true);
  EXPECT_FALSE(s.solve());

  // literal vectors round-trip
  exprt carried;
  // The expression carries the literals themselves, so converting it gives back the same vector
  // and not an equal copy.
  s.conv.make_bv_expr(ubv(4), s.bits(sym("y", ubv(4))), carried);
  EXPECT_EQ(s.bits(carried), s.bits(sym("y", ubv(4))));
  exprt fresh;
  s.conv.make_free_bv_expr(ubv(3), fresh);
  EXPECT_EQ(fresh.find("bv").get_sub().size(), 3u);
  // Leaves three literals for a type of four bits.
  carried.add("bv").get_sub().pop_back();
  EXPECT_EQ(thrown([&] { s.bits(carried); }), "bv_literals with wrong size");
}

TEST(BoolbvStructuredTest, UnionsAndQuantifiers)
{
  solvert<> s;
  const union_typet ut = union_of({{"p", ubv(8)}, {"q", ubv(4)}, {"r", ubv(8)}});
  unsigned width;
  // boolbv_get_width returns true on failure, so false is the good result. The width is the widest
  // member's 8 bits plus 2 to number three components.
  ASSERT_FALSE(boolbv_get_width(ut, width));
  EXPECT_EQ(width, 10u);

  const bvt v = s.bits(sym("v", ubv(8)));
  const bvt as_r = s.bits(union_value(ut, "r", sym("v", ubv(8))));
  EXPECT_EQ(slice(as_r, 0, 8), v);
  EXPECT_EQ(slice(as_r, 8, 2), (bvt{F, T}));
  const bvt as_q = s.bits(union_value(ut, "q", sym("w", ubv(4))));
  EXPECT_EQ(slice(as_q, 8, 2), (bvt{T, F}));
  // The bits between the end of q and the selector are left free rather than set to zero.
  for(unsigned i = 4; i < 8; i++)
    EXPECT_FALSE(as_q[i].is_constant());
  // Even a single component gets a selector bit, at bit 4 above its four value bits, holding
  // number 0.
  EXPECT_EQ(s.bits(union_value(union_of({{"only", ubv(4)}}), "only", sym("w", ubv(4))))[4], F);
  EXPECT_EQ(thrown([&] { s.bits(union_value(ut, "zz", sym("w", ubv(4)))); }),
            "union: component not found");

  // instantiated over the instances of all quantifiers together
  const exprt x = sym("x", sbv(8));
  // The operands are the bound symbol, the list of instances and the body. The list is what the
  // body is tried on, so it must hold the values that matter.
  const auto quantifier =
    [&](const char *id, std::initializer_list<exprt> instances, const exprt &body)
  {
    exprt list("instances");
    for(const exprt &i : instances)
      list.copy_to_operands(i);
    return op(id, bool_typet(), {x, list, body});
  };

  const exprt positive = quantifier("forall", {num(1, sbv(8)), num(2, sbv(8))},
                                    op(">", bool_typet(), {x, num(0, sbv(8))}));
  const exprt three = quantifier("exists", {num(1, sbv(8)), num(2, sbv(8))}, eq(x, num(3, sbv(8))));
  EXPECT_TRUE(valid(positive));
  // Neither 1 nor 2 equals 3, so with only these instances the existential is false, although 3 is
  // a value of the type.
  EXPECT_TRUE(valid(op("not", bool_typet(), {three})));

  // the instance 3 of another quantifier makes the first one hold
  EXPECT_TRUE(
    valid(op("=>", bool_typet(), {quantifier("forall", {num(3, sbv(32))}, true_exprt()), three})));

  // Needs a solver of its own, since instances from other quantifiers would count. The conversion
  // itself passes; the empty list is noticed only when solving expands the quantifiers.
  solvert<> empty;
  empty.conv.convert(quantifier("forall", {}, true_exprt()));
  EXPECT_EQ(thrown([&] { empty.solve(); }), "post_process_quantifiers: no instances");
}
