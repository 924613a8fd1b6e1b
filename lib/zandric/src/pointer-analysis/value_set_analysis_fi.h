/*******************************************************************\
 The flow-insensitive points-to analysis over value_set_fit.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FI_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FI_H

#include "value_set_domain_fi.h"

/* Binds the shared base template to value_set_domain_fit and inherits its constructors; it adds no
   state or behaviour, so the analysis itself is changed in the base or the domain. */
class value_set_analysis_fit: public value_set_fi_analysis_baset<value_set_domain_fit>
{
public:
  using value_set_fi_analysis_baset<value_set_domain_fit>::value_set_fi_analysis_baset;
};

#endif
