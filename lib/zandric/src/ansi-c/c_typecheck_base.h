/*******************************************************************\
 The C type checker. One object checks one translation unit (or one
 expression): it gives every expression its type, inserts the
 implicit conversions, checks statements, initializers and types, and
 enters every declared symbol into its symbol table under the C
 naming scheme. An error is raised by remembering its location,
 writing the text into the message stream and throwing 0 (or by
 throwing the text itself); typecheck_main reports it.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_TYPECHECK_BASE_H
#define ZANDRIC_ANSI_C_C_TYPECHECK_BASE_H

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>
#include <util/symbol.h>
#include <util/typecheck.h>

// The names of anonymous members (anonymous structs and unions, unnamed
// bit-fields) begin with this prefix, followed by their number in the type.
inline const char anonymous_member_prefix[] = "$anon_member";

// whether the followed type is an enumeration: a "c_enum" while its
// constants are checked, then the integer type that holds their values,
// marked "#c_enum"
bool is_c_enum_type(const typet &type);

// whether the component is an anonymous struct or union
bool is_anonymous_member(const struct_union_typet::componentt &component, const namespacet &ns);

// The component numbers by which the member `name` of the struct or union
// `type` is reached: its own number when it is a component, otherwise the
// number of the anonymous struct or union that holds it followed by its
// path there (the first such, in component order); empty when there is
// no such member.
std::vector<std::size_t> member_path(const typet &type, const irep_idt &name, const namespacet &ns);

class c_typecheck_baset: public typecheckt, public namespacet
{
public:
  c_typecheck_baset(contextt &_context, const std::string &_module,
                    message_handlert &_message_handler);

  // lookups by name search _context first, then _outer_context
  c_typecheck_baset(contextt &_context, const contextt &_outer_context, const std::string &_module,
                    message_handlert &_message_handler);

  ~c_typecheck_baset() override;

  // C text through the C printer over this checker's namespace
  std::string to_string(const exprt &expr) override;
  std::string to_string(const typet &type) override;

  void typecheck() override = 0;

  virtual void typecheck_expr(exprt &expr);

protected:
  contextt &context;
  const std::string &module;
  std::string mode;

  // old name to new name of every symbol whose name the checker changed
  typedef std::unordered_map<irep_idt, std::string, dstring_hash> id_replacement_mapt;
  id_replacement_mapt identifier_replacement_map;

  bool break_allowed = false;
  bool continue_allowed = false;
  bool case_allowed = false;
  typet switch_operand_type;
  typet function_return_type;
  // compound literals are objects of static lifetime outside function
  // bodies and in the initializers of static objects
  bool static_compound_literals = true;
  unsigned compound_literal_count = 0;

  // the sizes of variable-length arrays are taken into variables of
  // their own where the declaration is reached: for each local symbol
  // (or typedef) whose type has such sizes, the declarations and
  // assignments of those variables, which typecheck_decl puts before the
  // symbol's declaration
  std::unordered_map<irep_idt, std::vector<codet>, dstring_hash> vla_size_statements;
  void fix_vla_sizes(symbolt &symbol);
  void fix_vla_sizes(typet &type, symbolt &symbol, std::vector<codet> &statements);

  // the cursor over a brace list of an initializer
  class init_statet
  {
  public:
    explicit init_statet(const exprt &_array): array(_array) { }

    bool has_next() const { return position < array.operands().size(); }
    const exprt &operator*() const { return array.operands()[position]; }
    const exprt *operator->() const { return &array.operands()[position]; }
    init_statet &operator++()
    {
      position++;
      return *this;
    }
    const exprt &list() const { return array; }

  private:
    exprt array;
    std::size_t position = 0;
  };

  // initializers
  virtual bool zero_initializer(exprt &value, const typet &type) const;
  virtual void do_initializer(exprt &value, typet &type, bool force_constant);
  virtual exprt do_initializer_rec(init_statet &state, const typet &type, bool force_constant,
                                   bool go_down);
  virtual exprt do_initializer_rec(const exprt &value, const typet &type, bool force_constant);
  virtual exprt do_initializer_union(init_statet &state, const union_typet &type,
                                     bool force_constant);
  virtual exprt do_initializer_struct(init_statet &state, const struct_typet &type,
                                      bool force_constant);
  virtual exprt do_initializer_array(init_statet &state, const array_typet &type,
                                     bool force_constant);
  virtual exprt do_initializer_incomplete_array(init_statet &state, const typet &type,
                                                bool force_constant);
  virtual exprt do_designated_initializer(const exprt &value, const typet &type,
                                          bool force_constant);
  // the position a list fills after `after` in an aggregate (the first
  // without it), none past the last
  std::optional<std::size_t> next_position(const typet &full_type,
                                           std::optional<std::size_t> after);
  exprt &initializer_part(exprt &value, const typet &full_type, std::size_t position,
                          const exprt &where);

  // an unnamed bit-field of width 0, before its type is checked
  bool is_zero_width_padding(const struct_union_typet::componentt &component);
  // pads the checked members of a struct to gcc's packed layout of
  // bit-fields; new_unit marks zero-width bit-fields, bit_field the
  // members declared as bit-fields
  void lay_out_bit_fields(struct_union_typet::componentst &components,
                          const std::vector<bool> &new_unit, const std::vector<bool> &bit_field);

  // implicit conversions; the first reports refused and suspicious ones
  virtual void implicit_typecast(exprt &expr, const typet &type);
  virtual void implicit_typecast_arithmetic(exprt &expr);
  virtual void implicit_typecast_arithmetic(exprt &expr1, exprt &expr2);
  virtual void implicit_typecast_bool(exprt &expr);

  // statements
  virtual void start_typecheck_code();
  virtual void typecheck_code(codet &code);
  virtual void typecheck_assign(codet &code);
  virtual void typecheck_asm(codet &code);
  virtual void typecheck_block(codet &code);
  virtual void typecheck_break(codet &code);
  virtual void typecheck_continue(codet &code);
  virtual void typecheck_decl(codet &code);
  virtual void typecheck_decl_block(codet &code);
  // code becomes a group of the size statements of identifier's
  // variable-length arrays and code; false when it has none
  bool put_vla_sizes_before(codet &code, const irep_idt &identifier);
  virtual void typecheck_expression(codet &code);
  virtual void typecheck_for(codet &code);
  virtual void typecheck_goto(codet &code);
  virtual void typecheck_ifthenelse(codet &code);
  virtual void typecheck_label(code_labelt &code);
  virtual void typecheck_return(codet &code);
  virtual void typecheck_switch(codet &code);
  virtual void typecheck_while(codet &code);
  virtual void typecheck_start_thread(codet &code);

  // expressions
  virtual void typecheck_expr_builtin_va_arg(exprt &expr);
  virtual void typecheck_expr_builtin_offsetof(exprt &expr);
  virtual void typecheck_expr_main(exprt &expr);
  virtual void typecheck_expr_operands(exprt &expr);
  virtual void typecheck_expr_comma(exprt &expr);
  virtual void typecheck_expr_constant(exprt &expr);
  virtual void typecheck_expr_side_effect(side_effect_exprt &expr);
  virtual void typecheck_expr_unary_arithmetic(exprt &expr);
  virtual void typecheck_expr_unary_boolean(exprt &expr);
  virtual void typecheck_expr_binary_arithmetic(exprt &expr);
  virtual void typecheck_expr_pointer_arithmetic(exprt &expr);
  virtual void typecheck_expr_binary_boolean(exprt &expr);
  virtual void typecheck_expr_trinary(exprt &expr);
  virtual void typecheck_expr_address_of(exprt &expr);
  virtual void typecheck_expr_dereference(exprt &expr);
  virtual void typecheck_expr_member(exprt &expr);
  virtual void typecheck_expr_ptrmember(exprt &expr);
  virtual void typecheck_expr_rel(exprt &expr);
  virtual void adjust_float_rel(exprt &expr);
  virtual void typecheck_expr_index(exprt &expr);
  virtual void typecheck_expr_typecast(exprt &expr);
  void typecheck_compound_literal(exprt &expr);
  virtual void typecheck_expr_symbol(exprt &expr);
  virtual void typecheck_expr_sizeof(exprt &expr);
  void typecheck_expr_alignof(exprt &expr);
  virtual void typecheck_expr_function_identifier(exprt &expr);
  virtual void typecheck_side_effect_gcc_conditional_expression(side_effect_exprt &expr);
  virtual void typecheck_side_effect_function_call(side_effect_expr_function_callt &expr);
  virtual void typecheck_side_effect_assignment(exprt &expr);
  virtual void typecheck_side_effect_statement_expression(side_effect_exprt &expr);
  virtual void typecheck_function_call_arguments(side_effect_expr_function_callt &expr);

  // constants
  virtual void make_constant(exprt &expr);
  virtual void make_constant_index(exprt &expr);
  virtual void make_constant_rec(exprt &expr);
  void make_index_type(exprt &expr);

  // types
  virtual void typecheck_type(typet &type);
  // An array of constant length must fit the target's address space and
  // its length the type of array sizes: abandons with "array too large"
  // at the size's location otherwise.
  void check_array_size(const array_typet &type, const exprt &element_size);
  void typecheck_array_size(array_typet &type, const exprt &element_size);
  virtual void adjust_function_argument(typet &type) const;

  virtual void do_initializer(symbolt &symbol);

  // An enumeration constant: its value folded, then the type of its
  // enumeration chosen as gcc does (unsigned int when no constant is
  // negative, else int, and long long or unsigned long long where a value
  // needs it). A constant whose value fits int has type int, any other
  // the type of its enumeration.
  void typecheck_enumerator(symbolt &symbol);
  struct enum_valuest
  {
    mp_integer min, max;
    // the constants whose values do not fit int
    std::vector<irep_idt> wide;
  };
  std::unordered_map<irep_idt, enum_valuest, dstring_hash> enum_values;

  // symbols
  void typecheck_symbol(symbolt &symbol);
  void typecheck_new_symbol(symbolt &symbol);
  void typecheck_symbol_redefinition(symbolt &old_symbol, symbolt &new_symbol);
  void typecheck_function_body(symbolt &symbol);

  // stamps mode and module and moves the symbol into the own table;
  // true, with new_symbol at the entry there, when the name is taken
  bool move_symbol(symbolt &symbol, symbolt *&new_symbol);
  bool move_symbol(symbolt &symbol)
  {
    symbolt *new_symbol;
    return move_symbol(symbol, new_symbol);
  }

  // applies identifier_replacement_map to the tree's "identifier"
  void replace_symbol(irept &symbol);

  // the symbols of the parameters of the entry function
  void add_argc_argv(const symbolt &main_symbol);

  // raise an error at the location of the construct
  [[noreturn]] void error_at(const exprt &expr, const std::string &message);
  [[noreturn]] void error_at(const typet &type, const std::string &message);
  [[noreturn]] void error_at(const locationt &location, const std::string &message);

private:
  void typecheck_redefinition_type(symbolt &old_symbol, symbolt &new_symbol);
  void typecheck_redefinition_non_type(symbolt &old_symbol, symbolt &new_symbol);
  void typecheck_expr_builtin_call(side_effect_expr_function_callt &expr);
  void for_operands_to_check(exprt &expr, const std::function<void(exprt &)> &visit);
};

#endif
