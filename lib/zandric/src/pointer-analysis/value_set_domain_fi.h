/*******************************************************************\
 The domain of the flow-insensitive analysis over value_set_fit: the
 one value set of the program.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FI_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FI_H

#include "value_set_fi.h"
#include "value_set_fi_analysis_base.h"

class value_set_domain_fit: public value_set_fi_domain_baset<value_set_fit>
{
};

#endif
