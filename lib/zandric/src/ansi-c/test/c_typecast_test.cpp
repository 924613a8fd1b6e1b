/*
 * Converts expressions built by hand and looks at what becomes of them, with no parser involved. A
 * test sets up a fixturet, makes a symbol or constant of the source type, converts it in place and
 * then reads its id, type and operands. The free functions return true when a conversion is
 * refused, while a c_typecastt object collects the texts of its warnings and errors. Helper types
 * such as int_type() follow the global configuration, so expected types must be built after a
 * change of widths.
 */
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <ansi-c/c_typecast.h>
#include <ansi-c/c_types.h>

#include "c_front_end_test_util.h"

namespace
{

typet ptr(const typet &subtype)
{
  return pointer_typet(subtype);
}

// The type comes in by value, so the flag is set on a copy and the caller's type keeps its own
// qualifiers.
typet const_of(typet type)
{
  type.set("#constant", true);
  return type;
}

// The member name is what tells two such types apart: struct_type("x") and struct_type("y") serve
// as unrelated structures.
typet struct_type(const char *member)
{
  struct_typet s;
  s.components().push_back(struct_typet::componentt(member, int_type()));
  return s;
}

typet code_type(const typet &return_type)
{
  code_typet c;
  c.return_type() = return_type;
  return c;
}

exprt value_of(const typet &type)
{
  return symbol_exprt("c::v", type);
}

struct fixturet
{
  config_guardt guard;
  contextt context;
  // Members are built in the order of their declaration and ns is built from context, so context
  // must stay above it.
  namespacet ns{context};
};

} // namespace

// Conversions into pointer types: the null pointer constant, casts, and the
// warnings for suspicious pointer conversions.
TEST(c_typecast, conversions_to_pointers)
{
  fixturet f;

  exprt zero = from_integer(0, int_type());
  c_typecastt zero_cast(f.ns);
  zero_cast.implicit_typecast(zero, ptr(int_type()));
  EXPECT_EQ(zero.id(), "constant");
  EXPECT_EQ(zero.get("value"), "NULL");
  EXPECT_EQ(zero.type(), ptr(int_type()));

  // A symbol of type int, not a literal. It cannot become NULL as the zero above does, so it is
  // wrapped in a typecast, without a warning.
  exprt five = value_of(int_type());
  c_typecastt five_cast(f.ns);
  five_cast.implicit_typecast(five, ptr(int_type()));
  EXPECT_EQ(five.id(), "typecast");
  EXPECT_TRUE(five_cast.warnings.empty());
  EXPECT_TRUE(five_cast.errors.empty());

  struct caset
  {
    typet src, dest;
    std::list<std::string> warnings;
  };
  // Integers of another width or sign, void, and functions with another return type pass silently
  // behind a pointer. A structure or an extra pointer level draws a warning, and a lost const has
  // a text of its own.
  const std::vector<caset> cases = {
    {ptr(int_type()), ptr(struct_type("x")), {"incompatible pointer types"}},
    {ptr(int_type()), ptr(ptr(int_type())), {"incompatible pointer types"}},
    {ptr(int_type()), ptr(char_type()), {}},
    {ptr(int_type()), ptr(uint_type()), {}},
    {ptr(typet("empty")), ptr(int_type()), {}},
    {ptr(int_type()), ptr(typet("empty")), {}},
    {ptr(code_type(int_type())), ptr(code_type(typet("empty"))), {}},
    {ptr(const_of(int_type())), ptr(int_type()), {"disregarding const"}},
  };
  for(const auto &c : cases)
  {
    exprt e = value_of(c.src);
    c_typecastt cast(f.ns);
    cast.implicit_typecast(e, c.dest);
    EXPECT_EQ(cast.warnings, c.warnings) << c.src.pretty() << " to " << c.dest.pretty();
    EXPECT_TRUE(cast.errors.empty());
    // A warning does not stop the conversion: the expression has the target type in each row.
    EXPECT_EQ(e.type(), c.dest);
  }

  // the permission table alone refuses to drop const
  EXPECT_TRUE(check_c_implicit_typecast(ptr(const_of(int_type())), ptr(int_type())));
  EXPECT_FALSE(check_c_implicit_typecast(ptr(int_type()), ptr(const_of(int_type()))));
}

TEST(c_typecast, refused_conversions_leave_the_expression)
{
  fixturet f;
  for(const typet &dest : {struct_type("y"), int_type()})
  {
    exprt e = value_of(struct_type("x"));
    const exprt before = e;
    EXPECT_TRUE(c_implicit_typecast(e, dest, f.ns));
    EXPECT_TRUE(e.full_eq(before));

    // The refused call above left e as it was, so it can be used again here, where the object
    // gives the reason as text.
    c_typecastt cast(f.ns);
    cast.implicit_typecast(e, dest);
    EXPECT_EQ(cast.errors, std::list<std::string>{"implicit conversion not permitted"});
  }

  // a symbolic structure type converts to the structure it names
  symbolt tag;
  tag.name = "c::tag-s";
  tag.is_type = true;
  tag.type = struct_type("x");
  f.context.add(tag);
  // The type of this value is just a name, so the namespace must find the tag added above before
  // the structures can be compared.
  exprt s = value_of(symbol_typet("c::tag-s"));
  EXPECT_FALSE(c_implicit_typecast(s, struct_type("x"), f.ns));
  EXPECT_FALSE(check_c_implicit_typecast(int_type(), ptr(int_type()), f.ns));
  EXPECT_TRUE(check_c_implicit_typecast(typet("empty"), int_type(), f.ns));
}

