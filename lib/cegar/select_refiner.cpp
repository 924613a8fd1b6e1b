/*
 * Turns the refiner option into a new object that receives the shared arguments and the
 * prefix-first flag; a name without a refiner throws before anything is allocated.
 */
#include "select_refiner.h"

#include <string>

#include <cegar/refiner/refiner_wp.h>

refinert *select_refiner(const cegar_optionst &options, const loop_componentt::argst &args)
{
  const bool prefix_first = options.prefix_first;
  const std::string &name = options.refiner;

  if(name == "wp")
    return new refiner_wpt(args, prefix_first);
  else if(name == "ipp")
    throw "support for IPP not linked in";
  else if(name == "lifter")
    return new refiner_liftert(args, prefix_first);

  throw "unknown refiner: " + name;
}
