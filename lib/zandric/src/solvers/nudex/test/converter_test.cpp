#include <gtest/gtest.h>

#include <sstream>

#include <solvers/nudex/nudex_conv.h>

#include <solvers/cvc/test/text_test_util.h>

namespace
{

using namespace text_test;

struct nudex_converter: public ::testing::Test
{
  std::ostringstream out;
  nudex_convt conv{out};

  void SetUp() override { config.ansi_c.set_32(); }

  std::string term(const exprt &e)
  {
    take(out);
    conv.convert_nudex_expr(e);
    return take(out);
  }
};

TEST_F(nudex_converter, declarations)
{
  exprt r("prob_symbol", ubv(8));
  r.set("identifier", "r");
  typet fixed = fixedbv_typet();
  fixed.set("width", 8);
  fixed.set("integer_bits", 4);
  struct
  {
    exprt e;
    const char *declared;
  } cases[] = {
    {sym("b", bool_typet()), "b: boolean;\n"},
    {sym("k", typet("integer")), "k: int;\n"},
    {sym("s", sbv(16)), "s: signed[16];\n"},
    {sym("u", ubv(32)), "u: unsigned[32];\n"},
    {sym("e", fixed), "e: bv[8];\n"},
    {sym("a", array_typet(ubv(32), num(4, sbv(32)))), "a: ARRAY SIGNED [32] OF unsigned[32];\n"},
    {sym("ab", array_typet(bool_typet(), num(4, sbv(32)))),
     "ab: ARRAY SIGNED [32] OF BITVECTOR(1);\n"},
    {sym("p", pointer_typet(ubv(8))), "p: [# object: INT, offset: BITVECTOR(32) #];\n"},
    {sym("st", make_struct({{"f", sbv(8)}, {"g", bool_typet()}})),
     "st: [# f: signed[8], g: boolean #];\n"},
    {r, "prob$r: unsigned[8];\n"},
    {r, ""},
  };
  for(const auto &c : cases)
  {
    conv.find_symbols(c.e);
    EXPECT_EQ(take(out), c.declared) << c.e.pretty();
  }
}

TEST_F(nudex_converter, terms)
{
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  exprt r("prob_symbol", ubv(8));
  r.set("identifier", "r");
  const exprt arr = sym("arr", array_typet(ubv(8), num(2, sbv(32))));

  EXPECT_EQ(term(num(255, ubv(8))), "0bin11111111");
  EXPECT_EQ(term(num(255, ubv(32))), "0bin00000000000000000000000011111111");
  EXPECT_EQ(term(op("extractbit", bool_typet(), {x, num(3, ubv(32))})), "x[3]");
  EXPECT_EQ(term(r), "prob$r");
  EXPECT_EQ(term(rel("<", x, y)), "BVLT(x, y)");
  EXPECT_EQ(term(op("array_of", arr.type(), {true_exprt()})),
            "(ARRAY (i: SIGNED [32]): IF TRUE THEN 0bin1 ELSE 0bin0 ENDIF)");
  conv.convert_as_bv(false_exprt());
  EXPECT_EQ(take(out), "IF FALSE THEN 0bin1 ELSE 0bin0 ENDIF");

  try
  {
    term(exprt("dereference", ubv(8)));
    ADD_FAILURE();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "convert_nudex_expr: dereference is unsupported");
  }
}

TEST_F(nudex_converter, facts_and_literals)
{
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8));
  const exprt a = sym("c::a", ubv(32)), b = sym("c::b", ubv(32));

  conv.set_to(rel("<", x, y), false);
  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"// set_to false", "x: unsigned[8];", "y: unsigned[8];",
                                      "AXIOM ! (BVLT(x, y));", ""}));

  EXPECT_EQ(conv.convert_rest(rel("=", a, b)), literalt(2, false));
  EXPECT_EQ(lines_of(take(out)),
            (std::vector<std::string>{"l2: boolean;", "c__a: unsigned[32];", "c__b: unsigned[32];",
                                      "ASSERT l2 <=> (c__a=c__b);"}));
  conv.convert_rest(rel("notequal", a, b));
  EXPECT_EQ(take(out), "l3: boolean;\nASSERT l3 <=> (c__a/=c__b);\n");
  // every other atom is tied to its term too
  conv.convert_rest(rel(">", x, y));
  EXPECT_EQ(take(out), "l4: boolean;\nASSERT l4 <=> (BVGT(x, y));\n");
}

} // namespace
