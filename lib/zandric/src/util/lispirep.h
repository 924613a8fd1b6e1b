/*******************************************************************\
 The S-expression form of trees, both ways.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_LISPIREP_H
#define ZANDRIC_UTIL_LISPIREP_H

#include "lispexpr.h"

class irept;

void irep2lisp(const irept &src, lispexprt &dest);
void lisp2irep(const lispexprt &src, irept &dest);

// appends the text of irep2lisp's form of the tree, as expr2string
// writes it, without building the form
void irep2lisp_text(const irept &src, std::string &dest);

#endif
