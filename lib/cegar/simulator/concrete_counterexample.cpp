/*
 * Resets a counterexample by delegating to the trace it holds.
 */
#include "concrete_counterexample.h"

void concrete_counterexamplet::clear()
{
  goto_trace.clear();
}
