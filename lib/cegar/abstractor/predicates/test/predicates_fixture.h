// Shared set-up of the predicate helpers' tests: the symbolic-execution
// tests' fixture (a 32-bit target with the C printer, program variables,
// an equation) and builders of Boolean expressions.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_TEST_PREDICATES_FIXTURE_H
#define VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_TEST_PREDICATES_FIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include <goto-symex/test/symex_fixture.h>

namespace predicates_test
{

using namespace symex_test;

typedef SymexTest PredicatesTest;

inline exprt boolean(const std::string &name)
{
  return sym(name, bool_typet());
}

inline exprt op(const char *id, const typet &type, std::vector<exprt> operands)
{
  exprt e(id, type);
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

// a Boolean node over the operands
inline exprt b(const char *id, std::vector<exprt> operands)
{
  return op(id, bool_typet(), std::move(operands));
}

inline exprt lt(const exprt &a, const exprt &c)
{
  return b("<", {a, c});
}
inline exprt eq(const exprt &a, const exprt &c)
{
  return b("=", {a, c});
}
inline exprt ne(const exprt &a, const exprt &c)
{
  return b("notequal", {a, c});
}
inline exprt lnot(const exprt &a)
{
  return b("not", {a});
}

inline exprt ite(const exprt &c, const exprt &t, const exprt &f)
{
  return op("if", t.type(), {c, t, f});
}

} // namespace predicates_test

#endif
