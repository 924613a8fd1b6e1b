// Shared set-up of the abstractor's tests: the predicate helpers' fixture
// (a 32-bit target with the C printer, program variables, an equation), a
// concrete "main" built instruction by instruction, a driver whose command
// line holds the options under test, and the abstractor over them, with
// its messages recorded.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_TEST_ABSTRACTOR_FIXTURE_H
#define VELMIRA_QCEGAR_QABSTRACTOR_TEST_ABSTRACTOR_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <cegar/abstractor/predicates/test/predicates_fixture.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <testing/recording_handler.h>
#include <util/ieee_float.h>
#include <velmira/base/velmira.h>

namespace abstractor_test
{

using namespace predicates_test;

inline exprt ps(unsigned nr)
{
  return predicate_symbol_expr(nr);
}

inline exprt ge(const exprt &a, const exprt &c)
{
  return b(">=", {a, c});
}

// the side effects of the probabilistic and non-deterministic built-ins
inline exprt nondet(const typet &type)
{
  exprt e("sideeffect", type);
  e.set("statement", "nondet");
  return e;
}

inline exprt prob(const typet &type)
{
  exprt e("sideeffect", type);
  e.set("statement", "prob");
  return e;
}

inline exprt prob(double bias)
{
  exprt e = prob(bool_typet());
  ieee_floatt f(ieee_float_spect::double_precision());
  f.from_double(bias);
  e.copy_to_operands(f.to_expr());
  return e;
}

class AbstractorTest: public PredicatesTest
{
protected:
  concrete_modelt model{ns};
  recording_handlert handler;
  std::vector<std::string> arguments;
  std::vector<const char *> argv;
  std::unique_ptr<velmira::velmirat> driver;
  std::unique_ptr<velmira::qabstractort> abstractor;
  // program variables, built once the fixture set the target's widths
  exprt x, y;

  void SetUp() override
  {
    PredicatesTest::SetUp();
    x = sym("x");
    y = sym("y");
  }

  goto_programt &main_body()
  {
    goto_functionst::goto_functiont &f = model.goto_functions.function_map["main"];
    f.body_available = true;
    return f.body;
  }

  goto_programt::targett add(goto_program_instruction_typet type, const exprt &guard = exprt())
  {
    goto_programt::targett t = main_body().add_instruction(type);
    if(guard.is_not_nil())
      t->guard = guard;
    t->location.set_file("p.c");
    t->location.set_line(unsigned(main_body().instructions.size()));
    return t;
  }

  goto_programt::targett add_assign(const exprt &lhs, const exprt &rhs)
  {
    goto_programt::targett t = add(ASSIGN);
    t->code = assign(lhs, rhs);
    return t;
  }

  // ends main, numbers its instructions and builds the abstractor with
  // the options
  velmira::qabstractort &build(std::vector<std::string> options = {})
  {
    if(main_body().instructions.empty() || !main_body().instructions.back().is_end_function())
      add(END_FUNCTION);
    main_body().update();

    // the abstractor's diagrams live on the old driver's manager
    abstractor.reset();
    arguments = options;
    arguments.insert(arguments.begin(), "velmira");
    argv.clear();
    for(const std::string &a : arguments)
      argv.push_back(a.c_str());
    driver = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
    abstractor =
      std::make_unique<velmira::qabstractort>(loop_componentt::argst(handler, ns, model), *driver);
    return *abstractor;
  }

  qabstract_programt &program() { return abstractor->abstract_model.goto_program; }

  qabstract_programt::targett abstract(unsigned location)
  {
    qabstract_programt::targett a = program().instructions.begin();
    std::advance(a, location);
    return a;
  }

  qabstract_transition_relationt &relation(unsigned location)
  {
    return abstract(location)->code.transition_relation;
  }

  // adds the predicates in this order
  void predicates(const std::vector<exprt> &list)
  {
    for(const exprt &p : list)
      abstractor->abstract_model.predicates.lookup(p);
  }

  // every location tracks the predicates flagged in its row, a string of
  // 0 and 1 per predicate; missing rows track none
  void track(const std::vector<std::string> &rows)
  {
    const unsigned n = unsigned(abstractor->abstract_model.predicates.size());
    unsigned loc = 0;
    for(auto &a : program().instructions)
    {
      auto &local = a.code.transition_relation.local_predicates;
      for(unsigned i = 0; i < n; i++)
        local[i] = loc < rows.size() && i < rows[loc].size() && rows[loc][i] == '1';
      loc++;
    }
  }

  std::vector<std::string> texts(unsigned level) const
  {
    std::vector<std::string> r;
    for(const auto &m : handler.messages)
      if(m.level == level)
        r.push_back(m.text);
    return r;
  }
};

} // namespace abstractor_test

#endif
