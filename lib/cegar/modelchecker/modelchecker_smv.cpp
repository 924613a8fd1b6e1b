// The SMV back end: the model file, section by section, and the run of the
// checker.
#include "modelchecker_smv.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <fstream>

#include <smvlang/expr2smv.h>
#include <util/i2string.h>
#include <util/safe_output.h>
#include <util/expr_util.h>

// Turns an abstract program into the text of an SMV model, runs the checker chosen at construction
// on it and hands the replies to the readers. Both check and save start with prepare, which fills
// the inlined program, the names and the thread list that the section writers read. The thread
// list decides the layout: one thread puts the body straight into module main, several make it
// module thread, instantiated once per thread with the shared predicates as parameters. An
// instruction is known throughout by its index in the inlined program, which is its PC value and
// the suffix of its guard's name.
std::string modelchecker_smvt::description() const
{
  switch(checker)
  {
  case CMU_SMV: return "CMU SMV";
  case NUSMV: return "NuSMV";
  case QUILP: return "QUILP";
  case CADENCE_SMV: return "Cadence SMV";
  }
  return "";
}

std::string modelchecker_smvt::command() const
{
  switch(checker)
  {
  case CMU_SMV: return "smv";
  case NUSMV: return "NuSMV -f -dynamic";
  case QUILP: return "quilp";
  case CADENCE_SMV: return "smv -force -sift";
  }
  return "";
}

void modelchecker_smvt::prepare(abstract_modelt &abstract_model, threadst &threads)
{
  get_variable_names(abstract_model);
  get_nondet_symbols(abstract_model);
  inlined.build(abstract_model);
  // Reads inlined.instructions, so it has to come after inlined.build.
  build_threads(threads);
}

bool modelchecker_smvt::check(abstract_modelt &abstract_model,
                              abstract_counterexamplet &counterexample)
{
  const std::string model_name = "cegar_tmp_abstract.smv";
  const std::string out_name = "cegar_tmp_smv_out1";
  const std::string err_name = "cegar_tmp_smv_out2";
  // Not passed to run: it is the model's name with .out in place of .smv, and read_result looks at
  // it for Cadence SMV only.
  const std::string result_name = "cegar_tmp_abstract.out";

  // replies of an earlier run must not be taken for this one's (and none
  // of these files may be one that the run reads)
  for(const std::string *file : {&model_name, &out_name, &err_name, &result_name})
    check_output_file(*file);
  std::remove(out_name.c_str());
  std::remove(err_name.c_str());
  std::remove(result_name.c_str());

  threadst threads;
  prepare(abstract_model, threads);

  {
    // The enclosing block ends the stream's life, which flushes and closes the model file before
    // the checker opens it.
    std::ofstream out(model_name);
    build_smv_file(abstract_model, threads, out);
  }

  // With no assertion there is no SPEC line for a checker to decide, so the answer is given
  // without a run and counterexample stays untouched. The model file has been written by then all
  // the same.
  if(!inlined.has_assertion())
  {
    print(6, "Property holds trivially");
    return true;
  }

  const std::string cmd = command();
  switch(checker)
  {
  case CMU_SMV: print(6, "Running CMU SMV: " + cmd); break;
  case NUSMV: print(6, "Running NuSMV: " + cmd); break;
  case QUILP: print(6, "Running QUILP" + cmd); break;
  case CADENCE_SMV: print(6, "Running Cadence SMV: " + cmd); break;
  }

  run(cmd, model_name, out_name, err_name);

  // Opening a file that does not exist throws nothing here; it only leaves the stream in a failed
  // state.
  std::ifstream out(out_name);
  std::ifstream err(err_name);
  std::ifstream result(result_name);
  return read_result(out, err, result, abstract_model, threads, counterexample);
}

