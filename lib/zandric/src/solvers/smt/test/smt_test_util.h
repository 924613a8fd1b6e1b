// Helpers of the SMT tests: types and expressions, a converter that
// writes into a string and shows its writers, and the message of what a
// call throws.
#ifndef ZANDRIC_SMT_TEST_UTIL_H
#define ZANDRIC_SMT_TEST_UTIL_H

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/smt/smt_conv.h>

namespace smt_test
{

inline typet ubv(unsigned width)
{
  return unsignedbv_typet(width);
}

inline typet sbv(unsigned width)
{
  return signedbv_typet(width);
}

inline typet fixed(unsigned width, unsigned integer_bits)
{
  fixedbv_typet t;
  t.set_width(width);
  t.set_integer_bits(integer_bits);
  return t;
}

inline typet array(const typet &element, long size)
{
  return array_typet(element, from_integer(size, sbv(32)));
}

inline typet pointer(const typet &subtype)
{
  return pointer_typet(subtype);
}

template<class T>
T make_struct_union(std::initializer_list<std::pair<const char *, typet>> components)
{
  T t;
  for(const auto &c : components)
    t.components().push_back(struct_union_typet::componentt(c.first, c.second));
  return t;
}

inline struct_typet make_struct(std::initializer_list<std::pair<const char *, typet>> c)
{
  return make_struct_union<struct_typet>(c);
}

inline union_typet make_union(std::initializer_list<std::pair<const char *, typet>> c)
{
  return make_struct_union<union_typet>(c);
}

inline exprt num(const mp_integer &value, const typet &type)
{
  return from_integer(value, type);
}

inline exprt sym(const char *name, const typet &type)
{
  return symbol_exprt(name, type);
}

inline exprt op(const char *id, const typet &type, std::initializer_list<exprt> ops)
{
  exprt e(id, type);
  for(const exprt &o : ops)
    e.copy_to_operands(o);
  return e;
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

// the message that fn throws (a C string or a string), "" when it throws
// nothing
inline std::string thrown(const std::function<void()> &fn)
{
  try
  {
    fn();
  }
  catch(const char *message)
  {
    return message;
  }
  catch(const std::string &message)
  {
    return message;
  }
  return "";
}

} // namespace smt_test

#endif
