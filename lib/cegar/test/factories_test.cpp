// The factories of the CEGAR loop's components: the variant each option
// value names, the flags they pass on, and the errors.
#include <gtest/gtest.h>

#include <memory>

#include <cegar/modelchecker/modelchecker_boolean_program.h>
#include <cegar/modelchecker/modelchecker_smv.h>
#include <cegar/modelchecker/modelchecker_spin.h>
#include <cegar/select_abstractor.h>
#include <cegar/select_modelchecker.h>
#include <cegar/select_refiner.h>
#include <cegar/select_simulator.h>
#include <cegar/simulator/simulator_symex.h>
#include <testing/thrown.h>

#include <cegar/abstractor/abstractor_satqe.h>
#include <cegar/abstractor/abstractor_wp.h>
#include <cegar/refiner/refiner_wp.h>
#include <cegar/simulator/simulator_loop_detection.h>

#include "command_line_options.h"

namespace
{

// Checks that the factories turn command line options into the right component. The fixture gives
// each test its own contexts, model and args; a test parses its options, passes them to a select
// function and looks at the dynamic type and flags of the result, or at the text of the error
// thrown. The returned objects belong to the caller, so the tests put them in unique_ptr or delete
// them.
class factories: public ::testing::Test
{
public:
  factories(): ns(context), concrete(ns), args(handler, ns, concrete) { }

  // the components' options of the arguments
  cegar_optionst command_line(std::vector<const char *> arguments)
  {
    return command_line_options(std::move(arguments));
  }

