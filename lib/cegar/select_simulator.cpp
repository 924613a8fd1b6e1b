#include "select_simulator.h"

#include <string>

#include <cegar/simulator/simulator_loop_detection.h>
#include <cegar/simulator/simulator_symex.h>

simulatort *select_simulator(const cmdlinet &cmdline, const loop_componentt::argst &args,
                             contextt &shadow_context)
{
  const bool path_slicing = !cmdline.isset("no-path-slicing");
  const bool shortest_prefix = cmdline.isset("shortest-prefix");
  const std::string name = cmdline.isset("simulator") ? cmdline.getval("simulator") : "sat";

  if(name != "sat")
    throw "unknown simulator: " + name;

  if(!cmdline.isset("loop-detection"))
    return new simulator_symext(args, path_slicing, shortest_prefix);

  return new simulator_loop_detectiont(args, path_slicing, shortest_prefix, shadow_context);
}
