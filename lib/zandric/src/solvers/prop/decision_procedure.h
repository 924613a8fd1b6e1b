/*******************************************************************\
 The interface of every decision procedure: set Boolean expressions to
 true or false, solve, and read values from the model found.
\*******************************************************************/
#ifndef ZANDRIC_PROP_DECISION_PROCEDURE_H
#define ZANDRIC_PROP_DECISION_PROCEDURE_H

#include <iosfwd>
#include <string>

#include <util/expr.h>
#include <util/message.h>

class decision_proceduret: public virtual messaget
{
public:
  // the value of expr in the model; nil when there is none
  virtual exprt get(const exprt &expr) const = 0;
  virtual void print_assignment(std::ostream &out) const = 0;

  // constrains the Boolean expr to value; constraints accumulate
  virtual void set_to(const exprt &expr, bool value) = 0;

  typedef enum
  {
    D_SATISFIABLE = 1,
    D_UNSATISFIABLE = 2,
    D_ERROR = 3
  } resultt;
  virtual resultt dec_solve() = 0;

  // no decision procedure of the framework computes cores
  virtual bool in_core(const exprt &expr);

  virtual std::string decision_procedure_text() = 0;

  virtual ~decision_proceduret() { }
};

#endif