TEST(c_typecast, arrays_decay_to_the_first_element)
{
  fixturet f;
  array_typet array(int_type(), from_integer(3, int_type()));

  exprt to_int_ptr = value_of(array);
  EXPECT_FALSE(c_implicit_typecast(to_int_ptr, ptr(int_type()), f.ns));
  // The result is &v[0]. This is an ASSERT because the operand is read next.
  ASSERT_EQ(to_int_ptr.id(), "address_of");
  EXPECT_EQ(to_int_ptr.type(), ptr(int_type()));
  const exprt &index = to_int_ptr.op0();
  EXPECT_EQ(index.id(), "index");
  EXPECT_EQ(index.op0(), value_of(array));
  EXPECT_TRUE(index.op1().is_zero());
  EXPECT_EQ(index.op1().type(), index_type());

  exprt to_void_ptr = value_of(array);
  EXPECT_FALSE(c_implicit_typecast(to_void_ptr, ptr(typet("empty")), f.ns));
  // For a void pointer the decay comes first and the cast goes around it, as in (void *)&v[0].
  ASSERT_EQ(to_void_ptr.id(), "typecast");
  EXPECT_EQ(to_void_ptr.op0().id(), "address_of");
}

// The usual arithmetic conversions: ranks follow the configured widths.
TEST(c_typecast, arithmetic_conversions)
{
  fixturet f;
  typet short_type = signedbv_typet(16);
  typet ushort_type = unsignedbv_typet(16);

  struct caset
  {
    typet t1, t2, expected1, expected2;
  };
  // With 32-bit int and long, long meets unsigned at equal width and both become unsigned. A void
  // pointer takes the type of the other pointer. Pairs with no common type, such as a structure
  // and a char, stay as they are, and the char is not even promoted.
  const std::vector<caset> cases_32 = {
    {char_type(), short_type, int_type(), int_type()},
    {int_type(), uint_type(), uint_type(), uint_type()},
    {long_int_type(), uint_type(), uint_type(), uint_type()},
    {float_type(), long_long_int_type(), float_type(), float_type()},
    {ptr(typet("empty")), ptr(int_type()), ptr(int_type()), ptr(int_type())},
    {ptr(typet("empty")), int_type(), ptr(typet("empty")), int_type()},
    {struct_type("x"), char_type(), struct_type("x"), char_type()},
  };
  for(const auto &c : cases_32)
  {
    exprt e1 = value_of(c.t1), e2 = value_of(c.t2);
    EXPECT_FALSE(c_implicit_typecast_arithmetic(e1, e2, f.ns));
    EXPECT_EQ(e1.type(), c.expected1) << c.t1.pretty() << " with " << c.t2.pretty();
    EXPECT_EQ(e2.type(), c.expected2) << c.t1.pretty() << " with " << c.t2.pretty();
  }

  // an unsigned short is narrower than int and promotes to int, alone and with
  // an unsigned char; under 16 bits it is as wide as int and stays unsigned
  exprt promoted = value_of(ushort_type);
  c_typecastt cast(f.ns);
  cast.implicit_typecast_arithmetic(promoted);
  EXPECT_EQ(promoted.type(), int_type());
  exprt us = value_of(ushort_type), uc = value_of(unsignedbv_typet(8));
  EXPECT_FALSE(c_implicit_typecast_arithmetic(us, uc, f.ns));
  EXPECT_EQ(us.type(), int_type());
  EXPECT_EQ(uc.type(), int_type());

  // ushort_type keeps its fixed 16 bits while int shrinks to 16, so int can no longer hold all its
  // values.
  config.ansi_c.set_16();
  exprt promoted16 = value_of(ushort_type);
  cast.implicit_typecast_arithmetic(promoted16);
  EXPECT_EQ(promoted16.type(), uint_type());
  EXPECT_EQ(uint_type(), unsignedbv_typet(16));

  // A 64-bit long holds all values of a 32-bit unsigned, so the signed type wins here.
  config.ansi_c.set_64();
  exprt l = value_of(long_int_type()), u = value_of(uint_type());
  EXPECT_FALSE(c_implicit_typecast_arithmetic(l, u, f.ns));
  EXPECT_EQ(l.type(), signedbv_typet(64));
  EXPECT_EQ(u.type(), signedbv_typet(64));
}

TEST(c_typecast, constants_are_folded)
{
  fixturet f;
  // 300 does not fit 8 bits and wraps to 300 - 256 = 44. The result is a new constant rather than
  // a typecast, and the size annotation must survive the folding.
  exprt c = from_integer(300, int_type());
  c.set("#c_sizeof_type", int_type());
  typet uchar = unsignedbv_typet(8);
  EXPECT_FALSE(c_implicit_typecast(c, uchar, f.ns));
  ASSERT_EQ(c.id(), "constant");
  EXPECT_EQ(c.type(), uchar);
  mp_integer value;
  ASSERT_FALSE(to_integer(c, value));
  EXPECT_EQ(value, 44);
  EXPECT_EQ(static_cast<const typet &>(c.find("#c_sizeof_type")), int_type());
}
