/*******************************************************************\
 The state of the SMV parser: the parse tree being built and the
 module that new variables and items go to. There is one global
 instance, shared by the scanner, the grammar and the SMV language
 module; one parse at a time.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_SMV_PARSER_H
#define ZANDRIC_SMVLANG_SMV_PARSER_H

#include <string>

#include <util/parser.h>

#include "smv_parse_tree.h"

class smv_parsert: public parsert
{
public:
  smv_parse_treet parse_tree;
  // the module being read; null after clear
  smv_parse_treet::modulet *module = nullptr;

  ~smv_parsert() override { }

  // the reset of parsert, then an empty parse tree and no module
  void clear() override
  {
    parsert::clear();
    parse_tree.clear();
    module = nullptr;
  }

  // runs the grammar; true after a syntax error, a failed action or
  // stack exhaustion
  bool parse() override;
};

extern smv_parsert smv_parser;

// the generated grammar and scanner
int yysmvparse();
int yysmvlex();
extern unsigned yysmvlval;
extern char *yysmvtext;

// reports the message with the current token through smv_parser
int yysmverror(const std::string &message);

// drops whatever the scanner holds of an earlier input
void smv_scanner_init();

// "smv::" followed by the name as written
std::string smv_module_symbol(const std::string &name);

#endif
