// The options of the CEGAR mode's components, read from a command line;
// the factories build the components they name.
#ifndef CEGAR_CEGAR_OPTIONS_H
#define CEGAR_CEGAR_OPTIONS_H

#include <string>

#include <util/cmdline.h>

struct cegar_optionst
{
  cegar_optionst() = default;
  // the options of a parsed command line: its --abstractor, --refiner,
  // --modelchecker, --simulator, --loop-detection, --prefix-first,
  // --no-path-slicing and --shortest-prefix
  explicit cegar_optionst(const cmdlinet &cmdline);

  // the back ends by name (--abstractor, --refiner, --modelchecker,
  // --simulator)
  std::string abstractor = "wp";
  std::string refiner = "wp";
  std::string modelchecker = "cadence-smv";
  std::string simulator = "sat";
  // --loop-detection: simulate with loop detection, a model checker that
  // reports loops
  bool loop_detection = false;
  // --prefix-first: refine along the failing prefix first
  bool prefix_first = false;
  // path slicing in the simulator (off with --no-path-slicing)
  bool path_slicing = true;
  // --shortest-prefix: search the shortest infeasible prefix of a path
  bool shortest_prefix = false;
};

#endif
