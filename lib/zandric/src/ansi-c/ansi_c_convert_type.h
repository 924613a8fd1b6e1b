/*******************************************************************\
 Declaration specifiers into types: counts the specifier words of a
 "merged_type" list and builds the one type they denote, with its
 storage class and qualifiers; every illegal combination is reported.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_CONVERT_TYPE_H
#define ZANDRIC_ANSI_C_ANSI_C_CONVERT_TYPE_H

#include <list>

#include <util/message_stream.h>

#include "c_qualifiers.h"
#include "c_storage_spec.h"

class ansi_c_convert_typet: public message_streamt
{
public:
  explicit ansi_c_convert_typet(message_handlert &_message_handler):
      message_streamt(_message_handler)
  {
  }

  // resets the state and counts the words of the type
  void read(const typet &type);
  void read_rec(const typet &type);

  // replaces the type by the one the words denote; an illegal
  // combination is reported at level 1 and ends in an int exception
  // with the type left cleared
  void write(typet &type);

  unsigned unsigned_cnt = 0, signed_cnt = 0, char_cnt = 0, int_cnt = 0, short_cnt = 0, long_cnt = 0,
           double_cnt = 0, float_cnt = 0, bool_cnt = 0, ptr32_cnt = 0, ptr64_cnt = 0;
  // int_n_cnt[n-1] counts the word for n bits, n from 1 to 64
  unsigned int_n_cnt[64] = {};

  c_storage_spect c_storage_spec;
  c_qualifierst c_qualifiers;
  locationt location;

  std::list<typet> other;

protected:
  void clear();
  [[noreturn]] void fail(const std::string &message);
  bool any_int_n() const;
};

#endif
