// The path slicer of abstract counterexamples: marks the steps that
// cannot influence the violated assertion as not relevant, so that the
// simulator leaves them out.
#ifndef CEGAR_SIMULATOR_PATH_SLICER_H
#define CEGAR_SIMULATOR_PATH_SLICER_H

#include <cegar/abstractor/abstract_model.h>
#include <cegar/modelchecker/abstract_counterexample.h>
#include <util/namespace.h>

class path_slicert
{
public:
  explicit path_slicert(const namespacet &_ns): ns(_ns) { }

  // on the whole set of abstract functions: the counterexample stays as it
  // is
  void operator()(const abstract_functionst &functions, abstract_counterexamplet &counterexample);

protected:
  const namespacet &ns;
};

// the simulator's entry, over every abstract function: no effect
void path_slicer(const namespacet &ns, const abstract_functionst &functions,
                 abstract_counterexamplet &counterexample);

#endif
