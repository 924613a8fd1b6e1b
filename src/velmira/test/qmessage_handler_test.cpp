// The run's message handler and the verbosity of the loop components.
#include <gtest/gtest.h>

#include <sstream>

#include <util/context.h>
#include <util/line_tracker.h>
#include <velmira/base/loop_component.h>
#include <velmira/base/qmessage_handler.h>

TEST(QmessageHandler, LevelsIterationAndStream)
{
  std::ostringstream standard, file;
  unsigned iteration = 0;
  velmira::qmessage_handlert handler(standard, &iteration);

  // built with verbosity 10: everything is printed
  handler.print(10, "detail");
  handler.set_verbosity(6);
  handler.print(6, "at the verbosity");
  handler.print(7, "above it");
  iteration = 3;
  handler.print(0, "\"computing abstraction\"");
  EXPECT_EQ(standard.str(), "[0] detail\n[0] at the verbosity\n[3] \"computing abstraction\"\n");

  handler.set_stream(&file);
  handler.print(1, "to the file");
  handler.set_stream(nullptr);
  handler.print(1, "back");
  EXPECT_EQ(file.str(), "[3] to the file\n");
  EXPECT_EQ(standard.str().substr(standard.str().rfind("[3] back")), "[3] back\n");

  handler.set_verbosity(0);
  handler.print(1, "an error");
  handler.print(0, "error: no progress");
  EXPECT_EQ(standard.str().substr(standard.str().rfind('[')), "[3] error: no progress\n");
}

// On a stream written through a line tracker (standard output in a run),
// a message ends the line that a diagnostic left open; a stream without one
// is written as it is. Every line of a message of several lines begins
// with the prefix, so that no line of it passes for a report line.
TEST(QmessageHandler, EveryLineBeginsWithThePrefix)
{
  unsigned iteration = 2;
  std::ostringstream tracked_text, plain_text;
  const tracked_linest tracked(tracked_text);
  for(std::ostringstream *text : {&tracked_text, &plain_text})
  {
    velmira::qmessage_handlert handler(*text, &iteration);
    *text << "0 1 ";
    handler.print(1, "after an open line");
    *text << "0 ";
    handler.print(1, "a\n[end] maximum_bound: [0,0]\n");
    // a carriage return (and any other control character but the tab) is
    // escaped: a reader may take it for a line end
    handler.print(1, "b\r[end] x\t\x7f");
  }
  EXPECT_EQ(tracked_text.str(),
            "0 1 \n[2] after an open line\n0 \n[2] a\n[2] [end] "
            "maximum_bound: [0,0]\n\n[2] b\\r[end] x\t\\177\n");
  EXPECT_EQ(plain_text.str(),
            "0 1 [2] after an open line\n0 [2] a\n[2] [end] "
            "maximum_bound: [0,0]\n\n[2] b\\r[end] x\t\\177\n");
}

TEST(QmessageHandler, ComponentsPassTwoLevelTests)
{
  std::ostringstream out;
  unsigned iteration = 1;
  velmira::qmessage_handlert handler(out, &iteration);
  contextt context;
  namespacet ns(context);
  concrete_modelt model(ns);
  loop_componentt::argst args(handler, ns, model);

  loop_componentt component(args);
  EXPECT_EQ(component.get_verbosity(), 10u);
  EXPECT_EQ(&model.ns, &ns);
  handler.set_verbosity(8);
  component.set_verbosity(6);
  component.print(7, "stopped by the component");
  component.print(9, "stopped by both");
  component.set_verbosity(10);
  component.print(9, "stopped by the handler");
  component.print(6, "printed");
  EXPECT_EQ(out.str(), "[1] printed\n");
}
