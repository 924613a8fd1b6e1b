/*******************************************************************\
 The decision procedure that hands its formula, written in the nudex
 language, to the outside tool "nudexl" and reads its verdict and
 counter-model, which take the CVC Lite answer form.

 Use: construct, set_to the facts, dec_solve once, then get. The query
 and answer files ("nudex_dec_out_<pid>.tmp", "nudex_dec_result_<pid>.tmp",
 with "_1" and so on when taken) are private to the procedure and go
 with it.
\*******************************************************************/
#ifndef ZANDRIC_NUDEX_NUDEX_DEC_H
#define ZANDRIC_NUDEX_NUDEX_DEC_H

#include <solvers/prop/solver_files.h>

#include "nudex_conv.h"

class nudex_temp_filet: public solver_filest
{
public:
  nudex_temp_filet(): solver_filest("nudex_dec_out_", "nudex_dec_result_") { }
};

class nudex_dect: private nudex_temp_filet, public nudex_convt
{
public:
  nudex_dect(): nudex_convt(query_stream) { }
  ~nudex_dect() override { }

  resultt dec_solve() override;

  using nudex_temp_filet::answer_file_name;
  using nudex_temp_filet::query_file_name;

protected:
  resultt read_nudex_result();
};

#endif