// Uses the same preparation and writer as check, but has no shortcut for a program without
// assertions, so the model is written in that case too.
void modelchecker_smvt::save(abstract_modelt &abstract_model, unsigned n)
{
  threadst threads;
  prepare(abstract_model, threads);
  const std::string file_name = "tembix." + i2string(n) + ".smv";
  check_output_file(file_name);
  std::ofstream out(file_name);
  build_smv_file(abstract_model, threads, out);
}

// Makes one thread per START_THREAD instruction, not per execution of it. The thread begins at the
// START_THREAD itself, not behind it: instructions of that kind at 4 and 9 give the initial PCs 0,
// 4 and 9. The order matters, since thread k is paired with start_thread_k, which
// build_smv_file_sync numbers in the same PC order.
void modelchecker_smvt::build_threads(threadst &threads) const
{
  threads.clear();
  threads.push_back(threadt(0));
  for(unsigned pc = 0; pc < inlined.instructions.size(); pc++)
    if(inlined.instructions[pc].abstract_it->is_start_thread())
      threads.push_back(threadt(pc));
}

void modelchecker_smvt::build_targets(unsigned pc, std::ostream &out) const
{
  const std::vector<unsigned> &targets = inlined.instructions[pc].targets;
  if(targets.empty())
    throw "no targets for branch";
  if(targets.size() == 1)
  {
    out << targets.front();
    return;
  }
  // A set on the right of an SMV assignment is a free choice among its members, so targets 3 and 7
  // are written as { 3, 7 } and the checker explores both.
  out << "{ ";
  for(std::size_t i = 0; i < targets.size(); i++)
    out << (i == 0 ? "" : ", ") << targets[i];
  out << " }";
}

void modelchecker_smvt::instantiate_expression(exprt &expr) const
{
  rename_leaves(expr, true, false);
}

std::string modelchecker_smvt::instantiate(const exprt &expr) const
{
  // The renaming works in place, so it gets a copy and the abstract program keeps its own
  // expression.
  exprt copy = expr;
  instantiate_expression(copy);
  std::string text;
  expr2smv(copy, text);
  return text;
}

exprt modelchecker_smvt::convert_schoose_expression(const exprt &schoose, const exprt &) const
{
  // The expression stored in the choice is the key, so nondet_symbols must have been filled for
  // this same model; prepare sees to that before any section is written.
  auto choice = nondet_symbols.find(static_cast<const exprt &>(schoose.find("expression")));
  if(choice == nondet_symbols.end())
    throw "failed to find nondet_symbol";

  exprt variable("symbol", typet("bool"));
  variable.set("identifier", choice->second);

  // The result is (variable & !op1) | op0. If op0 holds it is true, even when op1 holds as well;
  // if only op1 holds it is false; if neither holds it equals the variable, which the checker sets
  // as it likes.
  exprt result = gen_or(gen_and(variable, gen_not(schoose.op1())), schoose.op0());
  return result;
}

namespace
{
// names of the variables as the parameter list of a thread
std::string variable_list(const std::vector<std::string> &names)
{
  // Each name brings its own leading comma because the list follows the initial PC in both uses:
  // b0 and b1 give ", b0, b1", and an empty list still leaves a well-formed "thread(0)".
  std::string text;
  for(const std::string &name : names)
    text += ", " + name;
  return text;
}

// the thread-indexed terms joined by separator: "t" + n + suffix
std::string per_thread(std::size_t count, const std::string &suffix, const std::string &separator)
{
  // For example, count 3 with suffix ".runs" and separator "+" gives t0.runs+t1.runs+t2.runs.
  std::string text;
  for(std::size_t n = 0; n < count; n++)
    text += (n == 0 ? "" : separator) + ("t" + i2string(unsigned(n))) + suffix;
  return text;
}

// the conjunction layout: two conjuncts to a line after the first
class conjunctiont
{
public:
  explicit conjunctiont(std::ostream &_out): out(_out) { }

  void add(const std::string &conjunct)
  {
    // count is the number of conjuncts already written, so the line break comes before the second,
    // the fourth and so on: a stands alone, then b & c share a line, then d & e.
    if(count % 2 == 1)
      out << "\n             ";
    if(count != 0)
      out << " & ";
    out << conjunct;
    count++;
  }

