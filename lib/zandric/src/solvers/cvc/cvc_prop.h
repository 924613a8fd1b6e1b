/*******************************************************************\
 The propositional back end that writes CVC Lite: "l0: BOOLEAN;" for a
 variable, "l2: BOOLEAN = l0 AND (NOT l1);" for a gate, "ASSERT l2 OR
 l0;" for a clause, each gate after a "%%" comment line naming it.
\*******************************************************************/
#ifndef ZANDRIC_CVC_CVC_PROP_H
#define ZANDRIC_CVC_CVC_PROP_H

#include "text_prop.h"

class cvc_propt: public text_propt
{
public:
  explicit cvc_propt(std::ostream &_out);

  static std::string cvc_literal(literalt l) { return literal_text(l); }
  literalt def_cvc_literal() { return def_literal(); }
};

#endif
