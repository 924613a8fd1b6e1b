/*******************************************************************\
 The flow-insensitive points-to analysis over value_set_fivrnst.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FIVRNS_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FIVRNS_H

#include "value_set_domain_fivrns.h"

/* Gives the base template value_set_domain_fivrnst to work on and reuses its constructors; with no
   members of its own, it differs from its sibling analyses only in that domain. */
class value_set_analysis_fivrnst: public value_set_fi_analysis_baset<value_set_domain_fivrnst>
{
public:
  using value_set_fi_analysis_baset<value_set_domain_fivrnst>::value_set_fi_analysis_baset;
};

#endif