  // Readable from outside so that a caller can see that nothing was added and write a constant
  // instead of an empty formula.
  unsigned count = 0;

private:
  std::ostream &out;
};
} // namespace

void modelchecker_smvt::build_smv_file(abstract_modelt &abstract_model, const threadst &threads,
                                       std::ostream &out)
{
  out << "-- automatically generated by ZANDRIC/TEMBIX\n\n";
  out << "-- threads: " << threads.size() << "\n\n";

  // The section writers read this member, so it is set before the first of them runs, and anew for
  // each model.
  threads_flag = threads.size() > 1;
  out << "MODULE main\n\n";
  build_smv_file_global_variables(abstract_model, out);

  // In this layout the names in a trace carry no "t0." in front; read_variable assigns such names
  // to thread 0.
  if(!threads_flag)
  {
    build_smv_file(abstract_model, out);
    return;
  }

  const std::size_t count = threads.size();
  // SMV passes module parameters by reference, so all thread instances constrain the one copy of
  // each predicate that is declared in main.
  const std::string variables = variable_list(variable_names);

  unsigned n = 0;
  for(const threadt &thread : threads)
    out << "VAR t" << n++ << ": thread(" << thread.initial_pc << variables << ");\n";
  out << "\n";

  out << "-- atomic sections\n";
  out << "VAR atomic: boolean;\n\n";
  out << "ASSIGN init(atomic):=0;\n\n";

  bool has_atomic = false;
  for(const inlinedt::instructiont &instruction : inlined.instructions)
    if(instruction.abstract_it->is_atomic_begin())
      has_atomic = true;

  // The case needs no default, because the INVAR on the runs flags makes one of its conditions
  // true in every state. The running thread sets atomic at an ATOMIC_BEGIN, clears it at an
  // ATOMIC_END and otherwise keeps it.
  out << "ASSIGN next(atomic):=case\n";
  for(n = 0; n < count; n++)
  {
    const std::string t = "t" + i2string(n);
    out << "    " << t << ".runs: ";
    if(has_atomic)
    {
      out << "case";
      for(unsigned pc = 0; pc < inlined.instructions.size(); pc++)
      {
        const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
        if(instruction.is_atomic_begin())
          out << " " << t << ".PC=" << pc << ": 1;";
        else if(instruction.is_atomic_end())
          out << " " << t << ".PC=" << pc << ": 0;";
      }
      out << " 1: atomic; esac;";
    }
    else
      out << "atomic; -- thread has no atomic section";
    out << "\n";
  }
  out << "  esac;\n";

  out << "\n";
  // A thread whose step leaves atomic set must also run next, which keeps the others out of the
  // section. Because next(atomic) is tested, the rule binds from the ATOMIC_BEGIN step on, and the
  // ATOMIC_END step already lets another thread follow.
  for(n = 0; n < count; n++)
    out << "TRANS (t" << n << ".runs & next(atomic))->next(t" << n << ".runs)\n";
  out << "\n";

  out << "-- thread startup\n\n";
  for(n = 0; n < count; n++)
  {
    const std::string t = "t" + i2string(n);
    // Thread 0 has no START_THREAD that could set it going, so its flag is constantly 1. This also
    // keeps the INVAR below satisfiable while no other thread has started.
    if(n == 0)
    {
      out << "ASSIGN init(" << t << ".started):=1;\n";
      out << "ASSIGN next(" << t << ".started):=1;\n";
      continue;
    }
    out << "ASSIGN init(" << t << ".started):=0;\n";
    out << "ASSIGN next(" << t << ".started):=case\n";
    // SMV takes the first condition that holds, so the end has to be tested before "already
    // running"; the other way round a thread could never stop.
    out << "    " << t << ".end_thread: 0; -- thread ends\n";
    out << "    " << t << ".started: 1; -- already running\n";
    // Any thread may execute the START_THREAD, so its flag is summed over all instances: for
    // thread 1 of 2 this is t0.start_thread_1+t1.start_thread_1>=1.
    out << "    1: " << per_thread(count, ".start_thread_" + i2string(n), "+") << ">=1;\n";
    out << "  esac;\n";
  }
  out << "\n";

  out << "-- exactly one thread runs at a time\n";
  // The runs flags have no assignment of their own. This invariant, together with "!started ->
  // !runs" in each instance, is the scheduler: in each state the checker picks one started thread.
  out << "INVAR " << per_thread(count, ".runs", "+") << "=1\n\n";

  out << "--\n-- Thread Module\n--\n\n";
  out << "MODULE thread(initial_PC" << variables << ")\n\n";

  build_smv_file(abstract_model, out);
}

