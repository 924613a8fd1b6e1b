// SMT-LIB names, sorts, declarations, the two entry points and the
// translation of scalar expressions.
#include <gtest/gtest.h>

#include <util/std_code.h>

#include "smt_test_util.h"

using namespace smt_test;

// Pins the converter's output character by character, so a change in blanks, line breaks or
// declaration order shows up here. The helper converter collects what is written and take() hands
// over the text since the last call, which makes the order of calls matter: a symbol declared by
// an earlier step is not declared again in a later one. find_symbols writes declarations, set_to
// adds an assumption, convert yields a literal, and text gives the translation of an expression
// alone. Tables of cases cover names, sorts, expressions and the messages of unsupported input.
TEST(smt_conv, identifiers)
{
  const struct
  {
    const char *identifier, *name;
  } cases[] = {
    {"c::main::1::x", "c''main''1''x"},
    {"a::b:c", "a''b'58'c"},
    {"a$b", "a'36'b"},
    {"a b", "a'32'b"},
    {"x:", "x'58'"},
    {":::", "'''58'"},
    {"\xE9t\xE9", "'-23't'-23'"},
    {"A.z_9", "A.z_9"},
    {"", ""},
  };
  // A pair of colons turns into two quotes, and other characters outside names turn into their
  // code between quotes. In ":::" the first two colons form the pair and the third is left over as
  // '58'. Byte E9 appears as -23, which is 233 - 256, so that row expects plain char to be signed.
  for(const auto &c : cases)
    EXPECT_EQ(smt_convt::convert_identifier(c.identifier), c.name) << c.identifier;
}

TEST(smt_conv, sorts)
{
  // The argument is the width of array indices, hence "Array[16:32]" for 32-bit elements; the
  // array's length of 4 does not show in the sort.
  convertert conv(16);
  const struct
  {
    typet type;
    const char *sort;
  } cases[] = {
    {ubv(8), "BitVec[8]"},
    {bool_typet(), "BitVec[1]"},
    {array(sbv(32), 4), "Array[16:32]"},
    {make_struct({{"a", ubv(8)}, {"b", bool_typet()}}), "BitVec[9]"},
    {pointer(ubv(8)), "BitVec[40]"},
    {fixed(16, 4), "BitVec[16]"},
  };
  for(const auto &c : cases)
  {
    // A struct becomes one flat bit vector as wide as its components together: 8 bits and a bool
    // of 1 bit give BitVec[9].
    conv.convert_type(c.type);
    EXPECT_EQ(conv.take(), c.sort) << c.type.pretty();
  }

  EXPECT_EQ(thrown([&] { conv.convert_type(typet("integer")); }), "unsupported type: integer");
  EXPECT_EQ(thrown([&] { conv.convert_type(array(typet("integer"), 2)); }),
            "failed to get width of array subtype");
  // a struct with a component of no width fails only when its sort is needed
  const typet bad = make_struct({{"a", typet("integer")}});
  // Looking for symbols in a type must not compute widths, otherwise a struct that is merely
  // mentioned would already fail.
  EXPECT_EQ(thrown([&] { conv.find_symbols(bad); }), "<nothing thrown>");
  EXPECT_EQ(thrown([&] { conv.convert_type(bad); }), "failed to get width of struct/union");
}

