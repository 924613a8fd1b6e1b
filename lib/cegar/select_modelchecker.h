// The model checker of the CEGAR mode named by "--modelchecker" (default
// "cadence-smv").
#ifndef CEGAR_SELECT_MODELCHECKER_H
#define CEGAR_SELECT_MODELCHECKER_H

#include <cegar/modelchecker/modelchecker.h>
#include "cegar_options.h"

// A new back end for the caller to delete: "fenzo" and "drel" (boolean
// programs), "cmu-smv", "cadence-smv", "nusmv" and "quilp" (SMV), "spin"
// (Promela). With "--loop-detection" loop detection is switched on, which
// only the `fenzo` back end can do: the others throw "loop detection not
// supported by " followed by their description. Throws "unknown
// modelchecker: " followed by the value for any other name.
modelcheckert *select_modelchecker(const cegar_optionst &options,
                                   const loop_componentt::argst &args);

#endif
