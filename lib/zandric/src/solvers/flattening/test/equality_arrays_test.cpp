#include <gtest/gtest.h>

#include <solvers/flattening/arrays.h>
#include <testing/capture.h>
#include <testing/recording_handler.h>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// an array of 8-bit elements whose size is not a constant, which is
// always left to the array theory
typet unbounded()
{
  return array_typet(ubv(8), sym("n", sbv(32)));
}

exprt read(const exprt &a, const exprt &i)
{
  return index_exprt(a, i, a.type().subtype());
}

exprt with(const exprt &a, const exprt &i, const exprt &v)
{
  return with_exprt(a, i, v);
}

} // namespace

TEST(EqualityTest, OneLiteralPerPairAndTransitive)
{
  satcheckt sat;
  equalityt eq(sat);
  const exprt a = sym("a", ubv(8)), b = sym("b", ubv(8)), c = sym("c", ubv(8));

  EXPECT_TRUE(eq.equality(a, a).is_true());
  const literalt ab = eq.equality(a, b);
  EXPECT_EQ(eq.equality(b, a), ab);
  const literalt bc = eq.equality(b, c), ac = eq.equality(c, a);

  // another type numbers its terms apart: its literals are new
  const literalt xy = eq.equality(sym("x", sbv(8)), sym("y", sbv(8)));
  EXPECT_NE(xy, ab);

  sat.l_set_to(ab, true);
  sat.l_set_to(bc, true);
  sat.l_set_to(ac, false);
  EXPECT_EQ(eq.dec_solve(), decision_proceduret::D_UNSATISFIABLE);

  EXPECT_EQ(thrown([&] { eq.equality(sym("p", bool_typet()), sym("q", bool_typet())); }),
            "equalityt got boolean equality");
  EXPECT_EQ(thrown([&] { eq.equality(a, sym("p", pointer_typet(ubv(8)))); }),
            "equality got different types");
}

TEST(EqualityTest, LiteralsKeepTheirMeaningAcrossSolves)
{
  satcheckt sat;
  equalityt eq(sat);
  const exprt a = sym("a", ubv(8)), b = sym("b", ubv(8)), c = sym("c", ubv(8));
  const literalt ab = eq.equality(a, b), bc = eq.equality(b, c), ac = eq.equality(a, c);

  sat.l_set_to(ab, true);
  ASSERT_EQ(eq.dec_solve(), decision_proceduret::D_SATISFIABLE);
  sat.l_set_to(bc, true);
  ASSERT_EQ(eq.dec_solve(), decision_proceduret::D_SATISFIABLE);
  EXPECT_TRUE(sat.l_get(ac).is_true());
}

TEST(ArraysTest, ReadsAreFunctionallyConsistent)
{
  const exprt a = sym("a", unbounded());
  const exprt i = sym("i", sbv(32)), j = sym("j", sbv(32));

  EXPECT_TRUE(valid(op("=>", bool_typet(), {eq(i, j), eq(read(a, i), read(a, j))})));
  // without a constraint the two reads may differ
  EXPECT_FALSE(valid(eq(read(a, i), read(a, j))));

  // reads at two constants are independent and need no clause
  solvert<> s;
  s.conv.set_to(ne(read(a, num(1, sbv(32))), read(a, num(2, sbv(32)))), true);
  EXPECT_TRUE(s.solve());
}

TEST(ArraysTest, UpdatesChoicesConstantsAndEqualities)
{
  const exprt a = sym("a", unbounded()), b = sym("b", unbounded());
  const exprt i = sym("i", sbv(32)), j = sym("j", sbv(32));
  const exprt v = sym("v", ubv(8));
  const exprt three = num(3, sbv(32));
  const exprt w = with(a, three, v);

  EXPECT_TRUE(valid(eq(read(w, three), v)));
  EXPECT_TRUE(valid(op("=>", bool_typet(), {ne(j, three), eq(read(w, j), read(a, j))})));
  EXPECT_FALSE(valid(eq(read(w, j), read(a, j))));

  const exprt c = sym("c", bool_typet());
  const exprt choice = if_exprt(c, a, b);
  EXPECT_TRUE(valid(op("=>", bool_typet(), {c, eq(read(choice, i), read(a, i))})));
  EXPECT_TRUE(
    valid(op("=>", bool_typet(), {op("not", bool_typet(), {c}), eq(read(choice, i), read(b, i))})));

  const exprt zeros = array_of_exprt(num(0, ubv(8)), unbounded());
  EXPECT_TRUE(valid(eq(read(zeros, i), num(0, ubv(8)))));

  // an equality between arrays: extensional when true, nothing when false
  EXPECT_TRUE(valid(op("=>", bool_typet(), {eq(a, b), eq(read(a, i), read(b, i))})));
  EXPECT_TRUE(satisfiable(
    op("and", bool_typet(), {op("not", bool_typet(), {eq(a, b)}), eq(read(a, i), read(b, i))})));

  // solving twice keeps the answer
  solvert<> s;
  s.conv.set_to(ne(read(w, three), v), true);
  EXPECT_FALSE(s.solve());
  EXPECT_FALSE(s.solve());
}

