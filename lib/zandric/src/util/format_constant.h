/*******************************************************************\
 The text of a constant expression as shown in messages and traces.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_FORMAT_CONSTANT_H
#define ZANDRIC_UTIL_FORMAT_CONSTANT_H

#include <string>

#include "format_spec.h"

class exprt;

// Set the inherited options, then call with a constant; what cannot be
// printed gives a bracketed message text instead.
class format_constantt: public format_spect
{
public:
  std::string operator()(const exprt &expr);
};

#endif
