/*******************************************************************\
 Clean-up of parse trees: declaration specifiers become types and
 storage flags, identifiers get the "c::" prefix, parameters become
 "argument" and members "component" nodes, and a for loop's increment
 becomes an expression statement.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_CONVERT_H
#define ZANDRIC_ANSI_C_ANSI_C_CONVERT_H

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <util/message_stream.h>
#include <util/std_code.h>

#include "ansi_c_parse_tree.h"
#include "c_storage_spec.h"

class ansi_c_convertt: public message_streamt
{
public:
  ansi_c_convertt(const std::string &_module, message_handlert &_message_handler):
      message_streamt(_message_handler), final_prefix("c::"), module(_module)
  {
  }

  virtual void convert(ansi_c_parse_treet &parse_tree);
  virtual void convert_expr(exprt &expr);
  virtual void convert_type(typet &type);
  virtual void convert_type(typet &type, c_storage_spect &storage);
  virtual void convert_code(codet &code);
  virtual void convert_declaration(ansi_c_declarationt &declaration);

  // runs a conversion, turning the exceptions that end it into a
  // reported error; true when an error was reported
  template<typename F> bool guarded(F f);

protected:
  std::string final_prefix;
  const std::string &module;

  // One step of the walk that converts a tree: the conversion of an
  // expression, a type or a statement, or what follows the conversion
  // of the parts of one.
  struct stept
  {
    enum kindt
    {
      EXPR,
      EXPR_NODE,
      TYPE,
      TYPE_AFTER_SUBTYPE,
      ARGUMENT_CHECK,
      ARGUMENT,
      CODE,
      BLOCK_REST,
      FOR_INCREMENT
    };
    kindt kind;
    irept *node;
    // TYPE: where its storage class goes; TYPE_AFTER_SUBTYPE: the
    // type's, and the subtype's in sub_storage
    c_storage_spect *storage;
    c_storage_spect *sub_storage;
    // BLOCK_REST: the statement of the block that comes next
    std::size_t next = 0;
  };

  // Nested expressions, declarator chains and statements are converted
  // by one walk with a work list, in the order a recursive walk takes.
  void walk(const stept &first);
  void convert_expr_node(exprt &expr, std::vector<stept> &steps,
                         std::deque<c_storage_spect> &storages);
  void convert_type_node(typet &type, c_storage_spect &storage, std::vector<stept> &steps,
                         std::deque<c_storage_spect> &storages);
  void convert_arguments(irept &arguments, std::vector<stept> &steps);
  void convert_code_node(codet &code, std::vector<stept> &steps);

  // Symbols converted lately whose tree was shared, by the node they
  // had, with a copy of it that keeps the node alive (so that no other
  // node takes its address) and the converted tree.
  std::unordered_map<const void *, std::pair<exprt, exprt>> converted_symbols;
};

// true when an error was reported
bool ansi_c_convert(ansi_c_parse_treet &parse_tree, const std::string &module,
                    message_handlert &message_handler);

bool ansi_c_convert(exprt &expr, const std::string &module, message_handlert &message_handler);

#endif