// byte_update of an array that the theory keeps: the offset counts
// chunks of the value's width, so a 16-bit value at chunk k of 8-bit
// elements writes elements 2k (its low byte, little-endian) and 2k + 1,
// a 4-bit value at chunk k the low or high half of element k / 2, and an
// 8-bit value element k; elements of a width that chunks do not tile
// are left as they were
TEST(ArraysTest, ByteUpdatesWriteTheElementsTheyCover)
{
  const exprt a = sym("a", unbounded());
  const exprt k = sym("k", sbv(32)), j = sym("j", sbv(32));
  const auto update = [](const exprt &array, const exprt &offset, const exprt &value)
  {
    exprt result("byte_update_little_endian", array.type());
    result.copy_to_operands(array, offset, value);
    return result;
  };
  const auto twice = [](const exprt &e) { return op("*", sbv(32), {e, num(2, sbv(32))}); };
  const auto plus_one = [](const exprt &e) { return op("+", sbv(32), {e, num(1, sbv(32))}); };

  const exprt wide = update(a, k, num(0x1234, ubv(16)));
  EXPECT_TRUE(valid(eq(read(wide, twice(k)), num(0x34, ubv(8)))));
  EXPECT_TRUE(valid(eq(read(wide, plus_one(twice(k))), num(0x12, ubv(8)))));
  EXPECT_TRUE(valid(op("=>", bool_typet(),
                       {op("and", bool_typet(), {ne(j, twice(k)), ne(j, plus_one(twice(k)))}),
                        eq(read(wide, j), read(a, j))})));

  const exprt half = update(a, num(3, sbv(32)), num(0xa, ubv(4)));
  EXPECT_TRUE(valid(op("=>", bool_typet(),
                       {eq(read(a, num(1, sbv(32))), num(0x05, ubv(8))),
                        eq(read(half, num(1, sbv(32))), num(0xa5, ubv(8)))})));

  EXPECT_TRUE(valid(eq(read(update(a, k, num(7, ubv(8))), k), num(7, ubv(8)))));

  const exprt odd = sym("o", array_typet(ubv(12), sym("n", sbv(32))));
  EXPECT_TRUE(valid(eq(read(update(odd, k, num(7, ubv(8))), j), read(odd, j))));
}

// the rows of an array of arrays whose sizes are no constants are array
// terms of their own: an update of an element of a row is read back
// there, and leaves the other rows and elements alone
TEST(ArraysTest, RowsOfArraysOfArrays)
{
  const typet row_type = unbounded();
  const exprt m = sym("m", array_typet(row_type, sym("rows", sbv(32))));
  const exprt i = sym("i", sbv(32)), j = sym("j", sbv(32)), i2 = sym("i2", sbv(32)),
              j2 = sym("j2", sbv(32));
  const exprt v = sym("v", ubv(8));
  const exprt row = index_exprt(m, i, row_type);
  const exprt written = with(m, i, with(row, j, v));

  EXPECT_TRUE(valid(eq(read(index_exprt(written, i, row_type), j), v)));
  EXPECT_TRUE(valid(op(
    "=>", bool_typet(),
    {op("or", bool_typet(), {ne(i2, i), ne(j2, j)}),
     eq(read(index_exprt(written, i2, row_type), j2), read(index_exprt(m, i2, row_type), j2))})));
  EXPECT_FALSE(valid(eq(read(index_exprt(written, i2, row_type), j2), v)));
}

