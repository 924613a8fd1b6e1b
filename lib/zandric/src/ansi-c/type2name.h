/*******************************************************************\
 A compact text that encodes the whole structure of a type; used to
 name anonymous tags so that identical anonymous types share a name.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_TYPE2NAME_H
#define ZANDRIC_ANSI_C_TYPE2NAME_H

#include <string>

#include <util/type.h>

// Throws the C string "Empty type encountered." for a type without id
// and a std::string "Unknown type '<id>' encountered." for an id that
// has no encoding.
std::string type2name(const typet &type);

#endif
