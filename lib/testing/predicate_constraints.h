// Truth of the constraints of abstract transitions in tests: boolean
// expressions over the leaves of the current ("predicate_symbol") and next
// ("predicate_next_symbol") values of numbered predicates.
#ifndef VELMIRA_TESTING_PREDICATE_CONSTRAINTS_H
#define VELMIRA_TESTING_PREDICATE_CONSTRAINTS_H

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <util/expr.h>

// The value of e when predicate i has current[i] and next value next[i]
// (numbers as decimal strings); a test failure for anything else.
inline bool holds(const exprt &e, const std::map<std::string, bool> &current,
                  const std::map<std::string, bool> &next)
{
  if(e.is_true())
    return true;
  if(e.is_false())
    return false;
  if(e.id() == "predicate_symbol")
    return current.at(e.get_string("identifier"));
  if(e.id() == "predicate_next_symbol")
    return next.at(e.get_string("identifier"));
  if(e.id() == "not" && e.operands().size() == 1)
    return !holds(e.op0(), current, next);
  if(e.id() == "and" || e.id() == "or")
  {
    const bool is_and = e.id() == "and";
    for(const exprt &o : e.operands())
      if(holds(o, current, next) != is_and)
        return !is_and;
    return is_and;
  }
  ADD_FAILURE() << "unexpected " << e.pretty();
  return false;
}

#endif
