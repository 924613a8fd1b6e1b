// The refiner of the CEGAR mode named by "--refiner" (default "wp").
#ifndef CEGAR_SELECT_REFINER_H
#define CEGAR_SELECT_REFINER_H

#include <cegar/refiner/refiner.h>
#include "cegar_options.h"

// A new refiner for the caller to delete: "wp" or "lifter", refining the
// prefix first with "--prefix-first". Throws "support for IPP not linked
// in" for "ipp" and "unknown refiner: " followed by the value for anything
// else.
refinert *select_refiner(const cegar_optionst &options, const loop_componentt::argst &args);

#endif
