/*******************************************************************\
 The flow-insensitive points-to analysis over value_set_fivrt.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FIVR_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FIVR_H

#include "value_set_domain_fivr.h"

/* Instantiates the common flow-insensitive base with value_set_domain_fivrt as its domain and
   takes over the base's constructors, so objects are created and used just as the base defines. */
class value_set_analysis_fivrt: public value_set_fi_analysis_baset<value_set_domain_fivrt>
{
public:
  using value_set_fi_analysis_baset<value_set_domain_fivrt>::value_set_fi_analysis_baset;
};

#endif
