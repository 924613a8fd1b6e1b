// The abstractor of the CEGAR mode named by "--abstractor" (default "wp").
#ifndef CEGAR_SELECT_ABSTRACTOR_H
#define CEGAR_SELECT_ABSTRACTOR_H

#include <cegar/abstractor/abstractor.h>
#include <util/cmdline.h>

// A new abstractor for the caller to delete: "wp" or "satqe". Throws
// "support for prover not linked in" for "prover" and "unknown abstractor: "
// followed by the value for anything else.
abstractort *select_abstractor(const cmdlinet &cmdline, const loop_componentt::argst &args);

#endif
