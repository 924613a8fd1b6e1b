// Hand-built abstract programs for the tests of the game construction:
// one abstract instruction per concrete one, every relation an explicit
// skip (one empty cube, one empty update) tracking every predicate until
// a test changes it, a driver with the options under test, and a game
// checker whose converter reads them.
#ifndef VELMIRA_GAMECHECKER_TEST_CONVERTER_FIXTURE_H
#define VELMIRA_GAMECHECKER_TEST_CONVERTER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cuddInt.h>
#include <gamechecker/gamechecker.h>
#include <gamechecker/model2mtbdd.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <testing/dd_fixture.h>
#include <testing/recording_handler.h>
#include <testing/stub_language.h>
#include <util/std_expr.h>
#include <velmira/base/velmira.h>

class converter_testt: public ::testing::Test
{
protected:
  // expressions are printed on their way into diagrams
  stub_language_registrationt stub_language;
  contextt context;
  namespacet ns{context};
  concrete_modelt concrete{ns};
  goto_programt concrete_main;
  recording_handlert handler;
  qabstract_modelt model;
  std::vector<std::string> arguments;
  std::vector<const char *> argv;
  std::unique_ptr<velmira::velmirat> driver;
  std::unique_ptr<velmira::gamecheckert> checker;
  std::unique_ptr<velmira::model2mtbdd> converter;

  void TearDown() override
  {
    converter.reset();
    if(checker)
      checker->clean_up();
    checker.reset();
    // the relations hold caches on the driver's manager
    model.goto_program.instructions.clear();
    if(driver)
    {
      EXPECT_EQ(dd_referenced_nodes(dd()), 0) << "references left behind";
    }
  }

  // Appends an instruction of that type; an OTHER instruction with
  // `statement` stands for a concrete statement of that name.
  qabstract_programt::targett add(goto_program_instruction_typet type,
                                  const std::string &statement = "")
  {
    goto_programt::targett c = concrete_main.add_instruction(type == OTHER ? OTHER : SKIP);
    if(type == OTHER)
    {
      c->code = codet();
      c->code.set("statement", statement);
    }
    qabstract_programt::targett a = model.goto_program.add_instruction(type);
    a->guard = true_exprt();
    a->code.concrete_pc = c;
    qabstract_transition_relationt &rel = a->code.transition_relation;
    rel.method = qabstract_transition_relationt::EXPLICIT;
    rel.transition_type = type == ASSERT ? qabstract_transition_relationt::ASSERT_TRANSITION
      : type == ASSUME                   ? qabstract_transition_relationt::ASSUME_TRANSITION
      : type == GOTO                     ? qabstract_transition_relationt::GOTO_TRANSITION
                                         : qabstract_transition_relationt::NORMAL_ASSIGN;
    rel.guard = true_exprt();
    rel.neg_guard = false_exprt();
    rel.guards = {exprmapt()};
    rel.updates = {{exprmapt()}};
    if(type == ASSERT || type == ASSUME || type == GOTO)
    {
      rel.neg_guards = {exprmapt()};
      rel.neg_updates = {{exprmapt()}};
    }
    return a;
  }

  // n skips, then the end of main
  void skips(unsigned n)
  {
    for(unsigned i = 0; i < n; i++)
      add(SKIP);
  }

  // Ends the program, numbers it, gives the model `predicates` variables
  // tracked everywhere and builds the driver, the checker and a converter.
  void build(unsigned predicates, std::vector<std::string> options = {})
  {
    if(model.goto_program.instructions.empty() ||
       !model.goto_program.instructions.back().is_end_function())
      add(END_FUNCTION);
    model.goto_program.update();
    model.variables.resize(predicates);
    model.initial_state = true_exprt();
    for(auto &a : model.goto_program.instructions)
      for(unsigned k = 0; k < predicates; k++)
        a.code.transition_relation.local_predicates.emplace(k, true);

    converter.reset();
    checker.reset();
    arguments = options;
    arguments.insert(arguments.begin(), "velmira");
    argv.clear();
    for(const std::string &a : arguments)
      argv.push_back(a.c_str());
    driver = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
    loop_componentt::argst args(handler, ns, concrete);
    checker = std::make_unique<velmira::gamecheckert>(args, *driver);
    converter =
      std::make_unique<velmira::model2mtbdd>(args, *driver, checker.get(), driver->dd_manager);
  }

  DdManager *dd() { return driver->dd_manager; }

  qabstract_programt::targett at(unsigned location)
  {
    auto it = model.goto_program.instructions.begin();
    std::advance(it, location);
    return it;
  }

  qabstract_transition_relationt &rel(unsigned location)
  {
    return at(location)->code.transition_relation;
  }

  // the converter's variables for the model, as build_game sets them
  void initialise()
  {
    unsigned last_pc = 1, num_asserts = 0;
    std::vector<unsigned> cost_pcs, end_pcs;
    std::ostringstream out;
    converter->vars =
      converter->initialise_game(model, last_pc, num_asserts, cost_pcs, end_pcs, out);
  }

  // The value of dd where the state variables read `from` and `to` and the
  // choice bits c1 and c2 (first variable most significant).
  double value(DdNode *dd, std::uint64_t from, std::uint64_t c1, std::uint64_t c2, std::uint64_t to,
               const game_variablest *vars = nullptr)
  {
    const game_variablest &v = vars != nullptr ? *vars : converter->vars;
    std::map<unsigned, bool> bits;
    auto set = [&](DdNode **array, int n, std::uint64_t number)
    {
      for(int i = 0; i < n; i++)
        bits[array[i]->index] = ((number >> (n - 1 - i)) & 1) != 0;
    };
    set(v.rvars, v.num_rvars, from);
    set(v.cvars, v.num_rvars, to);
    set(v.ndvars1, v.num_ndvars1, c1);
    set(v.ndvars2, v.num_ndvars2, c2);
    while(!Cudd_IsConstant(dd))
      dd = bits[dd->index] ? Cudd_T(dd) : Cudd_E(dd);
    return Cudd_V(dd);
  }

  // the value of a diagram over rows only
  double value(DdNode *dd, std::uint64_t state, const game_variablest *vars = nullptr)
  {
    return value(dd, state, 0, 0, 0, vars);
  }

  // The nonzero entries of a command as "from c1 c2 to: value" lines, in
  // ascending order.
  std::vector<std::string> entries(DdNode *dd, const game_variablest *vars = nullptr)
  {
    const game_variablest &v = vars != nullptr ? *vars : converter->vars;
    std::vector<std::string> out;
    const std::uint64_t states = std::uint64_t(1) << v.num_rvars;
    for(std::uint64_t s = 0; s < states; s++)
      for(std::uint64_t c1 = 0; c1 < (std::uint64_t(1) << v.num_ndvars1); c1++)
        for(std::uint64_t c2 = 0; c2 < (std::uint64_t(1) << v.num_ndvars2); c2++)
          for(std::uint64_t t = 0; t < states; t++)
          {
            const double x = value(dd, s, c1, c2, t, vars);
            if(x != 0)
            {
              std::ostringstream line;
              line << s << " " << c1 << " " << c2 << " " << t << ": " << x;
              out.push_back(line.str());
            }
          }
    return out;
  }

  std::vector<std::string> messages_with(const std::string &key)
  {
    std::vector<std::string> out;
    for(const auto &m : handler.messages)
      if(m.text.rfind(key, 0) == 0)
        out.push_back(m.text);
    return out;
  }
};

#endif