void modelchecker_smvt::build_smv_file(abstract_modelt &abstract_model, std::ostream &out)
{
  build_smv_file_local_variables(abstract_model, out);
  build_smv_file_guards(abstract_model, out);
  build_smv_file_control(abstract_model, out);
  build_smv_file_model(abstract_model, out);
  build_smv_file_sync(abstract_model, out);
  build_smv_file_spec(abstract_model, out);
}

void modelchecker_smvt::build_smv_file_global_variables(abstract_modelt &abstract_model,
                                                        std::ostream &out)
{
  out << "-- variables of the abstract program\n\n";

  declare_variables(abstract_model, 0, "VAR ", ": boolean;", "--", out);
}

void modelchecker_smvt::build_smv_file_local_variables(abstract_modelt &, std::ostream &out)
{
  // With a single thread runs is the constant 1, so the later sections can test it without caring
  // about the layout.
  if(threads_flag)
  {
    out << "VAR runs: boolean;\n";
    out << "VAR started: boolean;\n";
    out << "INVAR !started -> !runs\n\n";
  }
  else
    out << "DEFINE runs:=1;\n\n";

  const std::size_t N = inlined.instructions.size();
  out << "-- program counter\n-- " << N << " is the \"terminating\" PC\n\n";
  // The range holds one value more than there are instructions: with 5 instructions it is 0..5,
  // and stepping past instruction 4 gives 5, which is still legal.
  out << "VAR PC: 0.." << N << ";\n\n";
  out << "-- initial PC\n\nASSIGN init(PC):=" << (threads_flag ? "initial_PC" : "0") << ";\n\n";
}

void modelchecker_smvt::build_smv_file_guards(abstract_modelt &, std::ostream &out)
{
  out << "-- non-deterministic choice\n\n";
  // Declared with neither init nor next, so the checker may pick a new value in each state.
  for(const auto &choice : nondet_symbols)
    out << "VAR " << choice.second << ": boolean;\n";
  out << "\n";
  out << "-- guards\n\n";

  for(unsigned pc = 0; pc < inlined.instructions.size(); pc++)
  {
    const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
    // These are the kinds whose guard the control section and the specification refer to by name.
    if(!instruction.is_goto() && !instruction.is_assume() && !instruction.is_assert())
      continue;

    if(instruction.location.is_not_nil())
      out << "-- " << instruction.location.as_string() << "\n";

    // Without constraints the instruction's own guard is used. For a goto, the first constraint is
    // a choice expression that takes the guard's place; for an assumption, the constraints are
    // added to the guard.
    const abstract_transition_relationt::constraintst &constraints =
      instruction.code.transition_relation.constraints;
    std::string guard;
    if(constraints.empty())
      guard = instantiate(instruction.guard);
    else if(instruction.is_goto())
      guard = instantiate(convert_schoose_expression(constraints.front(), instruction.guard));
    else
    {
      // the abstractor constrains no assertion
      assert(instruction.is_assume());
      // The parentheses keep the operands together: guard a | b with constraint c becomes (a | b)
      // & (c).
      guard = "(" + instantiate(instruction.guard) + ")";
      for(const exprt &constraint : constraints)
        guard += " & (" + instantiate(constraint) + ")";
    }

    out << "DEFINE guard" << pc << ":=" << guard << ";\n";
  }
  out << "\n";
}

