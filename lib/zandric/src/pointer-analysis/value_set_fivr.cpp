/*******************************************************************\
 The flow-insensitive value set with validity ranges, the locations at which each fact holds, and
references between entries: the instantiation of the shared definitions.
\*******************************************************************/
#include "value_set_fivr.h"

#include "value_set_fi_data.h"
#include "value_set_fi_assign.h"
#include "value_set_fi_evaluate.h"
#include "value_set_fi_output.h"

template class value_set_fi_baset<fi_variantt::validity>;