TEST(ArraysTest, MalformedArrayTerms)
{
  capture_stdiot io;
  solvert<> s;

  const exprt a = sym("a", unbounded());
  const exprt other = sym("o", array_typet(ubv(16), sym("n", sbv(32))));

  EXPECT_EQ(thrown([&] { s.conv.record_array_equality(equality_exprt(a, other)); }),
            "record_array_equality got equality without matching types");
  EXPECT_NE(io.out.str().find("o"), std::string::npos);

  exprt member("member", unbounded());
  member.copy_to_operands(sym("s", ubv(8)));
  EXPECT_EQ(thrown([&] { s.conv.record_array_equality(equality_exprt(a, member)); }),
            "unexpected array expression: member");

  exprt bad_with = with(a, num(1, sbv(32)), num(1, ubv(8)));
  bad_with.op0() = other;
  EXPECT_EQ(thrown([&] { s.conv.record_array_equality(equality_exprt(a, bad_with)); }),
            "collect_arrays got with without matching types");
}

// One decision procedure answers a sequence of questions as a fresh one
// answers each: later solves add the constraints of what is new (terms,
// indices of a class, equalities that merge classes, more terms than the
// equality codes had room for) and nothing that earlier solves added
// goes missing. Each question is asked under an assumption, so the
// earlier questions' terms stay in the kept procedure unconstrained.
TEST(ArraysTest, LaterSolvesAnswerAsAFreshProcedure)
{
  const exprt a = sym("a", unbounded()), b = sym("b", unbounded()), c = sym("c", unbounded()),
              d = sym("d", unbounded()), e = sym("e", unbounded());
  const exprt i = sym("i", sbv(32)), j = sym("j", sbv(32)), k = sym("k", sbv(32));
  const exprt v = sym("v", ubv(8)), p = sym("p", bool_typet());
  const exprt three = num(3, sbv(32));
  const exprt w = with(a, three, v);
  auto implies = [](const exprt &x, const exprt &y) { return op("=>", bool_typet(), {x, y}); };
  auto both = [](const exprt &x, const exprt &y) { return op("and", bool_typet(), {x, y}); };
  auto either = [](const exprt &x, const exprt &y) { return op("or", bool_typet(), {x, y}); };

  struct questiont
  {
    exprt formula;
    bool valid;
  };
  const std::vector<questiont> questions{
    {implies(eq(i, j), eq(read(a, i), read(a, j))), true},
    // a new update term over a class whose indices are known
    {implies(ne(j, three), eq(read(w, j), read(a, j))), true},
    {eq(read(w, j), read(a, j)), false},
    // a new index of that class
    {either(eq(read(w, k), read(a, k)), eq(k, three)), true},
    {implies(eq(i, k), eq(read(w, i), read(w, k))), true},
    // an equality that unites b's class with a's: b's index i and a's k
    // are constrained over both
    {implies(eq(a, b), eq(read(b, k), read(a, k))), true},
    {implies(both(eq(a, b), ne(i, three)), eq(read(w, i), read(b, i))), true},
    // a choice and a constant array, new terms of the same class
    {implies(p, eq(read(if_exprt(p, b, c), j), read(b, j))), true},
    {eq(read(array_of_exprt(num(0, ubv(8)), unbounded()), k), num(0, ubv(8))), true},
    {eq(read(with(b, k, v), k), v), true},
    // more terms in equalities than the first codes hold (2 bits for
    // two terms, 3 from four on): transitivity over old and new pairs
    {implies(both(eq(a, c), eq(c, d)), eq(a, d)), true},
    {implies(both(eq(b, d), eq(d, e)), either(eq(b, e), eq(a, e))), true},
    {implies(both(eq(a, b), both(eq(b, e), eq(e, d))), eq(read(d, i), read(a, i))), true},
    {eq(a, e), false},
    // five arrays pairwise different need codes of 3 bits
    {op("not", bool_typet(),
        {op("and", bool_typet(),
            {ne(a, b), ne(a, c), ne(a, d), ne(a, e), ne(b, c), ne(b, d), ne(b, e), ne(c, d),
             ne(c, e), ne(d, e)})}),
     false}};

  solvert<> kept;
  for(std::size_t n = 0; n < questions.size(); n++)
  {
    const questiont &q = questions[n];
    EXPECT_EQ(valid(q.formula), q.valid) << "question " << n;
    const literalt holds = kept.conv.convert(q.formula);
    kept.assumptions = {!holds};
    EXPECT_EQ(!kept.solve(), q.valid) << "question " << n;
  }
}
