/*******************************************************************\
 The C printer. Every sub-expression, nested type and statement is
 printed through the virtual operations, so that a printer derived
 from this one (for another output language) sees all of them and
 falls back to the C form for what it does not print itself.

 Every printed expression reports a precedence: a larger number binds
 more tightly, 16 for atoms down to 1 for the comma operator, on the
 scale of C. A printer that embeds a sub-expression compares the
 sub-expression's precedence with its own to place parentheses.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_EXPR2C_CLASS_H
#define ZANDRIC_ANSI_C_EXPR2C_CLASS_H

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/std_code.h>

#include "c_qualifiers.h"

// The precedences of the printed forms, on the scale of C.
enum : unsigned
{
  PREC_COMMA=1,
  PREC_ASSIGN=2,
  PREC_CONDITIONAL=3,
  PREC_OR=4,
  PREC_AND=5,
  PREC_BITOR=6,
  PREC_BITXOR=7,
  PREC_BITAND=8,
  PREC_EQUALITY=9,
  PREC_RELATION=10,
  PREC_SHIFT=11,
  PREC_ADDITIVE=12,
  PREC_MULTIPLICATIVE=13,
  PREC_TYPECAST=14,
  PREC_PREFIX=15,
  PREC_ATOM=16
};

class expr2ct
{
public:
  explicit expr2ct(const namespacet &_ns):name_space(_ns) { }
  virtual ~expr2ct() { }

  virtual std::string convert(const typet &src);
  virtual std::string convert(const exprt &src);

  virtual std::string convert_rec(const typet &src, const c_qualifierst &qualifiers);
  virtual std::string convert_code(const codet &src, unsigned indent);

  // the dispatcher: prints any expression and reports its precedence
  virtual std::string convert(const exprt &src, unsigned &precedence);

  // Collects the symbols of the expression and records which short
  // names are shared by different symbols; those print in full.
  // Repeated calls add to what earlier calls found.
  void get_shorthands(const exprt &expr);

  // a statement at indentation 2
  std::string convert_code(const codet &src);

protected:
  virtual std::string convert_symbol(const exprt &src, unsigned &precedence);
  virtual std::string convert_constant(const exprt &src, unsigned &precedence);
  virtual std::string convert_struct(const exprt &src, unsigned &precedence);

  const namespacet &name_space;

  std::set<exprt> symbol_set;
  std::map<irep_idt, exprt> short_name_map;
  std::set<irep_idt> clash_set;

  void get_symbols(const exprt &expr);
  std::string id_shorthand(const exprt &expr) const;
  static std::string indent_str(unsigned indent);

  // How the dispatcher prints one kind of expression or side effect:
  // the precedence it stores, and the form with its operator text, its
  // function name or its fixed text.
  using printert=std::string (*)(expr2ct &, const exprt &, unsigned &precedence);
  struct formt
  {
    enum shapet { INFIX, PREFIX, POSTFIX, FUNCTION, TEXT, CONDITIONAL, QUANTIFIER, PRINTER };
    shapet shape;
    unsigned precedence;
    const char *text;
    // INFIX: an operand of equal precedence is parenthesised too
    bool full_parentheses;
    // PRINTER: the printer of the kind
    printert print;
  };
  using formst=std::unordered_map<irep_idt, formt, dstring_hash>;

  static const formst &expression_forms();
  static const formst &side_effect_forms();
  std::string convert_form(const formt &form, const exprt &src, unsigned &precedence);

  // the S-expression form of the tree in a C string, for what has no
  // C form of its own; reports precedence 15
  std::string convert_norep(const exprt &src, unsigned &precedence);

  // the generic printers; each works on its own copy of the precedence
  std::string convert_unary(const exprt &src, const std::string &symbol, unsigned precedence);
  std::string convert_unary_post(const exprt &src, const std::string &symbol, unsigned precedence);
  std::string convert_binary(
    const exprt &src, const std::string &symbol, unsigned precedence, bool full_parentheses);
  std::string convert_trinary(
    const exprt &src, const std::string &symbol1, const std::string &symbol2, unsigned precedence);
  std::string convert_function(const exprt &src, const std::string &name, unsigned precedence);
  std::string convert_quantifier(const exprt &src, const std::string &symbol, unsigned precedence);
  std::string convert_cond(const exprt &src, unsigned precedence);

  // symbols, constants and values
  std::string convert_nondet_symbol(const exprt &src, unsigned &precedence);
  std::string convert_prob_symbol(const exprt &src, unsigned &precedence);
  std::string convert_predicate_symbol(const exprt &src, unsigned &precedence);
  std::string convert_predicate_next_symbol(const exprt &src, unsigned &precedence);
  std::string convert_nondet_bool(const exprt &src, unsigned &precedence);
  std::string convert_union(const exprt &src, unsigned &precedence);
  std::string convert_array(const exprt &src, unsigned &precedence);
  std::string convert_array_list(const exprt &src, unsigned &precedence);
  std::string convert_array_of(const exprt &src, unsigned precedence);
  std::string convert_struct_member_value(const exprt &src, unsigned precedence);
  std::string convert_array_member_value(const exprt &src, unsigned precedence);
  std::string convert_typecast(const exprt &src, unsigned &precedence);
  std::string convert_function_call(const exprt &src, unsigned &precedence);
  std::string convert_malloc(const exprt &src, unsigned &precedence);
  std::string convert_prob(const exprt &src, unsigned &precedence);
  std::string convert_nondet(const exprt &src, unsigned &precedence);
  std::string convert_cost(const exprt &src, unsigned &precedence);
  std::string convert_Hoare(const exprt &src);

  // member, index, pointer and byte operations
  std::string convert_member(const exprt &src, unsigned precedence);
  std::string convert_index(const exprt &src, unsigned precedence);
  std::string convert_with(const exprt &src, unsigned precedence);
  std::string convert_byte_extract(const exprt &src, unsigned precedence);
  std::string convert_byte_update(const exprt &src, unsigned precedence);
  std::string convert_extractbit(const exprt &src, unsigned precedence);
  std::string convert_pointer_object_has_type(const exprt &src, unsigned precedence);
  std::string convert_overflow(const exprt &src, unsigned &precedence);
  std::string convert_pointer_arithmetic(const exprt &src, unsigned &precedence);
  std::string convert_pointer_difference(const exprt &src, unsigned &precedence);
  std::string convert_object_descriptor(const exprt &src, unsigned &precedence);
  std::string convert_implicit_address_of(const exprt &src, unsigned &precedence);
  std::string convert_quantified_symbol(const exprt &src, unsigned &precedence);

  // statements
  std::string convert_code_block(const codet &src, unsigned indent);
  std::string convert_code_expression(const codet &src, unsigned indent);
  std::string convert_code_switch(const codet &src, unsigned indent);
  std::string convert_code_for(const codet &src, unsigned indent);
  std::string convert_code_while(const codet &src, unsigned indent);
  std::string convert_code_dowhile(const codet &src, unsigned indent);
  std::string convert_code_ifthenelse(const codet &src, unsigned indent);
  std::string convert_code_return(const codet &src, unsigned indent);
  std::string convert_code_goto(const codet &src, unsigned indent);
  std::string convert_code_printf(const codet &src, unsigned indent);
  std::string convert_code_assume(const codet &src, unsigned indent);
  std::string convert_code_assert(const codet &src, unsigned indent);
  std::string convert_code_break(const codet &src, unsigned indent);
  std::string convert_code_continue(const codet &src, unsigned indent);
  std::string convert_code_decl(const codet &src, unsigned indent);
  std::string convert_code_assign(const codet &src, unsigned indent);
  std::string convert_code_init(const codet &src, unsigned indent);
  std::string convert_code_lock(const codet &src, unsigned indent);
  std::string convert_code_unlock(const codet &src, unsigned indent);
  std::string convert_code_function_call(const code_function_callt &src, unsigned indent);
  std::string convert_code_label(const codet &src, unsigned indent);
  std::string convert_code_free(const codet &src, unsigned indent);
  std::string convert_code_asm(const codet &src, unsigned indent);

private:
  // the texts of the operands joined by ", "
  std::string convert_list(const exprt::operandst &operands);
  // the texts of the argument types of a code type joined by ", "
  std::string convert_argument_types(const typet &code_type);
  // the fallback form of any tree (an expression or a type)
  static std::string norep_text(const irept &src);
  // a sub-statement; an operand that is not a statement (which a
  // well-formed tree never has) prints in the fallback form
  std::string convert_sub_code(const exprt &src, unsigned indent);
  // "I<keyword>(<operand>);" of the statements with one operand
  std::string convert_code_call_like(const codet &src, unsigned indent, const char *keyword);
  // "<name>(<type of operand 0>, <operand 0>, <operand 1>)"
  std::string convert_pointer_binary(const exprt &src, const char *name, unsigned &precedence);
  static formt infix(const char *symbol, unsigned precedence, bool full_parentheses);
  static formt prefix(const char *symbol);
  static formt function(const char *name);
  static formt text(const char *text);
  static formt printer(unsigned precedence, printert print);

  // the statements, by their "statement"
  using statement_printert=std::string (*)(expr2ct &, const codet &, unsigned indent);
  static const std::unordered_map<irep_idt, statement_printert, dstring_hash> &statement_forms();

  // the elements of an array value, line-broken after long ones
  static void append_elements(std::string &dest, const std::vector<std::string> &elements);
};

#endif
