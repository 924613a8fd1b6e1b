/*******************************************************************\
 The flow-insensitive value set plain: every entry accumulates every object ever assigned to it:
 the instantiation of the shared definitions.
\*******************************************************************/
#include "value_set_fi.h"

#include "value_set_fi_data.h"
#include "value_set_fi_assign.h"
#include "value_set_fi_evaluate.h"
#include "value_set_fi_output.h"

template class value_set_fi_baset<fi_variantt::plain>;
