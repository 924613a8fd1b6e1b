/*******************************************************************\
 The domain of the flow-insensitive analysis over value_set_fivrnst: the
 one value set of the program.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FIVRNS_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FIVRNS_H

#include "value_set_fivrns.h"
#include "value_set_fi_analysis_base.h"

class value_set_domain_fivrnst: public value_set_fi_domain_baset<value_set_fivrnst>
{
};

#endif
