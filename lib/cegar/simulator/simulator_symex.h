// The plain simulator of the CEGAR mode: it replays the abstract steps of a
// counterexample by symbolic execution of the concrete instructions they
// stand for, into one SSA equation whose last step is the violated
// assertion, and decides it with a fresh SAT-based decision procedure. A
// satisfiable equation yields the concrete trace; an unsatisfiable one the
// failure information for the refiner. With shortest-prefix search it
// looks for the shortest infeasible prefix, so that the refiner works on
// the earliest contradiction.
#ifndef CEGAR_SIMULATOR_SIMULATOR_SYMEX_H
#define CEGAR_SIMULATOR_SIMULATOR_SYMEX_H

#include <functional>
#include <map>

#include <goto-programs/goto_functions.h>
#include <goto-symex/goto_symex_state.h>
#include <goto-symex/symex_target_equation.h>
#include <cegar/simulator/dec/simulator_sat_dec.h>
#include <solvers/prop/prop_conv.h>

#include "simulator.h"

class simulator_symext: public simulatort
{
public:
  typedef symex_target_equationt::SSA_stepst::iterator ssa_stept;
  typedef symex_target_equationt::SSA_stepst::const_iterator const_ssa_stept;
  typedef abstract_counterexamplet::stepst::const_iterator abstract_step_it;

  // iterators ordered by the address of what they designate
  struct address_less
  {
    template<typename itT> bool operator()(const itT &a, const itT &b) const { return &*a < &*b; }
  };

  // The equation of one abstract path and its links to the path.
  class prefixt
  {
  public:
    explicit prefixt(const namespacet &ns): equation(ns) { }

    symex_target_equationt equation;

    // every SSA step -> the abstract step that produced it
    typedef std::map<const_ssa_stept, abstract_step_it, address_less> step_mapt;
    step_mapt step_map;
    // every abstract step -> its last SSA step
    typedef std::map<abstract_step_it, const_ssa_stept, address_less> reverse_step_mapt;
    reverse_step_mapt reverse_step_map;

    // the abstract step that produced an SSA step (an internal error for a
    // step of no abstract step)
    abstract_step_it get_abstract_step(const_ssa_stept ssa_step) const;
  };

  simulator_symext(const argst &args, bool _path_slicing, bool _shortest_prefix);
  ~simulator_symext() override { }

  // Messages at level 6; the predicates are passed on, not used.
  bool is_spurious(const predicatest &predicates, const abstract_modelt &abstract_model,
                   abstract_counterexamplet &abstract_counterexample,
                   concrete_counterexamplet &concrete_counterexample,
                   fail_infot &fail_info) override;

  // The equation of the whole path (without the steps that are not
  // relevant), decided whole or by its shortest infeasible prefix.
  virtual bool check_prefix(const predicatest &predicates, const abstract_modelt &abstract_model,
                            abstract_counterexamplet &abstract_counterexample,
                            concrete_counterexamplet &concrete_counterexample,
                            fail_infot &fail_info);

  // The search for the shortest infeasible prefix: probes of the prefixes
  // that end at an assertion or at an assumption that is not trivially
  // true, galloping forward from the longest feasible one known.
  virtual bool check_prefix_equation(const abstract_counterexamplet &abstract_counterexample,
                                     prefixt &prefix, goto_symex_statet &state,
                                     concrete_counterexamplet &concrete_counterexample,
                                     fail_infot &fail_info);

  // one probe of the whole equation
  virtual bool check_full_trace(const abstract_counterexamplet &abstract_counterexample,
                                prefixt &prefix, goto_symex_statet &state,
                                concrete_counterexamplet &concrete_counterexample,
                                fail_infot &fail_info);

  // Executes the state steps of the path in state into prefix. Throws
  // "expected assertion at end of abstract trace" and "expected violated
  // assertion at end of abstract trace" for a path that does not end at a
  // violated assertion.
  void build_equation_prefix(const abstract_counterexamplet &abstract_counterexample,
                             prefixt &prefix, goto_symex_statet &state, bool constant_propagation);

  // One state step of the path into prefix: the step's concrete instruction
  // becomes the state's pc and execute runs it; a step that adds no SSA
  // step adds a location step, and every SSA step it adds maps to it. The
  // path's last step must be a violated assertion (the messages of
  // build_equation_prefix).
  void simulate_state_step(prefixt &prefix, goto_symex_statet &state, abstract_step_it it,
                           bool last,
                           const std::function<void(const goto_programt::instructiont &)> &execute);

  // Hands the SSA steps up to and including last to the decision
  // procedure: the path is one straight line, so every guard is true and
  // branch decisions are assumptions.
  void convert(prop_convt &prop_conv, symex_target_equationt &equation, ssa_stept last);

  // The failure at the SSA step failing (the decision procedure is not
  // read).
  void get_fail_info(const abstract_counterexamplet &abstract_counterexample,
                     const decision_proceduret &decision_procedure, const prefixt &prefix,
                     const_ssa_stept failing, fail_infot &fail_info);

  // slice the abstract counterexample before simulating it
  bool path_slicing;
  // search for the shortest infeasible prefix instead of checking the
  // whole path once
  bool shortest_prefix;

protected:
  // the concrete model's functions
  const goto_functionst &goto_functions;

  // a fresh decision procedure over the equation up to last, solved
  decision_proceduret::resultt solve(simulator_sat_dect &decision_procedure,
                                     symex_target_equationt &equation, ssa_stept last);
};

#endif
