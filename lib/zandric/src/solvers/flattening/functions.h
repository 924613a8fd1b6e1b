/*******************************************************************\
 Uninterpreted functions of one argument: applications of one function
 to equal arguments must have equal values (functional consistency, as
 in Ackermann's reduction).

 A converter that derives from this layer records every application it
 converts (and gives the application's value its literals itself);
 before each solve, every pair of applications of one function gets
 one clause: equal arguments imply equal results.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_FUNCTIONS_H
#define ZANDRIC_FLATTENING_FUNCTIONS_H

#include <map>
#include <set>

#include "equality.h"

class functionst: public equalityt
{
public:
  explicit functionst(propt &_prop): equalityt(_prop) { }

  // an application: op0 the function, op1 the argument; throws when it
  // has not exactly two operands
  void record_function_application(const exprt &expr);

  struct function_infot
  {
    typedef std::set<exprt> applicationst;
    applicationst applications;
  };

  // by the function expression
  typedef std::map<exprt, function_infot> function_mapt;
  const function_mapt &get_functions() const { return functions; }

  virtual void post_process() override
  {
    add_function_constraints();
    equalityt::post_process();
  }

protected:
  function_mapt functions;

  virtual void add_function_constraints();
  virtual void add_function_constraints(const function_infot &info);
};

#endif
