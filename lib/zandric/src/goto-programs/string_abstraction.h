/*******************************************************************\
 String abstraction: beside every char buffer a record of whether it
 holds a zero-terminated string, the length of that string and the
 buffer's size, and beside every char pointer an abstract pointer to
 the record of the buffer it points into. The pass replaces the string
 macros "is_zero_string", "zero_string_length" and "buffer_size" by
 the record fields they denote, updates the records after writes of
 the char zero, the abstract pointers after char-pointer assignments
 and before calls, declares the records of local buffers beside the
 buffers and puts the initial records of static buffers and string
 constants at the start of the program ("main" for a function table).

 Failures are thrown as C strings and not caught: "invalid function
 call" and "function call: not enough arguments" (the latter after
 remembering the call's location as the error location); a symbol
 that is not in the table throws the namespace's string.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_STRING_ABSTRACTION_H
#define ZANDRIC_GOTO_PROGRAMS_STRING_ABSTRACTION_H

#include <map>
#include <set>
#include <string>

#include <util/context.h>
#include <util/message_stream.h>
#include <util/namespace.h>

#include "goto_functions.h"

class string_abstractiont: public message_streamt
{
public:
  typedef goto_programt::targett targett;

  string_abstractiont(contextt &_context, message_handlert &_message_handler);

  // abstract, then the initial records in front of the first instruction
  void operator()(goto_programt &dest);
  // every body in table order, then the initial records in front of
  // "main"; without "main" they are dropped
  void operator()(goto_functions_templatet<goto_programt> &dest);

  // the fields of a record
  typedef enum
  {
    IS_ZERO = 0,
    LENGTH = 1,
    SIZE = 2
  } whatt;

  static typet build_type(whatt what);
  // the field of a record expression; nil for nil
  static exprt member(const exprt &src, whatt what);

  // a signed or unsigned bit-vector of the configured char width,
  // after following symbol types
  bool is_char_type(const typet &type) const;

  // the abstract pointer of a target that cannot be resolved: a sink
  // ("NULL-object") when written, the null pointer when read
  exprt build_unknown(bool write) const;
  // the field value through such a pointer: a sink when written, false
  // or an arbitrary value when read
  exprt build_unknown(whatt what, bool write) const;

  // the abstract pointer variable of a char pointer (a variable or a
  // member path into one), or nil
  exprt build_symbol_ptr(const exprt &pointer);
  // the record of a char array, the record of row i of an array of
  // char arrays (an index into an array of records), or nil
  exprt build_symbol_buffer(const exprt &object);
  // the record shared by all string constants of the same length
  exprt build_symbol_constant(const irep_idt &str);

  // the abstract pointer of a concrete pointer expression
  exprt build(const exprt &pointer, bool write);
  // the field that a string macro denotes through a pointer; length and
  // size are counted from the pointer's position
  exprt build(const exprt &pointer, whatt what, bool write, const locationt &location);

  exprt is_zero_string(const exprt &pointer, bool write, const locationt &location)
  {
    return build(pointer, IS_ZERO, write, location);
  }
  exprt zero_string_length(const exprt &pointer, bool write, const locationt &location)
  {
    return build(pointer, LENGTH, write, location);
  }
  exprt buffer_size(const exprt &pointer, const locationt &location)
  {
    return build(pointer, SIZE, false, location);
  }

  // the pass over one program
  void abstract(goto_programt &dest);
  // The rewrite of one instruction; returns the last instruction that
  // belongs to it, after which the walk goes on. Instructions inserted
  // after it are visited as well and stay unchanged.
  targett abstract(goto_programt &dest, targett it);
  void abstract_assign(goto_programt &dest, targett it);
  void abstract_char_assign(goto_programt &dest, targett it);
  void abstract_pointer_assign(goto_programt &dest, targett it);
  // The abstract pointers of the char-pointer parameters are assigned
  // in front of the call, so that a jump to the call passes through
  // them; returns the call's new position.
  targett abstract_function_call(goto_programt &dest, targett it);

  static bool has_string_macros(const exprt &expr);
  void replace_string_macros(exprt &expr, bool lhs, const locationt &location);
  // lhs "-" x := rhs becomes lhs := rhs "+" x
  static void move_lhs_arithmetic(exprt &lhs, exprt &rhs);

  const typet &get_string_record_type() const { return string_record_type; }
  goto_programt &get_init_program() { return init_program; }
  // the abstract symbols of each local concrete symbol
  typedef std::map<irep_idt, std::set<irep_idt>> abstract_localst;
  const abstract_localst &get_abstract_locals() const { return abstract_locals; }

protected:
  contextt &context;
  namespacet ns;
  typet string_record_type;
  // the initial records of static buffers and of string constants
  goto_programt init_program;
  // A local struct may hold several char buffers or pointers: each of
  // their records is declared and initialised with it.
  abstract_localst abstract_locals;

  typet abstract_pointer_type() const;
  // the record {is_zero, size, size} (size typecast to unsigned int)
  exprt string_record(bool is_zero, const exprt &length, const exprt &size) const;
  exprt buffer_record(const typet &array_type) const;

  // The abstract symbol name+suffix of a concrete symbol, made unless
  // present; a new static one with a value gets its initial assignment.
  // Local ones are recorded in abstract_locals.
  const symbolt &abstract_symbol(const symbolt &concrete, const std::string &suffix,
                                 const typet &type, const exprt &value);

  // Strips member accesses into the suffix ("#" component per step, from
  // the variable outwards); the concrete symbol, or null when the path
  // does not start at a variable.
  const symbolt *member_path(const exprt &expr, std::string &suffix) const;

  // a new instruction at the end of dest with the location and local
  // variables of target
  targett add_instruction(goto_programt &dest, targett target, goto_program_instruction_typet type);
  void add_assignment(goto_programt &dest, targett target, const exprt &lhs, const exprt &rhs);
};

// Abstract one program, or every body of a function table.
void string_abstraction(contextt &context, message_handlert &message_handler, goto_programt &dest);
void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_functions_templatet<goto_programt> &dest);

#endif
