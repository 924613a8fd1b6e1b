// The symbolic simulator of abstract paths. It executes an abstract path on
// the concrete program into one SSA equation, in which every abstract state
// is pinned down by constraints over the program's variables, and looks for
// the shortest infeasible prefix with a fresh SAT-based decision procedure
// per probe: it probes only the steps that can make a prefix infeasible,
// gallops over them with doubling strides, narrows down to the first
// failing one and then to the smallest explanation there (the failing
// instruction's condition alone, else one predicate of the failing state,
// else all of them).
//
// The path fixes the execution in three ways: every step executes the
// concrete instruction behind its abstract instruction; a goto step
// assumes the branch condition or its negation as the step's guard says,
// an assertion step its condition; at every step, each predicate local at
// the step's location is asserted with the value the abstract state gives
// it, over the values the variables have before the step's instruction
// runs. The equation step that an abstract step produced last carries the
// conjunction of those constraints as its guard.
//
// The separators, the paths, the equation and the constraint lines go
// straight to standard output; progress messages go to the handler at
// level 6.
#ifndef VELMIRA_QCEGAR_QSIMULATOR_QSIMULATOR_SYMEX_H
#define VELMIRA_QCEGAR_QSIMULATOR_QSIMULATOR_SYMEX_H

#include <iosfwd>
#include <map>
#include <memory>
#include <utility>

#include <goto-symex/goto_symex_state.h>
#include <goto-symex/symex_target_equation.h>
#include <cegar/simulator/dec/simulator_sat_dec.h>
#include <solvers/prop/prop_conv.h>

#include "qsimulator.h"

namespace velmira
{

class qsimulator_symext: public qsimulatort
{
public:
  typedef qabstract_counterexamplet::stepst::const_iterator abstract_stept;
  typedef symex_target_equationt::SSA_stepst::iterator ssa_stept;
  typedef symex_target_equationt::SSA_stepst::const_iterator const_ssa_stept;

  // iterators ordered by the address of the element they designate
  struct address_less
  {
    template<typename It> bool operator()(const It &a, const It &b) const { return &*a < &*b; }
  };

  // predicate number -> (its value in the abstract state, its literal in
  // SSA form)
  typedef std::map<unsigned, std::pair<bool, exprt>> concretisationt;

  // The equation of one path and its links to the path.
  class prefixt
  {
  public:
    explicit prefixt(const namespacet &ns): equation(ns) { }

    // for every simulated state step, the predicates asserted there
    std::map<abstract_stept, concretisationt, address_less> concretisation;
    symex_target_equationt equation;
    // the abstract step that produced each equation step
    std::map<const_ssa_stept, abstract_stept, address_less> step_map;

    abstract_stept get_abstract_step(const_ssa_stept ssa_step) const;

    // The constraints that go in with the equation step: those of its
    // abstract step at the first equation step of that abstract step (they
    // hold before its instruction runs), none at the others.
    const concretisationt &constraints_at(const symex_target_equationt &equation,
                                          const_ssa_stept ssa_step) const;
  };

  qsimulator_symext(const argst &_args, velmirat &_driver);

  bool do_simulation(const qabstract_modelt &model,
                     qabstract_counterexamplet &abstract_counterexample,
                     concrete_counterexamplet &concrete_counterexample,
                     qfail_infot &fail_info) override;

  virtual bool check_prefix(const qabstract_modelt &model,
                            qabstract_counterexamplet &abstract_counterexample,
                            concrete_counterexamplet &concrete_counterexample,
                            qfail_infot &fail_info);

  // the search for the shortest infeasible prefix of the path's equation
  virtual bool check_prefix_equation(const qabstract_modelt &model,
                                     qabstract_counterexamplet &abstract_counterexample,
                                     prefixt &prefix, goto_symex_statet &state,
                                     concrete_counterexamplet &concrete_counterexample,
                                     qfail_infot &fail_info);

  // one probe of the whole equation; a genuine path fills the concrete
  // counterexample
  virtual bool check_full_trace(const qabstract_modelt &model,
                                qabstract_counterexamplet &abstract_counterexample, prefixt &prefix,
                                goto_symex_statet &state,
                                concrete_counterexamplet &concrete_counterexample,
                                qfail_infot &fail_info);

  // Fills prefix for the whole path, executing in state.
  void build_equation_prefix(const qabstract_modelt &model,
                             const qabstract_counterexamplet &abstract_counterexample,
                             prefixt &prefix, goto_symex_statet &state, bool constant_propagation);

  // Marks the equation steps up to and including last as ignored unless
  // they can touch the symbols of the constraints up to there.
  void prefix_slicer(prefixt &prefix, symex_target_equationt &equation, ssa_stept last);

  // Hands the constraints and the steps up to and including last to
  // prop_conv, and prints them.
  void convert(prefixt &prefix, prop_convt &prop_conv, symex_target_equationt &equation,
               ssa_stept last);

  // The same lines without a decision procedure ("[g]" for the
  // constraints, "-" in place of the blank before the ": " of an ignored
  // step); location and output steps print nothing.
  void output(std::ostream &out, const prefixt &prefix, const symex_target_equationt &equation,
              const_ssa_stept last) const;

  // Fills fail_info for the equation step failing (dect is not read).
  void get_fail_info(const qabstract_modelt &model,
                     const qabstract_counterexamplet &abstract_counterexample,
                     const simulator_sat_dect &dect, const prefixt &prefix, ssa_stept failing,
                     qfail_infot &fail_info);

  // slice the path before simulating it; the driver leaves it off
  bool path_slicing;
  // search the shortest infeasible prefix; else one probe of the whole
  // path
  bool shortest_prefix;

protected:
  // A new decision procedure holding the prefix up to last, solved.
  virtual decision_proceduret::resultt probe(prefixt &prefix, ssa_stept last,
                                             std::unique_ptr<simulator_sat_dect> &dect);

  // the prefix of the position of the line of an equation step
  std::string line_start() const;
};

}

#endif
