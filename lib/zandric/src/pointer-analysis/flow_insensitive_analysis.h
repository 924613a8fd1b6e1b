/*******************************************************************\
 Flow-insensitive static analysis: one abstract state for a whole
 program. A work list of instructions drives the computation; an
 instruction is worked again only when the edge into it changed the
 state, or when it was never worked. Calls are followed into the
 callee's body, whose fixed point is computed nested in place, with
 recursion cut off by the calls in progress; a function without a body
 returns a nondeterministic value.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_FLOW_INSENSITIVE_ANALYSIS_H
#define ZANDRIC_POINTER_ANALYSIS_FLOW_INSENSITIVE_ANALYSIS_H

#include <iosfwd>
#include <queue>
#include <set>
#include <unordered_set>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <goto-programs/static_analysis.h>

// The root of the domains: the one state of a program.
class flow_insensitive_abstract_domain_baset
{
public:
  typedef goto_programt::const_targett locationt;
  typedef std::unordered_set<exprt, irep_hash> expr_sett;

  // resets the state
  virtual void initialize(const namespacet &ns) = 0;

  // applies the effect of the edge from one instruction to another;
  // true when the state changed
  virtual bool transform(const namespacet &ns, locationt from, locationt to) = 0;

  virtual ~flow_insensitive_abstract_domain_baset() { }

  virtual void output(const namespacet &, std::ostream &) const { }

  // what expr may denote in this state
  virtual void get_reference_set(const namespacet &, const exprt &, expr_sett &dest)
  {
    dest.clear();
  }

  virtual void clear() = 0;

protected:
  static exprt get_guard(locationt from, locationt to) { return edge_guard(from, to); }
  static exprt get_return_lhs(locationt to) { return call_return_lhs(to); }
};

// The domain-independent engine.
class flow_insensitive_analysis_baset
{
public:
  typedef flow_insensitive_abstract_domain_baset statet;
  typedef goto_programt::const_targett locationt;
  typedef statet::expr_sett expr_sett;

  explicit flow_insensitive_analysis_baset(const namespacet &_ns):
      ns(_ns), is_initialised(false) { }

  virtual void initialize(const goto_programt &goto_program);
  virtual void initialize(const goto_functionst &goto_functions);

  virtual void update(const goto_programt &) { }
  virtual void update(const goto_functionst &) { }

  // analyse one program (its calls find no callee) or all functions
  virtual void operator()(const goto_programt &goto_program);
  virtual void operator()(const goto_functionst &goto_functions);

  virtual ~flow_insensitive_analysis_baset() { }

  // the visited instructions and the analysed functions stay
  virtual void clear() { is_initialised = false; }

  // per function a header, then the whole state
  virtual void output(const goto_functionst &goto_functions, std::ostream &out) const;
  virtual void output(const goto_programt &goto_program, const irep_idt &identifier,
                      std::ostream &out) const;

  virtual statet &get_state() = 0;
  virtual const statet &get_state() const = 0;
  virtual void get_reference_set(const exprt &expr, expr_sett &dest) = 0;

protected:
  typedef goto_programt::target_less location_lesst;

  std::set<locationt, location_lesst> visited_locations;
  const namespacet &ns;
  std::set<irep_idt> analysed_functions;
  // the functions whose call is being processed; cuts recursion
  std::set<irep_idt> active_functions;
  bool is_initialised;

  // the greatest location (by instruction identity) comes first
  typedef std::priority_queue<locationt, std::vector<locationt>, location_lesst> working_sett;

  static locationt get_next(working_sett &working_set);

  // the work-list loop of one program; true when a visit found
  // something new
  bool fixedpoint(const goto_programt &goto_program, const goto_functionst &goto_functions);
  void fixedpoint(const goto_functionst &goto_functions);
  bool fixedpoint(goto_functionst::function_mapt::const_iterator it,
                  const goto_functionst &goto_functions);

  // true when a successor was put in the working set
  bool visit(locationt l, working_sett &working_set, const goto_programt &goto_program,
             const goto_functionst &goto_functions);

  // resolves the called expression; true when the state changed
  bool do_function_call_rec(locationt l_call, const exprt &function,
                            const exprt::operandst &arguments, statet &state,
                            const goto_functionst &goto_functions);

  bool do_function_call(locationt l_call, const goto_functionst &goto_functions,
                        goto_functionst::function_mapt::const_iterator f_it,
                        const exprt::operandst &arguments, statet &state);
};

// The engine bound to a domain T derived from
// flow_insensitive_abstract_domain_baset, holding its one state.
template<typename T> class flow_insensitive_analysist: public flow_insensitive_analysis_baset
{
public:
  explicit flow_insensitive_analysist(const namespacet &_ns): flow_insensitive_analysis_baset(_ns)
  {
  }

  T &get_state() override { return state; }
  const T &get_state() const override { return state; }

  void get_reference_set(const exprt &expr, expr_sett &dest) override
  {
    state.get_reference_set(ns, expr, dest);
  }

  void clear() override
  {
    state.clear();
    flow_insensitive_analysis_baset::clear();
  }

protected:
  T state;
};

#endif
