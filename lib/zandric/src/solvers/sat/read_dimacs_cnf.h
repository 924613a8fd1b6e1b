/*******************************************************************\
 Reading DIMACS CNF text into any clause-based back end.
\*******************************************************************/
#ifndef ZANDRIC_SAT_READ_DIMACS_CNF_H
#define ZANDRIC_SAT_READ_DIMACS_CNF_H

#include <iosfwd>

#include <solvers/prop/cnf.h>

// Adds the clauses of the text to dest, raising its variable count to
// cover every variable read. Comment ("c") and problem ("p") lines are
// skipped, and so is every token of a line up to its last word; a 0 (or
// a token that is not a number) ends a clause, which may span lines;
// literals pending at the end of the text are dropped. Numbers whose
// magnitude reaches the variable number of the constants are skipped.
// Malformed text is not reported: it gives whatever clauses these rules
// make.
void read_dimacs_cnf(std::istream &in, cnft &dest);

#endif
