// Shared set-up of the pointer-analysis tests: a 32-bit little-endian
// target, the C printer, expression builders and a short rendering of
// value sets ("a@8" for object a at offset 8, "a@*" for an unknown
// offset, "unknown" for the unknown object).
#ifndef ZANDRIC_POINTER_ANALYSIS_TEST_VALUE_SET_FIXTURE_H
#define ZANDRIC_POINTER_ANALYSIS_TEST_VALUE_SET_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>

#include <pointer-analysis/value_set.h>
#include <pointer-analysis/value_sets.h>
#include <testing/c_language.h>
#include <testing/saved_config.h>

inline exprt var(const char *name, const typet &type = int_type())
{
  return symbol_exprt(name, type);
}
inline exprt num(long n, const typet &type = index_type())
{
  return from_integer(n, type);
}

inline exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

inline exprt plus(const exprt &p, const exprt &n)
{
  return binary("+", p, n, p.type());
}
inline exprt minus(const exprt &p, const exprt &n)
{
  return binary("-", p, n, p.type());
}

inline typet array_type(const typet &element, long size)
{
  typet t("array");
  t.subtype() = element;
  t.add("size") = num(size);
  return t;
}

inline exprt index(const exprt &array, const exprt &i)
{
  return binary("index", array, i, array.type().subtype());
}

inline exprt address_of(const exprt &object)
{
  return address_of_exprt(object);
}

inline exprt dereference(const exprt &pointer)
{
  exprt e("dereference", pointer.type().subtype());
  e.copy_to_operands(pointer);
  return e;
}

inline exprt member(const exprt &s, const char *component, const typet &type)
{
  exprt e("member", type);
  e.set("component_name", component);
  e.copy_to_operands(s);
  return e;
}

inline exprt typecast(const exprt &e, const typet &type)
{
  exprt c(e);
  c.make_typecast(type);
  return c;
}

inline exprt if_expr(const exprt &a, const exprt &b, const char *condition = "c")
{
  exprt e("if", a.type());
  e.copy_to_operands(symbol_exprt(condition, bool_typet()), a, b);
  return e;
}

inline exprt gen_null(const typet &pointer_type)
{
  constant_exprt null(pointer_type);
  null.set_value("NULL");
  return null;
}

// an allocation of one object of the type
inline exprt malloc_of(const typet &type)
{
  side_effect_exprt malloc_call("malloc");
  malloc_call.type() = pointer_typet(type);
  malloc_call.set("#type", type);
  return malloc_call;
}

inline std::string render_object(const exprt &o)
{
  if(o.id() == "symbol")
    return o.get_string("identifier");
  if(o.id() == "index")
  {
    mp_integer i;
    std::string index = to_integer(o.op1(), i) ? "?" : integer2string(i);
    return render_object(o.op0()) + "[" + index + "]";
  }
  if(o.id() == "member")
    return render_object(o.op0()) + "." + o.get_string("component_name");
  if(o.id() == "typecast")
    return "(" + render_object(o.op0()) + ")";
  if(o.id() == "dynamic_object")
    return "dynamic" + o.op0().get_string("value");
  return o.id_string();
}

// the objects of a list, rendered and sorted, joined by spaces
inline std::string render(const value_sett::expr_listt &list)
{
  std::vector<std::string> r;
  for(const exprt &e : list)
  {
    if(e.id() != "object_descriptor")
    {
      r.push_back(e.id_string());
      continue;
    }
    mp_integer offset;
    std::string o =
      e.op1().id() == "unknown" || to_integer(e.op1(), offset) ? "*" : integer2string(offset);
    r.push_back(render_object(e.op0()) + "@" + o);
  }
  std::sort(r.begin(), r.end());
  std::string s;
  for(const std::string &x : r)
    s += (s.empty() ? "" : " ") + x;
  return s;
}

// Fixed value sets: the objects of a pointer variable, wherever it is
// asked; the pointer of a sum or a cast stands for the expression.
class fixed_value_setst: public value_setst
{
public:
  std::map<irep_idt, std::list<exprt>> objects;

  void get_values(goto_programt::const_targett, const exprt &expr, valuest &dest) override
  {
    const exprt *e = &expr;
    while(e->id() == "+" || e->id() == "typecast")
      e = &e->op0();
    auto it = objects.find(e->get("identifier"));
    if(it != objects.end())
      dest.insert(dest.end(), it->second.begin(), it->second.end());
  }
};

inline exprt at_zero(const exprt &object)
{
  object_descriptor_exprt od;
  od.object() = object;
  od.offset() = num(0);
  od.type() = object.type();
  return od;
}

// the text that run throws as a string or C string; "" when it throws
// nothing
inline std::string thrown(const std::function<void()> &run)
{
  try
  {
    run();
  }
  catch(const std::string &e)
  {
    return e;
  }
  catch(const char *e)
  {
    return e;
  }
  return "";
}

class ValueSetTest: public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  value_sett vs;
  typet int_ptr, int_array, struct_type;
  saved_configt saved_config;
  c_language_registrationt c_language;

  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.endianness = configt::ansi_ct::IS_LITTLE_ENDIAN;

    int_ptr = pointer_typet(int_type());
    int_array = array_type(int_type(), 10);

    // struct { int *f; void method(); }
    struct_typet s;
    s.components().push_back(struct_typet::componentt("f", int_ptr));
    s.components().push_back(struct_typet::componentt("method", code_typet()));
    struct_type = s;
  }

  // a variable (an lvalue) of the symbol table
  symbolt &symbol(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.lvalue = true;
    symbolt *stored;
    context.move(s, stored);
    return *stored;
  }

  void global(const char *name, const typet &type) { symbol(name, type).static_lifetime = true; }

  std::string objects(const value_sett &v, const exprt &expr)
  {
    value_sett::expr_listt list;
    v.get_value_set(expr, list, ns);
    return render(list);
  }

  // the entries' keys in text order (the map's own order is that of
  // interning, which depends on what ran before in the test program)
  static std::vector<std::string> keys(const value_sett &v)
  {
    std::vector<std::string> r;
    for(const auto &e : v.values)
      r.push_back(e.first.as_string());
    std::sort(r.begin(), r.end());
    return r;
  }
};

#endif
