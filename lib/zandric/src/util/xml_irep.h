/*******************************************************************\
 The generic XML form of a tree and its inverse.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_XML_IREP_H
#define ZANDRIC_UTIL_XML_IREP_H

#include "irep.h"
#include "xml.h"

// appends the XML form of the tree to the element's children
void convert(const irept &irep, xmlt &xml);

// rebuilds a tree from an element holding an XML form
void convert(const xmlt &xml, irept &irep);

#endif
