/*******************************************************************\
 The flow-insensitive value set plain: every entry accumulates every object ever assigned to it.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_H

#include "value_set_fi_base.h"

extern template class value_set_fi_baset<fi_variantt::plain>;

class value_set_fit: public value_set_fi_baset<fi_variantt::plain>
{
};

#endif
