/*******************************************************************\
 The XML form of a goto trace, for tools that read counterexamples
 field by field: one element per failure, output, assignment and
 change of location.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_XML_GOTO_TRACE_H
#define ZANDRIC_GOTO_SYMEX_XML_GOTO_TRACE_H

#include <util/namespace.h>
#include <util/xml.h>

#include "goto_trace.h"

// replaces xml by the "goto_trace" element of the trace
void convert(const namespacet &ns, const goto_tracet &goto_trace, xmlt &xml);

#endif