void modelchecker_smvt::build_smv_file_control(abstract_modelt &, std::ostream &out)
{
  // As the first condition, "!runs" holds the PC of a thread that is not scheduled, so the
  // branches below may take it that the thread runs.
  out << "-- control flow\n\nASSIGN next(PC):=case\n    !runs: PC;\n";

  const unsigned N = unsigned(inlined.instructions.size());
  for(unsigned pc = 0; pc < N; pc++)
  {
    const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
    if(instruction.location.is_not_nil())
      out << "    -- " << instruction.location.as_string() << "\n";
    out << "    PC=" << pc << ": ";

    const unsigned next = pc + 1;
    switch(instruction.type)
    {
    case GOTO:
      if(instruction.guard.is_true())
      {
        build_targets(pc, out);
        out << "; -- goto (without guard)";
      }
      else
      {
        out << "case  -- goto (with guard)\n      guard" << pc << ": ";
        build_targets(pc, out);
        out << ";\n      1: " << next << ";\n    esac;";
      }
      break;
    case ASSUME:
    case ASSERT:
      // While the guard is false the PC stays where it is. A path that breaks an assumption
      // therefore gets no further than the assumption, and a failed assertion is seen by the SPEC
      // for the same PC.
      if(instruction.guard.is_true())
        out << next << "; -- assume/assert with true guard";
      else
        out << "case  -- assume/assert\n      guard" << pc << ": " << next << ";\n      1: " << pc
            << ";\n    esac;";
      break;
    case OTHER: out << next << "; -- other"; break;
    case SYNC: out << next << "; -- sync"; break;
    case SKIP: out << next << "; -- skip"; break;
    case START_THREAD:
      // The new thread and the one that starts it both execute this instruction. With START_THREAD
      // at 4 and target 9, the thread whose initial_PC is 4 goes on to its body at 5, while the
      // starting thread jumps to 9.
      out << "case initial_PC=" << pc << ": " << next << "; 1: ";
      build_targets(pc, out);
      out << "; esac; -- start_thread";
      break;
    case END_THREAD:
      // initial_PC is a parameter of module thread and does not exist in main, so with a single
      // thread the PC simply stays put.
      if(threads_flag)
        out << "initial_PC; -- end_thread";
      else
        out << pc << "; -- end_thread";
      break;
    case LOCATION: out << next << "; -- location"; break;
    case END_FUNCTION: out << next << "; -- end_function"; break;
    case ATOMIC_BEGIN: out << next << "; -- atomic_begin"; break;
    case ATOMIC_END: out << next << "; -- atomic_end"; break;
    case RETURN:
      build_targets(pc, out);
      out << "; -- return";
      break;
    case ASSIGN: out << next << "; -- assign"; break;
    case FUNCTION_CALL: out << next << "; -- function call"; break;
    // An instruction kind added to the abstract program needs its own case above, or writing the
    // model fails here.
    default: throw "unknown statement";
    }
    out << "\n";
  }

  out << "    -- infinite loop for termination\n    PC=" << N << ": " << N << ";\n";
  out << "  esac;\n\n";
}

