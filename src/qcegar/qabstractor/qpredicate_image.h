// The two questions that the explicit abstraction answers over predicates
// by enumerating all solutions of a SAT problem into a cube set:
//
// - the image of one instruction: which values of the from predicates
//   (before it) and the to predicates (after it) are possible together,
//   given its SSA equation and the abstract states reachable before it;
//   the cube positions are the enumerated from predicates in increasing
//   number, then the enumerated to predicates;
// - the weakening of a Boolean condition: which values of the enumerated
//   predicates some state satisfying the condition gives them under the
//   reach, in increasing number. Their disjunction is the strongest
//   Boolean combination of those predicates that the condition implies.
//
// An enumeration map selects the predicates whose flag is true. The reach
// is built from "predicate_symbol" (predicate n stands for element n of
// the predicate vector), binary "and" and "or", "not", true and false.
// Both write diagnostics straight to standard output; a solver without a
// verdict throws "unexpected result from satqe.solve()".
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_QPREDICATE_IMAGE_H
#define VELMIRA_QCEGAR_QABSTRACTOR_QPREDICATE_IMAGE_H

#include <map>
#include <memory>
#include <vector>

#include <goto-symex/symex_target_equation.h>
#include <satqe/cube_set.h>
#include <satqe/satqe_satcheck.h>
#include <solvers/flattening/bv_pointers.h>
#include <util/expr.h>
#include <util/message.h>
#include <util/namespace.h>

// The literal that is true exactly when reach holds, its "and", "or" and
// "not" nodes converted once each through cache. Throws std::runtime_error
// "unexpected expression" for any other node.
literalt convert_curr_reach(bv_pointerst &solver, exprt reach, const std::vector<exprt> &predicates,
                            std::map<exprt, literalt> &cache);

void qpredicate_image_satqe(message_handlert *handler, const std::vector<exprt> &from,
                            const std::vector<exprt> &to,
                            const std::map<unsigned int, bool> &from_predicates,
                            const std::map<unsigned int, bool> &to_predicates, const exprt &reach,
                            symex_target_equationt &equation, const namespacet &ns,
                            cube_sett &cubes);

void qpredicate_weaken_satqe(message_handlert *handler, const std::vector<exprt> &predicates,
                             const std::map<unsigned int, bool> &enum_predicates,
                             const exprt &reach, const exprt &expression, const namespacet &ns,
                             cube_sett &cubes);

// What the kept solvers of the weakenings and the images share: one
// solver for many enumerations, each under an activation literal of its
// own that is fixed false once it is done, so that its blocking clauses
// go while the clauses the solver learnt stay. The found valuations are
// inserted in increasing order, so that the cubes do not depend on the
// order in which the solver finds them (which depends on the calls
// before).
class qpredicate_kept_solvert
{
public:
  static const unsigned variable_limit = 200000;

protected:
  qpredicate_kept_solvert(message_handlert *handler, const namespacet &ns);
  ~qpredicate_kept_solvert();

  message_handlert *handler;
  const namespacet &ns;
  std::unique_ptr<satqe_satcheckt> satcheck;
  std::unique_ptr<bv_pointerst> solver;
  // the conversions of reach expressions, valid as long as the solver
  std::map<exprt, literalt> reach_cache;
  // a marked positive variable per predicate, equal to its literal
  std::map<exprt, literalt> positive;

  // a new solver, nothing converted, that leaves the arrays the mode
  // names to the array theory
  void start(boolbvt::unbounded_arrayt arrays);
  // the marked variable of a predicate, with its types replaced by their
  // base types when base_types is set (as the weakening converts them)
  literalt positive_literal(const exprt &predicate, bool base_types);
  // the valuations of marked in the models of conditions (constant true
  // ones are left out, a false one gives none) into cubes
  void enumerate(const std::vector<literalt> &marked, const bvt &conditions, cube_sett &cubes);
};

// The weakening on one solver for many calls. The predicates and
// conditions that several calls share are converted once, and the
// clauses the solver learns about them serve every later call. The
// solver starts afresh once it holds more than `variable_limit`
// variables. A result is the same set of valuations as
// qpredicate_weaken_satqe's.
class qpredicate_weakenert: public qpredicate_kept_solvert
{
public:
  qpredicate_weakenert(message_handlert *handler, const namespacet &ns);

  void weaken(const std::vector<exprt> &predicates,
              const std::map<unsigned int, bool> &enum_predicates, const exprt &reach,
              const exprt &expression, cube_sett &cubes);
};

// The image of one instruction on one solver for many calls: as long as
// the equation is the same (every step converted alike), it is converted
// once and the clauses learnt about it serve the images of every later
// pass, where new predicates only add their own conversions. Another
// equation, or more than `variable_limit` variables, starts a new solver.
// So does an image of fewer than `keep_limit` variables (by default
// `default_keep_limit`), equation and predicates together: converting it
// again costs less than the circuits of all the predicates that a kept
// solver accumulates and every later model must assign. A result is the
// same set of valuations as qpredicate_image_satqe's.
class qpredicate_imagert: public qpredicate_kept_solvert
{
public:
  qpredicate_imagert(message_handlert *handler, const namespacet &ns,
                     unsigned keep_limit = default_keep_limit);

  void image(const std::vector<exprt> &from, const std::vector<exprt> &to,
             const std::map<unsigned int, bool> &from_predicates,
             const std::map<unsigned int, bool> &to_predicates, const exprt &reach,
             symex_target_equationt &equation, cube_sett &cubes);

  static const unsigned default_keep_limit = 5000;

private:
  const unsigned keep_limit;
  // the variables of the last image, its predicates converted
  unsigned image_variables;
  // what the conversion of the equation reads of each step
  std::vector<exprt> equation_key;
  // the from copies the reach cache was filled over
  std::vector<exprt> reach_from;

  static std::vector<exprt> key_of(const symex_target_equationt &equation);
};

#endif
