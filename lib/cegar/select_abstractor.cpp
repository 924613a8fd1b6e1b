/*
 * Turns the abstractor option into a new object by exact comparison of names; "prover" throws a
 * character pointer, whereas an unknown name throws a std::string.
 */
#include "select_abstractor.h"

#include <string>

#include <cegar/abstractor/abstractor_satqe.h>
#include <cegar/abstractor/abstractor_wp.h>

abstractort *select_abstractor(const cegar_optionst &options, const loop_componentt::argst &args)
{
  const std::string &name = options.abstractor;

  if(name == "wp")
    return new abstractor_wpt(args);
  else if(name == "prover")
    throw "support for prover not linked in";
  else if(name == "satqe")
    return new abstractor_satqet(args);

  throw "unknown abstractor: " + name;
}
