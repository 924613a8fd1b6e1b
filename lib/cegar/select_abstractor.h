// The abstractor of the CEGAR mode named by "--abstractor" (default "wp").
#ifndef CEGAR_SELECT_ABSTRACTOR_H
#define CEGAR_SELECT_ABSTRACTOR_H

#include <cegar/abstractor/abstractor.h>
#include "cegar_options.h"

// A new abstractor for the caller to delete: "wp" or "satqe". Throws
// "support for prover not linked in" for "prover" and "unknown abstractor: "
// followed by the value for anything else.
abstractort *select_abstractor(const cegar_optionst &options, const loop_componentt::argst &args);

#endif
