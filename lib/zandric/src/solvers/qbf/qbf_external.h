/*******************************************************************\
 What the back ends on outside QBF solvers share: writing the formula
 and running the solver in the back end's private working directory,
 reading the solver's output line by line, and the assignments of the
 solvers that report the values of variables.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QBF_EXTERNAL_H
#define ZANDRIC_QBF_QBF_EXTERNAL_H

#include <iosfwd>
#include <map>
#include <string>

#include <solvers/sat/solver_directory.h>

#include "qdimacs_cnf.h"

// variable number to value
typedef std::map<unsigned, bool> qbf_assignmentt;

// Prints "<label><variables> variables, <clauses> clauses" at level 6,
// writes the formula as QDIMACS to file in the working directory,
// removes the output of an earlier run and runs command there. False,
// after a level-1 message, when the directory cannot be made.
bool run_qbf_solver(qdimacs_cnft &formula, solver_directoryt &directory, const std::string &label,
                    const std::string &file, const std::string &output, const std::string &command);

// the next line of a solver's output, a last line without a line end
// included; false at the end
bool read_solver_line(std::istream &in, std::string &line);

// an assignment line "v ..." or "V...": the integers after the first
// character, up to the first 0 or the first text that is no number,
// each setting its variable to its sign; other lines are ignored
void read_assignment_line(const std::string &line, qbf_assignmentt &assignment);

// the value of a literal; UNKNOWN when its variable has none
tvt assignment_value(const qbf_assignmentt &assignment, literalt a);

#endif
