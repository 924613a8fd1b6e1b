// The output of a real counterexample, through the goto trace's forms.
#include "show_counterexample.h"

#include <goto-symex/goto_trace.h>
#include <util/namespace.h>

// Prints the goto trace inside a concrete counterexample, as text or as front-end records; both
// functions only wrap the symbol table in a namespace and hand over to the trace printers.
void show_counterexample(std::ostream &out, const contextt &context,
                         const concrete_counterexamplet &counterexample)
{
  const namespacet ns(context);
  show_goto_trace(out, ns, counterexample.goto_trace);
}

void show_counterexample_gui(std::ostream &out, const contextt &context,
                             const concrete_counterexamplet &counterexample)
{
  const namespacet ns(context);
  show_goto_trace_gui(out, ns, counterexample.goto_trace);
}
