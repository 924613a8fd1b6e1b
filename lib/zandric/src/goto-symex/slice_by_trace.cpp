/*******************************************************************\
 Slicing by trace.
\*******************************************************************/
#include "slice_by_trace.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <util/i2string.h>
#include <util/mp_arith.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>
#include <util/str_getline.h>
#include <util/type.h>

namespace
{

exprt negation(const exprt &e)
{
  exprt result(e);
  result.make_not();
  return result;
}

// Implied guards are stored and looked up by structure in sets, so both sides of a lookup pass
// through here; otherwise two forms of one guard would not meet.
exprt simplified(exprt e)
{
  simplify(e);
  return e;
}

exprt boolean_binary(const char *id, const exprt &a, const exprt &b)
{
  exprt result(id, bool_typet());
  result.copy_to_operands(a, b);
  return result;
}

// the pieces of the text between commas; an empty last piece (a trailing
// comma, or an empty text) adds nothing
std::vector<std::string> split_at_commas(const std::string &text)
{
  // "a,,b" gives "a", "" and "b", whereas "a," gives just "a".
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while(true)
  {
    std::string::size_type comma = text.find(',', start);
    if(comma == std::string::npos)
    {
      if(start < text.size())
        pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

bool is_mode_keyword(const std::string &line)
{
  return line == ":" || line == ":exact" || line == ":suffix" || line == ":exact-suffix" ||
    line == ":prefix";
}

} // namespace

symex_slice_by_tracet::symex_slice_by_tracet():
    alphabet_is_positive(true), merge_prefix("goto_symex::\\merge"),
    merge_base_symbol(symbol_exprt(merge_prefix, bool_typet()))
{
}

// Each file is read and turned into one condition over the guards of the equation, and the run has
// to satisfy the conditions of all files together. What that conjunction implies is used to
// neutralise steps first; only then is the conjunction itself added as an assumption, preceded by
// the definitions of the merge symbols it mentions.
void symex_slice_by_tracet::slice_by_trace(std::string trace_files,
                                           symex_target_equationt &equation, const namespacet &ns)
{
  std::cout << "Slicing by trace..." << '\n';

  merge_prefix = "goto_symex::\\merge";
  merge_base_symbol = symbol_exprt(merge_prefix, bool_typet());

  std::vector<exprt> trace_conditions;

  if(!trace_files.empty())
  {
    // every piece names a file, an empty one too (which cannot be read)
    std::string::size_type start = 0;
    while(true)
    {
      std::string::size_type comma = trace_files.find(',', start);
      std::string name =
        trace_files.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      read_trace(name);
      compute_ts_back(equation, ns);
      // State 0 is the start of the trace. The entry exists even for a trace without positions,
      // and it has to be taken now, since reading the next file replaces the states.
      trace_conditions.push_back(state_conditions[0]);

      if(comma == std::string::npos)
        break;
      start = comma + 1;
    }
  }

  exprt trace_condition;
  if(trace_conditions.size() == 1)
    trace_condition = trace_conditions.front();
  else
  {
    trace_condition = exprt("and", bool_typet());
    trace_condition.operands() = trace_conditions;
  }
  simplify(trace_condition);

  std::set<exprt> implications = implied_guards(trace_condition);

  // an event that no state can take must not happen: its guard is false
  for(const exprt &guard : unmatched_event_guards)
  {
    if(guard.id() == "symbol" || guard.id() == "not")
      implications.insert(simplified(negation(guard)));
    else if(guard.id() == "and")
    {
      if(!guard.operands().empty())
        implications.insert(simplified(negation(guard.operands().back())));
    }
    else if(guard.id() != "constant")
      throw "Guards should only be and, symbol, constant, or not.";
  }

  // Done before the assumption and the merge definitions are added, so that these are neither
  // rewritten nor counted.
  slice_SSA_steps(equation, implications, ns);

  symex_target_equationt::SSA_stept assumption;
  assumption.kind = symex_target_equationt::SSA_stept::ASSUME;
  assumption.guard_expr = true_exprt();
  assumption.lhs.make_nil();
  assumption.cond_expr = trace_condition;
  // The assumption goes to the front first and the merge definitions are then put before it, so
  // that each merge symbol is defined ahead of its use there.
  equation.SSA_steps.push_front(assumption);

  assign_merges(equation);

  std::cout << "Finished slicing by trace..." << '\n';
}

// The lines up to the first mode keyword form the alphabet, the lines after it the trace. For
// example, the lines a, b, :exact, "a 3", b give the alphabet {a, b} and two positions, the first
// with the value 3.
void symex_slice_by_tracet::read_trace(std::string filename)
{
  std::cout << "Reading trace from file " << filename << '\n';

  std::ifstream in(filename);
  if(!in)
    throw "Failed to read from trace file.";

  // The merge definitions are deliberately absent from this reset: conditions of earlier files
  // still refer to them, so their numbers run on from file to file.
  alphabet_events.clear();
  alphabet_is_positive = true;
  trace_positions.clear();
  position_values.clear();
  state_conditions.clear();

  // the read at the end of the stream gives the text after the last line
  // feed, empty when the file ends with one
  bool in_alphabet = true;
  std::string line;
  while(in)
  {
    str_getline(in, line);
    if(in_alphabet)
      in_alphabet = !parse_alphabet(line);
    else
      parse_events(line);
  }

  // state n (every position matched) accepts, the others reject a run
  // without further events
  state_conditions.assign(trace_positions.size(), false_exprt());
  state_conditions.push_back(true_exprt());
}

// Returns true only for the mode keyword, which ends the alphabet. A "!" line inverts the
// alphabet: the listed events are then the ones that the trace does not speak about.
bool symex_slice_by_tracet::parse_alphabet(std::string read_line)
{
  if(is_mode_keyword(read_line))
  {
    trace_mode = read_line;
    return true;
  }

  if(read_line == "!")
    alphabet_is_positive = false;
  else
  {
    alphabet_events.insert(read_line);
    std::cout << "Alphabet: " << (alphabet_is_positive ? "" : "!") << read_line << '\n';
  }

  return false;
}

// "a,b" matches either event, and "?a,b 3,4" any event except these two, with 3 and 4 as its first
// two value arguments. A lone "?" leaves an empty set of excluded names and so matches every
// event. A blank line adds no position.
void symex_slice_by_tracet::parse_events(std::string read_line)
{
  if(read_line.empty())
    return;

  std::cout << "Trace: " << read_line << '\n';

  const bool positive = read_line.find_first_of("!?") == std::string::npos;

  std::string event_part = read_line;
  std::vector<irep_idt> values;

  std::string::size_type blank = read_line.find(' ');
  if(blank != std::string::npos)
  {
    event_part = read_line.substr(0, blank);
    // the first value keeps the blank, which the number reading skips
    for(const std::string &value : split_at_commas(read_line.substr(blank)))
      values.push_back(value);
  }

  if(!positive)
  {
    // the "!" or "?" written first; a line that begins with its values
    // has none
    if(event_part.empty())
      throw std::string("Trace position has no event before its values: \"") + read_line + "\"";
    event_part.erase(0, 1);
  }

  event_patternt pattern(std::set<irep_idt>(), positive);

  for(const std::string &name : split_at_commas(event_part))
  {
    pattern.first.insert(name);

    // compute_ts_back passes over events outside the alphabet, so a position may not name one, not
    // even to exclude it.
    if(!alphabet_events.empty() && (alphabet_events.count(name) != 0) != alphabet_is_positive)
      throw std::string("Trace uses symbol not in alphabet: ") + name;
  }

  // Both lists grow together: position j of the trace finds its values at index j.
  position_values.push_back(values);
  trace_positions.push_back(pattern);
}

bool symex_slice_by_tracet::matches(event_patternt pattern, irep_idt event)
{
  // For the set {a}, a positive pattern accepts a and rejects b, and a negative one does the
  // reverse.
  return (pattern.first.count(event) != 0) == pattern.second;
}

exprt symex_slice_by_tracet::merge_symbol(unsigned number) const
{
  return symbol_exprt(merge_prefix.as_string() + "#" + i2string(number), bool_typet());
}

// The inverse of merge_symbol. When the name is no merge symbol, the result is false and number is
// left unset.
bool symex_slice_by_tracet::merge_number(const irep_idt &identifier, unsigned &number) const
{
  const std::string prefix = merge_prefix.as_string() + "#";
  const std::string &text = identifier.as_string();

  if(text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0)
    return false;

  const std::string digits = text.substr(prefix.size());
  // At most nine digits keep the conversion below from overflowing.
  if(digits.size() > 9)
    return false;
  for(char c : digits)
    if(!isdigit(static_cast<unsigned char>(c)))
      return false;

  unsigned long n = std::stoul(digits);
  // only the numbers that merge_symbol writes, of existing definitions
  if(i2string(n) != digits || n >= merge_definitions.size())
    return false;

  number = static_cast<unsigned>(n);
  return true;
}

// The condition for this step to match position j and for the later events to match the rest. It
// needs j to be a real position, since it reads state j + 1. For the value 3 and an argument x,
// the result is guard and (next and x = 3).
exprt symex_slice_by_tracet::taking_term(unsigned j, const exprt &guard,
                                         const symex_target_equationt::SSA_stept &step,
                                         const std::vector<exprt> &old_conditions)
{
  const std::vector<irep_idt> &values = position_values[j];
  const exprt &next = old_conditions[j + 1];

  if(values.empty())
    return boolean_binary("and", guard, next);

  // each value constrains a value argument of its own; an event with
  // fewer arguments than the position has values does not match it
  if(values.size() > step.io_args.size() - 1)
    return false_exprt();

  exprt conjunction("and", bool_typet());
  conjunction.copy_to_operands(next);

  std::list<exprt>::const_iterator arg = std::next(step.io_args.begin());
  for(const irep_idt &value : values)
  {
    const typet &type = arg->type();
    int number = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));

    exprt constant("constant", type);
    // The constant takes the type and width of the argument, so that both sides of the equality
    // agree. Arguments beyond the listed values stay unconstrained.
    constant.set("value", integer2binary(mp_integer(number), bv_width(type)));

    conjunction.copy_to_operands(equality_exprt(*arg, constant));
    ++arg;
  }

  return boolean_binary("and", guard, conjunction);
}

// Going backwards, state_conditions[j] says when the events from the current step on complete the
// trace from position j. For the trace a, b and events a under g1 and b under g2, the states start
// as false, false, true. Event b turns state 1 into g2 and leaves state 0 false; event a then
// turns state 0 into g1 and g2, with g2 represented by a merge symbol.
void symex_slice_by_tracet::compute_ts_back(symex_target_equationt &equation, const namespacet &)
{
  for(auto it = equation.SSA_steps.rbegin(); it != equation.SSA_steps.rend(); ++it)
  {
    const symex_target_equationt::SSA_stept &step = *it;

    if(!step.is_output() || step.io_args.empty() || step.io_args.front().id() != "trace_event")
      continue;

    const irep_idt event = step.io_args.front().get("event");

    if(!alphabet_events.empty() && (alphabet_events.count(event) != 0) != alphabet_is_positive)
      continue;

    const exprt &guard = step.guard_expr;
    const std::size_t states = state_conditions.size();

    // In prefix mode no event is recorded as unmatched, as any event may follow once the prefix is
    // complete.
    bool unmatched = trace_mode != ":prefix";

    // the old conditions; each that is no constant is shared through a
    // merge symbol instead of being copied into the new ones
    std::vector<exprt> old_conditions;
    // The loop below overwrites the states while still needing their former values. An old
    // condition can be used twice, when state j - 1 takes the event and when state j skips it, so
    // plain copies could double the formula with each event.
    old_conditions.reserve(states);
    for(const exprt &condition : state_conditions)
    {
      if(condition.is_true() || condition.is_false())
        old_conditions.push_back(condition);
      else
      {
        old_conditions.push_back(merge_symbol(merge_definitions.size()));
        merge_definitions.push_back(condition);
        merge_implication_cache.push_back(std::make_pair(false, std::set<exprt>()));
      }
    }

    // The last state has no position left to match, so its take stays false and it survives only
    // if the event does not happen.
    for(unsigned j = 0; j < states; j++)
    {
      exprt take = false_exprt();
      if(j < trace_positions.size() && matches(trace_positions[j], event))
      {
        take = taking_term(j, guard, step, old_conditions);
        simplify(take);
        // A take that contradicts itself counts as no match, which also lets the guard be recorded
        // as unmatched.
        if(!take.is_false() && implies_false(take))
          take.make_false();
        if(!take.is_false())
          unmatched = false;
      }

      exprt skip;
      // A skip normally requires that the event does not happen. In suffix mode the start state
      // may pass over an event that does happen, because the trace can begin anywhere in the run.
      if(trace_mode == ":suffix" && j == 0)
        skip = old_conditions[0];
      else
        skip = boolean_binary("and", negation(guard), old_conditions[j]);

      exprt condition = boolean_binary("or", take, skip);
      simplify(condition);
      state_conditions[j] = condition;
    }

    // The loop has just demanded that no event follows the last position; a prefix puts no such
    // demand on the rest of the run.
    if(trace_mode == ":prefix")
      state_conditions.back() = true_exprt();

    if(unmatched)
      unmatched_event_guards.insert(guard);
  }
}

void symex_slice_by_tracet::compute_ts_fd(symex_target_equationt &, const namespacet &)
{
}

// Collects symbols and negations that must hold whenever e holds. A conjunction gives the union of
// its parts, a disjunction the intersection: (a and b) or (a and c) gives {a}. Other expressions
// give nothing, so the set can be incomplete.
std::set<exprt> symex_slice_by_tracet::implied_guards(exprt e)
{
  std::set<exprt> result;

  if(e.id() == "symbol")
  {
    unsigned number;
    if(merge_number(e.get("identifier"), number))
    {
      if(merge_implication_cache[number].first)
        return merge_implication_cache[number].second;

      // marked first: a definition that refers back to its own merge
      // symbol meanwhile yields nothing for that occurrence
      merge_implication_cache[number].first = true;
      std::set<exprt> implied = implied_guards(merge_definitions[number]);
      // A merge symbol may occur in many conditions; with the cache its definition is walked once.
      // An entry stays valid because definitions are appended and not changed.
      merge_implication_cache[number].second = implied;
      return implied;
    }

    result.insert(simplified(e));
  }
  else if(e.id() == "not")
    result.insert(simplified(e));
  else if(e.id() == "and")
  {
    for(const exprt &op : e.operands())
    {
      std::set<exprt> implied = implied_guards(op);
      result.insert(implied.begin(), implied.end());
    }
  }
  else if(e.id() == "or" && !e.operands().empty())
  {
    // what every operand implies
    result = implied_guards(e.operands().front());
    for(auto op = std::next(e.operands().begin()); op != e.operands().end(); ++op)
    {
      std::set<exprt> implied = implied_guards(*op);
      for(auto it = result.begin(); it != result.end();)
      {
        if(implied.count(*it) == 0)
          it = result.erase(it);
        else
          ++it;
      }
    }
  }

  return result;
}

// True means that e demands some guard together with its negation, as in a and (b and not a).
// False proves nothing, since contradictions between other kinds of terms are not noticed.
bool symex_slice_by_tracet::implies_false(exprt e)
{
  std::set<exprt> implied = implied_guards(e);

  for(const exprt &guard : implied)
    if(implied.count(simplified(negation(guard))) != 0)
      return true;

  return false;
}

void symex_slice_by_tracet::slice_SSA_steps(symex_target_equationt &equation,
                                            std::set<exprt> implications, const namespacet &)
{
  unsigned trace_steps = 0, sliced = 0, sliced_trace_steps = 0;

  for(symex_target_equationt::SSA_stept &step : equation.SSA_steps)
  {
    const bool is_trace_step = step.is_output() || step.is_location();
    if(is_trace_step)
      trace_steps++;

    exprt guard = simplified(step.guard_expr);

    // a guard, or one of its conjuncts, whose negation is implied; a
    // guard that is a disjunction is not refuted
    bool refuted = false;
    if(guard.id() == "symbol" || guard.id() == "not")
      refuted = implications.count(simplified(negation(guard))) != 0;
    else if(guard.id() == "and")
    {
      // One refuted conjunct is enough to make the whole guard false.
      for(const exprt &op : guard.operands())
        if(implications.count(simplified(negation(op))) != 0)
        {
          refuted = true;
          break;
        }
    }

    if(refuted)
    {
      // The step keeps its place in the equation but loses its effect: its guard is never true and
      // its condition always is.
      step.cond_expr = true_exprt();
      step.rhs = true_exprt();
      step.guard_expr = false_exprt();
      sliced++;
      if(is_trace_step)
        sliced_trace_steps++;
    }
    else if(step.is_assignment() && step.rhs.id() == "if" && step.rhs.operands().size() == 3)
    {
      // If the implications settle the condition of a choice, the assignment is reduced to the
      // chosen branch: x2 := c ? x1 : x0 becomes x2 := x0 when not c is implied.
      exprt condition = simplified(step.rhs.op0());
      exprt chosen;
      bool resolved = false;

      if(implications.count(condition) != 0)
      {
        // Copied out first, because the right-hand side is about to be replaced by a part of
        // itself.
        chosen = step.rhs.op1();
        resolved = true;
      }
      else if(implications.count(simplified(negation(condition))) != 0)
      {
        chosen = step.rhs.op2();
        resolved = true;
      }

      if(resolved)
      {
        step.rhs = chosen;
        // The condition repeats the right-hand side as its second operand, so both have to change
        // together.
        if(step.cond_expr.operands().size() == 2)
          step.cond_expr.op1() = chosen;
        sliced++;
      }
    }
  }

  // The number of sliced steps includes assignments whose choice was resolved, although these
  // remain in force.
  const unsigned total = static_cast<unsigned>(equation.SSA_steps.size());

  std::cout << "Trace slicing effectively removed " << sliced << " out of " << total
            << " SSA_steps." << '\n';
  std::cout << "  (" << (sliced - sliced_trace_steps) << " out of " << (total - trace_steps)
            << " non-trace, non-location SSA_steps)" << '\n';
}

void symex_slice_by_tracet::assign_merges(symex_target_equationt &equation)
{
  // Counting down while pushing to the front leaves the definitions in ascending order: 2, 1, 0
  // are pushed and 0, 1, 2 result. Since a definition refers only to merge symbols with lower
  // numbers, each is then defined before it is used.
  for(std::size_t k = merge_definitions.size(); k-- != 0;)
  {
    symex_target_equationt::SSA_stept step;
    step.kind = symex_target_equationt::SSA_stept::ASSIGNMENT;
    step.guard_expr = true_exprt();
    step.lhs = merge_symbol(static_cast<unsigned>(k));
    // All merge symbols share this unnumbered name as their original.
    step.original_lhs = merge_base_symbol;
    step.rhs = merge_definitions[k];
    step.assignment_type = symex_targett::HIDDEN;
    step.cond_expr = equality_exprt(step.lhs, step.rhs);
    equation.SSA_steps.push_front(step);
  }
}
