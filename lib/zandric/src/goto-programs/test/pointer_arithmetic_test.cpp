// Pointer arithmetic split into base pointer and offset terms.
#include <gtest/gtest.h>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <goto-programs/pointer_arithmetic.h>

namespace
{

class PointerArithmeticTest: public ::testing::Test
{
protected:
  typet char_ptr;
  exprt p, q, n, a;

  void SetUp() override
  {
    config.ansi_c.set_32();
    char_ptr = pointer_typet(char_type());
    p = symbol_exprt("c::p", char_ptr);
    q = symbol_exprt("c::q", char_ptr);
    n = symbol_exprt("c::n", int_type());
    a = symbol_exprt("c::a", array_typet(char_type(), from_integer(10, int_type())));
  }

  static exprt nil() { return static_cast<const exprt &>(get_nil_irep()); }
  static exprt number(int v, const typet &type = int_type()) { return from_integer(v, type); }
  static exprt element(const exprt &array, const exprt &index)
  {
    return address_of_exprt(index_exprt(array, index, array.type().subtype()));
  }
  static exprt sum(const typet &type, const std::vector<exprt> &ops)
  {
    exprt e("+", type);
    for(const exprt &op : ops)
      e.copy_to_operands(op);
    return e;
  }
  static exprt minus(const exprt &e) { return gen_unary("uminus", e.type(), e); }

  static void expect_split(const exprt &src, const exprt &pointer, const exprt &offset)
  {
    pointer_arithmetict split(src);
    EXPECT_EQ(split.pointer, pointer) << src.pretty();
    EXPECT_EQ(split.offset, offset) << src.pretty();
  }
};

TEST_F(PointerArithmeticTest, BaseAndOffsetOfPointerExpressions)
{
  const exprt i = symbol_exprt("c::i", int_type());
  const exprt typecast = typecast_exprt(n, char_ptr);

  // a plain pointer, the start of an array, and a cast (not looked through)
  expect_split(p, p, nil());
  expect_split(element(a, number(0)), element(a, number(0)), nil());
  expect_split(typecast, typecast, nil());

  // &a[i] is &a[0] with the zero of i's type, and the term i
  expect_split(element(a, i), element(a, number(0)), i);
  expect_split(element(a, number(3, uint_type())), element(a, number(0, uint_type())),
               number(3, uint_type()));

  // q + 2 - n: the sum of 2 and "uminus" n
  expect_split(gen_binary("-", char_ptr, sum(char_ptr, {q, number(2)}), n), q,
               sum(int_type(), {number(2), minus(n)}));

  // nested sums of a pointer are read through, terms in order
  expect_split(sum(char_ptr, {sum(char_ptr, {p, number(1)}), number(2)}), p,
               sum(int_type(), {number(1), number(2)}));

  // an integer first: the integer is the first term, the pointer the base
  expect_split(sum(char_ptr, {n, p}), p, n);

  // two pointers: the second is an offset term
  expect_split(sum(char_ptr, {p, q}), p, q);

  // a "+" without operands, or without a pointer among them
  expect_split(exprt("+", char_ptr), nil(), nil());
  expect_split(sum(int_type(), {n, number(1)}), nil(), sum(int_type(), {n, number(1)}));
}

TEST_F(PointerArithmeticTest, LaterTermsOfAnotherTypeAreCastToTheFirstTermsType)
{
  const exprt u = symbol_exprt("c::u", uint_type());
  const exprt c = symbol_exprt("c::c", char_type());
  pointer_arithmetict split(sum(char_ptr, {p, n, u, c}));

  EXPECT_EQ(split.pointer, p);
  // the second term is cast; the third is appended to the sum unchanged
  EXPECT_EQ(split.offset, sum(int_type(), {n, typecast_exprt(u, int_type()), c}));
}

} // namespace
