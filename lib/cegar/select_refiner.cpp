#include "select_refiner.h"

#include <string>

#include <cegar/refiner/refiner_wp.h>

refinert *select_refiner(const cmdlinet &cmdline, const loop_componentt::argst &args)
{
  const bool prefix_first = cmdline.isset("prefix-first");
  const std::string name = cmdline.isset("refiner") ? cmdline.getval("refiner") : "wp";

  if(name == "wp")
    return new refiner_wpt(args, prefix_first);
  else if(name == "ipp")
    throw "support for IPP not linked in";
  else if(name == "lifter")
    return new refiner_liftert(args, prefix_first);

  throw "unknown refiner: " + name;
}
