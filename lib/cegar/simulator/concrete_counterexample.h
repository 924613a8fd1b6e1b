// A concrete counterexample: the goto trace of one execution of the
// concrete program that follows an abstract path, with the trace's steps
// and its text (the language mode). The simulators clear it before they
// look at a path and fill it from a solved equation (build_goto_trace)
// when the path is genuine.
#ifndef CEGAR_SIMULATOR_CONCRETE_COUNTEREXAMPLE_H
#define CEGAR_SIMULATOR_CONCRETE_COUNTEREXAMPLE_H

#include <goto-symex/goto_trace.h>

class concrete_counterexamplet
{
public:
  goto_tracet goto_trace;

  // no steps and an empty text
  void clear();
};

#endif
