/*******************************************************************\
 The propositional back end that writes the nudex language:
 "l2: boolean;" for a variable, "l4: boolean = l2 & (NOT l3);" for a
 gate, "AXIOM l4 | l2;" for a clause. Names begin at l2: the count
 starts at 1 and is raised before each fresh name.
\*******************************************************************/
#ifndef ZANDRIC_NUDEX_NUDEX_PROP_H
#define ZANDRIC_NUDEX_NUDEX_PROP_H

#include <solvers/cvc/text_prop.h>

class nudex_propt: public text_propt
{
public:
  explicit nudex_propt(std::ostream &_out);

  static std::string nudex_literal(literalt l) { return literal_text(l); }
  literalt def_nudex_literal() { return def_literal(); }

  // ends a file of the tool's theorem form
  void finish();
};

#endif
