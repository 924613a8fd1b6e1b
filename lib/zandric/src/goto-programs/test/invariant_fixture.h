// Shared set-up of the invariant tests: a symbol table of variables of
// the tracked kinds (and a float, an array, a struct and a union),
// builders of expressions, and a set over a store that knows the
// variables, as the invariant propagation registers them.
#ifndef ZANDRIC_GOTO_PROGRAMS_TEST_INVARIANT_FIXTURE_H
#define ZANDRIC_GOTO_PROGRAMS_TEST_INVARIANT_FIXTURE_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <goto-programs/invariant_set.h>

#include <testing/c_language.h>
#include <langapi/mode.h>

namespace invariant_test
{

inline const typet &int_t()
{
  static const signedbv_typet t(32);
  return t;
}
inline const typet &uint_t()
{
  static const unsignedbv_typet t(32);
  return t;
}

inline exprt num(long n, const typet &type = int_t())
{
  return from_integer(n, type);
}

inline exprt bin(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}
inline exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return bin(id, a, b, bool_typet());
}
inline exprt eq(const exprt &a, const exprt &b)
{
  return rel("=", a, b);
}
inline exprt lt(const exprt &a, const exprt &b)
{
  return rel("<", a, b);
}
inline exprt le(const exprt &a, const exprt &b)
{
  return rel("<=", a, b);
}
inline exprt ge(const exprt &a, const exprt &b)
{
  return rel(">=", a, b);
}
inline exprt ne(const exprt &a, const exprt &b)
{
  return rel("notequal", a, b);
}
inline exprt plus(const exprt &a, const exprt &b)
{
  return bin("+", a, b, a.type());
}
inline exprt bitand_(const exprt &a, const exprt &b)
{
  return bin("bitand", a, b, a.type());
}
inline exprt negation(const exprt &e)
{
  return gen_not(e);
}
inline exprt cast(const exprt &e, const typet &type)
{
  exprt c(e);
  c.make_typecast(type);
  return c;
}
inline exprt member(const exprt &s, const char *component, const typet &type = int_t())
{
  exprt m("member", type);
  m.set("component_name", component);
  m.copy_to_operands(s);
  return m;
}
inline exprt index(const exprt &a, const exprt &i)
{
  return bin("index", a, i, a.type().subtype());
}
inline exprt deref(const exprt &p)
{
  exprt d("dereference", p.type().subtype());
  d.copy_to_operands(p);
  return d;
}
inline exprt address(const exprt &e)
{
  return address_of_exprt(e);
}
inline exprt if_(const exprt &condition, const exprt &a, const exprt &b)
{
  exprt e("if", a.type());
  e.copy_to_operands(condition, a, b);
  return e;
}
inline exprt null(const typet &pointer)
{
  constant_exprt n(pointer);
  n.set_value("NULL");
  return n;
}
inline exprt nondet(const typet &type)
{
  side_effect_exprt n("nondet");
  n.type() = type;
  return n;
}

class InvariantTest: public ::testing::Test
{
protected:
  // keys of addresses are their C text
  c_language_registrationt c_language;
  contextt context;
  namespacet ns{context};

  typet uchar_t = unsignedbv_typet(8), ushort_t = unsignedbv_typet(16), schar_t = signedbv_typet(8),
        long_t = signedbv_typet(64), float_t, int_ptr, int_array, struct_t, union_t;

  // int x, y, z, a, b; unsigned u, ua, ub; unsigned char c;
  // unsigned short c16; signed char sc; _Bool bo; float fl; int *p, *q; int arr[10];
  // struct S { int f; int g; } s, t; union U { int a; int b; } un, un2;
  exprt x, y, z, a, b, u, ua, ub, c, c16, sc, bo, fl, p, q, arr, s, t, un, un2;

  void SetUp() override
  {
    float_t = typet("floatbv");
    float_t.set("width", 32);
    float_t.set("f", 23);
    int_ptr = pointer_typet(int_t());
    int_array = typet("array");
    int_array.subtype() = int_t();
    int_array.add("size") = num(10);

    struct_typet st;
    st.components().push_back(struct_typet::componentt("f", int_t()));
    st.components().push_back(struct_typet::componentt("g", int_t()));
    struct_t = st;
    union_typet ut;
    ut.components().push_back(union_typet::componentt("a", int_t()));
    ut.components().push_back(union_typet::componentt("b", int_t()));
    union_t = ut;

    x = variable("x", int_t());
    y = variable("y", int_t());
    z = variable("z", int_t());
    a = variable("a", int_t());
    b = variable("b", int_t());
    u = variable("u", uint_t());
    ua = variable("ua", uint_t());
    ub = variable("ub", uint_t());
    c = variable("c", uchar_t);
    c16 = variable("c16", ushort_t);
    sc = variable("sc", schar_t);
    bo = variable("bo", bool_typet());
    fl = variable("fl", float_t);
    p = variable("p", int_ptr);
    q = variable("q", int_ptr);
    arr = variable("arr", int_array);
    s = variable("s", struct_t);
    t = variable("t", struct_t);
    un = variable("un", union_t);
    un2 = variable("un2", union_t);
  }

  exprt variable(const char *name, const typet &type, bool global = true)
  {
    symbolt symbol;
    symbol.name = name;
    symbol.base_name = name;
    symbol.type = type;
    symbol.lvalue = true;
    symbol.static_lifetime = global;
    context.add(symbol);
    return symbol_exprt(name, type);
  }
};

// A store over the fixture's table that knows every variable and member
// of a tracked type, and a set over it.
class InvariantSetTest: public InvariantTest
{
protected:
  inv_object_storet store{ns};
  invariant_sett set;

  void SetUp() override
  {
    InvariantTest::SetUp();
    for(const exprt &v : {x, y, z, a, b, u, ua, ub, c, c16, sc, bo, p, q})
      store.add(v);
    for(const exprt &v : {s, t})
      for(const char *m : {"f", "g"})
        store.add(member(v, m));
    for(const exprt &v : {un, un2})
      for(const char *m : {"a", "b"})
        store.add(member(v, m));
    set = fresh();
  }

  invariant_sett fresh()
  {
    invariant_sett s;
    s.set_object_store(store);
    s.set_namespace(ns);
    return s;
  }

  std::string text(const invariant_sett &s)
  {
    std::ostringstream out;
    s.output("", out);
    return out.str();
  }

  static std::string answer(tvt v) { return v.to_string(); }
};

} // namespace invariant_test

#endif
