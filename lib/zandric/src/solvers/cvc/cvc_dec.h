/*******************************************************************\
 The decision procedure that hands its formula, written in CVC Lite,
 to the outside tool "cvcl" and reads its verdict and counter-model.

 Use: construct, set_to the facts, dec_solve once, then get. The query
 and answer files ("cvc_dec_out_<pid>.tmp", "cvc_dec_result_<pid>.tmp",
 with "_1" and so on when taken) are private to the procedure and go
 with it.
\*******************************************************************/
#ifndef ZANDRIC_CVC_CVC_DEC_H
#define ZANDRIC_CVC_CVC_DEC_H

#include <iosfwd>
#include <string>

#include <solvers/prop/solver_files.h>

#include "cvc_conv.h"

class cvc_temp_filet: public solver_filest
{
public:
  cvc_temp_filet(): solver_filest("cvc_dec_out_", "cvc_dec_result_") { }
};

class cvc_dect: private cvc_temp_filet, public cvc_convt
{
public:
  cvc_dect(): cvc_convt(query_stream) { }
  ~cvc_dect() override { }

  resultt dec_solve() override;

  using cvc_temp_filet::answer_file_name;
  using cvc_temp_filet::query_file_name;

protected:
  resultt read_cvcl_result();
};

#endif