  // The order of these members matters: ns is built on context, concrete on ns, and args on
  // handler, ns and concrete, so each has to be declared after what it uses.
  contextt context, shadow;
  namespacet ns;
  concrete_modelt concrete;
  null_message_handlert handler;
  loop_componentt::argst args;
};

TEST_F(factories, modelcheckers)
{
  // A null value stands for a command line without the option, so the first row tests the default.
  // Rows can share a kind, as fenzo and cmu-smv share 0, which is why the description is compared
  // as well.
  const struct
  {
    const char *value, *description;
    int kind; // the checker kind, -1 for SPIN
  } cases[] = {
    {nullptr, "Cadence SMV", 3}, {"fenzo", "Fenzo", 0},
    {"cmu-smv", "CMU SMV", 0},   {"cadence-smv", "Cadence SMV", 3},
    {"nusmv", "NuSMV", 1},       {"quilp", "QUILP", 2},
    {"spin", "SPIN", -1},        {"drel", "Drel", 3},
  };
  for(const auto &c : cases)
  {
    std::vector<const char *> arguments;
    if(c.value != nullptr)
      arguments = {"--modelchecker", c.value};
    std::unique_ptr<modelcheckert> checker(select_modelchecker(command_line(arguments), args));
    EXPECT_EQ(checker->description(), c.description);
    if(auto *bp = dynamic_cast<modelchecker_boolean_programt *>(checker.get()))
    {
      EXPECT_EQ(int(bp->checker), c.kind);
      EXPECT_FALSE(bp->loop_detection);
    }
    else if(auto *smv = dynamic_cast<modelchecker_smvt *>(checker.get()))
      EXPECT_EQ(int(smv->checker), c.kind);
    else
      EXPECT_TRUE(dynamic_cast<modelchecker_spint *>(checker.get()) != nullptr && c.kind == -1);

    // The same arguments are used again with loop detection added, so each row is also tried with
    // it; fenzo is the one value expected to accept it.
    arguments.push_back("--loop-detection");
    // Testing the kind first keeps the null value of the default row, whose kind is 3, from
    // reaching the string constructor.
    if(c.kind == 0 && std::string(c.value) == "fenzo")
    {
      std::unique_ptr<modelcheckert> looping(select_modelchecker(command_line(arguments), args));
      EXPECT_TRUE(dynamic_cast<modelchecker_boolean_programt &>(*looping).loop_detection);
    }
    else
      EXPECT_EQ(thrown([&] { delete select_modelchecker(command_line(arguments), args); }),
                std::string("loop detection not supported by ") + c.description);
  }

  // Values are matched with their case: the description Fenzo is not accepted in place of fenzo.
  EXPECT_EQ(thrown(
              [&] {
                select_modelchecker(command_line({"--modelchecker", "Fenzo"}), args);
              }),
            "unknown modelchecker: Fenzo");
}

TEST_F(factories, simulators)
{
  std::unique_ptr<simulatort> plain(select_simulator(command_line({}), args, shadow));
  auto *symex = dynamic_cast<simulator_symext *>(plain.get());
  ASSERT_NE(symex, nullptr);
  EXPECT_TRUE(symex->path_slicing);
  EXPECT_FALSE(symex->shortest_prefix);
  // The value sat names the same simulator as the default. A cast to a reference throws on a wrong
  // type, so no null check is needed below.
  std::unique_ptr<simulatort> flagged(select_simulator(
    command_line({"--no-path-slicing", "--shortest-prefix", "--simulator", "sat"}), args, shadow));
  // The option is negative and the member positive: giving --no-path-slicing turns path_slicing
  // from its default true to false.
  EXPECT_FALSE(dynamic_cast<simulator_symext &>(*flagged).path_slicing);
  EXPECT_TRUE(dynamic_cast<simulator_symext &>(*flagged).shortest_prefix);

  EXPECT_EQ(
    thrown(
      [&] {
        select_simulator(command_line({"--simulator", "x", "--shortest-prefix"}), args, shadow);
      }),
    "unknown simulator: x");
  std::unique_ptr<simulatort> looping(
    select_simulator(command_line({"--loop-detection", "--no-path-slicing"}), args, shadow));
  auto *loops = dynamic_cast<simulator_loop_detectiont *>(looping.get());
  ASSERT_NE(loops, nullptr);
  EXPECT_FALSE(loops->path_slicing);
  // Comparing addresses shows that the simulator refers to the very context passed in, not to a
  // copy. Using shadow, which is not the context behind args, rules out a mix-up of the two.
  EXPECT_EQ(&loops->context, &shadow);
}

TEST_F(factories, abstractors_and_refiners)
{
  // Each row holds an option, its value and the expected error. Names that are known but have no
  // support linked in get a different message from unknown ones.
  const char *const errors[][3] = {
    {"--abstractor", "prover", "support for prover not linked in"},
    {"--abstractor", "WP", "unknown abstractor: WP"},
    {"--refiner", "ipp", "support for IPP not linked in"},
    {"--refiner", "x", "unknown refiner: x"},
  };
  for(const auto &e : errors)
    EXPECT_EQ(thrown(
                [&]
                {
                  const cegar_optionst c = command_line({e[0], e[1]});
                  if(std::string(e[0]) == "--abstractor")
                    delete select_abstractor(c, args);
                  else
                    select_refiner(c, args);
                }),
              e[2]);

  std::unique_ptr<abstractort> wp(select_abstractor(command_line({}), args));
  EXPECT_NE(dynamic_cast<abstractor_wpt *>(wp.get()), nullptr);
  std::unique_ptr<abstractort> satqe(
    select_abstractor(command_line({"--abstractor", "satqe"}), args));
  EXPECT_NE(dynamic_cast<abstractor_satqet *>(satqe.get()), nullptr);
  std::unique_ptr<refinert> refiner(select_refiner(command_line({}), args));
  // The pointer is asserted first because the next line relies on the type.
  ASSERT_NE(dynamic_cast<refiner_wpt *>(refiner.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<refiner_wpt &>(*refiner).prefix_first);
  std::unique_ptr<refinert> lifter(
    select_refiner(command_line({"--refiner", "lifter", "--prefix-first"}), args));
  ASSERT_NE(dynamic_cast<refiner_liftert *>(lifter.get()), nullptr);
  // Together with the default case above, this covers both values of prefix_first, each on a
  // different refiner.
  EXPECT_TRUE(dynamic_cast<refiner_liftert &>(*lifter).prefix_first);
}

} // namespace
