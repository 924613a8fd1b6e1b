/*******************************************************************\
 The interpreter: runs the function "main" of a goto program one
 instruction at a time under the control of a user at the terminal.
 Before each step it shows the instruction about to run and reads a
 line; "q" or "Q" at the start of the line, or the end of the input,
 ends the run. Values live in a flat memory of cells holding integers
 (one cell per scalar; booleans 0 and 1, pointers and functions as
 cell numbers, floating-point numbers as their packed bit patterns,
 fixed-point numbers as scaled integers); cell 0 is reserved, so the
 null pointer is 0 and no access ever goes to cell 0. Every write is
 echoed as "** assigning owner[offset]:=value".

 A failure ends the run with a thrown message: a C string for fixed
 texts, a std::string for texts that name an identifier or statement.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_INTERPRETER_H
#define ZANDRIC_GOTO_PROGRAMS_INTERPRETER_H

#include <iosfwd>
#include <stack>
#include <unordered_map>
#include <vector>

#include <util/context.h>
#include <util/mp_arith.h>
#include <util/namespace.h>

#include "goto_functions.h"

class interpretert
{
public:
  typedef goto_functions_templatet<goto_programt> goto_functionst;
  typedef std::vector<mp_integer> valuest;

  // The dialogue runs on the given streams (the terminal for the entry
  // function below). Both tables are read only.
  interpretert(const contextt &_context, const goto_functionst &_goto_functions, std::istream &_in,
               std::ostream &_out);

  void operator()();

  // one command line; sets done at the end of input or for "q" or "Q"
  void command();
  void show_state();
  // one instruction, or the return from a finished function
  void step();

  void build_memory_map();
  void build_memory_map(const symbolt &symbol);

  unsigned get_size(const typet &type) const;

  // writes the values into consecutive cells from the address
  void assign(const mp_integer &address, const valuest &values);

  // Appends the value of an expression, one element per cell; nothing
  // when it cannot be evaluated (most such cases print a message).
  void evaluate(const exprt &expr, valuest &dest);
  // the first cell of an lvalue; 0, after a message, when there is none
  mp_integer evaluate_address(const exprt &expr);
  // fills the list, from its element first on, with the cells from the
  // address on
  void read(const mp_integer &address, valuest &dest, std::size_t first = 0) const;

  struct memory_cellt
  {
    irep_idt identifier;
    unsigned offset;
    mp_integer value;
  };
  typedef std::vector<memory_cellt> memoryt;
  typedef std::unordered_map<irep_idt, unsigned, dstring_hash> memory_mapt;

  struct stack_framet
  {
    goto_programt::const_targett return_PC;
    goto_functionst::function_mapt::const_iterator return_function;
    // the receiving variable of the result, when the call assigns it
    bool assigns_return_value;
    mp_integer return_value_address;
    unsigned return_value_size;
    memory_mapt local_map;
    unsigned old_stack_pointer;
  };

  const memoryt &get_memory() const { return memory; }
  const memory_mapt &get_memory_map() const { return memory_map; }
  unsigned get_stack_pointer() const { return stack_pointer; }
  bool is_done() const { return done; }

protected:
  const contextt &context;
  const namespacet ns;
  const goto_functionst &goto_functions;
  std::istream &in;
  std::ostream &out;

  memory_mapt memory_map;
  memoryt memory;
  unsigned stack_pointer;
  std::stack<stack_framet> call_stack;

  goto_functionst::function_mapt::const_iterator function;
  goto_programt::const_targett PC, next_PC;
  bool done;

  // the names that evaluation compares with, interned once
  struct idst
  {
    const irep_idt pointer{"pointer"}, signedbv{"signedbv"}, unsignedbv{"unsignedbv"},
      floatbv{"floatbv"}, fixedbv{"fixedbv"}, bool_{"bool"}, struct_{"struct"}, union_{"union"},
      array{"array"}, symbol{"symbol"}, code{"code"}, dereference{"dereference"}, index{"index"},
      member{"member"};
    const irep_namet identifier{"identifier"}, component_name{"component_name"}, size{"size"},
      statement{"statement"};
  };
  static const idst &ids();

  // the identifier of the function being executed ("" before the run)
  irep_idt function_identifier() const;

  // the condition of ASSUME, ASSERT and GOTO
  bool evaluate_guard();

  void execute_goto();
  void execute_assume();
  void execute_assert();
  void execute_return();
  void execute_assign();
  void execute_other();
  void execute_function_call();

  // allocates the cells of one local of the innermost call
  void allocate_local(const irep_idt &identifier);

  // the values of the two operands when each has one
  bool evaluate_pair(const exprt &expr, mp_integer &a, mp_integer &b);
  // the product of the operands that have one value, in the format of
  // the expression's type
  mp_integer multiply(const exprt &expr);

  void evaluation_failed(const exprt &expr);
  void address_failed(const exprt &expr);
  // the cell size of what a pointer type points to (1 for a size of 0)
  unsigned element_size(const typet &pointer_type) const;
};

// Runs the interpreter on the terminal (standard input and output), or
// on the given streams.
void interpreter(const contextt &context,
                 const goto_functions_templatet<goto_programt> &goto_functions);
void interpreter(const contextt &context,
                 const goto_functions_templatet<goto_programt> &goto_functions, std::istream &in,
                 std::ostream &out);

#endif
