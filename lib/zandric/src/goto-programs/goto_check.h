/*******************************************************************\
 Property checks: claims (assertions) for array bounds, division by
 zero, signed overflow, not-a-number results and comparisons of
 pointers into different objects, each guarded by the conditions under
 which the checked operation is evaluated and inserted in front of the
 instruction that contains it.

 Malformed expressions are reported by throwing a C string or a
 string that names the offending operator.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_CHECK_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_CHECK_H

#include <set>
#include <string>

#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>

#include "goto_functions.h"

class goto_checkt
{
public:
  goto_checkt(const namespacet &_ns, const optionst &_options):
    ns(_ns), options(_options)
  {
  }

  void goto_check(goto_programt &goto_program);

protected:
  const namespacet &ns;
  const optionst &options;

  // the claims of the instruction being checked, in order of generation
  goto_programt new_claims;
  // their conditions, to drop duplicates within one instruction
  std::set<exprt> claim_conditions;

  void check(const exprt &expr);
  void check_rec(const exprt &expr, guardt &guard, bool address);

  void bounds_check(const exprt &expr, const guardt &guard);
  void div_by_zero_check(const exprt &expr, const guardt &guard);
  void overflow_check(const exprt &expr, const guardt &guard);
  void nan_check(const exprt &expr, const guardt &guard);
  void pointer_rel_check(const exprt &expr, const guardt &guard);

  void add_guarded_claim(
    const exprt &expr,
    const std::string &comment,
    const std::string &property,
    const locationt &location,
    const guardt &guard);

  std::string array_name(const exprt &expr);
};

void goto_check(
  const namespacet &ns,
  const optionst &options,
  goto_programt &goto_program);

void goto_check(
  const namespacet &ns,
  const optionst &options,
  goto_functionst &goto_functions);

#endif