TEST(smt_conv, declarations_come_once_before_use)
{
  convertert conv;
  const exprt p = sym("p", bool_typet()), x = sym("x", ubv(8));

  // A boolean symbol is declared as a predicate, not as a bit vector of width 1, and can therefore
  // stand alone as the assumption.
  conv.set_to(p, true);
  EXPECT_EQ(conv.take(), "\n:extrapreds((p))\n:assumption ; set_to true\n p\n");

  // declared already: only the assumption, and p as a term
  conv.set_to(op("=", bool_typet(), {x, op("typecast", ubv(8), {p})}), false);
  // Only x is new here. Since p is a predicate, it cannot be compared with a bit vector directly,
  // and the cast picks 1 or 0 with ite.
  EXPECT_EQ(conv.take(),
            "\n:extrafuns((x BitVec[8]))\n:assumption ; set_to false\n"
            " (not (= x (ite p bv1[8] bv0[8])))\n");
  // Passing true asks for a bit vector, so the formula (iff p p) is wrapped into a one-bit ite.
  EXPECT_EQ(conv.text(op("=", bool_typet(), {p, p}), true), "(ite (iff p p) bv1[1] bv0[1])");

  // a function gets no declaration and no entry; a nondet symbol its prefix
  code_typet code;
  conv.find_symbols(op("=", bool_typet(), {sym("f", code), sym("f", code)}));
  exprt n("nondet_symbol", ubv(4));
  n.set("identifier", "c::n");
  conv.find_symbols(n);
  EXPECT_EQ(conv.take(), ":extrafuns((nondet_c''n BitVec[4]))\n");
  EXPECT_EQ(conv.identifier_map.count("f"), 0u);
  // The map is keyed by the plain identifier with its prefix, while the written text uses the
  // escaped name; a lookup with the escaped form would find nothing.
  EXPECT_EQ(conv.identifier_map.count("nondet_c::n"), 1u);
  EXPECT_EQ(conv.text(n), "nondet_c''n");
}

TEST(smt_conv, array_of_is_declared_with_its_elements)
{
  // Index width 8 shows up in the element assumptions below as bv0[8], bv1[8] and bv2[8].
  convertert conv(8);
  const exprt v = num(7, ubv(8));
  const exprt a3 = op("array_of", array(ubv(8), 3), {v});

  conv.find_symbols(a3);
  EXPECT_EQ(lines(conv.take()),
            (std::vector<std::string>{"; the following is a poor substitute for lambda i. x",
                                      ":extrafuns((array_of'0 Array[8:8]))",
                                      ":assumption (= (select array_of'0 bv0[8]) bv7[8])",
                                      ":assumption (= (select array_of'0 bv1[8]) bv7[8])",
                                      ":assumption (= (select array_of'0 bv2[8]) bv7[8])"}));
  // The same expression is already known, so no second array and no further assumptions are
  // written, and the text refers to the first name.
  conv.find_symbols(a3);
  EXPECT_EQ(conv.take(), "");
  EXPECT_EQ(conv.text(a3), "array_of'0");

  // a size or a value that is not constant: declared, unconstrained
  const exprt n = sym("n", sbv(32));
  conv.find_symbols(op("array_of", array_typet(ubv(8), n), {v}));
  conv.find_symbols(op("array_of", array(ubv(8), 2), {sym("y", ubv(8))}));
  // The declaration of y may appear among these lines; what must not appear is an assumption about
  // elements.
  for(const std::string &line : lines(conv.take()))
    EXPECT_EQ(line.find(":assumption"), std::string::npos) << line;
  // Each of the three differing array_of expressions keeps an entry of its own, including the two
  // without assumptions.
  EXPECT_EQ(conv.array_of_map.size(), 3u);
}

TEST(smt_conv, set_to_and_convert)
{
  convertert conv;
  const exprt x = sym("x", sbv(32)), y = sym("y", sbv(32));
  const exprt a = sym("a", bool_typet()), b = sym("b", bool_typet());

  conv.set_to(op("<", bool_typet(), {x, y}), true);
  EXPECT_EQ(
    lines(conv.take()),
    (std::vector<std::string>{"", ":extrafuns((x BitVec[32]))", ":extrafuns((y BitVec[32]))",
                              ":assumption ; set_to true", " (bvslt x y)"}));

  // A conjunction that must hold is split into one assumption per operand, each with its
  // declaration just ahead of it.
  conv.set_to(op("and", bool_typet(), {a, b}), true);
  EXPECT_EQ(conv.take(),
            "\n:extrapreds((a))\n:assumption ; set_to true\n a\n"
            "\n:extrapreds((b))\n:assumption ; set_to true\n b\n");
  // A false conjunction does not tell which operand is false, so it cannot be split and stays one
  // negated formula.
  conv.set_to(op("and", bool_typet(), {a, b}), false);
  EXPECT_EQ(lines(conv.take()).back(), " (not (and a b))");

  // Constants map to the constant literals and need neither a predicate nor an assumption.
  EXPECT_TRUE(conv.convert(true_exprt()).is_true());
  EXPECT_TRUE(conv.convert(false_exprt()).is_false());
  EXPECT_EQ(conv.take(), "");

  const literalt l = conv.convert(a);
  // The first literal of a fresh converter is variable 0 without sign; the assumption then makes
  // B0 equivalent to a.
  EXPECT_EQ(l, literalt(0, false));
  EXPECT_EQ(conv.take(), "\n:extrapreds((B0))\n:assumption ; convert \n (iff B0 a)\n");
}

