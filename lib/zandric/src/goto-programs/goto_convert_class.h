/*******************************************************************\
 The goto converter: turns type-checked C statements into goto
 programs, with the evaluation order of C for side effects.

 One converter serves one conversion run. It creates its temporaries
 in the symbol table, carries the jump targets of the statements that
 enclose the one being converted, the labels seen so far and the jumps
 whose labels are not resolved yet.

 Errors end the conversion by an exception: a C string holding the
 text, a string holding the text, or the integer 0 after the text has
 been written into the message stream (or sent at once). The error
 location is set with err_location first. The entry that drives the
 conversion catches and reports all three.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_CLASS_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_CLASS_H

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <util/context.h>
#include <util/guard.h>
#include <util/message_stream.h>
#include <util/namespace.h>
#include <util/options.h>
#include <util/std_code.h>

#include "goto_program.h"

class goto_convertt: public message_streamt
{
public:
  goto_convertt(contextt &_context, const optionst &_options, message_handlert &_message_handler);

  ~goto_convertt() override { }

  // converts one statement (usually a function body) into dest, then
  // resolves the jumps, removes the skips and numbers the result
  void goto_convert(const codet &code, goto_programt &dest);
  void goto_convert_rec(const codet &code, goto_programt &dest);

  // appends the instructions of one statement to dest; a statement that
  // yields nothing into an empty dest leaves one SKIP
  void convert(const codet &code, goto_programt &dest);

  // fills in the targets of the pending GOTO and START_THREAD
  // instructions from the labels seen so far
  void finish_gotos();

  // The call conversion. do_function_call removes the side effects of
  // the call's parts and dispatches on the form of the callee.
  virtual void do_cpp_new(exprt &lhs, exprt &rhs, goto_programt &dest);

  virtual void do_function_call(const exprt &lhs, const exprt &function,
                                const exprt::operandst &arguments, goto_programt &dest);

  virtual void do_function_call_if(const exprt &lhs, const exprt &function,
                                   const exprt::operandst &arguments, goto_programt &dest);

  virtual void do_function_call_symbol(const exprt &lhs, const exprt &function,
                                       const exprt::operandst &arguments, goto_programt &dest);

  // called with the callee's symbol just before an ordinary call is
  // emitted
  virtual void do_function_call_symbol(const symbolt &) { }

  virtual void do_function_call_dereference(const exprt &lhs, const exprt &function,
                                            const exprt::operandst &arguments, goto_programt &dest);

  // the jump context of the statement being converted
  struct targetst
  {
    typedef goto_programt::targett targett;
    typedef std::map<targett, exprt::operandst, goto_programt::target_less> casest;
    typedef std::map<irep_idt, targett> label_mapt;
    typedef std::set<targett, goto_programt::target_less> pending_gotost;

    targett break_target;
    bool break_set = false;
    targett continue_target;
    bool continue_set = false;
    targett default_target;
    bool default_set = false;
    // for each instruction with case labels of the current switch, its
    // case values in the order met
    casest cases;
    bool return_set = false;
    bool has_return_value = false;
    label_mapt label_map;
    pending_gotost pending_gotos;
  };

  // a fresh temporary "tmp$N" of the type, as stored in the table
  symbolt &new_tmp_symbol(const typet &type);

  // dest runs only when the guard holds; otherwise control jumps over it
  void guard_program(const guardt &guard, goto_programt &dest);

  // appends an instruction of the type holding the statement
  void copy(const codet &code, goto_program_instruction_typet type, goto_programt &dest);

  // flattens nested operators of one id: and(and(a, b), c) gives a, b, c
  static void collect_operands(const exprt &expr, const irep_idt &id, std::list<exprt> &dest);

  // makes the name unique in the namespace and adds the symbol
  void new_name(symbolt &symbol);

  // throws "failed to find symbol <identifier>"
  const symbolt &lookup(const irep_idt &identifier) const;

  // Side-effect removal: every side effect in expr becomes instructions
  // appended to dest, and is replaced by the value it yields.
  void remove_sideeffects(exprt &expr, goto_programt &dest, bool result_is_used = true);
  void remove_sideeffects(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);

  static bool has_sideeffect(const exprt &expr);
  static bool has_function_call(const exprt &expr);

  // replaces every "new_object" in dest by the object
  static void replace_new_object(const exprt &object, exprt &dest);

  // the text of a string-constant argument
  const irep_idt &get_string_constant(const exprt &expr);

  // the names of the events of an event list, without "specc::"
  void convert_specc_event(const exprt &expr, std::set<irep_idt> &events);

protected:
  contextt &context;
  const optionst &options;
  namespacet ns;
  unsigned temporary_counter;
  std::string tmp_symbol_prefix;
  // the temporaries created since the enclosing block last took them
  std::list<irep_idt> tmp_symbols;
  targetst targets;

  // statements
  void convert_block(const codet &code, goto_programt &dest);
  void convert_decl(const codet &code, goto_programt &dest);
  void convert_expression(const codet &code, goto_programt &dest);
  void convert_assign(const code_assignt &code, goto_programt &dest);
  void convert_init(const codet &code, goto_programt &dest);
  void convert_assert(const codet &code, goto_programt &dest);
  void convert_assume(const codet &code, goto_programt &dest);
  void convert_function_call(const code_function_callt &code, goto_programt &dest);
  void convert_label(const code_labelt &code, goto_programt &dest);
  void convert_for(const codet &code, goto_programt &dest);
  void convert_while(const codet &code, goto_programt &dest);
  void convert_dowhile(const codet &code, goto_programt &dest);
  void convert_switch(const codet &code, goto_programt &dest);
  void convert_break(const code_breakt &code, goto_programt &dest);
  void convert_return(const code_returnt &code, goto_programt &dest);
  void convert_continue(const code_continuet &code, goto_programt &dest);
  void convert_goto(const codet &code, goto_programt &dest);
  void convert_non_deterministic_goto(const codet &code, goto_programt &dest);
  void convert_skip(const codet &code, goto_programt &dest);
  void convert_ifthenelse(const codet &code, goto_programt &dest);
  void convert_specc_notify(const codet &code, goto_programt &dest);
  void convert_specc_wait(const codet &code, goto_programt &dest);
  void convert_specc_par(const codet &code, goto_programt &dest);
  void convert_start_thread(const codet &code, goto_programt &dest);
  void convert_end_thread(const codet &code, goto_programt &dest);
  void convert_sync(const codet &code, goto_programt &dest);
  void convert_atomic_begin(const codet &code, goto_programt &dest);
  void convert_atomic_end(const codet &code, goto_programt &dest);
  void convert_bp_enforce(const codet &code, goto_programt &dest);
  void convert_bp_abortif(const codet &code, goto_programt &dest);
  void convert_cpp_delete(const codet &code, goto_programt &dest);

  // a side effect used as a statement
  void convert_sideeffect(exprt &expr, goto_programt &dest);

  // the condition under which a switch value matches a case
  void case_guard(const exprt &value, const exprt::operandst &case_values, exprt &dest);

  // continues at target_true when the guard holds, at target_false
  // otherwise
  void generate_conditional_branch(const exprt &guard, goto_programt::targett target_true,
                                   goto_programt::targett target_false, const locationt &location,
                                   goto_programt &dest);

  // jumps to target_true when the guard holds, otherwise falls through
  // to a SKIP at the end of the code
  void generate_conditional_branch(const exprt &guard, goto_programt::targett target_true,
                                   const locationt &location, goto_programt &dest);

  // the parts of side-effect removal
  void remove_assignment(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_pre(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_post(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_function_call(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_cpp_new(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_temporary_object(exprt &expr, guardt &guard, goto_programt &dest,
                               bool result_is_used);
  void remove_statement_expression(exprt &expr, guardt &guard, goto_programt &dest,
                                   bool result_is_used);
  void remove_gcc_conditional_expression(exprt &expr, guardt &guard, goto_programt &dest);

  // converts a statement built by a removal under the guard into dest
  void guarded_convert(const codet &code, const guardt &guard, goto_programt &dest);

  // expr is evaluated under the guard for its side effects and becomes nil
  void evaluate_unused(exprt &expr, guardt &guard, goto_programt &dest);

  // the new symbol (its base name given) gets the value of expr under the
  // guard, and expr becomes the symbol
  void assign_to_temporary(symbolt &new_symbol, exprt &expr, guardt &guard, goto_programt &dest);

  // saves the value of a non-constant expression in a temporary
  void read(exprt &expr, goto_programt &dest);

  // the initialisation code of a new expression
  void cpp_new_initializer(const exprt &lhs, exprt &rhs, goto_programt &dest);

  // The built-in functions of the call dispatch: the framework's
  // assumptions and assertions, the probabilistic, non-deterministic and
  // cost built-ins, and the library functions with a meaning of their
  // own. Each gets the call's left-hand side (nil when the result is not
  // used), callee, arguments and the program to append to.
#define ZANDRIC_BUILTIN(name)                                                                      \
  void name(const exprt &lhs, const exprt &function, const exprt::operandst &arguments,            \
            goto_programt &dest)
  ZANDRIC_BUILTIN(do_assume);
  ZANDRIC_BUILTIN(do_assert);
  ZANDRIC_BUILTIN(do_described_assert);
  ZANDRIC_BUILTIN(do_assert_fail);
  ZANDRIC_BUILTIN(do_unit_cost);
  ZANDRIC_BUILTIN(do_prob);
  ZANDRIC_BUILTIN(do_nondet);
  ZANDRIC_BUILTIN(do_malloc);
  ZANDRIC_BUILTIN(do_free);
  ZANDRIC_BUILTIN(do_printf);
  ZANDRIC_BUILTIN(do_exit);
  ZANDRIC_BUILTIN(do_abort);
  ZANDRIC_BUILTIN(do_event);
  ZANDRIC_BUILTIN(do_atomic_begin);
  ZANDRIC_BUILTIN(do_atomic_end);
  ZANDRIC_BUILTIN(do_pthread_create);
  ZANDRIC_BUILTIN(do_pthread_exit);
  ZANDRIC_BUILTIN(do_array_set);
  ZANDRIC_BUILTIN(do_va_start);
  ZANDRIC_BUILTIN(do_va_copy);
  ZANDRIC_BUILTIN(do_va_end);
  // reached from no identifier of the dispatch
  ZANDRIC_BUILTIN(do_abs);
#undef ZANDRIC_BUILTIN

  // the checks of a built-in's call: exactly count arguments (the
  // message names them as count_text), no left-hand side
  void expect_arguments(const exprt &function, const exprt::operandst &arguments, std::size_t count,
                        const char *count_text);
  void expect_no_lhs(const exprt &lhs, const exprt &function);

  // an ASSERT of the user, at the callee's location, with the
  // description as its comment unless that is empty
  void add_user_assertion(const exprt &condition, const exprt &function,
                          const irep_idt &description, goto_programt &dest);

  // lhs := the prob or nondet side effect, at the side effect's location
  void assign_choice(const exprt &lhs, const exprt &choice, goto_programt &dest);

  // the end of every run through the call: ASSUME false
  void end_of_run(const exprt &function, goto_programt &dest);

  void atomic_section(const exprt &lhs, const exprt &function, const exprt::operandst &arguments,
                      const char *lhs_error, const char *arguments_error,
                      goto_program_instruction_typet type, goto_programt &dest);

  // throws the message as a C string at the location of where unless the
  // condition holds
  void require(bool condition, const exprt &where, const char *message);

  // Variable arguments (see goto_convert_variadic.cpp). A call of a
  // variadic function type passes the arguments after its parameters in
  // a record whose address it leaves in one global just before the call.
  void pass_variable_arguments(const code_typet &type, const exprt::operandst &arguments,
                               const locationt &location, goto_programt &dest);
  // the global that holds the address of the last call's record
  const symbolt &record_pointer();
  // the body of a variadic function that uses va_start first copies that
  // address into a local of its own, which va_start reads (va_arguments
  // names it; empty elsewhere)
  void start_variable_arguments(const code_typet &type, const codet &body, goto_programt &dest);
  // every va_arg(ap, T) in expr becomes a side effect "va_arg", which
  // remove_va_arg takes out: a temporary gets the T where ap points, and
  // ap moves on by the size of T
  void lower_va_arg(exprt &expr);
  void remove_va_arg(exprt &expr, guardt &guard, goto_programt &dest);
  irep_idt va_arguments;

private:
  // the value x op 1 of an increment or decrement
  exprt increment_value(const exprt &x, const irep_idt &op);

  // the parts of remove_sideeffects: the operands of an expression that
  // is none of its special forms, the expression's own side effect,
  // left-nested chains of comma, && and ||, and the branches of ?:
  void remove_operand_sideeffects(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_own_sideeffect(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_comma_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                bool result_is_used);
  void remove_and_sideeffects(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_or_sideeffects(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_branch_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                 bool result_is_used);
};

// Splits the size expression of an allocation into the element type
// (of the last sizeof in it) and the factors of the element count.
void get_alloc_type_rec(const exprt &src, typet &type, exprt::operandst &factors);

#endif
