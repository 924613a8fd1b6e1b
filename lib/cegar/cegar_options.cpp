/*
 * Copies component names and switches from a parsed command line; a name whose option is absent
 * keeps its default.
 */
#include "cegar_options.h"

#include <utility>

cegar_optionst::cegar_optionst(const cmdlinet &cmdline)
{
  for(auto [option, name] : {std::pair{"abstractor", &abstractor},
                             {"refiner", &refiner},
                             {"modelchecker", &modelchecker},
                             {"simulator", &simulator}})
    if(cmdline.isset(option))
      *name = cmdline.getval(option);
  loop_detection = cmdline.isset("loop-detection");
  prefix_first = cmdline.isset("prefix-first");
  // The option is negative, so its presence clears the flag.
  path_slicing = !cmdline.isset("no-path-slicing");
  shortest_prefix = cmdline.isset("shortest-prefix");
}
