/*******************************************************************\
 Formatting options for the decimal text of numbers.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_FORMAT_SPEC_H
#define ZANDRIC_UTIL_FORMAT_SPEC_H

class format_spect
{
public:
  // shorter texts are filled with blanks on the left
  unsigned min_width;
  // the most decimal places of a floating-point text
  unsigned precision;
  // the "0" flag of a printf conversion; kept for the caller
  bool zero_padding;

  format_spect(): min_width(0), precision(6), zero_padding(false) { }

  format_spect(unsigned _min_width, unsigned _precision, bool _zero_padding = false):
      min_width(_min_width), precision(_precision), zero_padding(_zero_padding)
  {
  }
};

#endif
