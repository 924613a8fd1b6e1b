/*******************************************************************\
 Slicers of SSA equations: they flag steps `ignore` so that the
 conversion leaves them out; no step is removed and no flag cleared.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_SLICE_H
#define ZANDRIC_GOTO_SYMEX_SLICE_H

#include <unordered_set>
#include <vector>

#include <util/expr.h>

#include "symex_target_equation.h"

// flags every step after the last assertion
void simple_slice(symex_target_equationt &equation);

// flags every assignment that no later guard, assumption, assertion or
// needed assignment depends on
void slice(symex_target_equationt &equation);

// flags every assignment that none of the expressions depends on, directly
// or through other assignments (and their guards); other steps are left as
// they are
void slice(symex_target_equationt &equation, const std::vector<exprt> &needed);

// the dependency slicer behind slice: walks the equation backwards and
// collects the symbols that the remaining steps depend on
class symex_slicet
{
public:
  void slice(symex_target_equationt &equation);
  void slice(symex_target_equationt &equation, const std::vector<exprt> &needed);

protected:
  typedef std::unordered_set<irep_idt, dstring_hash> symbol_sett;
  symbol_sett depends;

  void slice(symex_target_equationt::SSA_stept &SSA_step);
  void slice_assignment(symex_target_equationt::SSA_stept &SSA_step);

  // adds the identifiers of the symbols of the expression, descending
  // through its operands
  void get_symbols(const exprt &expr);
  // where symbols of types would be collected; types hold none here
  void get_symbols(const typet &type);
};

#endif
