/*******************************************************************\
 The entry points of the C type checker: a whole translation unit
 into a symbol table, or one expression against the symbols of a
 namespace.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_TYPECHECK_H
#define ZANDRIC_ANSI_C_ANSI_C_TYPECHECK_H

#include <string>

#include "ansi_c_parse_tree.h"
#include "c_typecheck_base.h"

// checks the declarations of a parse tree, in order
class ansi_c_typecheckt: public c_typecheck_baset
{
public:
  ansi_c_typecheckt(ansi_c_parse_treet &_parse_tree, contextt &_context, const std::string &_module,
                    message_handlert &_message_handler):
      c_typecheck_baset(_context, _module, _message_handler),
      parse_tree(_parse_tree)
  {
  }

  ansi_c_typecheckt(ansi_c_parse_treet &_parse_tree, contextt &_context,
                    const contextt &_outer_context, const std::string &_module,
                    message_handlert &_message_handler):
      c_typecheck_baset(_context, _outer_context, _module, _message_handler),
      parse_tree(_parse_tree)
  {
  }

  void typecheck() override;

protected:
  ansi_c_parse_treet &parse_tree;
};

// Adds the checked symbols to context; true when an error was reported.
bool ansi_c_typecheck(ansi_c_parse_treet &parse_tree, contextt &context, const std::string &module,
                      message_handlert &message_handler);

// Types expr and resolves its identifiers against the symbols of ns;
// symbols the check adds are discarded. True when an error was reported.
bool ansi_c_typecheck(exprt &expr, message_handlert &message_handler, const namespacet &ns);

#endif
