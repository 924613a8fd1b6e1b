/*******************************************************************\
 The propositional back end interface.

 Every decision procedure builds its formulas through propt: it hands
 out variables, builds gates over literals, accepts clauses as hard
 constraints, solves, and reports literal values afterwards. The order
 of the virtual operations is part of the contract, since back ends
 outside this folder implement the same interface.
\*******************************************************************/
#ifndef ZANDRIC_PROP_PROP_H
#define ZANDRIC_PROP_PROP_H

#include <string>

#include <util/dstring.h>
#include <util/message.h>
#include <util/threeval.h>

#include "literal.h"

class typet;

class propt: public virtual messaget
{
public:
  propt() { }
  virtual ~propt() { }

  // gates; a back end may fold them to an operand, its negation or a
  // constant, so callers must not expect a fresh variable
  virtual literalt land(literalt a, literalt b) = 0;
  virtual literalt lor(literalt a, literalt b) = 0;
  virtual literalt land(const bvt &bv) = 0;
  virtual literalt lor(const bvt &bv) = 0;
  virtual literalt lnot(literalt a) = 0;
  virtual literalt lxor(literalt a, literalt b) = 0;
  virtual literalt lxor(const bvt &bv) = 0;
  virtual literalt lnand(literalt a, literalt b) = 0;
  virtual literalt lnor(literalt a, literalt b) = 0;
  virtual literalt lequal(literalt a, literalt b) = 0;
  virtual literalt limplies(literalt a, literalt b) = 0;
  virtual literalt lselect(literalt a, literalt b, literalt c) = 0; // a?b:c

  // constraints
  virtual void set_equal(literalt a, literalt b);
  virtual void l_set_to(literalt a, bool value);
  virtual void lcnf(const bvt &bv) = 0;
  virtual bool has_set_to() const { return true; }

  // literals the next prop_solve assumes true without constraining them
  virtual void set_assumptions(const bvt &) { }
  virtual bool has_set_assumptions() const { return false; }

  // variables
  virtual literalt new_variable() = 0;
  virtual literalt new_symbol_variable(const irep_idt &identifier, unsigned bit, const typet &type);
  virtual literalt new_aux_variable(std::string &name);
  virtual unsigned no_variables() const = 0;
  bvt new_variables(unsigned width);

  virtual const std::string solver_text() = 0;

  typedef enum
  {
    P_SATISFIABLE = 0,
    P_UNSATISFIABLE = 1,
    P_ERROR = 2
  } resultt;
  virtual resultt prop_solve() = 0;

  // the model of the last successful prop_solve
  virtual tvt l_get(literalt a) const = 0;
  virtual void set_assignment(literalt a, bool value);
  virtual void copy_assignment_from(const propt &prop);

  // the final conflict over the assumptions, and unsatisfiable cores;
  // only back ends that answer has_is_in_conflict/has_in_core with true
  // may be asked
  virtual bool is_in_conflict(literalt l) const;
  virtual bool has_is_in_conflict() const { return false; }
  virtual bool is_in_core(literalt l) const;
  virtual bool has_in_core() const { return false; }
};

#endif
