// Shared set-up of the simulator's and the refiners' tests: a concrete
// "main" built instruction by instruction (locations in a.c, line n + 1
// for instruction n), its value-set analysis, the abstract model that mirrors it
// instruction by instruction, abstract paths through it, and a driver built
// from a command line for the options the components read.
#ifndef VELMIRA_QCEGAR_QSIMULATOR_TEST_ABSTRACT_FIXTURE_H
#define VELMIRA_QCEGAR_QSIMULATOR_TEST_ABSTRACT_FIXTURE_H

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <goto-programs/program_facts.h>
#include <goto-symex/test/symex_fixture.h>
#include <testing/recording_handler.h>

#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>
#include <cegar/base/concrete_model.h>
#include <velmira/base/loop_component.h>
#include <velmira/base/velmira.h>

namespace abstract_test
{

using namespace symex_test;

inline exprt lt(const exprt &a, const exprt &b)
{
  return bin("<", a, b, bool_typet());
}

inline exprt lnot(const exprt &a)
{
  exprt e("not", bool_typet());
  e.copy_to_operands(a);
  return e;
}

inline exprt nondet(const typet &type)
{
  side_effect_exprt e("nondet");
  e.type() = type;
  return e;
}

// The symbolic-execution tests' set-up (a 32-bit target with the C printer
// and the program variables x, y, i, n of type int and c of type bool) with
// a program to build.
class AbstractTest: public SymexTest
{
protected:
  typedef goto_programt::targett targett;
  typedef qabstract_programt::targett locationt;

  recording_handlert handler;
  goto_programt program;
  concrete_modelt concrete{ns};
  qabstract_modelt model;

  exprt x, y, i, n, c;

  // after the target is set, which gives int its width
  void SetUp() override
  {
    SymexTest::SetUp();
    x = sym("x");
    y = sym("y");
    i = sym("i");
    n = sym("n");
    c = sym("c", bool_typet());
  }

  // the next instruction of the concrete program, at a.c line (its
  // number + 1)
  targett add(goto_program_instruction_typet type, const exprt &guard = true_exprt())
  {
    targett t = program.add_instruction(type);
    t->guard = guard;
    t->location.set_file("a.c");
    t->location.set_line(unsigned(program.instructions.size()));
    return t;
  }

  targett assign(const exprt &lhs, const exprt &rhs)
  {
    targett t = add(ASSIGN);
    t->code = code_assignt(lhs, rhs);
    return t;
  }

  // a goto to the instruction with that number (resolved by finish)
  targett jump(const exprt &guard, unsigned target)
  {
    targett t = add(GOTO, guard);
    pending_targets[t] = target;
    return t;
  }

  targett other(const char *statement, std::vector<exprt> operands = {})
  {
    targett t = add(OTHER);
    codet code(statement);
    for(const exprt &o : operands)
      code.copy_to_operands(o);
    t->code = code;
    return t;
  }

  // Ends the program with END_FUNCTION, numbers it, runs the value-set
  // analysis (unless asked not to: the simulator does not read it) and
  // builds the abstract program: one abstract instruction per concrete one,
  // with its type, guard, location and targets, and no predicates.
  void finish(bool value_sets = true)
  {
    add(END_FUNCTION);
    std::vector<targett> at;
    for(targett t = program.instructions.begin(); t != program.instructions.end(); ++t)
      at.push_back(t);
    for(const auto &[t, target] : pending_targets)
      t->targets.push_back(at[target]);
    program.update();
    if(value_sets)
      concrete.value_set_analysis(program);

    std::vector<locationt> abstract;
    for(targett t = program.instructions.begin(); t != program.instructions.end(); ++t)
    {
      locationt a = model.goto_program.add_instruction(t->type);
      a->guard = t->guard;
      a->location = t->location;
      a->code.concrete_pc = t;
      abstract.push_back(a);
    }
    auto a = abstract.begin();
    for(targett t = program.instructions.begin(); t != program.instructions.end(); ++t, ++a)
      for(const targett &target : t->targets)
        (*a)->targets.push_back(abstract[target->location_number]);
    model.goto_program.update();
    locations = abstract;
  }

  // abstract instruction number k
  locationt at(unsigned k) { return locations.at(k); }

  // the flag of predicate nr at instruction k (false without an entry)
  bool local(unsigned k, unsigned nr)
  {
    const auto &locals = at(k)->code.transition_relation.local_predicates;
    auto it = locals.find(nr);
    return it != locals.end() && it->second;
  }

  // predicate nr of the table as C text
  std::string predicate(unsigned nr) { return c_text(model.predicates[nr]); }

  // the values the facts give the variable v before the instruction k, as
  // C text ("none" where they are not known to be few)
  std::set<std::string> fact_values(const program_factst &facts, unsigned k, const exprt &v)
  {
    std::set<std::string> result;
    if(const std::set<exprt> *found = facts.values(at(k)->code.concrete_pc, v.get("identifier")))
      for(const exprt &value : *found)
        result.insert(c_text(value));
    else
      result.insert("none");
    return result;
  }

  // Makes e a predicate of the table local at the instructions (with its
  // entries at every instruction); its number.
  unsigned make_local(const exprt &e, const std::vector<unsigned> &where)
  {
    const std::size_t before = model.predicates.size();
    const unsigned nr = model.predicates.lookup(e);
    if(model.predicates.size() > before)
      for(auto &instruction : model.goto_program.instructions)
        instruction.code.transition_relation.local_predicates[nr] = false;
    for(unsigned k : where)
      at(k)->code.transition_relation.local_predicates[nr] = true;
    return nr;
  }

  // An abstract path through the instructions, predicate values per step
  // (every step all false when none are given); each guard as the next
  // step says (a goto jumps, an assumption or assertion passes).
  qabstract_counterexamplet path(const std::vector<unsigned> &pcs,
                                 const std::vector<std::vector<bool>> &values = {})
  {
    qabstract_counterexamplet cex;
    for(std::size_t k = 0; k < pcs.size(); k++)
    {
      qabstract_stept step;
      step.pc = at(pcs[k]);
      step.has_pc = true;
      step.predicate_values =
        k < values.size() ? values[k] : std::vector<bool>(model.predicates.size(), false);
      if(k + 1 < pcs.size())
      {
        const unsigned after = pcs[k] + 1;
        if(step.pc->is_goto())
          step.guard = pcs[k + 1] != after;
        else if(step.pc->is_assume() || step.pc->is_assert())
          step.guard = pcs[k + 1] == after;
      }
      cex.steps.push_back(step);
    }
    return cex;
  }

  // A driver over the options; the last one built stays until the test
  // ends.
  velmira::velmirat &driver(std::vector<std::string> options = {})
  {
    options.insert(options.begin(), "velmira");
    driver_arguments = std::move(options);
    std::vector<const char *> argv;
    for(const std::string &o : driver_arguments)
      argv.push_back(o.c_str());
    driver_object.reset();
    driver_object = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
    return *driver_object;
  }

  loop_componentt::argst args() { return loop_componentt::argst(handler, ns, concrete); }

  // the texts of the messages of the level
  std::vector<std::string> messages(unsigned level) const
  {
    std::vector<std::string> result;
    for(const recorded_messaget &m : handler.messages)
      if(m.level == level)
        result.push_back(m.text);
    return result;
  }

private:
  std::map<targett, unsigned, goto_programt::target_less> pending_targets;
  std::vector<locationt> locations;
  std::vector<std::string> driver_arguments;
  std::unique_ptr<velmira::velmirat> driver_object;
};

} // namespace abstract_test

#endif
