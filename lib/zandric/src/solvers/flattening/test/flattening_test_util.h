// Helpers of the flattening tests: types, constants, expressions, and a
// decision procedure over the SAT back end whose terms can be read back
// as numbers.
#ifndef ZANDRIC_FLATTENING_TEST_UTIL_H
#define ZANDRIC_FLATTENING_TEST_UTIL_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <testing/expressions.h>
#include <testing/thrown.h>

#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/flattening/boolbv.h>
#include <solvers/sat/satcheck.h>

namespace flattening_test
{

using namespace test_expressions;

inline typet range(long from, long to)
{
  typet t("range");
  t.set("from", from);
  t.set("to", to);
  return t;
}

// a fixed-point constant of value times 2^-f
inline exprt fixed_num(double value, const typet &type)
{
  const fixedbv_typet &t = to_fixedbv_type(type);
  const long scaled = static_cast<long>(value * (1l << t.get_fraction_bits()));
  return constant_exprt(integer2binary(scaled, t.get_width()), type);
}

inline exprt ne(const exprt &a, const exprt &b)
{
  return op("notequal", bool_typet(), {a, b});
}

// values of symbols, fixed by assumptions so that the circuits are
// solved rather than folded
typedef std::vector<std::pair<exprt, mp_integer>> assignmentst;

// a decision procedure over a fresh SAT back end
template<typename convt = boolbvt> struct solvert
{
  satcheckt sat;
  convt conv{sat};
  bvt assumptions;

  void assume(const assignmentst &values)
  {
    for(const auto &v : values)
    {
      const bvt bv = bits(v.first);
      const std::string text = integer2binary(v.second, bv.size());
      for(std::size_t i = 0; i < bv.size(); i++)
        assumptions.push_back(bv[i] ^ (text[bv.size() - 1 - i] != '1'));
    }
  }

  // the back end takes no constants as assumptions: TRUE is dropped, and
  // FALSE makes the assumptions contradictory
  bool solve()
  {
    bvt vars;
    bool contradiction = false;
    for(const literalt &l : assumptions)
    {
      if(l.is_false())
        contradiction = true;
      else if(!l.is_true())
        vars.push_back(l);
    }
    sat.set_assumptions(vars);
    const bool result = conv.dec_solve() == decision_proceduret::D_SATISFIABLE;
    return result && !contradiction;
  }

  bvt bits(const exprt &e)
  {
    bvt bv;
    conv.convert_bv(e, bv);
    return bv;
  }

  // the number the literals hold in the last model
  mp_integer value(const bvt &bv, bool is_signed) const
  {
    std::string text;
    for(std::size_t i = bv.size(); i-- > 0;)
      text += sat.l_get(bv[i]).is_true() ? '1' : '0';
    return binary2integer(text, is_signed);
  }
};

// e holds in every model of the constraints a test adds through setup
template<typename convt = boolbvt, typename F> bool valid(const exprt &e, F setup)
{
  solvert<convt> s;
  setup(s.conv);
  s.conv.set_to(e, false);
  return !s.solve();
}

template<typename convt = boolbvt> bool valid(const exprt &e)
{
  return valid<convt>(e, [](convt &) {});
}

template<typename convt = boolbvt> bool satisfiable(const exprt &e)
{
  solvert<convt> s;
  s.conv.set_to(e, true);
  return s.solve();
}

// the value of a term, read as signed or unsigned, with its symbols fixed
template<typename convt = boolbvt>
mp_integer eval(const exprt &e, bool is_signed, const assignmentst &values = {})
{
  solvert<convt> s;
  const bvt bv = s.bits(e);
  s.assume(values);
  EXPECT_TRUE(s.solve()) << e.pretty();
  return s.value(bv, is_signed);
}

// the truth of a Boolean expression with its symbols fixed
template<typename convt = boolbvt> bool holds(const exprt &e, const assignmentst &values = {})
{
  return eval<convt>(e, false, values) == 1;
}

} // namespace flattening_test

#endif
