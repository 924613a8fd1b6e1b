// The SMV back end's readers: the verdict from standard output or from
// Cadence SMV's result file, and the trace of a failed specification as
// abstract steps.
#include <istream>

#include "modelchecker_smv.h"

// Turns the checker's reply into a verdict and, for a failed specification, into a sequence of
// abstract steps. read_result rejects any error output, finds the first failed specification and
// passes its position to the trace reader for the format. Both trace readers give single lines to
// read_variable, which updates the per-thread records and the current step, and finish a state
// with read_counterexample_store, which appends the step. The records last for the whole trace and
// point into the caller's thread list, which must outlive them.
void modelchecker_smvt::smv_ce_thread_infot::build(const inlinedt &inlined, const threadt &_thread)
{
  guard_values.assign(inlined.instructions.size(), false);
  thread = &_thread;
}

namespace
{
bool has_prefix(const std::string &s, const char *prefix)
{
  // compare cuts the length down to what s has, so a string shorter than the prefix just compares
  // unequal.
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool has_suffix(const std::string &s, const std::string &suffix)
{
  // The size test must come first, since the unsigned subtraction would wrap around for a shorter
  // s.
  return s.size() >= suffix.size() &&
    s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool is_blank(char c)
{
  return c == ' ' || c == '\t';
}

// a step of the state kind over the model's predicates, all false
abstract_stept fresh_step(const abstract_modelt &abstract_model)
{
  abstract_stept step(abstract_stept::STATE);
  // The size set here is the bound against which read_variable checks a predicate's index.
  step.predicate_values.assign(abstract_model.variables.size(), false);
  return step;
}

void build_thread_infos(const modelcheckert::inlinedt &inlined,
                        const modelchecker_smvt::threadst &threads,
                        modelchecker_smvt::thread_infost &thread_infos)
{
  // A record's position equals the thread's position in the list, and so the number in the "t1."
  // of a trace name.
  thread_infos.resize(threads.size());
  std::size_t n = 0;
  for(const modelchecker_smvt::threadt &thread : threads)
    thread_infos[n++].build(inlined, thread);
}
} // namespace

bool modelchecker_smvt::read_result(std::istream &out, std::istream &err, std::istream &result_file,
                                    abstract_modelt &abstract_model, const threadst &threads,
                                    abstract_counterexamplet &counterexample)
{
  std::vector<std::string> lines;
  read_lines(err, lines);
  if(!lines.empty())
    throw "SMV error";

  // For Cadence SMV the verdict comes from the result file alone; its standard output is not
  // looked at.
  if(checker == CADENCE_SMV)
    return read_result_cadence_smv(result_file, abstract_model, threads, counterexample);

  // lines is still empty at this point, so afterwards it holds standard output only.
  read_lines(out, lines);
  if(lines.empty())
    throw "SMV error";

  for(auto it = lines.begin(); it != lines.end(); it++)
  {
    if(!has_prefix(*it, "-- specification"))
      continue;
    // The formula stands between the prefix and the verdict, so only the two ends of the line are
    // compared. The first "is false" ends the search, and later failures are not reported.
    if(has_suffix(*it, "is true"))
      continue;
    if(has_suffix(*it, "is false"))
    {
      print(6, "SMV produced counterexample");
      read_counterexample(lines, it, abstract_model, threads, counterexample);
      print(9, "SMV counterexample sucessfully read\n");
      return false;
    }
    throw "unexpected reply from SMV: \"" + *it + "\"";
  }

  return true;
}

bool modelchecker_smvt::read_result_cadence_smv(std::istream &result_file,
                                                abstract_modelt &abstract_model,
                                                const threadst &threads,
                                                abstract_counterexamplet &counterexample)
{
  std::vector<std::string> lines;
  read_lines(result_file, lines);
  if(lines.empty())
    throw "SMV error";

  for(auto it = lines.begin(); it != lines.end(); it++)
  {
    if(!has_prefix(*it, "/* truth value */ "))
      continue;
    if(has_suffix(*it, "1"))
      continue;
    if(has_suffix(*it, "0"))
    {
      print(6, "Cadence SMV produced counterexample");
      read_counterexample_cadence_smv(lines, it, abstract_model, threads, counterexample);
      print(9, "Cadence SMV counterexample sucessfully read");
      return false;
    }
    throw "unexpected reply from Cadence SMV: \"" + *it + "\"";
  }

  return true;
}

bool modelchecker_smvt::read_variable(const std::string &line, bool cadence,
                                      thread_infost &thread_infos, abstract_stept &step) const
{
  const std::size_t equals = line.find('=');
  // the name ends before the blank in front of "=", the value starts after
  // "= "; a line without room for both names nothing
  if(equals == std::string::npos || equals == 0 || equals + 2 >= line.size())
    throw "unexpected line in counterexample: " + line;

  // In "t1.PC = 7" the sign is at index 6, so the name is the first 5 characters, "t1.PC", and the
  // value starts at index 8.
  std::string name = line.substr(0, equals - 1);
  const std::string value = line.substr(equals + 2);

  std::size_t start = 0;
  while(start < name.size() && is_blank(name[start]))
    start++;
  name.erase(0, start);
  // Cadence names may carry a backslash in front of the whole name and again behind the dot:
  // "\t1.\PC" loses the first here and the second below, which leaves thread 1 and "PC".
  if(cadence)
  {
    while(!name.empty() && is_blank(name.back()))
      name.pop_back();
    if(!name.empty() && name[0] == '\\')
      name.erase(0, 1);
  }

  if(name.empty())
    throw "failed to get variable name";

  std::size_t thread_nr = 0;
  std::string variable = name;
  // A leading t marks a name inside a thread instance, so no variable declared in main may begin
  // with that letter. Names without it go to thread 0.
  if(name[0] == 't')
  {
    thread_nr = leading_number(name.substr(1));
    const std::size_t dot = name.find('.');
    if(dot == std::string::npos)
      throw "unexpected line in counterexample: " + line;
    variable = name.substr(dot + 1);
    if(cadence && !variable.empty() && variable[0] == '\\')
      variable.erase(0, 1);
    if(variable.empty())
      throw "failed to get sub-variable name from " + name;
    // a thread the model does not have
    if(thread_nr >= thread_infos.size())
      throw "unexpected line in counterexample: " + line;
  }

  smv_ce_thread_infot &info = thread_infos[thread_nr];
  const unsigned long number = leading_number(value);

  if(variable == "PC")
  {
    info.PC = unsigned(number);
    return true;
  }
  if(variable == "runs")
  {
    info.runs = number != 0;
    return true;
  }
  // Any other name that begins with b is taken as a predicate and its number as the index: "b3 =
  // 1" sets predicate 3.
  if(variable[0] == 'b')
  {
    const unsigned long k = leading_number(variable.substr(1));
    if(k >= step.predicate_values.size())
      throw "invalid variable in abstract counterexample: " + variable;
    step.predicate_values[k] = number != 0;
    return true;
  }
  if(has_prefix(variable, "guard"))
  {
    const unsigned long k = leading_number(variable.substr(5));
    if(k >= info.guard_values.size())
      throw "invalid variable in abstract counterexample: " + variable;
    info.guard_values[k] = number != 0;
    // A guard value is kept for the store step, but does not by itself count as the content of a
    // state.
    return false;
  }
  // Names that the model may contain but a step has no use for. A variable added to the model
  // writer must be listed here or handled above, otherwise reading a trace that shows it throws.
  if(has_prefix(variable, "nondet") || has_prefix(variable, "sync") ||
     has_prefix(variable, "start_thread_") || has_prefix(variable, "po_") ||
     variable == "end_thread" || variable == "started" || variable == "atomic")
    return false;

  if(cadence)
    throw "unknown variable in abstract counterexample: " + name + " (stripped: " + variable + ")";
  throw "unknown variable in abstract counterexample: " + name + " (stripped: `" + variable + "')";
}

void modelchecker_smvt::read_counterexample(const std::vector<std::string> &lines,
                                            std::vector<std::string>::const_iterator it,
                                            abstract_modelt &abstract_model,
                                            const threadst &threads,
                                            abstract_counterexamplet &counterexample)
{
  // it still points at the verdict line, which is skipped with the banners. A "-> State: " line
  // directly behind them is skipped too, which does no harm, since such a line only closes the
  // state before it.
  while(it != lines.end() &&
        (has_prefix(*it, "*") || has_prefix(*it, "-") || has_prefix(*it, "Trace")))
    it++;
  if(it == lines.end())
    return;

  // One step serves the whole trace, so a predicate that a state does not mention keeps its value
  // from the state before.
  abstract_stept step = fresh_step(abstract_model);
  thread_infost thread_infos;
  build_thread_infos(inlined, threads, thread_infos);
  bool state_read = false;

  for(; it != lines.end(); it++)
  {
    const std::string &line = *it;
    // A further "-- " line belongs to the next verdict and ends this trace.
    if(has_prefix(line, "-- ") || line == "resources used:")
      break;
    if(has_prefix(line, "state ") || has_prefix(line, "-> State: ") ||
       has_prefix(line, "-> Input: ") || line.empty())
    {
      // A header or blank line closes the state before it. The flag stops a blank line followed by
      // a header from storing the same state twice.
      if(state_read)
        read_counterexample_store(abstract_model, counterexample, thread_infos, step);
      state_read = false;
    }
    else if(read_variable(line, false, thread_infos, step))
      state_read = true;
  }

  // No header follows the last state, so it is stored here.
  if(state_read)
    read_counterexample_store(abstract_model, counterexample, thread_infos, step);
}

void modelchecker_smvt::read_counterexample_cadence_smv(const std::vector<std::string> &lines,
                                                        std::vector<std::string>::const_iterator it,
                                                        abstract_modelt &abstract_model,
                                                        const threadst &threads,
                                                        abstract_counterexamplet &counterexample)
{
  while(it != lines.end() && *it != "{")
    it++;
  if(it == lines.end())
    throw "unexpected end of counterexample";
  it++;

  thread_infost thread_infos;
  build_thread_infos(inlined, threads, thread_infos);

  while(it != lines.end())
  {
    // Braces come in two levels: this one closes the whole trace, while the one in the inner loop
    // closes a single state.
    if(*it == "}")
      return;
    if(!has_prefix(*it, "/* state"))
      throw "expected state in counterexample, but got " + *it;

    // Unlike in the other reader, each state starts with all predicates false and takes them from
    // its own lines; the thread records still carry over.
    abstract_stept step = fresh_step(abstract_model);
    it++;
    if(it == lines.end())
      throw "unexpected end of counterexample";

    bool closed = false;
    for(; it != lines.end(); it++)
    {
      if(has_prefix(*it, "#"))
        continue;
      if(*it == "}")
      {
        read_counterexample_store(abstract_model, counterexample, thread_infos, step);
        closed = true;
        it++;
        break;
      }
      // The result is not needed, because the closing brace marks the end of a state.
      read_variable(*it, true, thread_infos, step);
    }
    // Input that stops inside a state is an error, and the partial state is not stored.
    if(!closed)
      throw "unexpected end of counterexample";
  }
}

void modelchecker_smvt::read_counterexample_store(abstract_modelt &,
                                                  abstract_counterexamplet &counterexample,
                                                  thread_infost &thread_infos, abstract_stept &step)
{
  std::size_t running = 0;
  // With a single thread runs is a constant of the model, so the record's flag is not consulted
  // and thread 0 is taken.
  if(thread_infos.size() > 1)
  {
    while(running < thread_infos.size() && !thread_infos[running].runs)
      running++;
    if(running == thread_infos.size())
      throw "found no thread running";
  }

  const smv_ce_thread_infot &info = thread_infos[running];
  // The caller may pass the same step again for the next state, so these fields are set anew on
  // each call.
  step.thread_nr = unsigned(running);
  step.guard = true;

  // the terminating PC has no instruction
  if(info.PC >= inlined.instructions.size())
  {
    step.has_pc = false;
    return;
  }

  step.has_pc = true;
  step.pc = inlined.instructions[info.PC].abstract_it;

  const abstract_programt::instructiont &instruction = *step.pc;
  if(instruction.is_goto() || instruction.is_assume() || instruction.is_assert())
  {
    // A constant guard is decided from the instruction itself; otherwise the last value read for
    // the guard of this PC counts. The index is in range, as guard_values has one entry per
    // instruction and the PC was checked above.
    if(instruction.guard.is_true())
      step.guard = true;
    else if(instruction.guard.is_false())
      step.guard = false;
    else
      step.guard = info.guard_values[info.PC];
  }

  // Throws before the step is appended; the steps of earlier states remain in counterexample.
  if(instruction.is_assume() && !step.guard)
    throw "found violated assumption";

  // Appends a copy, so the caller can go on changing step for the next state.
  counterexample.steps.push_back(step);
}
