/*******************************************************************\
 Flow-sensitive static analysis: for every instruction of a goto
 program an abstract state that over-approximates all executions that
 reach it, computed by iterating transfer functions along the control
 flow to a fixpoint. The engine is generic in the abstract domain; the
 domain supplies the state, its transfer along one edge and its join.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_STATIC_ANALYSIS_H
#define ZANDRIC_GOTO_PROGRAMS_STATIC_ANALYSIS_H

#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>

#include "goto_functions.h"

// The successors of l in its program by the successor rule of goto
// programs, in rule order (the end of the program is never one).
void get_successors(const goto_programt &goto_program, goto_programt::const_targett l,
                    std::list<goto_programt::const_targett> &successors);

// The condition under which control passes from from to to: true unless
// from is a GOTO; its guard on the jump, the negated guard on the
// fall-through to the next instruction, and true where the jump goes to
// the next instruction too.
exprt edge_guard(goto_programt::const_targett from, goto_programt::const_targett to);

// The left-hand side of the call that returns to to; nil when the
// instruction before to is an END_FUNCTION or the call has none.
exprt call_return_lhs(goto_programt::const_targett to);

// The root of all abstract domains: the state kept for one instruction.
class abstract_domain_baset
{
public:
  typedef goto_programt::const_targett locationt;
  typedef std::list<exprt> expr_listt;

  abstract_domain_baset(): visited(false) { }

  // makes this the initial state of the instruction at location
  virtual void initialize(const namespacet &ns, locationt location) = 0;

  // applies the effect of the edge from one instruction to another
  virtual void transform(const namespacet &ns, locationt from, locationt to) = 0;

  virtual ~abstract_domain_baset() { }

  virtual void output(const namespacet &, std::ostream &) const { }

  // the objects the expression may refer to in this state
  virtual void get_reference_set(const namespacet &, const exprt &, expr_listt &dest)
  {
    dest.clear();
  }

  // the fixpoint has visited the instruction that owns this state
  bool visited;

protected:
  // the condition under which control passes from from to to
  static exprt get_guard(locationt from, locationt to);

  // the left-hand side of the call that returns to to; nil when the
  // instruction before to is an END_FUNCTION or the call has none
  static exprt get_return_lhs(locationt to);
};

// The domain-independent engine.
class static_analysis_baset
{
public:
  typedef abstract_domain_baset statet;
  typedef goto_programt::const_targett locationt;
  typedef abstract_domain_baset::expr_listt expr_listt;

  explicit static_analysis_baset(const namespacet &_ns): ns(_ns), states_generated(false) { }

  // create the states, once
  virtual void initialize(const goto_programt &goto_program);
  virtual void initialize(const goto_functionst &goto_functions);

  // give instructions added after the analysis a state, inherited from
  // the instruction before them; no fixpoint is run
  virtual void update(const goto_programt &goto_program);
  virtual void update(const goto_functionst &goto_functions);

  // analyse one program (its calls find no callee) or all functions
  virtual void operator()(const goto_programt &goto_program);
  virtual void operator()(const goto_functionst &goto_functions);

  virtual ~static_analysis_baset() { }

  // forgets the states; the set of analysed functions stays
  virtual void clear() { states_generated = false; }

  virtual void output(const goto_functionst &goto_functions, std::ostream &out) const;

  virtual bool has_location(locationt location) const = 0;

  virtual void output(const goto_programt &goto_program, const irep_idt &identifier,
                      std::ostream &out) const;

protected:
  // joins b into a; true when a changed
  virtual bool merge(statet &a, const statet &b) = 0;
  // creates the state when absent, then initialises it
  virtual void generate_state(locationt location) = 0;
  // throw "failed to find state" for an instruction without state
  virtual statet &get_state(locationt location) = 0;
  virtual const statet &get_state(locationt location) const = 0;
  virtual std::unique_ptr<statet> make_temporary_state(const statet &state) = 0;

  // the state of an instruction that update finds without one, from the
  // state of the instruction before it: a new state joined with it
  virtual void generate_state_after(locationt location, locationt previous);

public:
  virtual void get_reference_set(locationt location, const exprt &expr, expr_listt &dest) = 0;

protected:
  const namespacet &ns;
  std::set<irep_idt> analysed_functions;
  // the functions whose call is being followed; breaks recursion
  std::set<irep_idt> active_calls;
  bool states_generated;

  typedef std::map<unsigned, locationt> working_sett;

  void generate_states(const goto_programt &goto_program);
  void generate_states(const goto_functionst &goto_functions);

  // the pending instruction with the smallest location number
  static locationt get_next(working_sett &working_set);
  static void put_in_working_set(working_sett &working_set, locationt l)
  {
    working_set.insert(std::make_pair(l->location_number, l));
  }

  // the work-list loop of one body; true when some state changed
  bool fixedpoint(const goto_programt &goto_program, const goto_functionst &goto_functions);
  void fixedpoint(const goto_functionst &goto_functions);
  void fixedpoint(goto_functionst::function_mapt::const_iterator it,
                  const goto_functionst &goto_functions);

  bool visit(locationt l, working_sett &working_set, const goto_programt &goto_program,
             const goto_functionst &goto_functions);

  void do_function_call_rec(locationt l_call, const exprt &function,
                            const exprt::operandst &arguments, statet &new_state,
                            const goto_functionst &goto_functions);

  void do_function_call(locationt l_call, const goto_functionst &goto_functions,
                        goto_functionst::function_mapt::const_iterator f_it,
                        const exprt::operandst &arguments, statet &new_state);
};

// The engine bound to one domain type T, derived from
// abstract_domain_baset, default-constructible and copyable, with
// bool merge(const T &) joining another state into this one.
template<typename T> class static_analysist: public static_analysis_baset
{
public:
  explicit static_analysist(const namespacet &_ns): static_analysis_baset(_ns) { }

  T &operator[](locationt l)
  {
    typename state_mapt::iterator it = location_states.find(l);
    if(it == location_states.end())
      throw "failed to find state";
    return it->second;
  }

  const T &operator[](locationt l) const
  {
    typename state_mapt::const_iterator it = location_states.find(l);
    if(it == location_states.end())
      throw "failed to find state";
    return it->second;
  }

  void clear() override
  {
    location_states.clear();
    static_analysis_baset::clear();
  }

  bool has_location(locationt l) const override { return location_states.count(l) != 0; }

  void get_reference_set(locationt l, const exprt &expr, expr_listt &dest) override
  {
    location_states[l].get_reference_set(ns, expr, dest);
  }

protected:
  typedef std::map<locationt, T, goto_programt::target_less> state_mapt;
  state_mapt location_states;

  bool merge(statet &a, const statet &b) override
  {
    return static_cast<T &>(a).merge(static_cast<const T &>(b));
  }

  void generate_state(locationt l) override { location_states[l].initialize(ns, l); }

  statet &get_state(locationt l) override { return (*this)[l]; }
  const statet &get_state(locationt l) const override { return (*this)[l]; }

  std::unique_ptr<statet> make_temporary_state(const statet &s) override
  {
    return std::make_unique<T>(static_cast<const T &>(s));
  }
};

#endif
