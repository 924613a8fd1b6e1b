/*******************************************************************\
 Finding the symbol of a module (a top-level unit of a modelling
 language, whose type has the id "module") by the name a user gives.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_GET_MODULE_H
#define ZANDRIC_UTIL_GET_MODULE_H

#include <string>

#include "context.h"
#include "message.h"

// the one module of that name; reports an error and throws 0 when
// there is none or more than one
const symbolt *get_module(const contextt &context, const std::string &module,
                          message_handlert &message_handler);

#endif
