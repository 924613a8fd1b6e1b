/*
 * Validates the requested simulator name, then lets the loop-detection option decide which
 * simulator class is built; shadow_context goes to the loop-detecting one alone.
 */
#include "select_simulator.h"

#include <string>

#include <cegar/simulator/simulator_loop_detection.h>
#include <cegar/simulator/simulator_symex.h>

simulatort *select_simulator(const cegar_optionst &options, const loop_componentt::argst &args,
                             contextt &shadow_context)
{
  const bool path_slicing = options.path_slicing;
  const bool shortest_prefix = options.shortest_prefix;
  const std::string &name = options.simulator;

  // An unknown name throws before anything is allocated, so there is nothing to free.
  if(name != "sat")
    throw "unknown simulator: " + name;

  if(!options.loop_detection)
    return new simulator_symext(args, path_slicing, shortest_prefix);

  return new simulator_loop_detectiont(args, path_slicing, shortest_prefix, shadow_context);
}
