// The simulator for abstract counterexamples in which the model checker
// marked loops (LOOP_BEGIN and LOOP_END steps around the steps of one
// iteration). It checks such a path in two phases:
//
// Phase I executes the path once, but replaces the effect of each marked
// loop by the closed forms of its variables in an induction parameter, a
// fresh unsigned symbol (or an unsigned induction variable of the program)
// that stands for the number of iterations. If that parameterised path is
// infeasible, the counterexample is spurious, and the failure information
// carries for each loop the recurrence predicates that the refiner can
// prove by induction.
//
// Phase II runs when the parameterised path is feasible: the minimised
// model gives each parameter a value, every loop is unwound that many times
// into a path without markers, and the plain simulator decides that one.
//
// A path without markers goes to the plain simulator directly.
#ifndef CEGAR_SIMULATOR_SIMULATOR_LOOP_DETECTION_H
#define CEGAR_SIMULATOR_SIMULATOR_LOOP_DETECTION_H

#include <deque>
#include <list>
#include <set>

#include <util/context.h>
#include <util/mp_arith.h>

#include "simulator_symex.h"

class simulator_loop_detectiont: public simulator_symext
{
public:
  // fresh induction parameters go into context, which the namespace of args
  // must show
  simulator_loop_detectiont(const argst &args, bool _path_slicing, bool _shortest_prefix,
                            contextt &_context);
  ~simulator_loop_detectiont() override { }

  // a loop summarised by the current phase I
  struct loop_infot
  {
    explicit loop_infot(const exprt &_parameter, abstract_step_it _begin_step):
        parameter(_parameter), parameter_value(0), begin_step(_begin_step)
    {
    }

    exprt parameter;
    // its value in the phase I trace, read by the unwinding
    mp_integer parameter_value;
    // the loop's LOOP_BEGIN step, by which the unwinding finds the count of
    // each loop, nested ones included
    abstract_step_it begin_step;
  };
  typedef std::list<loop_infot> loop_infost;

  // one entry of the loop stack
  struct loop_begint
  {
    loop_begint(): first_step(0), remaining(0) { }

    // the index of the loop's first SSA step
    unsigned first_step;
    // the symbolic state at the LOOP_BEGIN step: its renaming gives the
    // names the variables had on entry to the loop
    goto_symex_statet state;
    // while unwinding: the copies of the body still to emit
    mp_integer remaining;
    // the LOOP_BEGIN step
    abstract_step_it begin_step;
  };
  typedef std::deque<loop_begint> loop_stackt;

  typedef fail_infot::stepst stepst;

  // true when spurious (fail_info filled); otherwise concrete_counterexample
  // holds the trace, and after a phase II abstract_counterexample is the
  // unwound path
  bool check_prefix(const predicatest &predicates, const abstract_modelt &abstract_model,
                    abstract_counterexamplet &abstract_counterexample,
                    concrete_counterexamplet &concrete_counterexample,
                    fail_infot &fail_info) override;

  // The path with every marked loop summarised, into prefix (whose step_map
  // receives every SSA step of a state step); the loops with recurrence
  // predicates are appended to fail_info.induction_infos. Throws "expected
  // assertion at end of abstract trace" and "expected violated assertion at
  // end of abstract trace".
  void build_parameterized_equation(const abstract_counterexamplet &abstract_counterexample,
                                    prefixt &prefix, goto_symex_statet &state,
                                    fail_infot &fail_info);

  // Decides the prefixes of the parameterised equation that end at a check,
  // one after the other: true at the first infeasible one (fail_info
  // filled), false when the final assertion can fail (the phase I trace,
  // with minimised parameters, in concrete_counterexample).
  bool check_phase_I_equation(prefixt &prefix, goto_symex_statet &state,
                              const abstract_counterexamplet &abstract_counterexample,
                              concrete_counterexamplet &concrete_counterexample,
                              fail_infot &fail_info);

  // The path with each loop's body repeated as often as its parameter's
  // value in the phase I trace says (once for 0 or above 65536), and
  // without markers.
  void unwind_counterexample(const abstract_counterexamplet &abstract_counterexample,
                             const concrete_counterexamplet &concrete_counterexample,
                             abstract_counterexamplet &unwound_counterexample);

  // head, body and tail, the steps before, inside and after the loop
  // between the markers begin and end, and its parameter
  void fill_loop_info(const abstract_counterexamplet &abstract_counterexample,
                      abstract_step_it begin, abstract_step_it end,
                      fail_infot::induction_infot &induction_info);

  // The unsigned variables with "induction_symbol" that are set to 0 in the
  // prefix and incremented by 1 at exactly one step of the loop.
  void check_for_induction_variables(stepst prefix_steps, stepst loop_steps,
                                     std::set<exprt> &result);

  // a fresh unsigned parameter "c::N$k", entered into the symbol table
  void get_fresh_induction_parameter(exprt &expr);

  // Replaces the loop's SSA assignments (from loop_begin.first_step on) by
  // the closed forms of their variables in parameter and records them in
  // program names; the parameter then occurs in the equation through an
  // assignment to itself.
  void build_loop_recurrence(symex_target_equationt &equation, goto_symex_statet &state,
                             loop_begint &loop_begin, const exprt &parameter,
                             std::list<exprt> &recurrence_predicates,
                             fail_infot::induction_infot::instructionst &instructions,
                             fail_infot::induction_infot::recurrencest &recurrences);

  // Whether expr, an induction symbol that is unsigned, may count the
  // iterations of a loop: the loop's assignments to it are not summarised
  // (a parameter, or the assignment that increments it). A signed one is
  // never a parameter and is summarised like any other variable.
  bool is_count(const exprt &expr) const;

  // expr in SSA form under state
  exprt rename(goto_symex_statet &state, const exprt &expr) const;

  loop_infost loop_infos;
  // fresh parameters made in this run; never reset, so that names stay
  // unique
  unsigned parameter_count;
  contextt &context;

protected:
  // calls are not followed in phase I
  const goto_functionst no_functions;
};

#endif
