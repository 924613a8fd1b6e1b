/*******************************************************************\
 Failed symbols: every pointer variable gets a companion object of
 the pointed-to type, named after the pointer followed by "$object"
 and linked from the pointer's type by "#failed_symbol". A dereference
 that finds no object reads it.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_ADD_FAILED_SYMBOLS_H
#define ZANDRIC_POINTER_ANALYSIS_ADD_FAILED_SYMBOLS_H

#include <util/context.h>

// for every symbol the table holds when the pass begins; a second run
// adds nothing
void add_failed_symbols(contextt &context);

// for one symbol of the table (written), and for every further level of
// pointers below it
void add_failed_symbol(symbolt &symbol, contextt &context);

#endif
