// A C program compiled by marlcc, inlined and abstracted over the
// predicates of its conditions, with a driver for the options under test
// and a game checker on the abstract model.
#ifndef VELMIRA_GAMECHECKER_TEST_PASS_FIXTURE_H
#define VELMIRA_GAMECHECKER_TEST_PASS_FIXTURE_H

#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <testing/inlined_program.h>
#include <testing/recording_handler.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gamechecker/gamechecker.h>
#include <cegar/abstractor/predicates/discover_predicates.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <util/replace_expr.h>
#include <velmira/base/velmira.h>

class PassTest: public ::testing::Test
{
protected:
  std::unique_ptr<inlined_programt> program;
  recording_handlert handler;
  std::vector<const char *> argv;
  std::unique_ptr<velmira::velmirat> driver;
  std::unique_ptr<velmira::qabstractort> abstractor;
  std::unique_ptr<velmira::gamecheckert> checker;

  void TearDown() override
  {
    release();
    if(driver)
    {
      EXPECT_EQ(dd_referenced_nodes(driver->dd_manager), 0) << "references left behind";
    }
  }

  void release()
  {
    if(checker)
      checker->clean_up();
    checker.reset();
    abstractor.reset();
  }

  // Compiles the program and abstracts it over the predicates of its
  // conditions, each also over the temporary that receives a choice
  // before the variable gets it, tracked everywhere; without `discover`
  // over no predicate.
  void abstract(const char *text, std::vector<const char *> options = {}, bool discover = true)
  {
    release();
    program = std::make_unique<inlined_programt>();
    inlined_programt &p = *program;
    ASSERT_TRUE(p.compile(text)) << p.program.errors;
    options.insert(options.begin(), "velmira");
    argv = options;
    driver = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
    loop_componentt::argst args(handler, p.ns, p.model);
    abstractor = std::make_unique<velmira::qabstractort>(args, *driver);
    abstractor->set_verbosity(driver->options.verbosity);
    checker = std::make_unique<velmira::gamecheckert>(args, *driver);
    checker->set_verbosity(driver->options.verbosity);

    std::set<exprt> found;
    for(auto &i : p.main().instructions)
      if(discover && (i.is_assert() || i.is_goto()) && !i.guard.is_true())
        discover_predicates(i.guard, found, p.ns);
    std::set<exprt> all = found;
    for(auto &choice : p.main().instructions)
    {
      if(!choice.is_assign() || choice.code.op1().id() != "sideeffect")
        continue;
      const exprt &temporary = choice.code.op0();
      for(auto &copy : p.main().instructions)
        if(copy.is_assign() && copy.code.op1() == temporary)
          for(exprt predicate : found)
          {
            replace_expr(copy.code.op0(), temporary, predicate);
            discover_predicates(predicate, all, p.ns);
          }
    }
    for(const exprt &predicate : all)
      abstractor->abstract_model.predicates.lookup(predicate);
    for(auto &a : abstractor->abstract_model.goto_program.instructions)
      for(unsigned k = 0; k < all.size(); k++)
        a.code.transition_relation.local_predicates[k] = true;

    capture_stdiot io;
    abstractor->do_abstraction();
  }

  qabstract_modelt &model() { return abstractor->abstract_model; }

  // one pass, the engines' listings on standard output dropped
  void pass()
  {
    capture_stdiot io;
    checker->do_modelchecking(model());
  }

  // the text of the std::runtime_error that ends the pass, if any
  std::string pass_error()
  {
    try
    {
      capture_stdiot io;
      checker->do_modelchecking(model());
    }
    catch(const std::runtime_error &e)
    {
      return e.what();
    }
    return "";
  }

  bool said(const std::string &text)
  {
    for(const auto &m : handler.messages)
      if(m.text == text)
        return true;
    return false;
  }

  bool said_key(const std::string &key)
  {
    for(const auto &m : handler.messages)
      if(m.text.rfind(key, 0) == 0)
        return true;
    return false;
  }
};

#endif
