// Random 8- and 16-bit expressions over a few variables, flattened and
// solved with the variables fixed to random values, against an evaluator
// that computes each node at its own type's width.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "flattening_test_util.h"

using namespace flattening_test;

namespace
{

// A term together with the value the evaluator computed for it. The generator builds both side by
// side, so each case of make must give them the same meaning.
struct typed_valuet
{
  exprt expr;
  std::uint64_t value; // the bit pattern, below 2^width
};

unsigned width_of(const typet &type)
{
  return to_bitvector_type(type).get_width();
}
bool is_signed(const typet &type)
{
  return type.id() == "signedbv";
}

// The width must stay below 64, as a wider shift is undefined; the types used here have 8 or 16
// bits.
std::uint64_t mask(unsigned width)
{
  return (std::uint64_t(1) << width) - 1;
}

// the number the pattern stands for in the type
std::int64_t number(std::uint64_t v, const typet &type)
{
  const unsigned w = width_of(type);
  // With the top bit set, a signed pattern stands for itself minus 2^w: 0xFF in 8 bits is 255 -
  // 256 = -1.
  if(is_signed(type) && (v >> (w - 1)) & 1)
    return static_cast<std::int64_t>(v) - static_cast<std::int64_t>(std::uint64_t(1) << w);
  return static_cast<std::int64_t>(v);
}

// Inverse of number, and wraps what does not fit: 128 as a signed 8-bit number becomes 0x80, which
// stands for -128.
std::uint64_t pattern(std::int64_t n, const typet &type)
{
  return static_cast<std::uint64_t>(n) & mask(width_of(type));
}

// Draws random terms and evaluates them while building. All choices come from one seeded
// generator, so adding, removing or reordering a pick changes every term drawn after it.
class generatort
{
public:
  explicit generatort(unsigned seed): rng(seed)
  {
    // The test and the cases below index this list with numbers from 0 to 3, so its length must
    // match them.
    types = {ubv(8), sbv(8), ubv(16), sbv(16)};
    const char *names[] = {"u8", "s8", "u16", "s16"};
    for(std::size_t i = 0; i < types.size(); i++)
    {
      const std::uint64_t v = pick(0, mask(width_of(types[i])));
      variables.push_back({sym(names[i], types[i]), v});
    }
  }

