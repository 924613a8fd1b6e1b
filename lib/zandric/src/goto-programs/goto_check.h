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

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>

#include "goto_functions.h"

class claim_simplifiert;

class goto_checkt
{
public:
  goto_checkt(const namespacet &_ns, const optionst &_options);
  ~goto_checkt();

  void goto_check(goto_programt &goto_program);

protected:
  const namespacet &ns;
  const optionst &options;

  // the claims of the instruction being checked, in order of generation
  goto_programt new_claims;

  // Their conditions, to drop duplicates within one instruction. The
  // claims of an instruction share its sub-expressions, so the hashes
  // of the trees are remembered by node, and so are the simplified
  // sub-expressions: each costs its own nodes once, not once per claim.
  struct claim_conditiont
  {
    exprt condition;
    std::size_t hash;
    bool operator==(const claim_conditiont &other) const
    {
      return hash == other.hash && condition == other.condition;
    }
  };
  struct claim_condition_hasht
  {
    std::size_t operator()(const claim_conditiont &c) const { return c.hash; }
  };
  std::unordered_set<claim_conditiont, claim_condition_hasht> claim_conditions;
  std::unordered_map<const void *, std::size_t> node_hashes;
  std::unique_ptr<claim_simplifiert> simplifier;

  // a hash of the tree that agrees with its equality (comments aside)
  std::size_t hash_of(const exprt &expr);

  // the location of the first node in pre-order that has one, by node
  std::unordered_map<const void *, const locationt *> node_locations;
  const locationt &location_of(const exprt &expr);

  void check(const exprt &expr);

  // The conditions under which the operation being checked is
  // evaluated, in order, each one or its negation; they become a guard
  // (guardt) only when a claim is made, so that a deep conjunction costs
  // only the claims that it guards.
  struct guard_termt
  {
    const exprt *condition;
    bool negated;
  };
  typedef std::vector<guard_termt> guard_termst;

  void bounds_check(const exprt &expr, const guard_termst &guard);
  void div_by_zero_check(const exprt &expr, const guard_termst &guard);
  void overflow_check(const exprt &expr, const guard_termst &guard);
  void nan_check(const exprt &expr, const guard_termst &guard);
  void pointer_rel_check(const exprt &expr, const guard_termst &guard);

  void add_guarded_claim(const exprt &expr, const std::string &comment, const std::string &property,
                         const locationt &location, const guard_termst &guard);

  std::string array_name(const exprt &expr);
};

void goto_check(const namespacet &ns, const optionst &options, goto_programt &goto_program);

void goto_check(const namespacet &ns, const optionst &options, goto_functionst &goto_functions);

#endif
