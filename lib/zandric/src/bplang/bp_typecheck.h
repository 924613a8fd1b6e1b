/*******************************************************************\
 The boolean-program type checker: declarations into symbols, then
 the bodies of the functions, whose names and statements it resolves,
 types and rewrites into the forms later stages read.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_BP_TYPECHECK_H
#define ZANDRIC_BPLANG_BP_TYPECHECK_H

#include <list>
#include <string>

#include <util/context.h>
#include <util/std_code.h>
#include <util/typecheck.h>

#include "bp_parse_tree.h"

// true when an error was reported
bool bp_typecheck(bp_parse_treet &parse_tree, contextt &context, const std::string &module,
                  message_handlert &message_handler);

class bp_typecheckt: public typecheckt
{
public:
  bp_typecheckt(bp_parse_treet &_parse_tree, contextt &_context, const std::string &_module,
                message_handlert &_message_handler):
      typecheckt(_message_handler),
      parse_tree(_parse_tree), context(_context), module(_module), mode("bp")
  {
  }

  ~bp_typecheckt() override { }

  std::string to_string(const exprt &expr) override;
  std::string to_string(const typet &type) override;

  // all declarations first, then the function bodies
  void typecheck() override;

  // statements nested deeper than this are reported, not checked
  static const unsigned max_nesting = 2000;

protected:
  bp_parse_treet &parse_tree;
  contextt &context;
  const std::string &module;

  // base name of the function whose body is being checked
  irep_idt function_name;
  const irep_idt mode;
  unsigned return_width = 0;
  // full names of the functions whose bodies are still to be checked
  std::list<irep_idt> pending_functions;

  // declarations and functions
  void convert(bp_parse_treet::declarationst &declarations);
  void convert_declaration(exprt &declaration);
  void convert_variable(exprt &declaration);
  void convert_function(exprt &declaration);
  void convert_function_arguments(symbolt &symbol);

  // expressions
  void typecheck_expr(exprt &expr);
  // checks the operands; the expression and its operands are Boolean
  void typecheck_boolean_operands(exprt &expr);
  void require_operands(const exprt &expr);
  // the expression becomes Boolean; its checked operands must be
  void require_boolean_operands(exprt &expr);

  // statements
  void typecheck_code(codet &code);
  void typecheck_code_block(codet &code);
  void typecheck_code_decl(codet &code);
  void typecheck_code_assign(codet &code);
  void typecheck_code_function_call(codet &code);
  void typecheck_code_return(codet &code);
  void typecheck_code_ifthenelse(codet &code);
  void typecheck_code_enforce(codet &code);
  void typecheck_code_constrain(codet &code);
  void typecheck_code_abortif(codet &code);
  void typecheck_code_goto(codet &) { }
  void typecheck_code_non_deterministic_goto(codet &) { }
  void typecheck_code_dead(codet &) { }
  void typecheck_code_label(codet &code);
  void typecheck_code_start_thread(codet &code);

  // the passes of a block over its statements: one declaration per
  // variable, and the rest of the block under its first enforce
  void split_declarations(codet &block);
  void scope_enforce(codet &block);
  // a declaration or enforce that stands alone (under a label or a
  // thread start) gets the passes of a one-statement block
  void single_statement_passes(exprt &statement);

  // reports a fixed text at the location of the construct
  [[noreturn]] void fail(const exprt &expr, const char *message);
  // reports the text composed in str at the location of the construct
  [[noreturn]] void fail(const exprt &expr);

  // the depth of the recursion over statements
  unsigned depth = 0;
};

#endif
