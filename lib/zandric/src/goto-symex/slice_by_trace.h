/*******************************************************************\
 Slicing by trace: restricts an SSA equation to the runs whose trace
 events (OUTPUT steps whose first argument is a "trace_event" marker)
 fit a trace specification read from files, a finite automaton with one
 event pattern per position. A backward pass computes one condition per
 automaton state; the condition of the initial state becomes an
 assumption at the front of the equation, and steps whose guards it
 refutes are neutralised. Progress lines go to standard output.

 A trace file holds an alphabet section, one event name per line ("!"
 makes the alphabet the set of ignored events), ended by a mode line
 (":", ":exact", ":suffix", ":exact-suffix" or ":prefix"), then one
 position per line: "a,b" matches a or b, "!a" any event but a, "?" any
 event, and "a 3,5" the event a whose first two values are 3 and 5.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_SLICE_BY_TRACE_H
#define ZANDRIC_GOTO_SYMEX_SLICE_BY_TRACE_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <util/expr.h>
#include <util/namespace.h>

#include "symex_target_equation.h"

class symex_slice_by_tracet
{
public:
  symex_slice_by_tracet();

  // the whole slicing with the comma-separated list of trace files
  void slice_by_trace(std::string trace_files, symex_target_equationt &equation,
                      const namespacet &ns);

protected:
  typedef std::set<irep_idt> alphabett;
  alphabett alphabet_events;
  bool alphabet_is_positive;

  std::string trace_mode;

  // a pattern: a set of event names, and whether it matches them (true)
  // or everything else (false)
  typedef std::pair<std::set<irep_idt>, bool> event_patternt;
  std::vector<event_patternt> trace_positions;
  std::vector<std::vector<irep_idt>> position_values;

  // one condition per automaton state
  std::vector<exprt> state_conditions;

  std::set<exprt> unmatched_event_guards;

  // what each merge symbol stands for, by merge number, and the cache of
  // their implied guards
  std::vector<exprt> merge_definitions;
  std::vector<std::pair<bool, std::set<exprt>>> merge_implication_cache;

  irep_idt merge_prefix;
  exprt merge_base_symbol;

  void read_trace(std::string filename);
  // true when the line is a mode keyword
  bool parse_alphabet(std::string read_line);
  void parse_events(std::string read_line);
  bool matches(event_patternt pattern, irep_idt event);

  void compute_ts_back(symex_target_equationt &equation, const namespacet &ns);
  void compute_ts_fd(symex_target_equationt &equation, const namespacet &ns);

  std::set<exprt> implied_guards(exprt e);
  bool implies_false(exprt e);

  void slice_SSA_steps(symex_target_equationt &equation, std::set<exprt> implications,
                       const namespacet &ns);
  void assign_merges(symex_target_equationt &equation);

  // the merge symbol of that number
  exprt merge_symbol(unsigned number) const;
  // the merge number of an identifier made by merge_symbol for one of
  // the definitions; false for every other identifier
  bool merge_number(const irep_idt &identifier, unsigned &number) const;

  // the taking term of position j for an event step with guard and
  // value arguments
  exprt taking_term(unsigned j, const exprt &guard, const symex_target_equationt::SSA_stept &step,
                    const std::vector<exprt> &old_conditions);
};

#endif
