/*******************************************************************\
 The flow-sensitive value-set analysis: for every instruction the
 value set that holds just before it.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_H

#include <set>

#include <util/ui_message.h>
#include <util/xml.h>

#include "value_set_domain.h"
#include "value_set_places.h"
#include "value_sets.h"

class value_set_analysist: public value_setst, public static_analysist<value_set_domaint>
{
public:
  typedef value_sett::entriest entriest;
  typedef static_analysist<value_set_domaint>::locationt locationt;

  explicit value_set_analysist(const namespacet &_ns): static_analysist<value_set_domaint>(_ns) { }

  // the objects expr may point to before the instruction; throws
  // "failed to find state" for an instruction the analysis has not seen
  void get_values(locationt l, const exprt &expr, value_setst::valuest &dest) override;

  // framework initialisation, then the seeding of every state with the
  // entries of the globals and of the live locals
  void initialize(const goto_programt &goto_program) override;
  void initialize(const goto_functionst &goto_functions) override;

  void add_vars(const goto_programt &goto_program);
  void add_vars(const goto_functionst &goto_functions);

  // the entries of every global variable, and of one variable
  void get_globals(entriest &dest);
  void get_entries(const symbolt &symbol, entriest &dest);
  void get_entries_rec(const irep_idt &identifier, const std::string &suffix, const typet &type,
                       entriest &dest);

  // a value of the type holds a pointer somewhere
  bool check_type(const typet &type);

  // the variables that are given a value converted from an address (an
  // integer wide enough for a pointer that holds (unsigned long)&x, or a
  // copy of one): their integer places are tracked too, so a pointer
  // converted back from them points where the address did
  void collect_address_integers(const goto_programt &goto_program);
  std::set<irep_idt> address_integers;

protected:
  // An instruction added after the analysis gets a copy of the value
  // set of the instruction before it (under its own location number):
  // a merge into its new, unseeded state would keep only dynamic
  // objects and the return value, and every variable would read as
  // "unknown" there.
  void generate_state_after(locationt l, locationt previous) override;

public:
  // adds an "instruction" element per instruction with a file
  void convert(const goto_programt &goto_program, const irep_idt &identifier, xmlt &dest) const;
};

// the XML form of the result, for a table or one program
void convert(const goto_functionst &goto_functions, const value_set_analysist &value_set_analysis,
             xmlt &dest);
void convert(const goto_programt &goto_program, const value_set_analysist &value_set_analysis,
             xmlt &dest);

// prints the result as text or XML on standard output; nothing for the
// old GUI kind
void show_value_sets(ui_message_handlert::uit ui, const goto_functionst &goto_functions,
                     const value_set_analysist &value_set_analysis);
void show_value_sets(ui_message_handlert::uit ui, const goto_programt &goto_program,
                     const value_set_analysist &value_set_analysis);

#endif
