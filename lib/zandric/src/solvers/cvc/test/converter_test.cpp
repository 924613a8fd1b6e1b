/*
 * Compares the CVC Lite text that cvc_convt writes for types, terms, addresses and facts with the
 * expected spelling, and the strings it throws with the expected errors. The fixture holds one
 * stream and one converter over it; its helpers empty the stream, convert and hand back the new
 * text. The converter remembers declared symbols, numbered objects and literals between calls, so
 * within a test the order of the expectations matters. The short builders for expressions and
 * types come from the text_test namespace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <util/expr_util.h>

#include <solvers/cvc/cvc_conv.h>

#include <testing/capture.h>

#include "text_test_util.h"

namespace
{

using namespace text_test;

// the text of what fn throws, a string or a C string
std::string error_of(const std::function<void()> &fn)
{
  // The converter throws both kinds of string, so both are caught; an exception of another type
  // passes through to the test framework.
  try
  {
    fn();
  }
  catch(const std::string &s)
  {
    return s;
  }
  catch(const char *s)
  {
    return s;
  }
  // Differs from the expected messages, so a missing throw shows up as a plain mismatch.
  return "(nothing thrown)";
}

// A zero of 32 binary digits, the offset of the null pointer and of an object's first byte.
const std::string Z32 = "0bin" + std::string(32, '0');

struct cvc_converter: public ::testing::Test
{
  std::ostringstream out;
  // Keeps writing to out, which must therefore be declared before it and so be constructed first.
  cvc_convt conv{out};

  // The configuration is shared by the whole program, so it is set before each test instead of
  // relying on what ran earlier.
  void SetUp() override { config.ansi_c.set_32(); }

  std::string term(const exprt &e)
  {
    // Drops what an earlier conversion left behind, including the partial text of one that threw.
    take(out);
    conv.convert_cvc_expr(e);
    return take(out);
  }

  // Works as term does, but for types.
  std::string type(const typet &t)
  {
    take(out);
    conv.convert_cvc_type(t);
    return take(out);
  }
};

TEST_F(cvc_converter, literal_tie_and_definition_in_call_order)
{
  // Uses up l0 to l4, so that the comparison below gets l5.
  for(int k = 0; k < 5; k++)
    conv.cvc_prop.new_variable();
  take(out);

  const exprt x = sym("c::x", ubv(32)), y = sym("c::y", ubv(32)), z = sym("c::z", ubv(32));
  // Converting the comparison creates its literal, declares both operands and then ties the
  // literal to the term. The false in the expected literal means that it is not negated.
  EXPECT_EQ(conv.convert_rest(rel("<", x, y)), literalt(5, false));
  // z has not been declared and stands alone on the left, so the equation becomes its definition.
  // x was declared above and is not declared again.
  conv.set_to(rel("=", z, op("+", ubv(32), {x, num(1, ubv(32))})), true);

  EXPECT_EQ(
    lines_of(out.str()),
    (std::vector<std::string>{"l5: BOOLEAN;", "c__x: BITVECTOR(32);", "c__y: BITVECTOR(32);",
                              "ASSERT l5 <=> (BVLT(c__x, c__y));", "", "%% set_to true",
                              "c__z: BITVECTOR(32) = BVPLUS(32, c__x, 0hex00000001);", ""}));
}

// Letters, digits, $ and ? stay as they are, a pair of colons becomes two underscores, and other
// characters become their decimal code between underscores. For "a:::" the first two colons give
// "__" and the third "_58_", hence "a___58_". The byte C3 is read as a signed char: 195 - 256 =
// -61.
TEST_F(cvc_converter, identifiers)
{
  struct
  {
    const char *identifier, *written;
  } cases[] = {
    {"Ab9$?", "Ab9$?"}, {"c::f::x", "c__f__x"}, {"x.y", "x_46_y"},
    {":", "_58_"},      {"a:::", "a___58_"},    {"\xC3", "_-61_"},
  };
  for(const auto &c : cases)
  {
    conv.convert_identifier(c.identifier);
    EXPECT_EQ(take(out), c.written) << c.identifier;
  }
}

TEST_F(cvc_converter, types)
{
  const typet u32 = ubv(32);
  EXPECT_EQ(type(bool_typet()), "BOOLEAN");
  EXPECT_EQ(type(typet("integer")), "INT");
  EXPECT_EQ(type(sbv(16)), "BITVECTOR(16)");
  EXPECT_EQ(type(ubv(16)), "BITVECTOR(16)");
  // The number of elements does not show in the type; the index type is BITVECTOR(32) whatever the
  // size.
  EXPECT_EQ(type(array_typet(u32, num(4, sbv(32)))), "ARRAY BITVECTOR(32) OF BITVECTOR(32)");
  // A boolean element is stored as a vector of one bit, whereas a boolean on its own or in a
  // record stays BOOLEAN.
  EXPECT_EQ(type(array_typet(bool_typet(), num(4, sbv(32)))),
            "ARRAY BITVECTOR(32) OF BITVECTOR(1)");
  EXPECT_EQ(type(array_typet(array_typet(ubv(8), num(2, sbv(32))), num(4, sbv(32)))),
            "ARRAY BITVECTOR(32) OF ARRAY BITVECTOR(32) OF BITVECTOR(8)");
  EXPECT_EQ(type(make_struct({{"a", ubv(8)}, {"b", bool_typet()}})),
            "[# a: BITVECTOR(8), b: BOOLEAN #]");
  // A union is written as a record with a field for each member.
  EXPECT_EQ(type(make_struct({{"a", ubv(8)}, {"b", u32}}, "union")),
            "[# a: BITVECTOR(8), b: BITVECTOR(32) #]");
  EXPECT_EQ(type(make_struct({})), "[# #]");
  EXPECT_EQ(type(pointer_typet(u32)), "[# object: INT, offset: BITVECTOR(32) #]");

  EXPECT_EQ(error_of([&] { type(typet("code")); }), "zero-width vector type: code");
  EXPECT_EQ(error_of([&] { type(typet("symbol")); }), "unsupported type: symbol");
}

TEST_F(cvc_converter, symbols_are_declared_once_before_their_first_use)
{
  // n is the size of the array a, so its declaration has to come out before that of a.
  const exprt n = sym("n", ubv(32));
  const exprt a = sym("a", array_typet(ubv(8), n));
  // A nondeterministic symbol gets the prefix "nondet$", which keeps it apart from the ordinary
  // symbol k of the same name.
  exprt k("nondet_symbol", ubv(8));
  k.set("identifier", "k");
  // Symbols of type code get no declaration.
  const exprt f = sym("f", typet("code"));

  conv.find_symbols(rel("=", index(a, num(1, sbv(32))), k));
  conv.find_symbols(op("+", ubv(8), {sym("k", ubv(8)), k}));
  conv.find_symbols(rel("=", f, f));
  // A known name is not declared a second time, even when it comes back with another width.
  conv.find_symbols(rel("=", n, sym("n", ubv(16))));

  EXPECT_EQ(
    lines_of(out.str()),
    (std::vector<std::string>{"n: BITVECTOR(32);", "a: ARRAY BITVECTOR(32) OF BITVECTOR(8);",
                              "nondet$k: BITVECTOR(8);", "k: BITVECTOR(8);"}));
}

TEST_F(cvc_converter, helpers)
{
  // 5 is 101 in binary, padded with 29 zeros to the 32 digits of an index.
  EXPECT_EQ(cvc_convt::array_index(5), "0bin" + std::string(29, '0') + "101");
  EXPECT_EQ(cvc_convt::bin_zero(3), "0bin000");
  EXPECT_EQ(cvc_convt::gen_array_index_type(), sbv(32));

  const exprt p = sym("p", bool_typet());
  // Where a bit is needed a boolean is turned into one: constants directly, other formulas through
  // IF.
  conv.convert_as_bv(true_exprt());
  EXPECT_EQ(take(out), "0bin1");
  conv.convert_as_bv(p);
  EXPECT_EQ(take(out), "IF p THEN 0bin1 ELSE 0bin0 ENDIF");
  // An index of 8 bits is widened to 32 by putting 24 zeros in front.
  conv.convert_array_index(sym("i", ubv(8)));
  EXPECT_EQ(take(out), "(0bin000000000000000000000000 @ (i))");
}

// Objects are numbered when their address is first taken, starting here at 2, so the numbers 2 to
// 6 depend on the order of these lines.
TEST_F(cvc_converter, addresses)
{
  const typet u32 = ubv(32);
  const exprt x = sym("x", u32);
  const exprt a = sym("a", array_typet(u32, num(8, sbv(32))));
  const exprt c = sym("c", array_typet(ubv(8), num(8, sbv(32))));
  const exprt i = sym("i", sbv(32));
  const struct_typet st = make_struct({{"f", ubv(16)}, {"g", u32}});
  const exprt s = sym("s", st);
  const exprt u = sym("u", make_struct({{"f", ubv(16)}, {"g", u32}}, "union"));
  const std::string P = "(LET P: [# object: INT, offset: BITVECTOR(32) #] = ";

  EXPECT_EQ(term(address_of(x)), "(# object:=2, offset:=" + Z32 + " #)");
  // The same object keeps its number when its address is taken again.
  EXPECT_EQ(term(address_of(x)), "(# object:=2, offset:=" + Z32 + " #)");
  // Element 0 has the address of the array itself, so no offset arithmetic is written.
  EXPECT_EQ(term(address_of(index(a, num(0, sbv(32))))), "(# object:=3, offset:=" + Z32 + " #)");
  // indexes count elements: four bytes each here, one in c
  EXPECT_EQ(term(address_of(index(a, i))),
            P + "(# object:=3, offset:=" + Z32 +
              " #) IN P WITH .offset:=BVPLUS(32, P.offset, "
              "BVMULT(32, i, 0hex00000004)))");
  // Elements of one byte need no multiplication.
  EXPECT_EQ(term(address_of(index(c, i))),
            P + "(# object:=4, offset:=" + Z32 + " #) IN P WITH .offset:=BVPLUS(32, P.offset, i))");
  EXPECT_EQ(term(address_of(member(s, "f", ubv(16)))),
            P + "(# object:=5, offset:=" + Z32 +
              " #) IN P WITH .offset:=BVPLUS(32, P.offset, 0hex00000000))");
  // g lies behind the 16 bits of f, so its offset is 16 / 8 = 2 bytes.
  EXPECT_EQ(term(address_of(member(s, "g", u32))),
            P + "(# object:=5, offset:=" + Z32 +
              " #) IN P WITH .offset:=BVPLUS(32, P.offset, 0hex00000002))");
  // the members of a union share its address
  EXPECT_EQ(term(address_of(member(u, "g", u32))),
            P + "(# object:=6, offset:=" + Z32 +
              " #) IN P WITH .offset:=BVPLUS(32, P.offset, 0hex00000000))");

  // pointer arithmetic moves by whole objects, at the pointer width
  const exprt p = sym("p", pointer_typet(u32));
  // The integer may come before the pointer. It has 8 bits and is widened to 32 before it is
  // multiplied by 4, the size of the object pointed to.
  EXPECT_EQ(term(op("+", p.type(), {sym("d", ubv(8)), p})),
            P +
              "p IN P WITH .offset:=BVPLUS(32, P.offset, BVMULT(32, (0bin000000000000000000000000 "
              "@ (d)), 0hex00000004)))");

  // A sum has no address. The cases after it give an index, a member and a pointer sum the wrong
  // number of operands, and last a pointer sum in which neither operand is a pointer.
  EXPECT_EQ(error_of(
              [&] {
                term(address_of(op("+", u32, {x, x})));
              }),
            "don't know how to take address of: +");
  EXPECT_EQ(error_of([&] { term(address_of(op("index", u32, {a}))); }), "index takes two operands");
  EXPECT_EQ(error_of(
              [&] {
                term(address_of(op("member", u32, {s, s})));
              }),
            "member takes one operand");
  EXPECT_EQ(error_of(
              [&] {
                term(op("+", p.type(), {p, p, p}));
              }),
            "pointer arithmetic with more than two operands");
  EXPECT_EQ(error_of(
              [&] {
                term(op("+", p.type(), {x, x}));
              }),
            "unexpected mixture in pointer arithmetic");
}

TEST_F(cvc_converter, terms)
{
  const typet u8 = ubv(8), s8 = sbv(8), u32 = ubv(32);
  const exprt a = sym("a", u8), b = sym("b", u8), c = sym("c", u8), d = sym("d", u8);
  const exprt sa = sym("sa", s8), sb = sym("sb", s8);
  const exprt p = sym("p", bool_typet()), q = sym("q", bool_typet());
  // Both are written as x but differ in width and sign; that is no conflict here, because term
  // converts without declaring symbols.
  const exprt x16 = sym("x", sbv(16)), x32 = sym("x", u32);
  const exprt ptr = sym("ptr", pointer_typet(u8));
  const struct_typet st = make_struct({{"f", u8}, {"g", bool_typet()}});
  const exprt arr = sym("arr", array_typet(u8, num(4, sbv(32))));
  const exprt i = sym("i", sbv(32));

  // For a record the second operand of "with" names the component to change in place of an index.
  exprt with_s = op("with", st, {sym("s", st), exprt("member_name"), p});
  with_s.op1().set("component_name", "g");

  // One letter in an array of two leaves room for the closing zero: 41 in hexadecimal for "A",
  // then 00.
  exprt string_constant("string-constant", array_typet(u8, num(2, sbv(32))));
  string_constant.set("value", "A");

  // Constants of 8, 32 and 64 bits come out in hexadecimal, those of 1, 7 and 12 bits in binary.
  // Inequality of booleans is a negated <=>, that of vectors is /=. The signed 16-bit x is
  // sign-extended to 32 bits, while the cast from 32 to 8 bits keeps bits 7 to 0. An array
  // constant becomes a chain of tests on the index whose ELSE repeats the first element, so that
  // indexes past the end have a value too. BVXOR takes two operands, so longer lists nest to the
  // left.
  struct
  {
    exprt e;
    std::string written;
  } cases[] = {
    {num(1, ubv(64)), "0hex0000000000000001"},
    {num(-1, sbv(64)), "0hexFFFFFFFFFFFFFFFF"},
    {num(255, u32), "0hex000000FF"},
    {num(5, ubv(12)), "0bin000000000101"},
    {num(5, ubv(7)), "0bin0000101"},
    {num(1, ubv(1)), "0bin1"},
    {gen_zero(pointer_typet(u8)), "(# object:=0, offset:=" + Z32 + " #)"},
    {num(7, typet("integer")), "7"},
    {op("and", bool_typet(), {p, q}), "(p) AND (q)"},
    {op("or", bool_typet(), {p}), "p"},
    {op("not", bool_typet(), {p}), "NOT (p)"},
    {rel("notequal", p, q), "NOT ((p) <=> (q))"},
    {rel("notequal", a, b), "(a)/=(b)"},
    {rel("<", sa, sb), "SBVLT(sa, sb)"},
    {rel(">=", a, b), "BVGE(a, b)"},
    {op("+", u8, {a, b, c}), "BVPLUS(8, a, b, c)"},
    {op("-", u8, {a}), "a"},
    {op("-", u8, {a, b}), "BVSUB(8, a, b)"},
    {op("*", s8, {sa, sb}), "BVMULT(8, sa, sb)"},
    {op("/", s8, {sa, sb}), "SBVDIV(8, sa, sb)"},
    {op("mod", u8, {a, b}), "BVMOD(8, a, b)"},
    {op("unary-", s8, {sa}), "BVUMINUS(sa)"},
    {op("shl", u8, {a, b}), "BVSHL(8, a, b)"},
    {op("bitxor", u8, {a, b, c, d}), "BVXOR(BVXOR(BVXOR(a, b), c), d)"},
    {op("bitand", u8, {a, b}), "(a & b)"},
    {op("concatenation", ubv(9), {a, p}), "(a @ IF p THEN 0bin1 ELSE 0bin0 ENDIF)"},
    {op("bitnot", u8, {a}), "~(a)"},
    {op("if", u8, {p, a, b}), "IF p THEN a ELSE b ENDIF"},
    {op("typecast", u32, {x16}), "SX(x, 32)"},
    {op("typecast", u8, {x32}), "(x)[7:0]"},
    {op("typecast", ubv(1), {p}), "IF p THEN 0bin1 ELSE 0bin0 ENDIF"},
    {op("typecast", u8, {p}), "(0bin0000000 @ IF p THEN 0bin1 ELSE 0bin0 ENDIF)"},
    {op("typecast", bool_typet(), {ptr}), "ptr/=(# object:=0, offset:=" + Z32 + " #)"},
    {op("typecast", bool_typet(), {a}), "a/=0hex00"},
    {op("extractbit", bool_typet(), {a, num(3, u32)}), "(a[3:3]=0bin1)"},
    {op("replication", ubv(4), {num(4, u32), sym("x", ubv(1))}),
     "(LET v: BITVECTOR(1) = x IN v@v@v@v)"},
    {op("replication", ubv(0), {num(0, u32), sym("x", ubv(1))}), "(LET v: BITVECTOR(1) = x IN )"},
    {index(arr, i), "(arr)[i]"},
    {op("with", arr.type(), {arr, i, a, num(1, sbv(32)), b}),
     "(arr) WITH [i]:=(a) WITH [0hex00000001]:=(b)"},
    {with_s, "(s) WITH .g:=(IF p THEN 0bin1 ELSE 0bin0 ENDIF)"},
    {op("struct", st, {a, true_exprt()}), "(# f:=a, g:=TRUE #)"},
    {member(sym("s", st), "f", u8), "s.f"},
    {op("array_of", arr.type(), {a}), "(ARRAY (i: BITVECTOR(32)): a)"},
    {op("same-object", bool_typet(), {ptr, ptr}), "(ptr).object=(ptr).object"},
    {op("pointer_offset", u32, {ptr}), "(ptr).offset"},
    {op("constant", array_typet(u8, num(3, sbv(32))), {a, b, c}),
     "ARRAY (i: BITVECTOR(32)):\n  IF i=" + cvc_convt::array_index(0) +
       " THEN a\n  ELSIF i=" + cvc_convt::array_index(1) +
       " THEN b\n  ELSIF i=" + cvc_convt::array_index(2) + " THEN c\n  ELSE a\n  ENDIF"},
    {string_constant,
     "ARRAY (i: BITVECTOR(32)):\n  IF i=" + cvc_convt::array_index(0) + " THEN 0hex41\n  ELSIF i=" +
       cvc_convt::array_index(1) + " THEN 0hex00\n  ELSE 0hex41\n  ENDIF"},
  };
  // pretty() prints the expression on failure, as the loop alone would not tell which case went
  // wrong.
  for(const auto &c : cases)
    EXPECT_EQ(term(c.e), c.written) << c.e.pretty();
}

TEST_F(cvc_converter, term_errors)
{
  const typet u8 = ubv(8);
  const exprt a = sym("a", u8);
  const exprt ptr = sym("ptr", pointer_typet(u8));
  exprt prob("prob_symbol", u8);
  prob.set("identifier", "r");
  exprt enum_constant("constant", typet("c_enum"));
  enum_constant.set("value", "1");
  // A pointer constant that is not null; the converter has no spelling for it.
  exprt odd_pointer("constant", ptr.type());
  odd_pointer.set("value", "7");

  // Comparison and subtraction are refused for pointers, since these are records and not vectors.
  // The number in a typecast message follows the target: 1 for boolean, 2 for vectors, 3 for
  // pointers and 4 for other types, where "?" is written in place of the source type.
  struct
  {
    exprt e;
    const char *error;
  } cases[] = {
    {prob, "convert_cvc_expr: prob_symbol is unsupported"},
    {exprt("dereference", u8), "convert_cvc_expr: dereference is unsupported"},
    {rel("<", ptr, ptr), "unsupported type for <: pointer"},
    {op("-", ptr.type(), {ptr, a}), "unsupported type for -: pointer"},
    {op("+", typet("integer"), {a, a}), "unsupported type for +: integer"},
    {op("unary-", typet("floatbv"), {a}), "unsupported type for unary-: floatbv"},
    {odd_pointer, "unknown pointer constant: 7"},
    {op("extractbit", bool_typet(), {a, a}), "extractbit takes constant as second parameter"},
    {op("replication", u8, {a, a}), "replication takes constant as first parameter"},
    {op("with", u8, {a, a, a}), "with expects struct or array type, but got unsignedbv"},
    {op("typecast", bool_typet(), {sym("f", typet("floatbv"))}), "TODO typecast1 floatbv -> bool"},
    {op("typecast", u8, {sym("k", typet("integer"))}), "TODO typecast2 integer -> unsignedbv"},
    {op("typecast", ptr.type(), {a}), "TODO typecast3 unsignedbv -> pointer"},
    {op("typecast", typet("floatbv"), {a}), "TODO typecast4 ? -> floatbv"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(error_of([&] { term(c.e); }), c.error);

  // An unknown constant is also reported on the error stream. The capture has to be in place
  // before the call for that text to be checked.
  capture_stdiot capture;
  EXPECT_EQ(error_of([&] { term(enum_constant); }), "unknown constant: c_enum");
  EXPECT_NE(capture.err.str().find("c_enum"), std::string::npos);
}

TEST_F(cvc_converter, facts)
{
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  const exprt p = sym("p", bool_typet());

  // A fact that is trivially true leaves no trace, not even the comment line; an empty conjunction
  // counts as true.
  conv.set_to(true_exprt(), true);
  conv.set_to(op("and", bool_typet(), {}), true);
  EXPECT_EQ(take(out), "");

  // A false fact must be written, because it makes the whole query unsatisfiable.
  conv.set_to(false_exprt(), true);
  EXPECT_EQ(take(out), "%% set_to true\nASSERT FALSE;\n\n");
  conv.set_to(true_exprt(), false);
  EXPECT_EQ(take(out), "%% set_to false\nASSERT NOT (TRUE);\n\n");

  // x occurs on the right: declared and asserted, not defined
  conv.set_to(rel("=", x, op("+", ubv(8), {x, num(1, ubv(8))})), true);
  EXPECT_EQ(take(out), "%% set_to true\nx: BITVECTOR(8);\nASSERT (x)=(BVPLUS(8, x, 0hex01));\n\n");
  // x no longer occurs on the right, but it was declared by the fact before and cannot be defined
  // again, so this too is an assertion.
  conv.set_to(rel("=", x, num(5, ubv(8))), true);
  EXPECT_EQ(take(out), "%% set_to true\nASSERT (x)=(0hex05);\n\n");

  // A conjunction set to true is split into separate facts, one for each operand in order. p is
  // asserted twice but declared once, and x is known from the facts above.
  conv.set_to(op("and", bool_typet(), {p, rel("<", x, y), p}), true);
  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"%% set_to true", "p: BOOLEAN;", "ASSERT p;", "",
                                      "%% set_to true", "y: BITVECTOR(8);", "ASSERT BVLT(x, y);",
                                      "", "%% set_to true", "ASSERT p;", ""}));
}

// The first conversion declares a literal and the symbol and states that they are equivalent.
TEST_F(cvc_converter, boolean_symbols_are_tied_to_their_literals)
{
  const exprt b = sym("c::b", bool_typet());
  const literalt l = conv.convert(b);
  // Returns the remembered literal and writes nothing: the stream is not emptied in between, and
  // it holds a single set of declarations.
  EXPECT_EQ(conv.convert(b), l);
  EXPECT_EQ(
    lines_of(out.str()),
    (std::vector<std::string>{"l0: BOOLEAN;", "c__b: BOOLEAN;", "ASSERT l0 <=> (c__b);", ""}));
}

} // namespace
