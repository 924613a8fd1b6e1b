// The probe's decision procedure: answers on small bit-vector constraints,
// the value of a satisfying assignment, its messages, and destruction
// through the shared message-sender base.
#include <gtest/gtest.h>

#include <memory>

#include <testing/expressions.h>
#include <testing/recording_handler.h>
#include <util/std_expr.h>

#include <cegar/simulator/dec/simulator_sat_dec.h>

using namespace test_expressions;

namespace
{

const exprt x = sym("x", sbv(32));

TEST(SimulatorSatDec, AnswersAndValues)
{
  EXPECT_EQ(simulator_sat_dect().description(), "Bit vector SAT");

  simulator_sat_dect contradiction;
  contradiction.set_to(eq(x, num(1, sbv(32))), true);
  contradiction.set_to(eq(x, num(2, sbv(32))), true);
  EXPECT_EQ(contradiction.dec_solve(), decision_proceduret::D_UNSATISFIABLE);

  simulator_sat_dect one;
  one.set_to(eq(x, num(1, sbv(32))), true);
  EXPECT_EQ(one.dec_solve(), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(one.get(x), num(1, sbv(32)));

  // a constraint set to false is negated
  simulator_sat_dect negated;
  negated.set_to(eq(x, num(1, sbv(32))), true);
  negated.set_to(op("<", bool_typet(), {x, num(5, sbv(32))}), false);
  EXPECT_EQ(negated.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

TEST(SimulatorSatDec, MessagesThroughTheHandlerItIsGiven)
{
  // the levels of what one solve at the verbosity sends to the handler
  auto solve_at = [](unsigned verbosity)
  {
    recording_handlert handler;
    simulator_sat_dect dec;
    dec.set_message_handler(&handler);
    dec.set_verbosity(verbosity);
    dec.set_to(eq(x, num(1, sbv(32))), true);
    dec.dec_solve();
    return handler.messages;
  };

  EXPECT_TRUE(solve_at(6).empty());
  bool solving = false;
  for(const recorded_messaget &m : solve_at(7))
    solving |= m.level == 7 && m.text.rfind("Solving with ", 0) == 0;
  EXPECT_TRUE(solving);
}

TEST(SimulatorSatDec, DestroyedThroughTheMessageSender)
{
  // a filled procedure released as the message sender it shares with the
  // flattening frees the flattening and the checker (the sanitizer build
  // reports what stays)
  std::unique_ptr<messaget> sender;
  {
    auto dec = std::make_unique<simulator_sat_dect>();
    dec->set_to(eq(x, num(3, sbv(32))), true);
    EXPECT_EQ(dec->dec_solve(), decision_proceduret::D_SATISFIABLE);
    sender.reset(dec.release());
  }
  sender.reset();
  SUCCEED();
}

} // namespace