TEST(smt_conv, expressions)
{
  // Unsigned operands are extended with zeros. For the sum, 200 + 100 is 300 in 9 bits, where bit
  // 8 is set and signals the overflow; a difference below zero borrows into the same bit.
  const exprt a = sym("a", ubv(8)), b = sym("b", ubv(8)), c = sym("c", ubv(8));
  // Signed operands are extended by their sign, and overflow means that the top two bits of the
  // 9-bit sum differ: 127 + 1 gives 010000000, with bit 8 clear and bit 7 set.
  const exprt s = sym("s", sbv(8)), t = sym("t", sbv(8)), x32 = sym("x", sbv(32));
  const exprt p = sym("p", bool_typet()), q = sym("q", bool_typet());
  // Eight bits with four ahead of the binary point, so 1.5 is 24 and 2 is 32. A product is cut
  // from bits 11 to 4: 24 * 32 is 768, and 768 / 16 is 48, which is 3. A quotient first shifts the
  // dividend left by four: 768 / 32 is 24, again 1.5.
  const exprt f = sym("f", fixed(8, 4)), g = sym("g", fixed(8, 4));
  const typet bt = bool_typet();

  // The flag after each expression chooses the form: true asks for a bit vector, false for a
  // formula. That is why the same extractbit appears once as a bare extract and once compared with
  // bv1[1]. Concatenations of three operands are nested in pairs, whereas bvadd and bvand take the
  // whole list.
  expect_texts(
    {
      {num(-1, sbv(8)), true, "bv255[8]"},
      {num(5, ubv(32)), true, "bv5[32]"},
      {true_exprt(), true, "bit1"},
      {false_exprt(), false, "false"},
      {constant_exprt("00110000", fixed(8, 4)), true, "bv48[8]"},
      {op("overflow-+", bt, {a, b}), false,
       "(= (extract[8:8] (bvadd (zero_extend[1] a) (zero_extend[1] b))) bv1[1])"},
      {op("overflow--", bt, {a, b}), true,
       "(extract[8:8] (bvsub (zero_extend[1] a) (zero_extend[1] b)))"},
      {op("overflow-+", bt, {s, t}), false,
       "(let (?sum (bvadd (sign_extend[1] s) (sign_extend[1] t))) "
       "(not (= (extract[8:8] ?sum) (extract[7:7] ?sum))))"},
      {op("*", ubv(8), {a, b}), true, "(bvmul a b)"},
      {op("*", ubv(8), {a, b, c}), true, "(bvmul (bvmul a b) c)"},
      {op("*", fixed(8, 4), {f, g}), true,
       "(extract[11:4] (bvmul (sign_extend[4] f) (sign_extend[4] g) ))"},
      {op("/", fixed(8, 4), {f, g}), true,
       "(extract[7:0] (bvsdiv (concat f bv0[4]) (sign_extend[4] g)))"},
      {op("/", sbv(8), {s, t}), true, "(bvsdiv s t)"},
      {op("mod", ubv(8), {a, b}), true, "(bvurem a b)"},
      {op("+", ubv(8), {a, b, c}), true, "(bvadd a b c)"},
      {op("-", sbv(8), {s, t}), true, "(bvsub s t)"},
      {op("notequal", bt, {a, b}), false, "(not (= a b))"},
      {op("notequal", bt, {p, q}), false, "(xor p q)"},
      {op("=", bt, {p, q}), false, "(iff p q)"},
      {op("if", bt, {p, p, q}), false, "(if_then_else p p q)"},
      {op("if", bt, {p, p, q}), true, "(ite p (ite p bv1[1] bv0[1]) (ite q bv1[1] bv0[1]))"},
      {op("if", ubv(8), {p, a, b}), false, "(ite p a b)"},
      {op("=>", bt, {p, q}), false, "(implies p q)"},
      {op("or", bt, {p, q, op("not", bt, {p})}), false, "(or p q (not p))"},
      {op("extractbit", bt, {a, num(3, sbv(32))}), false, "(= (extract[3:3] a) bv1[1])"},
      {op("extractbit", bt, {a, num(3, sbv(32))}), true, "(extract[3:3] a)"},
      {op("typecast", ubv(32), {s}), true, "(sign_extend[24] s)"},
      {op("typecast", ubv(32), {a}), true, "(zero_extend[24] a)"},
      {op("typecast", ubv(8), {x32}), true, "(extract[7:0] x)"},
      {op("typecast", sbv(32), {p}), true, "(ite p bv1[32] bv0[32])"},
      {op("typecast", bt, {a}), false, "(not (= a bv0[8]))"},
      {op("typecast", sbv(8), {f}), true, "(sign_extend[4] (extract[7:4] f))"},
      {op("typecast", fixed(8, 4), {a}), true, "(concat (extract[3:0] a) bv0[4])"},
      {op("typecast", fixed(16, 8), {f}), true,
       "(concat (sign_extend[4] (extract[7:4] f)) (concat (extract[3:0] f) bv0[4]))"},
      {op("<=", bt, {a, b}), false, "(bvule a b)"},
      {op(">", bt, {f, g}), true, "(ite (bvsgt f g) bv1[1] bv0[1])"},
      {op("shl", ubv(8), {a, b}), true, "(bvshl a b)"},
      {op("bitand", ubv(8), {a, b, c}), true, "(bvand a b c)"},
      {op("concatenation", ubv(16), {a, b}), true, "(concat a b)"},
      {op("concatenation", ubv(24), {a, b, c}), true, "(concat (concat a b) c)"},
      {op("bitnot", ubv(8), {a}), true, "(bvnot a)"},
      {op("unary-", sbv(8), {s}), true, "(bvneg s)"},
      {op("replication", ubv(16), {num(2, sbv(32)), a}), true, "(repeat[2] a)"},
      {op("width", ubv(32), {x32}), true, "bv4[32]"},
      {op("abs", sbv(8), {s}), true, "(ite (bvslt s bv0[8]) (bvneg s) s)"},
      {op("isfinite", bt, {f}), false, "true"},
      {op("isnan", bt, {f}), true, "(ite false bv1[1] bv0[1])"},
    },
    true);
}

