/*******************************************************************\
 String instrumentation: calls of C library string functions become
 assertions that their string arguments are zero-terminated or that a
 buffer is large enough, followed by a model of the function's effect;
 the call itself is removed (it becomes a SKIP behind the inserted
 instructions, so a jump to the call reaches the first of them).

 The assertions use the string predicates "is_zero_string" and
 "buffer_size" over a pointer; the string abstraction gives them their
 meaning later. Handled functions: strchr, strrchr, strstr, strtok,
 strerror, sprintf, snprintf and fscanf. Other calls stay as they are.

 A call with a wrong number of arguments throws a C string, after
 remembering the call's location as the error location; an unsupported
 conversion in a format string throws the format parser's std::string.
 In both cases that call is left unchanged. Nothing is caught.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_STRING_INSTRUMENTATION_H
#define ZANDRIC_GOTO_PROGRAMS_STRING_INSTRUMENTATION_H

#include <string>

#include <util/context.h>
#include <util/message_stream.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_code.h>

#include "goto_functions.h"

class string_instrumentationt: public message_streamt
{
public:
  typedef goto_programt::targett targett;
  typedef goto_programt::const_targett const_targett;
  typedef code_function_callt::argumentst argumentst;

  string_instrumentationt(contextt &_context, message_handlert &_message_handler):
      message_streamt(_message_handler), context(_context), ns(_context)
  {
  }

  // Walk the instructions in order and instrument every call. When a
  // call has a symbol as callee, the program's incoming edges and
  // numbers are brought up to date (once, at the end of the walk).
  void operator()(goto_programt &dest);
  // every body of the table, in table order
  void operator()(goto_functions_templatet<goto_programt> &dest);

  // do_function_call when the instruction is a call, else nothing
  void instrument(goto_programt &dest, targett it);
  // dispatch on the callee, then update the program; a call through a
  // function pointer is left alone
  void do_function_call(goto_programt &dest, targett it);

  // The predicate "the buffer p points into holds a zero-terminated
  // string"; write marks it as the target of an assignment.
  exprt is_zero_string(const exprt &what, bool write = false) const;
  // the size of the buffer the pointer points into, as unsigned int
  exprt buffer_size(const exprt &what) const;

  // Appends to dest a loop that gives the buffer's elements 0 to limit
  // (limit+1 elements) nondeterministic values, or, with limit 0, the
  // elements below the buffer's size. The instructions take target's
  // location and local variables.
  void invalidate_buffer(goto_programt &dest, const_targett target, const exprt &buffer,
                         const typet &buf_type, const mp_integer &limit);

  // The checks of a format string, appended to dest: format_index is
  // the index of the format among the arguments, argument_start that
  // of the first argument it converts. The read check asserts that
  // every string argument is zero-terminated; the write check assigns
  // nondeterministic values through every written argument.
  void do_format_string_read(goto_programt &dest, const_targett target, const argumentst &arguments,
                             unsigned format_index, unsigned argument_start,
                             const std::string &function_name);

  void do_format_string_write(goto_programt &dest, const_targett target,
                              const argumentst &arguments, unsigned format_index,
                              unsigned argument_start, const std::string &function_name);

  void do_strchr(goto_programt &dest, targett it, code_function_callt &call);
  void do_strrchr(goto_programt &dest, targett it, code_function_callt &call);
  void do_strstr(goto_programt &dest, targett it, code_function_callt &call);
  void do_strtok(goto_programt &dest, targett it, code_function_callt &call);
  void do_strerror(goto_programt &dest, targett it, code_function_callt &call);
  void do_strncmp(goto_programt &dest, targett it, code_function_callt &call);
  void do_sprintf(goto_programt &dest, targett it, code_function_callt &call);
  void do_snprintf(goto_programt &dest, targett it, code_function_callt &call);
  void do_fscanf(goto_programt &dest, targett it, code_function_callt &call);

protected:
  contextt &context;
  namespacet ns;

  // do_function_call without the update; false for a call through a
  // function pointer, which is left alone
  bool dispatch(goto_programt &dest, targett it);

  // a new instruction at the end of dest with target's location and
  // local variables
  targett add_instruction(goto_programt &dest, const_targett target,
                          goto_program_instruction_typet type);
  void add_assertion(goto_programt &dest, const_targett target, const exprt &condition,
                     const std::string &comment);
  void add_assignment(goto_programt &dest, const_targett target, const exprt &lhs,
                      const exprt &rhs);
  // lhs := a nondeterministic value of its type, unless lhs is nil
  void assign_nondet_result(goto_programt &dest, const_targett target, const exprt &lhs);

  // turns the call into a SKIP and puts the instructions of tmp in
  // front of it
  void replace_call(goto_programt &dest, targett it, goto_programt &tmp);

  // throws message unless the call has an accepted number of arguments
  void check_arguments(const code_function_callt &call, targett it, std::size_t count,
                       bool at_least, const char *message);

  // the one-argument models: assertions on the string arguments, then
  // a nondeterministic result
  void do_string_search(goto_programt &dest, targett it, code_function_callt &call,
                        const char *arity_message, const std::string &comment0,
                        const std::string &comment1);

  // an argument itself when it is a pointer, else the address of its
  // element 0
  exprt start_pointer(const exprt &what, const typet &followed_type) const;
  bool is_string_type(const typet &followed_type) const;

  // the symbols the models use, made the first time they are needed
  const symbolt &counter_symbol();
};

// Helpers shared by the string passes.
// A new instruction at the end of dest with the location and local
// variables of target, the instruction it is inserted beside.
goto_programt::targett add_instruction_beside(goto_programt &dest,
                                              goto_programt::const_targett target,
                                              goto_program_instruction_typet type);
// a signed or unsigned bit-vector of the configured char width
bool is_char_bitvector(const typet &type);
// a static C variable that a pass adds to the program (a state variable
// and an lvalue), named name and shown as base_name
symbolt model_variable(const irep_idt &name, const irep_idt &base_name, const typet &type);

// Instrument one program, or every body of a function table.
void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_programt &dest);
void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_functions_templatet<goto_programt> &dest);

#endif