void modelchecker_smvt::build_smv_file_model(abstract_modelt &abstract_model, std::ostream &out)
{
  out << "-- the transition constraints\n\n";

  const std::size_t variables = abstract_model.variables.size();
  // SMV lets a variable without a constraint change freely, so "unchanged" has to be spelled out
  // for each predicate.
  auto identity = [&](conjunctiont &conjunction)
  {
    for(std::size_t j = 0; j < variables; j++)
      conjunction.add("next(" + variable_names[j] + ")=" + variable_names[j]);
  };

  const unsigned N = unsigned(inlined.instructions.size());
  for(unsigned pc = 0; pc < N; pc++)
  {
    const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
    const abstract_transition_relationt &relation = instruction.code.transition_relation;
    if(instruction.location.is_not_nil())
      out << "-- " << instruction.location.as_string() << "\n";

    out << "    -- FROM Predicates:";
    for(unsigned p : relation.from_predicates)
      out << " " << variable_names.at(p);
    out << "\n";

    // The test of runs leaves the predicates to the scheduled thread; idle instances put no
    // constraint on them.
    const std::string head = "TRANS (PC=" + i2string(pc) + " & runs) -> ";
    if(instruction.is_other() || instruction.is_assign())
    {
      out << head;
      conjunctiont conjunction(out);
      for(std::size_t j = 0; j < variables; j++)
      {
        // There are three cases: no entry means the predicate keeps its value, an entry with an
        // expression assigns it, and a nil entry adds no conjunct, which leaves the next value
        // open.
        auto value = relation.values.find(unsigned(j));
        if(value == relation.values.end())
          conjunction.add("next(" + variable_names[j] + ")=" + variable_names[j]);
        else if(value->second.is_not_nil())
          conjunction.add("next(" + variable_names[j] + ")=" + instantiate(value->second));
      }
      // Reached when there are no predicates or all have nil entries; the implication still needs
      // a right-hand side.
      if(conjunction.count == 0)
        out << "1";
      out << "\n";

      bool first = true;
      for(const exprt &constraint : relation.constraints)
      {
        // The first constraint opens a second TRANS, which SMV conjoins with the one above; the
        // rest continue it, and & binds tighter than ->, so the head covers them all.
        out << (first ? head : "              & ") << "(" << instantiate(constraint) << ")\n";
        first = false;
      }
    }
    else if(variables != 0)
    {
      // no other kind changes a predicate
      assert(instruction.type != NO_INSTRUCTION_TYPE);
      out << head;
      conjunctiont conjunction(out);
      identity(conjunction);
      out << "\n";
    }

    out << "    -- TO Predicates:";
    for(unsigned p : relation.to_predicates)
      out << " " << variable_names.at(p);
    out << "\n";
  }

  // Without this the predicates could change at random once the running thread has reached the
  // terminating PC.
  if(variables != 0)
  {
    out << "-- termination\n";
    out << "TRANS (PC=" << N << " & runs) -> ";
    conjunctiont conjunction(out);
    identity(conjunction);
    out << "\n";
  }
  out << "\n";
}

void modelchecker_smvt::build_smv_file_sync(abstract_modelt &, std::ostream &out)
{
  if(!threads_flag)
    return;

  out << "-- thread startup and termination\n\n";

  unsigned k = 0;
  std::string end_thread;
  for(unsigned pc = 0; pc < inlined.instructions.size(); pc++)
  {
    const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
    // The numbering starts at 1 and follows PC order, as build_threads does, so start_thread_k
    // starts thread k.
    if(instruction.is_start_thread())
      out << "DEFINE start_thread_" << ++k << ":=(PC=" << pc << " & runs);\n";
    else if(instruction.is_end_thread())
      end_thread += (end_thread.empty() ? "" : " | ") + ("(PC=" + i2string(pc) + " & runs)");
  }
  // The name is defined even without an END_THREAD, because main refers to it for each thread but
  // 0.
  out << "DEFINE end_thread:=" << (end_thread.empty() ? "0" : end_thread) << ";\n\n";
}

void modelchecker_smvt::build_smv_file_spec(abstract_modelt &, std::ostream &out)
{
  out << "-- the specification\n\n";
  for(unsigned pc = 0; pc < inlined.instructions.size(); pc++)
  {
    const abstract_programt::instructiont &instruction = *inlined.instructions[pc].abstract_it;
    if(!instruction.is_assert())
      continue;
    if(instruction.location.is_not_nil())
      out << "-- " << instruction.location.as_string() << "\n";
    // AG demands the guard in every reachable state at this PC. Each assertion gets its own SPEC,
    // and so its own verdict in the reply.
    out << "SPEC AG ((PC=" << pc << " & runs) -> guard" << pc << ")\n";
  }
  out << "\n";
}
