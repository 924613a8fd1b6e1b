// The components' options of a command line as the tests type them.
#ifndef CEGAR_TEST_COMMAND_LINE_OPTIONS_H
#define CEGAR_TEST_COMMAND_LINE_OPTIONS_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cegar/cegar_options.h>
#include <util/cmdline.h>

// Turns arguments typed in a test into the components' options: it puts a program name in front,
// as in argv, and parses them; a parse error fails the calling test but does not stop it.
inline cegar_optionst command_line_options(std::vector<const char *> arguments)
{
  arguments.insert(arguments.begin(), "velmira");
  cmdlinet cmdline;
  EXPECT_FALSE(cmdline.parse(int(arguments.size()), arguments.data(),
                             "(abstractor):(refiner):(modelchecker):(simulator):"
                             "(loop-detection)(prefix-first)(no-path-slicing)(shortest-prefix)"));
  return cegar_optionst(cmdline);
}

#endif
