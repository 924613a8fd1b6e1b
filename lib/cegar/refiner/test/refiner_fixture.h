// A C program compiled by marlcc and inlined, with the abstract program that
// mirrors it, for the refiner tests: abstract steps at its instructions and
// failure records over them.
#ifndef CEGAR_REFINER_TEST_REFINER_FIXTURE_H
#define CEGAR_REFINER_TEST_REFINER_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/simulator/fail_info.h>
#include <testing/capture.h>
#include <testing/expressions.h>
#include <testing/inlined_program.h>
#include <util/std_code.h>

class refiner_fixturet: public ::testing::Test
{
protected:
  // Compiles text and builds the abstract twin of its inlined main.
  void compile(const std::string &text)
  {
    ASSERT_TRUE(p.compile(text)) << p.program.errors;
    capture_stdiot io;
    initial_abstractiont initial;
    initial.build_control_flow(p.main(), abstract_main());
  }

  abstract_programt &abstract_main()
  {
    return abstract_model.goto_functions.function_map["main"].body;
  }

  // the abstract twin of the nth concrete instruction (from 0) of main for
  // which pred holds
  abstract_programt::targett
  find(const std::function<bool(const goto_programt::instructiont &)> &pred, unsigned nth = 0)
  {
    for(abstract_programt::targett a = abstract_main().instructions.begin();
        a != abstract_main().instructions.end(); a++)
      if(pred(*a->code.concrete_pc) && nth-- == 0)
        return a;
    ADD_FAILURE() << "no such instruction";
    return abstract_main().instructions.end();
  }

  // the twin of the assignment to the global name whose right-hand side
  // is not a constant zero (the initialisations of the globals are)
  abstract_programt::targett assignment_to(const std::string &name, unsigned nth = 0)
  {
    return find(
      [&](const goto_programt::instructiont &i)
      {
        return i.is_assign() && i.code.op0().get("identifier") == "c::" + name &&
          !i.code.op1().is_zero();
      },
      nth);
  }

  // the program variable c::name, from the symbol table
  exprt variable(const std::string &name) const
  {
    return symbol_exprt("c::" + name, p.ns.lookup("c::" + name).type);
  }

  exprt compare(const char *id, const std::string &name, int value) const
  {
    const exprt v = variable(name);
    return test_expressions::op(id, typet("bool"), {v, test_expressions::num(value, v.type())});
  }

  // a state at pc, the predicates taking values in order (the rest false)
  abstract_stept state(abstract_programt::targett pc, std::vector<bool> values = {},
                       bool guard = false) const
  {
    abstract_stept step(abstract_stept::STATE);
    step.pc = pc;
    step.has_pc = true;
    values.resize(predicates.size(), false);
    step.predicate_values = values;
    step.guard = guard;
    return step;
  }

  unsigned solver_runs() const
  {
    unsigned n = 0;
    for(const recorded_messaget &m : handler.messages)
      if(m.text.rfind("Solving with ", 0) == 0)
        n++;
    return n;
  }

  inlined_programt p;
  recording_handlert handler;
  loop_componentt::argst args{handler, p.ns, p.model};
  abstract_modelt abstract_model;
  predicatest predicates;
};

#endif
