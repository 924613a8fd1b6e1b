/*
 * Builds small expression trees by hand, runs them through simplify and compares both the
 * resulting tree and the returned flag, where true means that nothing changed. Most tests pass a
 * table of cases to check, which compares structure, so the operand order of an expected tree
 * matters. Some tests call methods of simplify_exprt directly, and one feeds it very long chains.
 * The last test needs no expected trees: generatort makes random expressions, and evaluatort
 * computes each one before and after simplification under the same variable values. Tests that
 * depend on pointer width change the global config and put the old settings back at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/expr_util.h>
#include <util/ieee_float.h>
#include <util/simplify_expr.h>
#include <util/simplify_expr_class.h>

namespace
{

// These types are defined before the helpers and symbols below because x, y and the others are
// built during static initialization with s32 as default argument. Within one source file that
// runs from top to bottom, so moving the types below the symbols would build them from an unset
// type.
const typet s8 = signedbv_typet(8), u8 = unsignedbv_typet(8);
const typet s16 = signedbv_typet(16), u16 = unsignedbv_typet(16);
const typet s32 = signedbv_typet(32), u32 = unsignedbv_typet(32);
const typet bool_t = typet("bool");
const typet int_t = typet("integer");

// Makes a constant of s32 unless told otherwise. The type is part of the comparison, so num(1) and
// num(1, u32) are different expressions.
exprt num(long v, const typet &type = s32)
{
  return from_integer(v, type);
}

// Two symbols are the same operand only if both name and type agree; the tests use x as s32 and
// elsewhere a as u32 or as an array.
exprt sym(const char *name, const typet &type = s32)
{
  return symbol_exprt(name, type);
}

// Copies the operands in the order given and applies no rule of its own, so the same helper can
// write an unsimplified input and the exact tree expected from it.
exprt node(const char *id, const typet &type, std::initializer_list<exprt> ops)
{
  exprt e(id, type);
  for(const exprt &op : ops)
    e.copy_to_operands(op);
  return e;
}

// The result is boolean whatever the operands are; nothing requires the two sides to have one
// type, which the "different types" case uses.
exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return node(id, bool_t, {a, b});
}

// Takes the bit pattern as text with the most significant bit first: "00000101" as u8 is 5, with
// bit 0 set and bit 1 clear. Needed where a case is about the bits and not about a number.
exprt bits(const char *text, const typet &type)
{
  return constant_exprt(text, type);
}

// Derives the pointer type from the operand, so the address of an s32 element is a pointer to s32
// and matches a pointer_typet(s32) written out by hand.
exprt address_of(const exprt &e)
{
  exprt a("address_of", pointer_typet(e.type()));
  a.copy_to_operands(e);
  return a;
}

// The array size is an int_t constant taken from the number of values, so {10, 20, 30} gets size 3
// and index 3 is the first one out of range.
exprt array_constant(std::initializer_list<long> values, const typet &element = s32)
{
  exprt a("array", array_typet(element, num(static_cast<long>(values.size()), int_t)));
  for(long v : values)
    a.copy_to_operands(num(v, element));
  return a;
}

// One row of a table. The flag unchanged is the expected return value of simplify, so it is true
// for rows whose input must come back as it was.
struct caset
{
  const char *name;
  exprt input;
  exprt expected;
  bool unchanged;
};

// Applies one pass of simplify to a copy of each input. The EXPECT macros let the loop go on after
// a mismatch, so one run reports every failing row by its name, and code after the call to check
// still runs.
void check(const std::vector<caset> &cases)
{
  for(const caset &c : cases)
  {
    exprt e = c.input;
    bool r = simplify(e);
    EXPECT_EQ(e, c.expected) << c.name << "\n got: " << e.pretty();
    EXPECT_EQ(r, c.unchanged) << c.name;
  }
}

// Shared s32 and boolean operands. Sorted sums in the expected trees list them as a, b, x, y.
const exprt x = sym("x"), y = sym("y"), a = sym("a"), b = sym("b");
const exprt p = sym("p", bool_t), q = sym("q", bool_t);

}

// Covers what happens around the individual rules: sorting and flattening of operands, and descent
// into operands, as in the lambda whose body b + a is sorted while its bound variable stays first.
TEST(simplify, framework_and_dispatch)
{
  exprt plus_ba = node("+", s32, {b, a});
  exprt ptr = sym("ptr", pointer_typet(s32));
  // A boolean operand in an s32 sum blocks sorting. The name flag would come before x, so an
  // unwanted sort would show in the result.
  exprt mixed = node("+", s32, {x, sym("flag", bool_t)});

  // Constants move to the front of a sum, in a pointer sum too. The nested sum a + (b + (x + y))
  // becomes one node with four operands, and a nested u32 sum joins an s32 one as well. A comma
  // yields its last operand, but an empty comma has none to yield and stays.
  check({
    {"symbol", x, x, true},
    {"constant", num(4), num(4), true},
    {"sort", plus_ba, node("+", s32, {a, b}), false},
    {"constant before symbol", node("+", pointer_typet(s32), {ptr, num(1)}),
     node("+", pointer_typet(s32), {num(1), ptr}), false},
    {"mixed types not sorted", mixed, mixed, true},
    {"bool sum not sorted", node("+", bool_t, {q, p}), node("+", bool_t, {q, p}), true},
    {"flatten", node("+", s32, {a, node("+", s32, {b, node("+", s32, {x, y})})}),
     node("+", s32, {a, b, x, y}), false},
    {"flatten other type", node("+", s32, {y, node("+", u32, {sym("u", u32), x})}),
     node("+", s32, {x, y, sym("u", u32)}), false},
    {"comma", node("comma", s32, {a, b, x}), x, false},
    {"empty comma", exprt("comma", s32), exprt("comma", s32), true},
    {"lambda", node("lambda", s32, {x, node("+", s32, {b, a})}),
     node("lambda", s32, {x, node("+", s32, {a, b})}), false},
  });

  // once simplified, a second pass reports no change
  exprt e = node("+", s32, {num(0), num(2), num(3), x});
  // False reports a change: 0, 2 and 3 are folded into a single 5 in front of x. The second call
  // must return true, since callers can use the flag to tell when nothing is left to do.
  EXPECT_FALSE(simplify(e));
  EXPECT_EQ(e, node("+", s32, {num(5), x}));
  EXPECT_TRUE(simplify(e));
}

// Constant folding must give what the type's arithmetic gives: wrapping for unsigned types and
// truncation toward zero for signed division. Operations without a defined result, such as
// division or modulo by zero, have to stay in the tree.
TEST(simplify, arithmetic)
{
  exprt ptr = sym("ptr", pointer_typet(s32));
  // A default ieee_floatt is zero. The product of zero and fx may not become zero, because an
  // infinite or NaN fx gives NaN and a negative one gives minus zero.
  exprt fzero = ieee_floatt(ieee_float_spect::single_precision()).to_expr();
  exprt fx = sym("fx", fzero.type());

  // In u8, 3 - 5 is -2 and wraps to 254. For signed values -7 / 2 is -3 and -7 mod 2 is -1, which
  // fit together as -3 * 2 - 1 = -7. The sum 3 + -3 + x ends as 0 + x after one pass, so a zero
  // made by folding is still there. A natural cannot hold -3, so that negation is left alone.
  check({
    {"zero kept after one pass", node("+", s32, {num(3), num(-3), x}), node("+", s32, {num(0), x}),
     false},
    {"pointer plus zero", node("+", pointer_typet(s32), {ptr, num(0)}), ptr, false},
    {"unsigned difference", node("-", u8, {num(3, u8), num(5, u8)}), num(254, u8), false},
    {"difference to sum", node("-", s32, {x, y}), node("+", s32, {x, node("unary-", s32, {y})}),
     false},
    {"zero product", node("*", s32, {x, num(0)}), num(0), false},
    {"float zero not absorbing", node("*", fzero.type(), {fzero, fx}),
     node("*", fzero.type(), {fzero, fx}), true},
    {"one product", node("*", s32, {num(1), x}), x, false},
    {"constant product", node("*", s32, {num(2), num(3), x}), node("*", s32, {num(6), x}), false},
    {"division by zero", node("/", s32, {x, num(0)}), node("/", s32, {x, num(0)}), true},
    {"zero by zero", node("/", s32, {num(0), num(0)}), node("/", s32, {num(0), num(0)}), true},
    {"zero dividend", node("/", s32, {num(0), x}), num(0), false},
    {"truncating division", node("/", s32, {num(-7), num(2)}), num(-3), false},
    {"division by minus", node("/", s32, {num(7), num(-2)}), num(-3), false},
    {"modulo by one", node("mod", s32, {x, num(1)}), num(0), false},
    {"signed modulo", node("mod", s32, {num(-7), num(2)}), num(-1), false},
    {"modulo by zero", node("mod", s32, {x, num(0)}), node("mod", s32, {x, num(0)}), true},
    {"double negation", node("unary-", s32, {node("unary-", s32, {x})}), x, false},
    {"natural negation", node("unary-", typet("natural"), {num(3, typet("natural"))}),
     node("unary-", typet("natural"), {num(3, typet("natural"))}), true},
    {"unsigned negation", node("unary-", u8, {num(1, u8)}), num(255, u8), false},
  });
}

// A term cancels against its negation in an integer sum, each occurrence
// against one: exact where the sum, the term and the negation have one
// type (bit-vector addition and negation wrap alike). A negation of another
// type, a floating-point sum (x - x is NaN for an infinite x) and terms with
// side effects (two calls of one function differ) keep their terms.
TEST(simplify, cancellation)
{
  // Gives the negation the type of its term, not that of the surrounding sum. The case with c, an
  // s8 in an s32 sum, depends on this: for c = -128 the s8 negation wraps to -128 again, and the
  // sum is -256 instead of 0.
  auto neg = [](const exprt &e) { return node("unary-", e.type(), {e}); };
  // With the cast outside, the term and its negation are both s32 like the sum, so this pair may
  // cancel although c itself is s8.
  const exprt c = sym("c", s8), cast_c = node("typecast", s32, {c});
  const exprt fx = sym("fx", ieee_floatt(ieee_float_spect::single_precision()).to_expr().type());
  // A nondet side effect may give another value at each occurrence, so two structurally equal
  // calls are not one value and their difference is not zero.
  exprt call("sideeffect", s32);
  call.set("statement", "nondet");

  // A difference first becomes a sum with a negated operand, so the floating-point and side-effect
  // rows report a change although no term cancels. Each negation removes one occurrence: x + x - x
  // leaves x, and x - x - x + y leaves y and one negated x. In the relation row, (x + y) - x = y
  // becomes y = y and then true.
  check({
    {"difference", node("-", s32, {x, x}), num(0), false},
    {"one of two", node("-", s32, {node("+", s32, {x, x}), x}), x, false},
    {"one negation each", node("+", s32, {x, neg(x), neg(x), y}), node("+", s32, {y, neg(x)}),
     false},
    {"unsigned", node("-", u8, {sym("u", u8), sym("u", u8)}), num(0, u8), false},
    {"integer", node("-", int_t, {sym("i", int_t), sym("i", int_t)}), num(0, int_t), false},
    {"casts", node("-", s32, {cast_c, cast_c}), num(0), false},
    {"in a relation", rel("=", node("-", s32, {node("+", s32, {x, y}), x}), y), true_exprt(),
     false},
    {"negation of another type", node("+", s32, {c, neg(c)}), node("+", s32, {c, neg(c)}), true},
    {"floating point", node("-", fx.type(), {fx, fx}), node("+", fx.type(), {fx, neg(fx)}), false},
    {"side effect", node("-", s32, {call, call}), node("+", s32, {call, neg(call)}), false},
  });
}

// Casts of constants are computed and redundant casts are removed, but a cast that can lose or
// reinterpret a value has to stay unless the outer cast discards the same bits anyway.
TEST(simplify, typecasts)
{
  exprt p_int = sym("pi", pointer_typet(s32));
  typet p_char = pointer_typet(s8), p_void = pointer_typet(typet("empty"));
  exprt null_int("constant", pointer_typet(s32));
  null_int.set("value", "NULL");
  // The null of another pointer type differs from null_int in its type alone, which is what the
  // cast of a null pointer is expected to produce.
  exprt null_char = null_int;
  null_char.type() = p_char;

  // This type equals s32 except for the "#c_type" attribute; a cast between the two is expected to
  // vanish as if the types were equal.
  typet commented = s32;
  commented.set("#c_type", "int");

  // Widening follows the source type: -1 as s8 gives sixteen ones in u16, while eight ones of the
  // plain bv type give 255. The integer 300 wraps to 44 in u8. Going from x through u16 to u8 can
  // skip the middle step, but going through u8 to u16 cannot, as 256 would become 0 on the way.
  // Narrowing may enter a sum because the low bits depend on low bits alone; widening may not,
  // since a u32 sum has already dropped its carry.
  check({
    {"comment-only difference", node("typecast", commented, {x}), x, false},
    {"to bool", node("typecast", bool_t, {x}), node("not", bool_t, {rel("=", x, num(0))}), false},
    {"constant to bool", node("typecast", bool_t, {num(5)}), true_exprt(), false},
    {"zero to bool", node("typecast", bool_t, {num(0)}), false_exprt(), false},
    {"null pointer", node("typecast", p_char, {null_int}), null_char, false},
    {"pointer round trip",
     node("typecast", pointer_typet(s32), {node("typecast", p_void, {p_int})}), p_int, false},
    {"sign extension", node("typecast", u16, {num(-1, s8)}), bits("1111111111111111", u16), false},
    {"narrowing", node("typecast", unsignedbv_typet(4), {num(-1, s8)}),
     num(15, unsignedbv_typet(4)), false},
    {"unsigned to signed", node("typecast", s8, {num(255, u8)}), bits("11111111", s8), false},
    {"to natural", node("typecast", typet("natural"), {num(255, u8)}), num(255, typet("natural")),
     false},
    {"negative to natural", node("typecast", typet("natural"), {num(-1, s8)}),
     node("typecast", typet("natural"), {num(-1, s8)}), true},
    {"integer wraps", node("typecast", u8, {num(300, int_t)}), num(44, u8), false},
    {"bool to int", node("typecast", s32, {true_exprt()}), num(1), false},
    {"bv zero extension", node("typecast", s16, {bits("11111111", bitvector_typet("bv", 8))}),
     num(255, s16), false},
    {"nested narrowing", node("typecast", u8, {node("typecast", u16, {x})}),
     node("typecast", u8, {x}), false},
    {"nested widening", node("typecast", u16, {node("typecast", u8, {x})}),
     node("typecast", u16, {node("typecast", u8, {x})}), true},
    {"nested other kind", node("typecast", s8, {node("typecast", u16, {x})}),
     node("typecast", s8, {node("typecast", u16, {x})}), true},
    {"into sum", node("typecast", u8, {node("+", u32, {sym("a", u32), sym("b", u32)})}),
     node("+", u8, {node("typecast", u8, {sym("a", u32)}), node("typecast", u8, {sym("b", u32)})}),
     false},
    {"widening sum stays",
     node("typecast", unsignedbv_typet(64), {node("+", u32, {sym("a", u32), sym("b", u32)})}),
     node("typecast", unsignedbv_typet(64), {node("+", u32, {sym("a", u32), sym("b", u32)})}),
     true},
  });
}

// Covers folding for number formats where the bits have to be interpreted through the type,
// including operations that are deliberately expected to stay, such as float division by zero or
// by NaN.
TEST(simplify, fixed_and_floating_point)
{
  // Eight bits with four before the binary point, so the stored integer is divided by 16: 00011000
  // is 24 / 16 = 1.5 and 00010100 is 20 / 16 = 1.25.
  fixedbv_typet fx8;
  fx8.set_width(8);
  fx8.set_integer_bits(4);
  exprt one_and_half = bits("00011000", fx8), one_and_quarter = bits("00010100", fx8);

  ieee_float_spect single = ieee_float_spect::single_precision();
  typet ft = single.to_type();
  ieee_floatt zero(single), two(single), nan(single);
  two.from_integer(2);
  nan.make_NaN();
  // Negating the copy gives minus zero, which has a different bit pattern from zero; the negation
  // row would not notice a lost sign if it compared values.
  ieee_floatt minus_zero = zero;
  minus_zero.negate();
  // seven_halves holds 7, the dividend of the division row. three_and_half starts as a copy of it
  // and is divided in place by two, which gives the expected 3.5.
  ieee_floatt seven_halves(single);
  seven_halves.from_integer(7);
  ieee_floatt three_and_half = seven_halves;
  three_and_half /= two;
  exprt fv = sym("fv", ft);

  // The fixed division is 48 / 16 = 3 by 32 / 16 = 2, so 1.5 again. The fixed negation is the
  // two's complement of the stored 24: 11101000 is -24, or -1.5. Conversion of 3.5 to u8 drops the
  // fraction and gives 3. A float cast to fixed point is left as it is, even for a constant.
  check({
    {"fixed order", rel(">", one_and_half, one_and_quarter), true_exprt(), false},
    {"fixed division", node("/", fx8, {bits("00110000", fx8), bits("00100000", fx8)}), one_and_half,
     false},
    {"fixed negation", node("unary-", fx8, {one_and_half}), bits("11101000", fx8), false},
    {"float by zero", node("/", ft, {two.to_expr(), zero.to_expr()}),
     node("/", ft, {two.to_expr(), zero.to_expr()}), true},
    {"float by nan", node("/", ft, {two.to_expr(), nan.to_expr()}),
     node("/", ft, {two.to_expr(), nan.to_expr()}), true},
    {"float division", node("/", ft, {seven_halves.to_expr(), two.to_expr()}),
     three_and_half.to_expr(), false},
    {"float by one", node("/", ft, {fv, gen_one(ft)}), fv, false},
    {"float negation of zero", node("unary-", ft, {zero.to_expr()}), minus_zero.to_expr(), false},
    {"float to unsigned", node("typecast", u8, {three_and_half.to_expr()}), num(3, u8), false},
    {"float to fixed stays", node("typecast", fx8, {two.to_expr()}),
     node("typecast", fx8, {two.to_expr()}), true},
    {"integer to float", node("typecast", ft, {num(2)}), two.to_expr(), false},
  });
}

// Relations are brought to a few forms: a constant goes to the right with the operator mirrored,
// notequal becomes a negated "=", and orders between integer symbols are expressed by ">=". Rows
// for floats check where these rewrites would be wrong.
TEST(simplify, relations)
{
  exprt ux = sym("ux", u8);
  exprt c = sym("c", bool_t), d = sym("d", bool_t);
  // Makes a conditional with two constant branches, so that the possible values are known although
  // the condition is not: cond(c, 1, 2) can be 1 or 2.
  auto cond = [](const exprt &k, long t, long f) { return node("if", s32, {k, num(t), num(f)}); };
  exprt v = sym("v");
  exprt null("constant", pointer_typet(s32));
  null.set("value", "NULL");
  exprt s = sym("s", struct_typet());
  // The member expression is assembled by hand because s has a struct type without components to
  // look "f" up in.
  exprt sf("member", s32);
  sf.copy_to_operands(s);
  sf.set("component_name", "f");
  exprt arr = sym("arr", array_typet(s32, num(4, int_t)));
  exprt ai = index_exprt(arr, sym("i", int_t), s32);

  // fneg is plus zero, the default value, and fnz is the same number with its sign flipped. The
  // ieee comparison treats them as equal, while plain "=" sees two bit patterns.
  exprt fneg = ieee_floatt(ieee_float_spect::single_precision()).to_expr();
  ieee_floatt nz(ieee_float_spect::single_precision());
  nz.negate();
  exprt fnz = nz.to_expr();
  ieee_floatt nan(ieee_float_spect::single_precision());
  nan.make_NaN();
  exprt fnan = nan.to_expr();
  exprt fx = sym("fx", fneg.type()), fy = sym("fy", fneg.type());

  // For equality in u8, ux + 5 = 3 becomes ux = 254, as 254 + 5 wraps to 3. The order x + 3 < 10
  // must stay: for the largest s32 the sum wraps to a negative number and the relation holds, but
  // x < 7 does not. Values {1, 2} and {3, 4} share nothing, so "=" is false; {1, 2} >= {0, 1} is
  // true since the least left value, 1, reaches the greatest right one.
  check({
    {"constant to the right", rel("=", num(3), x), rel("=", x, num(3)), false},
    {"mirrored", rel("<", num(5), x), rel(">", x, num(5)), false},
    {"unsigned never negative", rel("<=", num(0, u8), ux), true_exprt(), false},
    {"addend moves", rel("=", node("+", s32, {x, num(3)}), num(10)), rel("=", x, num(7)), false},
    {"addend wraps", rel("=", node("+", u8, {ux, num(5, u8)}), num(3, u8)),
     rel("=", ux, num(254, u8)), false},
    {"no move for order", rel("<", node("+", s32, {num(3), x}), num(10)),
     rel("<", node("+", s32, {num(3), x}), num(10)), true},
    {"signed may be negative", rel(">=", x, num(0)), rel(">=", x, num(0)), true},
    {"negation equals zero", rel("=", node("unary-", s32, {x}), num(0)), rel("=", x, num(0)),
     false},
    {"difference equals zero", rel("=", node("+", s32, {a, node("unary-", s32, {b})}), num(0)),
     rel("=", a, b), false},
    {"negated difference", rel("=", node("+", s32, {node("unary-", s32, {b}), a}), num(0)),
     rel("=", a, b), false},
    {"negation unequal", rel("notequal", node("unary-", s32, {x}), num(0)),
     rel("notequal", node("unary-", s32, {x}), num(0)), true},
    {"notequal", rel("notequal", x, y), node("not", bool_t, {rel("=", x, y)}), false},
    {"less", rel("<", x, y), node("not", bool_t, {rel(">=", x, y)}), false},
    {"greater", rel(">", x, y), node("not", bool_t, {rel(">=", y, x)}), false},
    {"at most", rel("<=", x, y), rel(">=", y, x), false},
    {"x = x", rel("=", x, x), true_exprt(), false},
    {"x <= x", rel("<=", x, x), true_exprt(), false},
    {"x < x", rel("<", x, x), false_exprt(), false},
    {"x notequal x", rel("notequal", x, x), false_exprt(), false},
    {"value sets differ", rel("=", cond(c, 1, 2), cond(d, 3, 4)), false_exprt(), false},
    {"value sets ordered", rel(">=", cond(c, 1, 2), cond(d, 0, 1)), true_exprt(), false},
    {"value sets overlap", rel("=", cond(c, 1, 2), cond(d, 1, 2)),
     rel("=", cond(c, 1, 2), cond(d, 1, 2)), true},
    {"constant side not consulted", rel("=", cond(c, 1, 2), num(3)),
     rel("=", cond(c, 1, 2), num(3)), true},
    {"null = null", rel("=", null, null), true_exprt(), false},
    {"address not null", rel("=", address_of(v), null), false_exprt(), false},
    {"member address not null", rel("notequal", null, address_of(sf)), true_exprt(), false},
    {"element address may be null", rel("=", address_of(ai), null),
     rel("=",
         node("+", pointer_typet(s32),
              {address_of(index_exprt(arr, num(0, int_t), s32)), sym("i", int_t)}),
         null),
     false},
    {"common addends", rel("=", node("+", s32, {a, b}), node("+", s32, {a, x})), rel("=", b, x),
     false},
    {"different types", rel("=", num(1), num(1, u32)), rel("=", num(1), num(1, u32)), true},
    {"ieee zeros", node("ieee_float_equal", bool_t, {fneg, fnz}), true_exprt(), false},
    {"ieee nan", node("ieee_float_equal", bool_t, {fnan, fnan}), false_exprt(), false},
    {"ieee nan unequal", node("ieee_float_notequal", bool_t, {fnan, fnan}), true_exprt(), false},
    {"ieee self", node("ieee_float_equal", bool_t, {fx, fx}),
     node("not", bool_t, {node("isnan", bool_t, {fx})}), false},
    {"ieee other", node("ieee_float_equal", bool_t, {fx, fy}),
     node("ieee_float_equal", bool_t, {fx, fy}), true},
    {"float x = x", rel("=", fx, fx), true_exprt(), false},
    // "=" of constants compares bit patterns, as the decision procedure
    {"float nan = nan", rel("=", fnan, fnan), true_exprt(), false},
    {"float nan notequal nan", rel("notequal", fnan, fnan), false_exprt(), false},
    {"float +0 = -0", rel("=", fneg, fnz), false_exprt(), false},
    {"float +0 notequal -0", rel("notequal", fneg, fnz), true_exprt(), false},
    {"float -0 < +0", rel("<", fnz, fneg), false_exprt(), false},
    {"float -0 >= +0", rel(">=", fnz, fneg), true_exprt(), false},
    // a NaN is neither below nor at or above anything
    {"float less stays", rel("<", fx, fy), rel("<", fx, fy), true},
    {"float greater stays", rel(">", fx, fy), rel(">", fx, fy), true},
    {"float x >= x stays", rel(">=", fx, fx), rel(">=", fx, fx), true},
    // a malformed sum with a null pointer in it ends
    {"null addend", rel("=", node("+", s32, {null, x}), num(3)),
     rel("=", node("+", s32, {null, x}), num(3)), true},
  });
}

// Covers duplicates, neutral and absorbing constants, negation and conditionals. Implication is
// rewritten as an "or" with a negated left side, and a negated condition is removed by swapping
// the branches.
TEST(simplify, booleans_and_conditionals)
{
  exprt np = node("not", bool_t, {p});
  // Dropping a repeated operand is right for "and" and "or" but not for "xor", where p with p is
  // false and not p, so that row must stay. A negated "=" is already the final form that the
  // relation rules produce from notequal, hence it reports no change.
  check({
    {"and duplicates", node("and", bool_t, {p, true_exprt(), p}), p, false},
    {"or true", node("or", bool_t, {p, true_exprt()}), true_exprt(), false},
    {"and false", node("and", bool_t, {p, false_exprt()}), false_exprt(), false},
    {"and contradiction", node("and", bool_t, {p, np}), false_exprt(), false},
    {"or excluded middle", node("or", bool_t, {np, p}), true_exprt(), false},
    {"xor keeps duplicates", node("xor", bool_t, {p, p}), node("xor", bool_t, {p, p}), true},
    {"xor false", node("xor", bool_t, {p, false_exprt()}), p, false},
    {"all false xor", node("xor", bool_t, {false_exprt(), false_exprt()}), false_exprt(), false},
    {"all true and", node("and", bool_t, {true_exprt(), true_exprt()}), true_exprt(), false},
    {"implies", node("=>", bool_t, {p, q}), node("or", bool_t, {np, q}), false},
    {"true implies", node("=>", bool_t, {true_exprt(), q}), q, false},
    {"false iff", node("<=>", bool_t, {false_exprt(), q}), node("not", bool_t, {q}), false},
    {"iff true", node("<=>", bool_t, {p, true_exprt()}), p, false},
    {"iff stays", node("<=>", bool_t, {p, q}), node("<=>", bool_t, {p, q}), true},
    {"not not", node("not", bool_t, {np}), p, false},
    {"not true", node("not", bool_t, {true_exprt()}), false_exprt(), false},
    {"de morgan", node("not", bool_t, {node("and", bool_t, {p, q})}),
     node("or", bool_t, {np, node("not", bool_t, {q})}), false},
    {"negated relation", node("not", bool_t, {rel("=", a, b)}),
     node("not", bool_t, {rel("=", a, b)}), true},
    {"equal branches", node("if", s32, {p, x, x}), x, false},
    {"true condition", node("if", s32, {true_exprt(), x, y}), x, false},
    {"negated condition", node("if", s32, {np, x, y}), node("if", s32, {p, y, x}), false},
    {"bool branches", node("if", bool_t, {p, true_exprt(), false_exprt()}), p, false},
    {"bool branches swapped", node("if", bool_t, {p, false_exprt(), true_exprt()}), np, false},
    {"plain conditional", node("if", s32, {p, x, y}), node("if", s32, {p, x, y}), true},
  });

  // an operand of another type stops the walk after earlier removals
  exprt e = node("and", bool_t, {true_exprt(), x, p});
  // The true constant in front is dropped before the walk reaches x, which is s32. The result
  // therefore counts as changed, although x and p are not looked at any further.
  EXPECT_FALSE(simplify(e));
  EXPECT_EQ(e, node("and", bool_t, {x, p}));
}

// Calls the steps for conditionals directly, without the rest of simplify, so the results still
// contain constants such as "true and p" that a full pass would fold. The return value again is
// true for no change.
TEST(simplify, conditions_under_assumptions)
{
  simplify_exprt s;
  exprt lt5 = rel("<", x, num(5)), lt3 = rel("<", x, num(3)), lt7 = rel("<", x, num(7));

  exprt e = node("and", bool_t, {lt5, p});
  // Assuming x < 3 holds, x < 5 holds as well and is replaced by true. The enclosing "and" is kept
  // as a node.
  EXPECT_FALSE(s.simplify_if_recursive(e, lt3, true));
  EXPECT_EQ(e, node("and", bool_t, {true_exprt(), p}));

  e = node("and", bool_t, {lt5, p});
  // Knowing x < 7 does not settle x < 5, since x can be 4 or 6, so nothing may be replaced.
  EXPECT_TRUE(s.simplify_if_recursive(e, lt7, true));

  e = node("and", bool_t, {lt5, lt3});
  // Here the assumption is that x < 3 is false. That settles the conjunct x < 3 itself, while x <
  // 5 stays open: x = 3 satisfies it and x = 5 does not.
  EXPECT_FALSE(s.simplify_if_recursive(e, lt3, false));
  EXPECT_EQ(e, node("and", bool_t, {lt5, false_exprt()}));

  exprt cond = node("and", bool_t, {p, q});
  exprt t = node("or", bool_t, {p, sym("r", bool_t)}), f = node("or", bool_t, {cond, q});
  // Each branch is simplified with what its side knows of the condition. In t, p and q both hold,
  // so "p or r" is true. In f the conjunction is false, which leaves q from "cond or q".
  EXPECT_FALSE(s.simplify_if_branch(t, f, cond, simplify_exprt::VALUE_MODE));
  EXPECT_EQ(t, true_exprt());
  EXPECT_EQ(f, q);

  exprt conj = node("and", bool_t, {lt3, lt5});
  // Each conjunct may be used to simplify the others: x < 3 implies x < 5, so the second becomes
  // true and drops out.
  EXPECT_FALSE(s.simplify_if_cond(conj, simplify_exprt::VALUE_MODE));
  EXPECT_EQ(conj, lt3);

  // an operand of another type keeps equal conjuncts; rewriting a true
  // constant to true is no change, so this ends
  exprt odd = node("and", bool_t, {x, true_exprt(), true_exprt()});
  EXPECT_TRUE(s.simplify_if_cond(odd, simplify_exprt::VALUE_MODE));
  exprt twins = node("and", bool_t, {x, p, p});
  // Of two equal conjuncts one is made true and the other must survive. If each were replaced on
  // the strength of the other, p would be lost from the condition.
  EXPECT_FALSE(s.simplify_if_cond(twins, simplify_exprt::VALUE_MODE));
  EXPECT_EQ(twins, node("and", bool_t, {x, true_exprt(), p}));
}

// Folding on bit patterns, where constants are texts with the highest bit first. Positions outside
// the operand and negative shift distances have no result to fold to and stay as they are.
TEST(simplify, bit_level)
{
  exprt v5 = bits("00000101", u8);
  typet u4 = unsignedbv_typet(4), u2 = unsignedbv_typet(2);
  exprt sx = sym("sx", u4);
  // Extraction works on the stored pattern of a float as well: bits 31 and 30 are the first two
  // characters, "01".
  exprt fl =
    bits("01000000010010010000111111011011", ieee_float_spect::single_precision().to_type());

  // In 1011 bits 2 and 1 are 0 and 1. In u8, 3 shifted left by 7 is 384 and wraps to 128. An
  // arithmetic right shift rounds down, so -5 by 1 is -3, and shifting by the width or more leaves
  // -1 for negative values and 0 otherwise. A symbol beside two constants does not prevent folding
  // them, but a bitnot sorts in front of them and both constants stay. The first part of a
  // concatenation supplies the high bits, and boolean constants become one-bit vectors.
  check({
    {"bit 0", node("extractbit", bool_t, {v5, num(0)}), true_exprt(), false},
    {"bit 1", node("extractbit", bool_t, {v5, num(1)}), false_exprt(), false},
    {"bit 8", node("extractbit", bool_t, {v5, num(8)}), node("extractbit", bool_t, {v5, num(8)}),
     true},
    {"bit -1", node("extractbit", bool_t, {v5, num(-1)}), node("extractbit", bool_t, {v5, num(-1)}),
     true},
    {"bits 2..1", node("extractbits", u2, {bits("1011", u4), num(2), num(1)}), bits("01", u2),
     false},
    {"bits out of range", node("extractbits", u2, {bits("1011", u4), num(4), num(1)}),
     node("extractbits", u2, {bits("1011", u4), num(4), num(1)}), true},
    {"bits of float", node("extractbits", u2, {fl, num(31), num(30)}), bits("01", u2), false},
    {"bitnot", node("bitnot", u4, {bits("0011", u4)}), bits("1100", u4), false},
    {"bitnot other type", node("bitnot", u4, {bits("0011", s8)}),
     node("bitnot", u4, {bits("0011", s8)}), true},
    {"shl", node("shl", u8, {num(3, u8), num(2)}), num(12, u8), false},
    {"shl wraps", node("shl", u8, {num(3, u8), num(7)}), num(128, u8), false},
    {"shl out", node("shl", u8, {num(3, u8), num(8)}), num(0, u8), false},
    {"lshr", node("lshr", u8, {num(200, u8), num(3)}), num(25, u8), false},
    {"lshr out", node("lshr", u8, {num(200, u8), num(9)}), num(0, u8), false},
    {"ashr", node("ashr", s8, {num(-5, s8), num(1)}), num(-3, s8), false},
    {"ashr minus one", node("ashr", s8, {num(-1, s8), num(3)}), num(-1, s8), false},
    {"ashr positive", node("ashr", s8, {num(5, s8), num(1)}), num(2, s8), false},
    {"ashr out negative", node("ashr", s8, {num(-128, s8), num(9)}), num(-1, s8), false},
    {"ashr out positive", node("ashr", s8, {num(100, s8), num(9)}), num(0, s8), false},
    {"shift by zero", node("shl", s32, {x, num(0)}), x, false},
    {"shift symbol", node("shl", s32, {x, num(2)}), node("shl", s32, {x, num(2)}), true},
    {"negative shift", node("shl", s32, {num(1), num(-1)}), node("shl", s32, {num(1), num(-1)}),
     true},
    {"bitand", node("bitand", u4, {bits("1100", u4), bits("1010", u4)}), bits("1000", u4), false},
    {"bitor", node("bitor", u4, {bits("1100", u4), bits("1010", u4)}), bits("1110", u4), false},
    {"bitxor", node("bitxor", u4, {bits("1100", u4), bits("1010", u4)}), bits("0110", u4), false},
    {"three constants", node("bitand", u4, {bits("1100", u4), bits("1010", u4), bits("1001", u4)}),
     bits("1000", u4), false},
    {"constants and symbol", node("bitand", u4, {sx, bits("1100", u4), bits("1010", u4)}),
     node("bitand", u4, {bits("1000", u4), sx}), false},
    {"bitnot first",
     node("bitand", u4, {bits("1100", u4), bits("1010", u4), node("bitnot", u4, {sx})}),
     node("bitand", u4, {node("bitnot", u4, {sx}), bits("1010", u4), bits("1100", u4)}), false},
    {"concatenation", node("concatenation", u4, {bits("10", u2), bits("01", u2)}), bits("1001", u4),
     false},
    {"concatenation of bits", node("concatenation", u4, {true_exprt(), sx, false_exprt()}),
     node("concatenation", u4,
          {bits("1", unsignedbv_typet(1)), sx, bits("0", unsignedbv_typet(1))}),
     false},
    {"single part", node("concatenation", bool_t, {p}), p, false},
  });
}

// Rules for addresses: an element address is written as the address of element 0 plus the index,
// and offsets, object identity and comparisons then work on that form.
TEST(simplify, pointers_and_objects)
{
  // The settings are global to all tests of the program. set_32 fixes the widths the expected
  // numbers rely on, such as a u32 being wide enough to hold an address, and the saved copy is put
  // back below.
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();

  typet pint = pointer_typet(s32);
  exprt qp = sym("q", pint), pp = sym("p", pint);
  exprt v = sym("v");
  exprt arr = sym("a", array_typet(s32, num(10, int_t)));
  // Refers to arr by reference, so it sees the array declared above and must not be used beyond
  // this test.
  auto element = [&arr](const exprt &i) { return index_exprt(arr, i, s32); };
  // The lambda is called on the spot, so offset_of is an expression, the pointer offset of q, and
  // not a function. The helper po below builds the same shape for other pointers.
  exprt offset_of = [](const exprt &e) { return node("pointer_offset", s32, {e}); }(qp);
  auto po = [](const exprt &e) { return node("pointer_offset", s32, {e}); };
  exprt null("constant", pint);
  null.set("value", "NULL");
  exprt null_object("address_of", pint);
  null_object.copy_to_operands(exprt("NULL-object", s32));
  exprt s = sym("s", struct_typet());
  exprt sf("member", s32);
  sf.copy_to_operands(s);
  sf.set("component_name", "f");
  // Points to a type known by its tag alone. The calls made by check pass no namespace to look it
  // up in, so the size of one step is unknown and only the sorting of the sum is expected.
  exprt unknown_q = sym("uq", pointer_typet(symbol_typet("tag")));
  exprt i = sym("i", int_t);

  // Offsets count bytes: q + 2 with s32 elements is 8 plus the offset of q. In one array, element
  // 3 lies before element 4 since 12 < 16, and element 1 is not at or after element 3 - 1, as 4 <
  // 8. An order between different variables stays open, but equality of their addresses is false.
  // An unknown element of an array keeps its index as an addend instead of a number.
  check({
    {"dereference of address", node("dereference", s32, {address_of(v)}), v, false},
    {"dereference of pointer", node("dereference", s32, {pp}), node("dereference", s32, {pp}),
     true},
    {"address of null object", null_object, null, false},
    {"address of element 0", address_of(element(num(0, int_t))), address_of(element(num(0, int_t))),
     true},
    {"address of element 3", address_of(element(num(3, int_t))),
     node("+", pint, {address_of(element(num(0, int_t))), num(3, int_t)}), false},
    {"address of element i", address_of(element(i)),
     node("+", pint, {address_of(element(num(0, int_t))), i}), false},
    {"offset of variable", po(address_of(v)), num(0), false},
    {"offset of member", po(address_of(sf)), po(address_of(sf)), true},
    {"offset through conversion", po(node("typecast", pointer_typet(s8), {qp})), offset_of, false},
    // an address made an integer that holds it and a pointer again is the
    // address; through a narrower integer it is not
    {"address through an integer", node("typecast", pint, {node("typecast", u32, {qp})}), qp,
     false},
    {"address through an integer to another type",
     node("typecast", pointer_typet(s8), {node("typecast", u32, {qp})}),
     node("typecast", pointer_typet(s8), {qp}), false},
    {"address through a narrower integer",
     node("typecast", pint, {node("typecast", unsignedbv_typet(16), {qp})}),
     node("typecast", pint, {node("typecast", unsignedbv_typet(16), {qp})}), true},
    // the offset of an integer made a pointer is not the integer's
    {"offset of an integer made a pointer", po(node("typecast", pint, {i})),
     po(node("typecast", pint, {i})), true},
    {"offset of sum", po(node("+", pint, {qp, num(2)})), node("+", s32, {num(8), offset_of}),
     false},
    {"offset of unknown size", po(node("+", unknown_q.type(), {unknown_q, num(1)})),
     po(node("+", unknown_q.type(), {num(1), unknown_q})), false},
    {"offset of two pointers", po(node("+", pint, {qp, pp})), po(node("+", pint, {pp, qp})), false},
    {"object of sum", node("pointer_object", s32, {node("+", pint, {pp, num(4)})}),
     node("pointer_object", s32, {pp}), false},
    {"object through conversion",
     node("pointer_object", s32, {node("typecast", pointer_typet(s8), {pp})}),
     node("pointer_object", s32, {pp}), false},
    {"same array",
     node("same-object", bool_t,
          {address_of(element(num(1, int_t))), address_of(element(num(2, int_t)))}),
     true_exprt(), false},
    {"different symbols", node("same-object", bool_t, {address_of(sym("x")), address_of(sym("y"))}),
     node("same-object", bool_t, {address_of(sym("x")), address_of(sym("y"))}), true},
    {"two nulls", node("same-object", bool_t, {null, null}), true_exprt(), false},
    {"p + 1 and p", node("same-object", bool_t, {node("+", pint, {pp, num(1)}), pp}), true_exprt(),
     false},
    // two addresses in one object compare as their offsets
    {"element before the end",
     node("<", bool_t,
          {node("+", pint, {address_of(element(num(0, int_t))), num(3, int_t)}),
           node("+", pint, {address_of(element(num(0, int_t))), num(4, int_t)})}),
     true_exprt(), false},
    {"start at the end",
     node(">=", bool_t,
          {address_of(element(num(0, int_t))),
           node("+", pint, {address_of(element(num(0, int_t))), num(4, int_t)})}),
     false_exprt(), false},
    {"element moved back",
     node(">=", bool_t,
          {node("+", pint, {address_of(element(num(0, int_t))), num(1, int_t)}),
           node("-", pint,
                {node("+", pint, {address_of(element(num(0, int_t))), num(3, int_t)}),
                 num(1, int_t)})}),
     false_exprt(), false},
    {"one element two ways",
     node("=", bool_t,
          {address_of(element(num(2, int_t))),
           node("+", pint, {address_of(element(num(1, int_t))), num(1, int_t)})}),
     true_exprt(), false},
    // an offset below zero is a large one in the unsigned order
    {"before the start",
     node(">=", bool_t,
          {node("+", pint, {address_of(element(num(0, int_t))), num(-1, int_t)}),
           address_of(element(num(0, int_t)))}),
     node(">=", bool_t,
          {node("+", pint, {address_of(element(num(0, int_t))), num(-1, int_t)}),
           address_of(element(num(0, int_t)))}),
     true},
    {"different variables", node(">=", bool_t, {address_of(sym("x")), address_of(sym("y"))}),
     node(">=", bool_t, {address_of(sym("x")), address_of(sym("y"))}), true},
    // addresses in two variables are never equal, even one past an end
    {"element and another variable",
     node("=", bool_t,
          {node("+", pint, {address_of(element(num(0, int_t))), num(10, int_t)}),
           address_of(sym("x"))}),
     false_exprt(), false},
    {"member and another variable", node("notequal", bool_t, {address_of(sf), address_of(v)}),
     true_exprt(), false},
  });

  // Reached even after failed rows, because check uses EXPECT macros, which do not leave the test.
  config.ansi_c = saved;
}

// Offsets of addresses whose positions are constants fold to numbers in
// the packed layout the flattening gives objects (no gaps, every scalar
// its width in bytes): members, elements, nested designators and
// arithmetic on such addresses.
TEST(simplify, offsets_of_constant_addresses)
{
  // The expected offsets are in bytes under 32-bit settings; the previous settings are kept for
  // the tests that run afterwards.
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();

  // struct P { int x; int y; } pts[4]; struct Q { int a; int b[3]; } qs[2];
  struct_typet point;
  // Two s32 members put x at 0 and y at 4, so one point takes 8 bytes.
  for(const char *n : {"x", "y"})
    point.components().push_back(struct_union_typet::componentt(n, s32));
  // Member a is at 0 and b at 4; b takes 3 * 4 = 12 bytes, so one element of qs is 16 bytes long.
  struct_typet q_type;
  q_type.components().push_back(struct_union_typet::componentt("a", s32));
  q_type.components().push_back(
    struct_union_typet::componentt("b", array_typet(s32, num(3, int_t))));
  const exprt pts = sym("pts", array_typet(point, num(4, int_t)));
  const exprt qs = sym("qs", array_typet(q_type, num(2, int_t)));
  const exprt ints = sym("ints", array_typet(s32, num(10, int_t)));
  const exprt i = sym("i");

  // a member after one whose size is not known, and a union's member
  const typet tagged = symbol_typet("c::tag-T");
  // The offset of z is the size of t, and t has a type given by tag alone. Without a namespace
  // that offset cannot be computed.
  struct_typet after_unknown;
  after_unknown.components().push_back(struct_union_typet::componentt("t", tagged));
  after_unknown.components().push_back(struct_union_typet::componentt("z", s32));
  union_typet either;
  either.components().push_back(struct_union_typet::componentt("u", s32));
  either.components().push_back(struct_union_typet::componentt("v", s8));

  // Takes the element type from the array's own type, so elements of pts are points and can be
  // passed on to member.
  auto element = [](const exprt &a, const exprt &position)
  { return index_exprt(a, position, a.type().subtype()); };
  // Looks the member's type up in the struct or union, so n has to name one of its components and
  // e must have such a type itself, not a tag.
  auto member = [](const exprt &e, const char *n)
  {
    const typet &type = static_cast<const struct_union_typet &>(e.type()).get_component(n).type();
    return member_exprt(e, n, type);
  };
  auto po = [](const exprt &e) { return node("pointer_offset", s32, {e}); };
  auto minus = [](const exprt &pointer, const exprt &distance) {
    return node("-", pointer.type(), {pointer, distance});
  };
  const exprt pp = sym("p", pointer_typet(s32));

  // The address of pts[2].y is 2 * 8 + 4 = 20, and that of qs[1].b[2] is 16 + 4 + 2 * 4 = 28. With
  // a variable i the scaled index remains: 8 * i + 4. For ints, two elements forward and one back
  // leave one element, 4 bytes. Subtracting 1 from an unknown pointer adds -4 to its offset.
  check({
    {"member of an element", po(address_of(member(element(pts, num(2)), "y"))), num(20), false},
    {"first member of the first element", po(address_of(member(element(pts, num(0)), "x"))), num(0),
     false},
    {"element of a member of an element",
     po(address_of(element(member(element(qs, num(1)), "b"), num(2)))), num(28), false},
    {"member at a variable position", po(address_of(member(element(pts, i), "y"))),
     node("+", s32, {node("*", s32, {num(8), i}), num(4)}), false},
    {"member after one of unknown size", po(address_of(member(sym("w", after_unknown), "z"))),
     po(address_of(member(sym("w", after_unknown), "z"))), true},
    {"member of a union", po(address_of(member(sym("e", either), "v"))), num(0), false},
    {"address minus a constant",
     po(minus(node("+", pointer_typet(s32), {address_of(element(ints, num(0))), num(2)}), num(1))),
     num(4), false},
    {"pointer minus a constant", po(minus(pp, num(1))), node("+", s32, {num(-4), po(pp)}), false},
    {"pointer minus zero", po(minus(pp, num(0))), po(pp), false},
  });

  // a pointer to a struct named by its tag: its size comes from the
  // namespace
  contextt context;
  // The name must be the identifier used in the tagged type, since that is how the type is found,
  // and is_type marks the symbol as a type and not a variable.
  symbolt tag;
  tag.name = "c::tag-T";
  tag.base_name = "T";
  tag.is_type = true;
  tag.type = point;
  context.add(tag);
  const namespacet ns(context);
  const exprt tp = sym("t", pointer_typet(tagged));
  // With the tag resolved to the 8-byte point, one step forward adds 8, and two steps back below
  // add -16.
  exprt sum = po(node("+", tp.type(), {tp, num(1)}));
  EXPECT_FALSE(simplify(sum, ns));
  EXPECT_EQ(sum, node("+", s32, {num(8), po(tp)})) << sum.pretty();
  exprt difference = po(minus(tp, num(2)));
  EXPECT_FALSE(simplify(difference, ns));
  EXPECT_EQ(difference, node("+", s32, {num(-16), po(tp)})) << difference.pretty();
  // without it the size is not known
  exprt unknown = po(minus(tp, num(2)));
  // The same expression as before, but without the namespace: true means it was left untouched.
  EXPECT_TRUE(simplify(unknown));

  config.ansi_c = saved;
}

// Reads and updates of structs, unions, arrays and strings. A read looks through an update if it
// is clear whether the update hits the place that is read.
TEST(simplify, aggregates)
{
  struct_typet st;
  for(const char *n : {"e", "f", "g"})
    st.components().push_back(struct_union_typet::componentt(n, s32));
  exprt sc("struct", st);
  sc.copy_to_operands(num(1), num(2), num(3));
  exprt s = sym("s", st);

  // Fixes the type to s32 and does not ask whether the component exists, which lets the rows about
  // the missing member "h" be written.
  auto member = [](const exprt &e, const char *n) { return member_exprt(e, n, s32); };
  auto designator = [](const char *n)
  {
    exprt d("member_name");
    d.set("component_name", n);
    return d;
  };
  // The first operand is the aggregate being updated and gives the result its type; after it come
  // pairs of a designator or index and a new value. The list must therefore not be empty.
  auto with = [](std::initializer_list<exprt> ops)
  {
    exprt w("with", ops.begin()->type());
    for(const exprt &op : ops)
      w.copy_to_operands(op);
    return w;
  };

  exprt arr = array_constant({10, 20, 30});
  exprt a = sym("a", arr.type());
  // Size 3 for the text "ab" includes the terminating zero: index 1 reads 98, index 2 reads 0 and
  // index 3 is past the end.
  exprt str("string-constant", array_typet(s8, num(3, int_t)));
  str.set("value", "ab");
  exprt v = sym("v"), j = sym("j");
  // The struct constant with its second member, f, replaced by the symbol x; this is the expected
  // result of updating sc at f.
  exprt sx = sc;
  sx.op1() = x;
  exprt arr99 = array_constant({10, 99, 30});
  // An array given by a rule: the element at position x is x + 1. Reading it at i puts i in place
  // of the bound x, and sorting then gives 1 + i.
  exprt lambda("lambda", array_typet(s32, num(4, int_t)));
  lambda.copy_to_operands(x, node("+", s32, {x, num(1)}));

  // a union of two int members and a char: its members share the storage
  union_typet ut;
  // Both c and d are s32, so a value written to one can be read from the other unchanged, while ch
  // is narrower and sees the first byte.
  for(const char *n : {"c", "d"})
    ut.components().push_back(struct_union_typet::componentt(n, s32));
  ut.components().push_back(struct_union_typet::componentt("ch", s8));
  exprt u = sym("u", ut);
  exprt u_d5 = with({u, designator("d"), num(5)});

  // Later updates win over earlier ones, so f reads 6 and not 5. An index outside the array stays
  // both in reads and in updates. A write at 3 read at the unknown j becomes a conditional on j =
  // 3; with two writes in one node the read is kept. Under address_of, an element is not replaced
  // by its value, because the address has to refer to the array.
  check({
    {"member of constant", member(sc, "f"), num(2), false},
    {"missing member", member(sc, "h"), member(sc, "h"), true},
    {"member of update", member(with({s, designator("f"), num(5)}), "f"), num(5), false},
    {"member past update", member(with({s, designator("f"), num(5)}), "g"), member(s, "g"), false},
    {"last update wins", member(with({s, designator("f"), num(5), designator("f"), num(6)}), "f"),
     num(6), false},
    {"union member of its update", member(u_d5, "d"), num(5), false},
    {"union member of the same type", member(u_d5, "c"), num(5), false},
    {"union member of another type", member_exprt(u_d5, "ch", s8),
     node("byte_extract_little_endian", s8, {num(5), num(0)}), false},
    {"union member of another, wider type", member(with({u, designator("ch"), num(1, s8)}), "c"),
     member(with({u, designator("ch"), num(1, s8)}), "c"), true},
    {"update of constant", with({sc, designator("f"), x}), sx, false},
    {"update of missing", with({sc, designator("h"), x}), with({sc, designator("h"), x}), true},
    {"array update", with({arr, num(1), num(99)}), arr99, false},
    {"array update out of range", with({arr, num(3), num(99)}), with({arr, num(3), num(99)}), true},
    {"array update symbolic", with({arr, j, num(99)}), with({arr, j, num(99)}), true},
    {"array update with symbol", with({arr, num(1), v}), with({arr, num(1), v}), true},
    {"single operand with", with({arr}), arr, false},
    {"element", index_exprt(arr, num(2), s32), num(30), false},
    {"element past end", index_exprt(arr, num(3), s32), index_exprt(arr, num(3), s32), true},
    {"element before start", index_exprt(arr, num(-1), s32), index_exprt(arr, num(-1), s32), true},
    {"element under address", address_of(index_exprt(arr, num(2), s32)),
     node("+", pointer_typet(s32), {address_of(index_exprt(arr, num(0), s32)), num(2)}), false},
    {"character", index_exprt(str, num(1), s8), num(98, s8), false},
    {"terminating zero", index_exprt(str, num(2), s8), num(0, s8), false},
    {"past the string", index_exprt(str, num(3), s8), index_exprt(str, num(3), s8), true},
    {"array_of", index_exprt(array_of_exprt(num(0), arr.type()), j, s32), num(0), false},
    {"array_of under address", address_of(index_exprt(array_of_exprt(num(0), arr.type()), j, s32)),
     address_of(num(0)), false},
    {"read own update", index_exprt(with({a, num(3), v}), num(3), s32), v, false},
    {"read past update",
     index_exprt(with({array_constant({10, 20, 30, 40, 50}), num(3), v}), num(4), s32), num(50),
     false},
    {"read symbolic", index_exprt(with({a, num(3), v}), j, s32),
     node("if", s32, {rel("=", j, num(3)), v, index_exprt(a, j, s32)}), false},
    {"two updates", index_exprt(with({a, num(3), v, num(4), x}), j, s32),
     index_exprt(with({a, num(3), v, num(4), x}), j, s32), true},
    {"lambda", index_exprt(lambda, sym("i"), s32), node("+", s32, {num(1), sym("i")}), false},
  });
}

// Every member of a union begins at its first bit: a member read after a
// write to another member is the written value where the bits are the
// same, its first bits where the read member is narrower, and stays a read
// of the updated union otherwise.
TEST(simplify, union_members)
{
  // Pointers must be 32 bits wide here, so that u and p have the same number of bits and can stand
  // for each other.
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();

  floatbv_typet f32;
  f32.set_width(32);
  f32.set_f(23);
  const typet pint = pointer_typet(s32);
  union_typet ut;
  // The first entry, written out as std::pair, fixes the type of the list; the bare braces after
  // it are converted to that type.
  for(const auto &[n, t] : {std::pair{"i", s32}, {"u", u32}, {"c", s8}, {"f", f32}, {"p", pint}})
    ut.components().push_back(struct_union_typet::componentt(n, t));
  const exprt v = sym("v", ut), w = sym("w", u32), fl = sym("fl", f32), q = sym("q", pint);

  auto designator = [](const char *n)
  {
    exprt d("member_name");
    d.set("component_name", n);
    return d;
  };
  // Appends one designator and value pair per write, in the order given, to a single update of v.
  // The last pair is the latest write.
  auto update = [&](std::initializer_list<std::pair<const char *, exprt>> writes)
  {
    exprt e("with", ut);
    e.copy_to_operands(v);
    for(const auto &[n, value] : writes)
      e.copy_to_operands(designator(n), value);
    return e;
  };
  auto member = [&](const exprt &e, const char *n, const typet &t)
  { return member_exprt(e, n, t); };
  // What remains of x when only the s8 member is read: the byte at offset 0 in little-endian
  // order, that is, its lowest eight bits.
  exprt low_byte("byte_extract_little_endian", s8);
  low_byte.copy_to_operands(x, num(0));
  // make_typecast wraps the expression in place, so the copy becomes w cast to s32 and w itself is
  // unchanged.
  exprt as_int = w;
  as_int.make_typecast(s32);

  // A write of u is seen by i as a cast, since both have 32 bits. A write of c sets 8 bits, and
  // the other 24 of i or p still come from v, so those reads stay. The float row stays as well: a
  // cast from float to u32 would convert the number instead of keeping its bits.
  check({
    {"the same bits", member(update({{"u", num(5, u32)}}), "i", s32), num(5), false},
    {"the same bits of a symbol", member(update({{"u", w}}), "i", s32), as_int, false},
    {"the last write decides", member(update({{"i", x}, {"u", w}}), "i", s32), as_int, false},
    {"a narrower member", member(update({{"i", x}}), "c", s8), low_byte, false},
    {"a wider member", member(update({{"c", num(1, s8)}}), "i", s32),
     member(update({{"c", num(1, s8)}}), "i", s32), true},
    {"other bits", member(update({{"f", fl}}), "u", u32), member(update({{"f", fl}}), "u", u32),
     true},
    // an integer as wide as a pointer holds an address
    {"an address in an integer", member(update({{"u", w}}), "p", pint), node("typecast", pint, {w}),
     false},
    {"an integer in a pointer", member(update({{"p", q}}), "u", u32), node("typecast", u32, {q}),
     false},
    {"an address in a narrower integer", member(update({{"c", num(1, s8)}}), "p", pint),
     member(update({{"c", num(1, s8)}}), "p", pint), true},
  });

  // Puts back the settings saved at the start, so that the widths chosen here do not reach other
  // tests.
  config.ansi_c = saved;
}

// Inputs large enough that a rule quadratic in their length would take the
// suite beyond its time limit (the timings are in bench/simplify).
// the simplifier that never flattens a chain in one step: each level of a
// chain joins the level below it, as for short chains
class level_by_levelt: public simplify_exprt
{
protected:
  // Refuses the one-step route for every expression, so chains are joined level by level. This
  // makes the class an independent reference for the fast route.
  bool flatten_chain_of(const exprt &) override { return false; }
};

// The sum x0 - x1 + x2 - x3 ... of n terms nested to the left (as C parses
// it), with every seventh term a constant and every eleventh subtracted
// term the sum (y + 1), which stays a negated operand of its own. The names
// repeat every five terms, so that terms cancel; with cancelling false the
// subtracted ones are z0, z1, ... instead.
exprt alternating_sum(int n, bool cancelling = true)
{
  // The order of the tests decides where both match: k = 38 leaves 3 modulo 7 and 5 modulo 11, and
  // becomes the constant 38, not y + 1.
  auto term = [cancelling](int k)
  {
    if(k % 7 == 3)
      return num(k);
    if(k % 11 == 5)
      return node("+", s32, {sym("y"), num(1)});
    // Odd positions are the subtracted ones. With five names in turn, position 1 subtracts x1 and
    // position 6 adds it, so the two cancel; named z1 at position 1 they do not.
    const char *name = !cancelling && k % 2 == 1 ? "z" : "x";
    return sym((name + std::to_string(k % 5)).c_str());
  };
  exprt sum = term(0);
  for(int k = 1; k < n; k++)
  {
    // The sum so far becomes the first operand and the new term the second, which matters for "-".
    // Moving and swapping hands the chain on instead of copying it at each of the n steps.
    exprt next(k % 2 == 0 ? "+" : "-", s32);
    next.move_to_operands(sum);
    next.copy_to_operands(term(k));
    sum.swap(next);
  }
  return sum;
}

TEST(simplify, long_inputs)
{
  // A long sum of "+" and "-" is made one "+" in one step, with the result
  // of joining it level by level (which takes time quadratic in its length).
  // Where terms cancel against their negations, no such pair is left.
  for(bool cancelling : {false, true})
  {
    // Two copies of one input, so that both routes start from the same tree and any difference
    // comes from the way the chain is joined.
    exprt flat = alternating_sum(300, cancelling), joined = flat;
    EXPECT_FALSE(simplify(flat));
    level_by_levelt level_by_level;
    EXPECT_FALSE(level_by_level.simplify(joined));
    EXPECT_EQ(flat, joined) << cancelling;
    ASSERT_EQ(flat.id(), "+");
    // Without cancelling, 43 of the 300 terms are constants, which fold into one, so well over 200
    // operands remain. With cancelling most are gone; the bound just makes sure the sum has not
    // collapsed.
    EXPECT_GT(flat.operands().size(), cancelling ? 2u : 200u);
    for(const exprt &op : flat.operands())
    {
      if(op.id() == "unary-")
      {
        // Looks for the plain form of each negated operand. One left beside its negation would be
        // a pair that should have cancelled.
        EXPECT_EQ(std::count(flat.operands().begin(), flat.operands().end(), op.op0()), 0)
          << op.op0().pretty();
      }
    }
  }
  {
    // This length is run through the one-step route alone, since joining level by level would take
    // far too long. Sorted operands are checked in place of a full expected tree.
    exprt sum = alternating_sum(50000);
    EXPECT_FALSE(simplify(sum));
    ASSERT_EQ(sum.id(), "+");
    EXPECT_TRUE(std::is_sorted(sum.operands().begin(), sum.operands().end()));
  }

  // a flat sum of 100000 operands
  {
    // Even positions contribute 50000 ones, which fold into a single constant at the front; the
    // 50000 odd ones are distinct symbols, hence 50001 operands.
    exprt sum("+", s32);
    for(int k = 0; k < 100000; k++)
      sum.copy_to_operands(k % 2 == 0 ? num(1) : sym(("v" + std::to_string(k)).c_str()));
    EXPECT_FALSE(simplify(sum));
    ASSERT_EQ(sum.operands().size(), 50001u);
    EXPECT_EQ(sum.op0(), num(50000));
  }

  // the same sum as a chain nested to the right
  {
    exprt chain = sym("v0");
    for(int k = 1; k < 100000; k++)
    {
      exprt n("+", s32);
      n.copy_to_operands(k % 2 == 0 ? num(1) : sym(("v" + std::to_string(k)).c_str()));
      // The chain goes in as the second operand, so it nests to the right, the opposite of
      // alternating_sum.
      n.move_to_operands(chain);
      chain.swap(n);
    }
    EXPECT_FALSE(simplify(chain));
    ASSERT_EQ(chain.id(), "+");
    EXPECT_EQ(chain.operands().size(), 50002u); // v0 and the odd ones, 1+...+1
    // The ones come from the even k between 2 and 99998, which are 49999; position 0 is the symbol
    // v0 here, so the count is one lower than in the flat sum.
    EXPECT_EQ(chain.op0(), num(49999));
  }

  // 10000 nested updates of a constant array, then a read
  {
    exprt arr = array_constant({0, 0, 0, 0});
    exprt w = arr;
    // Write number k stores k at position k % 4, so each element is overwritten 2500 times and the
    // latest write has to win.
    for(int k = 0; k < 10000; k++)
    {
      exprt n("with", arr.type());
      n.move_to_operands(w);
      n.copy_to_operands(num(k % 4), num(k));
      w.swap(n);
    }
    exprt read = index_exprt(w, num(2), s32);
    EXPECT_FALSE(simplify(read));
    // The last k with k % 4 = 2 is 9998, as 9999 goes to position 3.
    EXPECT_EQ(read, num(9998));
  }

  // 10000 nested updates of an unknown array, read at a variable
  {
    exprt w = sym("arr", array_typet(s32, num(4, int_t)));
    // All indices are different constants and the array is a symbol, so no update can be merged
    // with another or dropped when the read position j is unknown.
    for(int k = 0; k < 10000; k++)
    {
      exprt n("with", w.type());
      n.move_to_operands(w);
      n.copy_to_operands(num(k), sym("v"));
      w.swap(n);
    }
    exprt read = index_exprt(w, sym("j"), s32);
    EXPECT_FALSE(simplify(read));
    std::size_t depth = 0;
    // Each update turns into one conditional whose else branch reads the array below it, so
    // following the third operand counts the updates.
    for(const exprt *e = &read; e->id() == "if"; e = &e->op2())
      depth++;
    EXPECT_EQ(depth, 10000u);

    // A member read on the same deep chain, which is an array and has no member "f". What matters
    // is that the call comes back and reports a change; the resulting tree is not compared.
    exprt member_read = member_exprt(w, "f", s32);
    EXPECT_FALSE(simplify(member_read));
  }
}

namespace
{

// A reference evaluator with the C semantics of fixed-width integers:
// every value wraps to its type; undefined (division by zero) is
// reported by returning false.
class evaluatort
{
public:
  // Variable values by identifier. They are expected to be wrapped to the variable's type already,
  // since eval returns them unchanged, and at() throws for a name without a value.
  std::map<irep_idt, mp_integer> values;

  // Reduces v modulo 2 to the width and then shifts the upper half down for signed types: 200 as
  // s8 becomes 200 - 256 = -56, and -1 as u8 becomes 255. The remainder of a negative number is
  // zero or negative, hence the correction by m. Booleans are handled first because any non-zero
  // value counts as 1.
  static mp_integer wrap(const mp_integer &v, const typet &type)
  {
    if(type.id() == "bool")
      return v != 0 ? 1 : 0;
    unsigned w = bv_width(type);
    mp_integer m = power(2, w);
    mp_integer r = v % m;
    if(r < 0)
      r += m;
    if(type.id() == "signedbv" && r >= power(2, w - 1))
      r -= m;
    return r;
  }

  // Works from the leaves up in unbounded integers and wraps the result at each operator. Returns
  // true if the value is defined; on false, result must not be used.
  bool eval(const exprt &e, mp_integer &result) const
  {
    const irep_idt &id = e.id();
    const typet &type = e.type();

    if(id == "constant")
    {
      if(type.id() == "bool")
      {
        result = e.is_true() ? 1 : 0;
        return true;
      }
      // to_integer returns true on failure, the opposite of this function, so its answer is
      // inverted.
      return !to_integer(e, result);
    }
    if(id == "symbol")
    {
      result = values.at(e.get("identifier"));
      return true;
    }

    std::vector<mp_integer> v(e.operands().size());

    if(id == "if")
    {
      // Only the chosen branch is evaluated, so a division by zero in the other one does not make
      // the whole expression undefined. This is why "if" comes before the loop that evaluates all
      // operands.
      if(!eval(e.op0(), v[0]))
        return false;
      return eval(v[0] != 0 ? e.op1() : e.op2(), result);
    }

    // There is no short cut for "and" and "or": an undefined operand makes them undefined even if
    // another operand would decide the result.
    for(std::size_t k = 0; k < v.size(); k++)
      if(!eval(e.operands()[k], v[k]))
        return false;

    if(id == "+")
    {
      // Adding without wrapping in between is exact, and one wrap at the end gives the same value
      // as wrapping after each step. It also lets flattened sums have any number of operands.
      result = 0;
      for(const auto &x : v)
        result += x;
    }
    else if(id == "*")
    {
      result = 1;
      for(const auto &x : v)
        result *= x;
    }
    else if(id == "-")
      result = v[0] - v[1];
    else if(id == "unary-")
      result = -v[0];
    else if(id == "/" || id == "mod")
    {
      // The one undefined case of division here. The least s32 divided by -1 is taken as defined:
      // the quotient 2147483648 wraps back to -2147483648.
      if(v[1] == 0)
        return false;
      result = id == "/" ? v[0] / v[1] : v[0] % v[1];
    }
    else if(id == "typecast")
      result = v[0];
    else if(id == "bitand" || id == "bitor" || id == "bitxor")
    {
      // Goes through texts of exactly w bits, so negative values take part in two's complement
      // form, and reads the result back as signed or unsigned by the type of the node.
      unsigned w = bv_width(type);
      std::string r = integer2binary(v[0], w);
      for(std::size_t k = 1; k < v.size(); k++)
      {
        std::string o = integer2binary(v[k], w);
        for(unsigned b = 0; b < w; b++)
        {
          bool x = r[b] == '1', y = o[b] == '1';
          r[b] = (id == "bitand" ? (x && y) : id == "bitor" ? (x || y) : (x != y)) ? '1' : '0';
        }
      }
      result = binary2integer(r, type.id() == "signedbv");
    }
    else if(id == "bitnot")
      result = -v[0] - 1;
    else if(id == "shl" || id == "lshr" || id == "ashr")
    {
      unsigned w = bv_width(type);
      if(v[1] < 0)
        return false;
      // A distance of the full width or more moves all bits out and leaves the sign: -1 for a
      // negative ashr operand, else 0. Doing this before power keeps the powers small.
      if(v[1] >= w)
        result = id == "ashr" && v[0] < 0 ? -1 : 0;
      else if(id == "shl")
        result = v[0] * power(2, v[1]);
      else
      {
        // Division truncates toward zero, but a right shift rounds down, so an inexact negative
        // quotient is lowered by one: -5 / 2 gives -2, and -2 * 2 is not -5, so the result is -3.
        // lshr shares this path and relies on a non-negative operand.
        mp_integer d = power(2, v[1]);
        mp_integer q = v[0] / d;
        if(v[0] < 0 && q * d != v[0])
          q -= 1;
        result = q;
      }
    }
    else if(id == "=")
      result = v[0] == v[1];
    else if(id == "notequal")
      result = v[0] != v[1];
    else if(id == "<")
      result = v[0] < v[1];
    else if(id == "<=")
      result = v[0] <= v[1];
    else if(id == ">")
      result = v[0] > v[1];
    else if(id == ">=")
      result = v[0] >= v[1];
    else if(id == "not")
      result = v[0] == 0;
    else if(id == "and" || id == "or")
    {
      // Starts from the neutral value, true for "and" and false for "or", and takes in any number
      // of operands, since simplification can merge nested ones.
      bool is_and = id == "and";
      bool r = is_and;
      for(const auto &x : v)
        r = is_and ? (r && x != 0) : (r || x != 0);
      result = r;
    }
    else
    {
      // An operator the evaluator does not know fails the test here. Returning false alone would
      // look like an undefined value and the sample would be skipped without notice.
      ADD_FAILURE() << "no evaluation for " << id;
      return false;
    }

    // The common end of most operators. For typecast this is the whole conversion, for instance
    // 300 to 44 in u8 or any non-zero value to 1 in bool, and for bitnot it brings -5 - 1 = -6 to
    // 250 in u8.
    result = wrap(result, type);
    return true;
  }
};

// Makes random well-typed expressions from the operators that evaluatort understands. The depth
// argument falls by one per level and bounds the size of the trees.
class generatort
{
public:
  explicit generatort(unsigned seed): random(seed) { }

  // All choices draw from this one engine, so adding or removing a draw changes every expression
  // after it. A standard library may also map the same engine output to different picks.
  std::mt19937 random;
  // The size of this list is repeated as pick(4) where a type is chosen, so both have to change
  // together.
  const std::vector<typet> types{s8, u8, s32, u32};

  // Gives a number from 0 to n - 1. n must be at least 1, because 0 - 1 wraps to the largest
  // unsigned value.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); }

  exprt constant(const typet &type)
  {
    // Neutral elements, small numbers and values at the edges of the 8-bit types, where rules are
    // most likely to go wrong. pick(12) must match the number of entries.
    static const long special[] = {0, 1, 2, 3, 5, 7, -1, -2, 127, 128, 255, -128};
    return from_integer(special[pick(12)], type);
  }

  // Encodes signedness, width and number, as in "s8_0", so that a name stands for one type. The
  // test calls it to assign values to the same names that leaf uses.
  static std::string var_name(const typet &type, unsigned k)
  {
    return std::string(type.id() == "signedbv" ? "s" : "u") + std::to_string(bv_width(type)) + "_" +
      std::to_string(k);
  }

  exprt leaf(const typet &type)
  {
    // One leaf in three is a constant. With just two variables per type the same one turns up
    // often within an expression, which gives the rules for equal operands something to do.
    if(pick(3) == 0)
      return constant(type);
    return symbol_exprt(var_name(type, pick(2)), type);
  }

  exprt integer(const typet &type, unsigned depth)
  {
    // Depth 0 ends the recursion, and one time in five a branch stops early, so trees differ in
    // shape.
    if(depth == 0 || pick(5) == 0)
      return leaf(type);

    static const char *const binary[] = {"+", "-", "*", "/", "mod", "bitand", "bitor", "bitxor"};
    // Values 0 to 7 select from the table, 8 a unary operator, 9 a shift, 10 a cast, 11 a
    // conditional and 12 the sum of three at the end. A new case needs a larger bound here.
    unsigned choice = pick(13);

    if(choice < 8)
      return node(binary[choice], type, {integer(type, depth - 1), integer(type, depth - 1)});
    if(choice == 8)
      return node(pick(2) ? "unary-" : "bitnot", type, {integer(type, depth - 1)});
    if(choice == 9)
    {
      // Right shifts follow the signedness of the type, which is what the evaluator expects of the
      // operand of lshr.
      const char *shift =
        type.id() == "signedbv" ? (pick(2) ? "ashr" : "shl") : (pick(2) ? "lshr" : "shl");
      // Distances run from 0 to the width plus 1, so for 8 bits 8 and 9 also test shifts that move
      // out every bit. They are never negative.
      return node(shift, type,
                  {integer(type, depth - 1), from_integer(pick(bv_width(type) + 2), type)});
    }
    if(choice == 10)
    {
      // The source can be any of the four types, the target included, so widening, narrowing, sign
      // changes and casts without effect all occur.
      const typet &from = types[pick(4)];
      return node("typecast", type, {integer(from, depth - 1)});
    }
    if(choice == 11)
      return node("if", type,
                  {boolean(depth - 1), integer(type, depth - 1), integer(type, depth - 1)});
    // A constant between two other operands, so that sorting, flattening and folding have to work
    // on a sum of more than two.
    return node("+", type, {integer(type, depth - 1), constant(type), integer(type, depth - 1)});
  }

  exprt boolean(unsigned depth)
  {
    // The smallest boolean is a relation, never a variable, since the evaluator is given values
    // for integer names alone.
    if(depth == 0 || pick(4) == 0)
    {
      static const char *const relations[] = {"=", "notequal", "<", "<=", ">", ">="};
      const typet &type = types[pick(4)];
      // Relations can be made at depth 0, where depth - 1 would wrap to a huge unsigned number and
      // the recursion would hardly end. Both sides get the same type.
      exprt lhs = integer(type, depth == 0 ? 0 : depth - 1),
            rhs = integer(type, depth == 0 ? 0 : depth - 1);
      // Half of the relations get a constant addend on the left, the shape that the rule for
      // moving addends across "=" works on.
      if(pick(2))
        lhs = node("+", type, {lhs, constant(type)});
      return rel(relations[pick(6)], lhs, rhs);
    }
    unsigned choice = pick(4);
    if(choice == 0)
      return node("not", bool_t, {boolean(depth - 1)});
    if(choice == 1)
      return node("typecast", bool_t, {integer(types[pick(4)], depth - 1)});
    // Choices 2 and 3 end here. Casting integers to bool, one case above, connects the two kinds
    // of expression in this direction, as "if" does in the other.
    return node(choice == 2 ? "and" : "or", bool_t, {boolean(depth - 1), boolean(depth - 1)});
  }
};

}

// Checks that a simplified expression has the value of the original for sampled variable values,
// without saying what the result should look like.
TEST(simplify, agrees_with_evaluation)
{
  generatort gen(4711);
  // Zero, small numbers, the 8-bit limits and one value that fits 32 bits alone; the pick of 10
  // below has to match their number.
  const long samples[] = {0, 1, -1, 2, 3, 7, 127, -128, 255, 100000};
  unsigned checked = 0;

  for(unsigned n = 0; n < 3000; n++)
  {
    const typet &type = gen.types[gen.pick(4)];
    // Every fourth expression is boolean, 750 of the 3000. The type is picked before in either
    // case.
    exprt original = n % 4 == 0 ? gen.boolean(3) : gen.integer(type, 3);
    exprt simplified = original;
    simplify(simplified);

    for(unsigned k = 0; k < 24; k++)
    {
      evaluatort ev;
      for(const typet &t : gen.types)
        for(unsigned v = 0; v < 2; v++)
          ev.values[generatort::var_name(t, v)] = evaluatort::wrap(samples[gen.pick(10)], t);

      mp_integer before, after;
      if(!ev.eval(original, before))
        continue; // undefined before: anything goes
      // A rule may remove an undefined operation but not add one: if the original has a value
      // under this assignment, the simplified expression must have one too.
      ASSERT_TRUE(ev.eval(simplified, after)) << original.pretty() << "\nbecame\n"
                                              << simplified.pretty();
      ASSERT_EQ(before, after) << original.pretty() << "\nbecame\n" << simplified.pretty();
      checked++;
    }
  }

  // There are 3000 * 24 = 72000 samples, and undefined ones are skipped. The bound keeps the test
  // from passing with hardly any comparison made, for example if the generator produced too many
  // divisions by zero.
  EXPECT_GT(checked, 30000u);
}
