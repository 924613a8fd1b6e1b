/*******************************************************************\
 The flow-insensitive value-set analyses: a domain that holds the one
 value set of a program, and the analysis that creates its entries for
 every tracked place of the globals and locals, runs the framework's
 fixed point over it and answers points-to queries at any location.
 One design for the three kinds of value set.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_ANALYSIS_BASE_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_ANALYSIS_BASE_H

#include <unordered_map>

#include <util/context.h>
#include <util/std_code.h>

#include "flow_insensitive_analysis.h"
#include "value_set_places.h"
#include "value_sets.h"

template<typename value_setT>
class value_set_fi_domain_baset: public flow_insensitive_abstract_domain_baset
{
public:
  typedef value_setT value_sett;

  value_setT value_set;

  void initialize(const namespacet &) override { value_set.values.clear(); }

  // sets the value set's position to the edge, applies the instruction;
  // fi reports `changed`, the others end the step with handover
  bool transform(const namespacet &ns, locationt from, locationt to) override
  {
    if constexpr(!value_setT::has_ranges)
      value_set.changed = false;

    value_set.from_function = value_setT::function_numbering.number(from->function);
    value_set.from_location = from->location_number;
    value_set.to_function = value_setT::function_numbering.number(to->function);
    value_set.to_location = to->location_number;

    switch(from->type)
    {
    case OTHER:
    case RETURN:
    case ASSIGN: value_set.apply_code(from->code, ns); break;

    case END_FUNCTION: value_set.do_end_function(get_return_lhs(to), ns); break;

    case FUNCTION_CALL:
      value_set.do_function_call(to->function,
                                 to_code_function_call(to_code(from->code)).arguments(), ns);
      break;

    default: break;
    }

    if constexpr(value_setT::has_ranges)
      return value_set.handover();
    else
      return value_set.changed;
  }

  void output(const namespacet &ns, std::ostream &out) const override { value_set.output(ns, out); }

  void get_reference_set(const namespacet &ns, const exprt &expr, expr_sett &dest) override
  {
    value_set.get_reference_set(expr, dest, ns);
  }

  void clear() override { value_set.values.clear(); }
};

template<typename domainT>
class value_set_fi_analysis_baset: public value_setst, public flow_insensitive_analysist<domainT>
{
public:
  typedef typename domainT::value_sett value_sett;
  typedef typename value_sett::entryt entryt;
  typedef typename value_sett::entriest entriest;
  typedef flow_insensitive_analysist<domainT> baset;
  typedef goto_programt::const_targett locationt;

  // tracking mode 0 tracks every pointer, 1 only pointers to functions,
  // any other none
  explicit value_set_fi_analysis_baset(const namespacet &_ns, int _tracking_mode = 0):
      baset(_ns), tracking_mode(_tracking_mode)
  {
  }

  // the objects expr may point to at l, from the one state
  void get_values(locationt l, const exprt &expr, value_setst::valuest &dest) override
  {
    value_sett &value_set = this->state.value_set;
    const unsigned f = value_sett::function_numbering.number(l->function);
    value_set.from_function = value_set.to_function = f;
    value_set.from_location = value_set.to_location = l->location_number;
    value_set.get_value_set(expr, dest, this->ns);
  }

  void initialize(const goto_programt &goto_program) override
  {
    baset::initialize(goto_program);
    add_vars(goto_program);
  }

  void initialize(const goto_functionst &goto_functions) override
  {
    baset::initialize(goto_functions);
    add_vars(goto_functions);
  }

  bool check_type(const typet &type)
  {
    return value_set_tracks_type(this->ns, type, tracking_mode);
  }

  void get_entries_rec(const irep_idt &identifier, const std::string &suffix, const typet &type,
                       entriest &dest)
  {
    value_set_places(
      this->ns, suffix, type, [this](const typet &t) { return check_type(t); },
      [&](const std::string &place) { dest.push_back(entryt(identifier, place)); });
  }

  void get_entries(const symbolt &symbol, entriest &dest)
  {
    get_entries_rec(symbol.name, "", symbol.type, dest);
  }

  void get_globals(entriest &dest)
  {
    for(const auto &s : this->ns.get_context().symbols)
      if(s.second.lvalue && s.second.static_lifetime)
        get_entries(s.second, dest);
  }

  // the entries of the globals and of the locals of every instruction;
  // one value set serves all instructions, so each instruction adds the
  // locals that the one before did not hold (the others are in already),
  // in the order that a walk of every set in full would add them
  void add_vars(const goto_programt &goto_program)
  {
    entriest globals;
    get_globals(globals);
    local_variable_changest locals;
    add_vars(goto_program, globals, locals);
  }

  void add_vars(const goto_functionst &goto_functions)
  {
    entriest globals;
    get_globals(globals);
    local_variable_changest locals;
    for(const auto &f : goto_functions.function_map)
      add_vars(f.second.body, globals, locals);
  }

protected:
  int tracking_mode;

  void add_vars(const goto_programt &goto_program, const entriest &globals,
                local_variable_changest &locals)
  {
    value_sett &value_set = this->state.value_set;

    for(const auto &i : goto_program.instructions)
    {
      value_set.add_vars(globals);
      locals.next(i.local_variables);
      for(const irep_idt &local : locals.added())
      {
        entriest entries;
        get_entries(this->ns.lookup(local), entries);
        value_set.add_vars(entries);
      }
    }
  }
};

#endif
