// The path slicer's entries.
#include "path_slicer.h"

void path_slicert::operator()(const abstract_functionst &, abstract_counterexamplet &)
{
}

void path_slicer(const namespacet &ns, const abstract_functionst &functions,
                 abstract_counterexamplet &counterexample)
{
  path_slicert slicer(ns);
  slicer(functions, counterexample);
}
