/*******************************************************************\
 Line markers that a C preprocessor leaves in its output: "#", a
 line number and optionally a file name in double quotes, or the same
 with the word "line" after the "#".
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_PREPROCESSOR_LINE_H
#define ZANDRIC_ANSI_C_PREPROCESSOR_LINE_H

#include <util/dstring.h>

// sets line to the marker's number and, when the marker names a file,
// file to the unescaped name; text that is not a marker changes nothing
void preprocessor_line(const char *text, unsigned &line, irep_idt &file);

#endif
