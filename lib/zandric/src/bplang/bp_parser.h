/*******************************************************************\
 The state of the boolean-program parser: the declarations read so
 far and the function whose body is being read. There is one global
 instance, shared by the scanner, the grammar and the language
 module; one parse at a time.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_BP_PARSER_H
#define ZANDRIC_BPLANG_BP_PARSER_H

#include <string>

#include <util/parser.h>

#include "bp_parse_tree.h"

class bp_parsert: public parsert
{
public:
  bp_parse_treet parse_tree;
  // stamped into the locations of a function's arguments and body
  irep_idt current_function;

  ~bp_parsert() override { }

  // the reset of parsert, then no declarations and no current function
  // (a parse that failed inside a function must not name it in the
  // next input's locations)
  void clear() override
  {
    parsert::clear();
    parse_tree.clear();
    current_function = irep_idt();
  }

  // runs the grammar; true after a syntax error or stack exhaustion
  bool parse() override;
};

extern bp_parsert bp_parser;

// the generated grammar and scanner
int yybpparse();
int yybplex();
extern unsigned yybplval;
extern char *yybptext;

// reports the message with the current token through bp_parser
int yybperror(const std::string &message);

// drops whatever the scanner holds of an earlier input
void bp_scanner_init();

#endif
