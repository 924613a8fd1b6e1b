/*******************************************************************\
 The converter that writes a formula in the CVC Lite presentation
 language: bit-vector terms (BVPLUS, SBVLT, ...), arrays, records and
 pointer records, with the Boolean skeleton through cvc_propt.
\*******************************************************************/
#ifndef ZANDRIC_CVC_CVC_CONV_H
#define ZANDRIC_CVC_CVC_CONV_H

#include "cvc_prop.h"
#include "text_conv.h"

// holds the literal writer, so that it exists before the converter is
// built over it
class cvc_prop_wrappert
{
public:
  explicit cvc_prop_wrappert(std::ostream &_out): cvc_prop(_out) { }
  cvc_propt cvc_prop;
};

class cvc_convt: private cvc_prop_wrappert, public text_convt
{
public:
  explicit cvc_convt(std::ostream &_out);
  ~cvc_convt() override { }

  using cvc_prop_wrappert::cvc_prop;

  void convert_cvc_expr(const exprt &expr) { convert_expr(expr); }
  void convert_cvc_type(const typet &type) { convert_type(type); }
  static std::string cvc_pointer_type() { return pointer_type_text(); }
};

#endif
