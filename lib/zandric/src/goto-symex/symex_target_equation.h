/*******************************************************************\
 The SSA equation: the steps of a symbolic execution in the order in
 which they were recorded, converted into constraints of a decision
 procedure and printed as text. Steps are never removed or reordered;
 unwanted ones are flagged `ignore`.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_SYMEX_TARGET_EQUATION_H
#define ZANDRIC_GOTO_SYMEX_SYMEX_TARGET_EQUATION_H

#include <iosfwd>
#include <list>
#include <string>

#include <solvers/prop/literal.h>
#include <solvers/prop/prop_conv.h>
#include <util/namespace.h>

#include "symex_target.h"

class symex_target_equationt: public symex_targett
{
public:
  explicit symex_target_equationt(const namespacet &_ns): ns(_ns) { }

  void assignment(const guardt &guard, const exprt &lhs, const exprt &original_lhs,
                  const exprt &rhs, const sourcet &source,
                  assignment_typet assignment_type) override;

  void location(const guardt &guard, const sourcet &source) override;

  void output(const guardt &guard, const sourcet &source, const std::string &fmt,
              const std::list<exprt> &args) override;

  void assumption(const guardt &guard, const exprt &cond, const sourcet &source) override;

  void assertion(const guardt &guard, const exprt &cond, const std::string &msg,
                 const sourcet &source) override;

  // the whole equation: guards, assignments, assumptions, assertions
  // (one clause stating that some assertion fails) and outputs
  void convert(prop_convt &prop_conv);

  void convert_guards(prop_convt &prop_conv);
  void convert_assignments(decision_proceduret &decision_procedure) const;
  void convert_assumptions(prop_convt &prop_conv);
  void convert_assertions(prop_convt &prop_conv);
  void convert_output(decision_proceduret &decision_procedure);

  class SSA_stept: public symex_step_kindt
  {
  public:
    sourcet source;

    // the guard as one Boolean expression, and its literal
    exprt guard_expr;
    literalt guard_literal;

    // ASSIGNMENT: the new SSA symbol, the right-hand side in SSA form,
    // and the left-hand side as the program wrote it
    exprt lhs, rhs, original_lhs;
    assignment_typet assignment_type;

    // ASSIGNMENT: lhs = rhs; ASSUME and ASSERT: the condition
    exprt cond_expr;
    // ASSUME: the condition's literal; ASSERT: the literal of the
    // implication from the earlier assumptions to the condition
    literalt cond_literal;

    // ASSERT: the message
    std::string comment;

    // OUTPUT
    std::string format;
    std::list<exprt> io_args;
    std::list<exprt> converted_io_args;

    // takes no part in the conversion
    bool ignore;

    SSA_stept():
        symex_step_kindt(LOCATION), guard_expr(static_cast<const exprt &>(get_nil_irep())),
        assignment_type(STATE), cond_expr(static_cast<const exprt &>(get_nil_irep())), ignore(false)
    {
    }

    void output(const namespacet &ns, std::ostream &out) const;
  };

  typedef std::list<SSA_stept> SSA_stepst;
  SSA_stepst SSA_steps;

  // the step with index n, counting from 0; n equal to the number of
  // steps gives the end
  SSA_stepst::iterator get_SSA_step(unsigned n);

  void output(std::ostream &out) const;

protected:
  const namespacet &ns;

  // a new step at the end, with the guard as one expression
  SSA_stept &new_step(const guardt &guard, const sourcet &source, SSA_stept::kindt kind);
};

std::ostream &operator<<(std::ostream &out, const symex_target_equationt &equation);

#endif
