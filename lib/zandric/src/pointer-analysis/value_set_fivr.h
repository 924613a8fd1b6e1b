/*******************************************************************\
 The flow-insensitive value set with validity ranges, the locations at which each fact holds, and
references between entries.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FIVR_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FIVR_H

#include "value_set_fi_base.h"

extern template class value_set_fi_baset<fi_variantt::validity>;

class value_set_fivrt: public value_set_fi_baset<fi_variantt::validity>
{
};

#endif
