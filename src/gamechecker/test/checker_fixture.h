// A game checker over a hand-built game of the game fixture: a driver with
// the options under test and a checker on the fixture's manager, cleaned
// up at the end of the test.
#ifndef VELMIRA_GAMECHECKER_TEST_CHECKER_FIXTURE_H
#define VELMIRA_GAMECHECKER_TEST_CHECKER_FIXTURE_H

#include "game_fixture.h"

#include <memory>
#include <vector>

#include <gamechecker/gamechecker.h>
#include <testing/recording_handler.h>

class checker_testt: public game_testt
{
protected:
  contextt context;
  namespacet ns{context};
  concrete_modelt concrete{ns};
  recording_handlert handler;
  std::vector<const char *> argv;
  std::unique_ptr<velmira::velmirat> driver;
  std::unique_ptr<velmira::gamecheckert> checker;
  velmira::game *g = nullptr;

  void TearDown() override
  {
    if(checker)
      checker->clean_up();
    checker.reset();
    game_testt::TearDown();
  }

  // a new driver with the options and a checker at `verbosity`
  void make_checker(std::vector<const char *> options, unsigned verbosity)
  {
    options.insert(options.begin(), "velmira");
    argv = options;
    driver = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
    checker = std::make_unique<velmira::gamecheckert>(loop_componentt::argst(handler, ns, concrete),
                                                      *driver);
    checker->ddman = dd;
    checker->set_verbosity(verbosity);
  }
};

#endif
