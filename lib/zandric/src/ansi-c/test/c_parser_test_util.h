/*******************************************************************\
 Running the global C parser and scanner on a text in tests.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_TEST_C_PARSER_TEST_UTIL_H
#define ZANDRIC_ANSI_C_TEST_C_PARSER_TEST_UTIL_H

#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/ansi_c_parser.h>

#include "c_front_end_test_util.h"

class c_parser_runt
{
public:
  config_guardt guard;
  recording_handlert handler;
  std::istringstream in;

  explicit c_parser_runt(const std::string &text, int grammar = ansi_c_parsert::LANGUAGE,
                         int mode = ansi_c_parsert::GCC):
      in(text)
  {
    ansi_c_parser.clear();
    ansi_c_parser.in = &in;
    ansi_c_parser.grammar = grammar;
    ansi_c_parser.mode = mode;
    ansi_c_parser.function = irep_idt();
    ansi_c_parser.set_message_handler(&handler);
    ansi_c_scanner_init();
  }

  ~c_parser_runt()
  {
    ansi_c_parser.clear();
    ansi_c_parser.set_message_handler(nullptr);
    ansi_c_parser.in = nullptr;
  }

  // false when the text was accepted
  bool parse() { return ansi_c_parser.parse(); }

  // all tokens up to and including the end of input
  std::vector<int> tokens()
  {
    std::vector<int> result;
    while(true)
    {
      int t = yyansi_clex();
      result.push_back(t);
      if(t <= 0 || result.size() > 1000)
        break;
    }
    return result;
  }

  const exprt &value() const { return ansi_c_parser.stack[yyansi_clval]; }

  // the items of the parse tree as a vector
  std::vector<ansi_c_declarationt> items() const
  {
    return std::vector<ansi_c_declarationt>(ansi_c_parser.parse_tree.items.begin(),
                                            ansi_c_parser.parse_tree.items.end());
  }

  // the one expression of an expression parse
  const exprt &expression() const { return ansi_c_parser.parse_tree.items.front(); }
};

#endif
