// Shared set-up of the symbolic-execution tests: a 32-bit target, the C
// printer, a symbol table of program variables, expression builders and
// an equation that records what the executors do.
#ifndef ZANDRIC_GOTO_SYMEX_TEST_SYMEX_FIXTURE_H
#define ZANDRIC_GOTO_SYMEX_TEST_SYMEX_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <goto-symex/basic_symex.h>
#include <goto-symex/goto_symex_state.h>
#include <goto-symex/symex_target_equation.h>

namespace symex_test
{

inline exprt sym(const std::string &name, const typet &type = int_type())
{
  return symbol_exprt(name, type);
}

inline exprt num(long n, const typet &type = int_type())
{
  return from_integer(n, type);
}

inline exprt bin(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

inline exprt plus(const exprt &a, const exprt &b)
{
  return bin("+", a, b, a.type());
}

inline exprt gt(const exprt &a, const exprt &b)
{
  return bin(">", a, b, bool_typet());
}

inline exprt address(const exprt &object)
{
  return address_of_exprt(object);
}

inline exprt deref(const exprt &pointer)
{
  exprt e("dereference", pointer.type().subtype());
  e.copy_to_operands(pointer);
  return e;
}

inline exprt index(const exprt &array, const exprt &i)
{
  return index_exprt(array, i, array.type().subtype());
}

inline exprt member(const exprt &s, const char *component, const typet &type)
{
  exprt e("member", type);
  e.set("component_name", component);
  e.copy_to_operands(s);
  return e;
}

inline typet array_of(const typet &element, long size)
{
  return array_typet(element, num(size));
}

inline codet assign(const exprt &lhs, const exprt &rhs)
{
  return code_assignt(lhs, rhs);
}

inline std::string c_text(const exprt &e)
{
  return from_expr(e);
}

class SymexTest: public ::testing::Test
{
protected:
  c_language_registrationt c_language;
  contextt context;
  namespacet ns{context};
  symex_target_equationt equation{ns};
  goto_symex_statet state;
  configt::ansi_ct saved;

  void SetUp() override
  {
    saved = config.ansi_c;
    config.ansi_c.set_32();
    config.ansi_c.endianness = configt::ansi_ct::IS_LITTLE_ENDIAN;

    for(const char *name : {"x", "y", "i", "n"})
      variable(name, int_type());
    variable("c", bool_typet());
  }

  void TearDown() override { config.ansi_c = saved; }

  // a program variable of the symbol table: a global, or a local
  // without static lifetime
  exprt variable(const std::string &name, const typet &type, bool is_static = true)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = is_static;
    context.add(s);
    return sym(name, type);
  }

  // the steps of the equation, as pointers in recording order
  std::vector<const symex_target_equationt::SSA_stept *> steps() const
  {
    std::vector<const symex_target_equationt::SSA_stept *> r;
    for(const auto &s : equation.SSA_steps)
      r.push_back(&s);
    return r;
  }

  // the assignments as "lhs := rhs" in C, with SSA names
  std::vector<std::string> assignments() const
  {
    std::vector<std::string> r;
    for(const auto &s : equation.SSA_steps)
      if(s.is_assignment())
        r.push_back(c_text(s.lhs) + " := " + c_text(s.rhs));
    return r;
  }
};

// with a basic executor that records into the equation
class ExecutorTest: public SymexTest
{
protected:
  contextt new_symbols;
  basic_symext symex{ns, new_symbols, equation};

  void run(const codet &code) { symex.symex(state, code); }
};

} // namespace symex_test

#endif