TEST(smt_conv, unsupported_expressions_throw)
{
  const exprt a = sym("a", ubv(8)), f = sym("f", fixed(8, 4)), p = sym("p", pointer(ubv(8)));
  const typet bt = bool_typet();

  const struct
  {
    exprt e;
    const char *message;
  } cases[] = {
    {op("overflow-*", bt, {a, a}), "not yet implemented: overflow-*"},
    {op("shl", fixed(8, 4), {f, f}), "unsupported type for shl: fixedbv"},
    {op("<", bt, {p, p}), "unsupported type for <: pointer"},
    {op("extractbit", bt, {a, a}), "extractbit takes constant as second parameter"},
    {op("isinf", bt, {a}), "isinf with unsupported operand type"},
    {op("isnormal", bt, {}), "isnormal expects one operand"},
    {op("lambda", bt, {}), "smt_convt::convert_expr: `lambda' is unsupported"},
    {op("typecast", ubv(8), {p}), "TODO typecast2 pointer -> unsignedbv"},
    {op("typecast", pointer(ubv(8)), {a}), "TODO typecast3 unsignedbv -> pointer"},
    {op("+", typet("integer"), {a, a}), "unsupported type for +: integer"},
    {constant_exprt("5", typet("integer")), "unknown constant: integer"},
    {constant_exprt("x", pointer(ubv(8))), "unknown pointer constant: x"},
  };
  for(const auto &c : cases)
  {
    // A fresh converter per case keeps declarations or half-written text from a call that threw
    // out of the next case.
    convertert conv;
    EXPECT_EQ(thrown([&] { conv.text(c.e); }), c.message) << c.e.pretty();
  }
}
