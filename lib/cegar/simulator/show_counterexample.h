// The output of a real counterexample: the concrete path that the
// simulator found, as text or as the line records of a graphical front
// end.
#ifndef CEGAR_SIMULATOR_SHOW_COUNTEREXAMPLE_H
#define CEGAR_SIMULATOR_SHOW_COUNTEREXAMPLE_H

#include <iosfwd>

#include <util/context.h>

#include "concrete_counterexample.h"

// A block per assigning step ("State n", its location and thread, a line
// of dashes, the assignment with its value), the violated property at the
// end; symbols under display names made for every symbol of the table.
void show_counterexample(std::ostream &out, const contextt &context,
                         const concrete_counterexamplet &counterexample);

// "TRACE" records for the assignments, a "FAILED" record for the violated
// assertion.
void show_counterexample_gui(std::ostream &out, const contextt &context,
                             const concrete_counterexamplet &counterexample);

#endif