  // Builds a term of exactly the given type, at most depth operators deep apart from the cast
  // around a relation. The returned value is already cut to the width of the type, and callers
  // rely on that.
  typed_valuet make(const typet &type, unsigned depth)
  {
    // At depth 0 only the two leaf kinds can be drawn, which ends the recursion and keeps the
    // unsigned depth - 1 from wrapping.
    const unsigned kind = depth == 0 ? pick(0, 1) : pick(0, 13);
    const unsigned w = width_of(type);

    switch(kind)
    {
    case 0: // a variable
      return variable(type);
    case 1: // a constant
    {
      const std::uint64_t v = pick(0, mask(w));
      return {num(number(v, type), type), v};
    }
    case 2:
    case 3:
    case 4: // + - *
    {
      const char *id = kind == 2 ? "+" : kind == 3 ? "-" : "*";
      // Separate declarators are evaluated in order, so the random draws for a come before those
      // for b. As arguments of one call their order would be unspecified.
      const typed_valuet a = make(type, depth - 1), b = make(type, depth - 1);
      // Unsigned 64-bit arithmetic wraps, and its low w bits are right for signed and unsigned
      // types alike: 3 - 5 masked to 8 bits is 0xFE, the pattern of -2.
      const std::uint64_t v = kind == 2 ? a.value + b.value
        : kind == 3                     ? a.value - b.value
                                        : a.value * b.value;
      return {op(id, type, {a.expr, b.expr}), v & mask(w)};
    }
    case 5:
    case 6: // / mod, with a divisor that is not zero
    {
      const typed_valuet a = make(type, depth - 1);
      typed_valuet b = make(type, depth - 1);
      // The variables have known values, so a zero divisor is detected while building and replaced
      // by a constant from 1 to 5.
      if(b.value == 0)
      {
        const std::uint64_t v = pick(1, 5);
        b = {num(number(v, type), type), v};
      }
      // Division needs the numbers, not the patterns, since the sign matters. It truncates toward
      // zero: -7 / 2 is -3 and -7 % 2 is -1. The one overflow, -128 / -1 = 128, fits in 64 bits
      // and wraps to 0x80 in pattern.
      const std::int64_t x = number(a.value, type), y = number(b.value, type);
      const std::int64_t r = kind == 5 ? x / y : x % y;
      return {op(kind == 5 ? "/" : "mod", type, {a.expr, b.expr}), pattern(r, type)};
    }
    case 7: // unary minus
    {
      const typed_valuet a = make(type, depth - 1);
      return {op("unary-", type, {a.expr}), (0 - a.value) & mask(w)};
    }
    case 8: // bitwise
    {
      const unsigned which = pick(0, 3);
      const typed_valuet a = make(type, depth - 1), b = make(type, depth - 1);
      if(which == 3)
        return {op("bitnot", type, {a.expr}), ~a.value & mask(w)};
      const char *id = which == 0 ? "bitand" : which == 1 ? "bitor" : "bitxor";
      const std::uint64_t v = which == 0 ? a.value & b.value
        : which == 1                     ? a.value | b.value
                                         : a.value ^ b.value;
      return {op(id, type, {a.expr, b.expr}), v};
    }
    case 9:
    case 10: // shifts, by a distance of any of the types
    {
      const unsigned which = pick(0, 2);
      const typed_valuet a = make(type, depth - 1);
      const typed_valuet d = small_or_any(types[pick(0, 3)], depth - 1);
      // The distance is taken as its unsigned pattern, even for a signed type: -1 in 8 bits shifts
      // by 255.
      const std::uint64_t dist = d.value;
      const bool top = (a.value >> (w - 1)) & 1;
      // Distances of w or more are handled apart, because a C++ shift by 64 or more is undefined.
      // For ashr the vacated top bits are filled with the sign: 0x90 shifted by 2 in 8 bits is
      // 0x24 | 0xC0 = 0xE4.
      std::uint64_t v;
      if(which == 0)
        v = dist >= w ? 0 : (a.value << dist) & mask(w);
      else if(which == 1)
        v = dist >= w ? 0 : a.value >> dist;
      else if(dist >= w)
        v = top ? mask(w) : 0;
      else
        v = ((a.value >> dist) | (top ? mask(w) & ~(mask(w) >> dist) : 0)) & mask(w);
      const char *id = which == 0 ? "shl" : which == 1 ? "lshr" : "ashr";
      return {op(id, type, {a.expr, d.expr}), v};
    }
    case 11: // a cast from another type
    {
      const typet &from = types[pick(0, 3)];
      const typed_valuet a = make(from, depth - 1);
      // The source type decides the extension: 0xFF cast to 16 bits gives 0xFFFF from a signed
      // type and 0x00FF from an unsigned one.
      return {typecast_exprt(a.expr, type), pattern(number(a.value, from), type)};
    }
    // Takes kinds 12 and 13. The operands are compared as numbers of their own type, so 0xFF < 1
    // holds for signed 8 bits and not for unsigned.
    default: // a relation, cast to the type
    {
      const typet &of = types[pick(0, 3)];
      const typed_valuet a = make(of, depth - 1), b = make(of, depth - 1);
      const std::int64_t x = number(a.value, of), y = number(b.value, of);
      const char *ids[] = {"<", "<=", ">", ">=", "=", "notequal"};
      const unsigned which = pick(0, 5);
      const bool r = which == 0 ? x < y
        : which == 1            ? x <= y
        : which == 2            ? x > y
        : which == 3            ? x >= y
        : which == 4            ? x == y
                                : x != y;
      const exprt relation = op(ids[which], bool_typet(), {a.expr, b.expr});
      return {typecast_exprt(relation, type), r ? 1u : 0u};
    }
    }
  }

  // Values are handed over as numbers, so those of signed variables may be negative.
  assignmentst assignments() const
  {
    assignmentst result;
    for(const typed_valuet &v : variables)
      result.push_back({v.expr, number(v.value, v.expr.type())});
    return result;
  }

  std::vector<typet> types;

private:
  std::mt19937 rng;
  std::vector<typed_valuet> variables;

  std::uint64_t pick(std::uint64_t low, std::uint64_t high)
  {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(rng);
  }

  typed_valuet variable(const typet &type)
  {
    // The constructor makes one variable for each entry of types, so the search succeeds for those
    // types.
    for(const typed_valuet &v : variables)
      if(v.expr.type() == type)
        return v;
    return variables.front();
  }

  // distances: mostly below 20, so that both sides of the width occur
  typed_valuet small_or_any(const typet &type, unsigned depth)
  {
    if(pick(0, 2) != 0)
    {
      const std::uint64_t v = pick(0, 19);
      return {num(number(v, type), type), v};
    }
    return make(type, depth);
  }
};

} // namespace

TEST(BoolbvRandomTest, AgreesWithEvaluator)
{
  // The fixed seed makes a failing round repeatable with the same standard library; the output of
  // uniform_int_distribution may differ between libraries.
  generatort gen(20240611);

  for(unsigned round = 0; round < 150; round++)
  {
    // Since 4 and 3 have no common factor, twelve rounds in a row pair each type with each depth
    // from 1 to 3.
    const typet type = gen.types[round % 4];
    const typed_valuet t = gen.make(type, 1 + round % 3);

    solvert<> s;
    const bvt bv = s.bits(t.expr);
    s.assume(gen.assignments());
    ASSERT_TRUE(s.solve()) << t.expr.pretty();
    const std::string expected = integer2binary(t.value, width_of(type));
    EXPECT_EQ(integer2binary(s.value(bv, false), width_of(type)), expected) << t.expr.pretty();

    // and no other value is possible
    s.assumptions.push_back(s.conv.convert(ne(t.expr, constant_exprt(expected, type))));
    // The first solve shows only that the expected value is possible. With the variables still
    // fixed and the term required to differ from it, no model may remain.
    EXPECT_FALSE(s.solve()) << t.expr.pretty();
  }
}
