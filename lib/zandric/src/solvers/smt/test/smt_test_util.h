// Helpers of the SMT tests: unions, pointers and members, and a converter
// that writes into a string and shows its writers.
#ifndef ZANDRIC_SMT_TEST_UTIL_H
#define ZANDRIC_SMT_TEST_UTIL_H

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <testing/expressions.h>
#include <testing/thrown.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/smt/smt_conv.h>

namespace smt_test
{

using namespace test_expressions;

inline typet pointer(const typet &subtype)
{
  return pointer_typet(subtype);
}

inline union_typet make_union(std::initializer_list<std::pair<const char *, typet>> components)
{
  union_typet t;
  for(const auto &c : components)
    t.components().push_back(union_typet::componentt(c.first, c.second));
  return t;
}

inline exprt member(const exprt &s, const char *component, const typet &type)
{
  return member_exprt(s, component, type);
}

inline const namespacet &empty_ns()
{
  static contextt context;
  static namespacet ns(context);
  return ns;
}

// The stream lives in a base built before the converter, which writes
// its header into it.
struct stream_holdert
{
  std::ostringstream stream;
};

class convertert: public stream_holdert, public smt_convt
{
public:
  explicit convertert(unsigned index_bits = 32):
      smt_convt(empty_ns(), "b", "s", "QF_AUFBV", stream, index_bits)
  {
    config.ansi_c.set_32();
    take();
  }

  using smt_convt::convert_expr;
  using smt_convt::convert_type;
  using smt_convt::find_symbols;
  using smt_convt::flatten_array;

  smt_propt &layer() { return smt_prop; }

  // what was written since the last call
  std::string take()
  {
    const std::string s = stream.str();
    stream.str("");
    return s;
  }

  // the text of an expression, after its declarations are written
  std::string text(const exprt &e, bool bool_as_bv = false)
  {
    find_symbols(e);
    take();
    convert_expr(e, bool_as_bv);
    return take();
  }
};

// an expression and the text it is written as, as a term or a formula
struct text_caset
{
  exprt e;
  bool as_bv;
  const char *text;
};

// each case in a converter of its own, or all in one (numbering objects
// in the order of the cases)
inline void expect_texts(std::initializer_list<text_caset> cases, bool fresh_converter)
{
  convertert shared;
  for(const text_caset &c : cases)
  {
    convertert own;
    convertert &conv = fresh_converter ? own : shared;
    EXPECT_EQ(conv.text(c.e, c.as_bv), c.text) << c.e.pretty();
  }
}

// the lines of a text, without their line feeds
inline std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while(std::getline(in, line))
    result.push_back(line);
  return result;
}

} // namespace smt_test

#endif
