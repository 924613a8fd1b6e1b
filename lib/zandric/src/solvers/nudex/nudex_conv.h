/*******************************************************************\
 The converter that writes a formula in the nudex language: the terms
 of CVC Lite with nudex's types ("boolean", "unsigned[8]", ...), "//"
 comments, "AXIOM" facts, "!" negation, bit-vector constants always in
 binary, bits as x[3], and "prob_symbol" names as "prob$" names.
\*******************************************************************/
#ifndef ZANDRIC_NUDEX_NUDEX_CONV_H
#define ZANDRIC_NUDEX_NUDEX_CONV_H

#include <solvers/cvc/text_conv.h>

#include "nudex_prop.h"

// holds the literal writer, so that it exists before the converter is
// built over it
class nudex_prop_wrappert
{
public:
  explicit nudex_prop_wrappert(std::ostream &_out): nudex_prop(_out) { }
  nudex_propt nudex_prop;
};

class nudex_convt: private nudex_prop_wrappert, public text_convt
{
public:
  explicit nudex_convt(std::ostream &_out);
  ~nudex_convt() override { }

  using nudex_prop_wrappert::nudex_prop;

  void convert_nudex_expr(const exprt &expr) { convert_expr(expr); }
  void convert_nudex_type(const typet &type) { convert_type(type); }
  static std::string nudex_pointer_type() { return pointer_type_text(); }

protected:
  // "ASSERT l <=> (a=b);" for an equality, "ASSERT l <=> (term);" for
  // any other atom, each on one line
  void tie(literalt l, const exprt &expr) override;
};

#endif
