/*******************************************************************\
 Running an outside tool of the CVC Lite answer form on a query file
 and reading its answer: a verdict line, "Valid." (the facts are
 contradictory) or "Invalid.", and after "Invalid." a counter-model of
 lines "ASSERT l3;" and "ASSERT NOT l3;" for the literals, and
 "ASSERT (x = " with the value on the next line for other names.
\*******************************************************************/
#ifndef ZANDRIC_CVC_TEXT_DEC_H
#define ZANDRIC_CVC_TEXT_DEC_H

#include <iosfwd>
#include <string>

#include <solvers/prop/decision_procedure.h>
#include <solvers/prop/solver_files.h>

#include "text_prop.h"

// the last lines of a query: is FALSE entailed, and if not, a counter-model
void end_text_query(std::ostream &out);

// closes the query file and runs "<tool> <query> > <answer> 2>&1"
// through the shell; the tool's exit status says nothing, its answer is
// read next
void run_text_tool(solver_filest &files, const std::string &tool, messaget &message);

// the verdict in the answer file, with the literal values of a
// counter-model stored in prop's table
decision_proceduret::resultt read_text_answer(const std::string &answer_file_name, text_propt &prop,
                                              messaget &message);

// one counter-model line that begins with "ASSERT "; may read the next
// line of in into line
void read_text_assert(std::istream &in, std::string &line, text_propt &prop, messaget &message);

#endif
