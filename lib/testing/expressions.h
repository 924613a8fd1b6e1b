// Building types and expressions in tests.
#ifndef VELMIRA_TESTING_EXPRESSIONS_H
#define VELMIRA_TESTING_EXPRESSIONS_H

#include <initializer_list>
#include <string>
#include <utility>

#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace test_expressions
{

inline typet ubv(unsigned width)
{
  return unsignedbv_typet(width);
}

inline typet sbv(unsigned width)
{
  return signedbv_typet(width);
}

inline typet fixed(unsigned width, unsigned fraction_bits)
{
  fixedbv_typet t;
  t.set_width(width);
  t.set_integer_bits(width - fraction_bits);
  return t;
}

// an array of constant size, the size a signed 32-bit constant
inline typet array(const typet &element, long size)
{
  return array_typet(element, from_integer(size, sbv(32)));
}

inline struct_typet make_struct(std::initializer_list<std::pair<const char *, typet>> components)
{
  struct_typet t;
  for(const auto &c : components)
    t.components().push_back(struct_typet::componentt(c.first, c.second));
  return t;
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

inline exprt eq(const exprt &a, const exprt &b)
{
  return equality_exprt(a, b);
}

// A chain of two-operand id nodes over the Boolean symbols x0 ... x(n-1),
// n >= 2, nested to the left (((x0 id x1) id x2) ...) or to the right
// (x0 id (x1 id (x2 ...))): n - 1 levels deep.
inline exprt deep_chain(const char *id, unsigned n, bool left)
{
  auto leaf = [](unsigned i) { return symbol_exprt("x" + std::to_string(i), typet("bool")); };
  exprt chain = leaf(left ? 0 : n - 1);
  for(unsigned k = 1; k < n; k++)
  {
    exprt node(id, typet("bool"));
    if(left)
      node.move_to_operands(chain), node.copy_to_operands(leaf(k));
    else
      node.copy_to_operands(leaf(n - 1 - k)), node.move_to_operands(chain);
    chain.swap(node);
  }
  return chain;
}

// the text of x0 ... x(n-1) separated by separator
inline std::string joined_leaves(unsigned n, const std::string &separator)
{
  std::string text = "x0";
  for(unsigned i = 1; i < n; i++)
    text += separator + "x" + std::to_string(i);
  return text;
}

} // namespace test_expressions

#endif
