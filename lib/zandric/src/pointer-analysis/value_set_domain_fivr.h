/*******************************************************************\
 The domain of the flow-insensitive analysis over value_set_fivrt: the
 one value set of the program.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FIVR_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FIVR_H

#include "value_set_fivr.h"
#include "value_set_fi_analysis_base.h"

class value_set_domain_fivrt: public value_set_fi_domain_baset<value_set_fivrt>
{
};

#endif
