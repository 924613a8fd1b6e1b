// The simulator of the CEGAR mode named by "--simulator" (default "sat").
#ifndef CEGAR_SELECT_SIMULATOR_H
#define CEGAR_SELECT_SIMULATOR_H

#include <cegar/simulator/simulator.h>
#include "cegar_options.h"
#include <util/context.h>

// A new simulator for the caller to delete: the symbolic simulator, or
// with "--loop-detection" the loop-detecting one, which puts the symbols it
// makes into shadow_context (which must outlive it). Path slicing unless
// "--no-path-slicing", the shortest failing prefix with
// "--shortest-prefix". Throws "unknown simulator: " followed by the value
// for a name other than "sat".
simulatort *select_simulator(const cegar_optionst &options, const loop_componentt::argst &args,
                             contextt &shadow_context);

#endif
