/*******************************************************************\
 The flow-insensitive value set with validity ranges and without references between entries.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FIVRNS_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FIVRNS_H

#include "value_set_fi_base.h"

extern template class value_set_fi_baset<fi_variantt::validity_no_sharing>;

class value_set_fivrnst: public value_set_fi_baset<fi_variantt::validity_no_sharing>
{
};

#endif
