/*******************************************************************\
 The C printer. Every sub-expression, nested type and statement is
 printed through the virtual operations, so that a printer derived
 from this one (for another output language) sees all of them and
 falls back to the C form for what it does not print itself.

 Every printed expression reports a precedence: a larger number binds
 more tightly, 16 for atoms down to 1 for the comma operator, on the
 scale of C. A printer that embeds a sub-expression compares the
 sub-expression's precedence with its own to place parentheses.

 The printers of the single forms do not print their parts
 themselves: each fills a layout, the list of the pieces of its text
 in order (fixed texts, and the sub-expressions, types and statements
 that go in between), and one loop prints the layouts into one
 string. So the depth of a tree costs no stack, and the text of a
 deep tree is built in time linear in its length. Each virtual
 operation that returns a string has a twin of the same name that
 fills a layout instead.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_EXPR2C_CLASS_H
#define ZANDRIC_ANSI_C_EXPR2C_CLASS_H

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/std_code.h>

#include "c_qualifiers.h"

// The precedences of the printed forms, on the scale of C.
enum : unsigned
{
  PREC_COMMA = 1,
  PREC_ASSIGN = 2,
  PREC_CONDITIONAL = 3,
  PREC_OR = 4,
  PREC_AND = 5,
  PREC_BITOR = 6,
  PREC_BITXOR = 7,
  PREC_BITAND = 8,
  PREC_EQUALITY = 9,
  PREC_RELATION = 10,
  PREC_SHIFT = 11,
  PREC_ADDITIVE = 12,
  PREC_MULTIPLICATIVE = 13,
  PREC_TYPECAST = 14,
  PREC_PREFIX = 15,
  PREC_ATOM = 16
};

class expr2ct
{
public:
  explicit expr2ct(const namespacet &_ns): name_space(_ns) { }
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

  // whether the kind of the expression (its id, and for a side effect
  // its statement) has a form of its own, not the tree form
  static bool has_form(const exprt &src);

protected:
  virtual std::string convert_symbol(const exprt &src, unsigned &precedence);
  virtual std::string convert_constant(const exprt &src, unsigned &precedence);
  virtual std::string convert_struct(const exprt &src, unsigned &precedence);

  // The pieces of one printed text, in order. The layouts that one
  // printing makes live one above the other in the vectors of the
  // first, so that they cost no allocation of their own.
  class layoutt
  {
  public:
    layoutt(): items(&own_items), actions(&own_actions), begin(0), actions_begin(0) { }
    layoutt(const layoutt &) = delete;
    layoutt &operator=(const layoutt &) = delete;

    void text(std::string text);
    // an operand as convert(expr) prints it
    void expr(const exprt &expr);
    // an operand as convert(expr, precedence) prints it, in parentheses
    // when its precedence is below the bound
    void expr(const exprt &expr, unsigned parenthesise_below);
    // a type as convert(type) prints it
    void type(const typet &type);
    // a type as convert_rec(type, qualifiers) prints it
    void type(const typet &type, const c_qualifierst &qualifiers);
    // a statement as convert_code(code, indent) prints it
    void code(const codet &code, unsigned indent);
    // a block inside a block, printed by the block printer itself
    void block(const codet &code, unsigned indent);
    // runs when the printing gets here, with the text printed so far,
    // for decisions that depend on the length of what came before
    void action(std::function<void(std::string &)> action);
    // prints this form as the expression, with its precedence
    void same_as(const exprt &expr) { same = &expr; }

  protected:
    friend class expr2ct;

    struct itemt
    {
      enum kindt
      {
        TEXT,
        EXPR,
        EXPR_PRECEDENCE,
        TYPE,
        TYPE_QUALIFIED,
        CODE,
        BLOCK,
        ACTION
      };
      kindt kind;
      // the bound of EXPR_PRECEDENCE, the indentation of CODE and BLOCK,
      // the number of an ACTION
      unsigned number;
      const irept *tree;
      c_qualifierst qualifiers;
      std::string text;
    };

    // a layout above the ones in the vectors of the first
    explicit layoutt(layoutt &first):
        items(first.items), actions(first.actions), begin(first.items->size()),
        actions_begin(first.actions->size())
    {
    }
    // drops the pieces of this layout
    void clear();

    std::vector<itemt> own_items;
    std::vector<std::function<void(std::string &)>> own_actions;
    std::vector<itemt> *items;
    std::vector<std::function<void(std::string &)>> *actions;
    // where the pieces and the actions of this layout begin
    std::size_t begin, actions_begin;
    const exprt *same = nullptr;
  };

  // prints a layout
  std::string print(layoutt &layout);
  // prints what a member lays out
  template<typename... argsT, typename... valuesT>
  std::string print_from(void (expr2ct::*lay_out)(layoutt &, argsT...), valuesT &&...values);

  // the layout twins of the virtual operations
  void convert(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_rec(layoutt &dest, const typet &src, const c_qualifierst &qualifiers);
  void convert_code(layoutt &dest, const codet &src, unsigned indent);
  void convert_symbol(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_constant(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_struct(layoutt &dest, const exprt &src, unsigned &precedence);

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
  using printert = void (*)(expr2ct &, layoutt &, const exprt &, unsigned &precedence);
  struct formt
  {
    enum shapet
    {
      INFIX,
      PREFIX,
      POSTFIX,
      FUNCTION,
      TEXT,
      CONDITIONAL,
      QUANTIFIER,
      PRINTER
    };
    shapet shape;
    unsigned precedence;
    const char *text;
    // INFIX: an operand of equal precedence is parenthesised too
    bool full_parentheses;
    // PRINTER: the printer of the kind
    printert print;
  };
  using formst = std::unordered_map<irep_idt, formt, dstring_hash>;

  static const formst &expression_forms();
  static const formst &side_effect_forms();
  void convert_form(layoutt &dest, const formt &form, const exprt &src, unsigned &precedence);

  // the S-expression form of the tree in a C string, for what has no
  // C form of its own; reports precedence 15
  std::string convert_norep(const exprt &src, unsigned &precedence);
  void convert_norep(layoutt &dest, const exprt &src, unsigned &precedence);

  // the generic printers; each works on its own copy of the precedence
  void convert_unary(layoutt &dest, const exprt &src, const std::string &symbol,
                     unsigned precedence);
  void convert_unary_post(layoutt &dest, const exprt &src, const std::string &symbol,
                          unsigned precedence);
  void convert_binary(layoutt &dest, const exprt &src, const std::string &symbol,
                      unsigned precedence, bool full_parentheses);
  void convert_trinary(layoutt &dest, const exprt &src, const std::string &symbol1,
                       const std::string &symbol2, unsigned precedence);
  void convert_function(layoutt &dest, const exprt &src, const std::string &name,
                        unsigned precedence);
  void convert_quantifier(layoutt &dest, const exprt &src, const std::string &symbol,
                          unsigned precedence);
  void convert_cond(layoutt &dest, const exprt &src, unsigned precedence);

  // symbols, constants and values
  void convert_nondet_symbol(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_prob_symbol(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_predicate_symbol(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_predicate_next_symbol(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_nondet_bool(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_union(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_array(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_array_list(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_array_of(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_struct_member_value(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_array_member_value(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_typecast(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_function_call(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_malloc(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_prob(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_nondet(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_cost(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_Hoare(layoutt &dest, const exprt &src);

  // member, index, pointer and byte operations
  void convert_member(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_index(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_with(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_byte_extract(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_byte_update(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_extractbit(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_pointer_object_has_type(layoutt &dest, const exprt &src, unsigned precedence);
  void convert_overflow(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_pointer_arithmetic(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_pointer_difference(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_object_descriptor(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_implicit_address_of(layoutt &dest, const exprt &src, unsigned &precedence);
  void convert_quantified_symbol(layoutt &dest, const exprt &src, unsigned &precedence);

  // statements
  void convert_code_block(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_expression(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_switch(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_for(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_while(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_dowhile(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_ifthenelse(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_return(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_goto(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_printf(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_assume(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_assert(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_break(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_continue(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_decl(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_assign(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_init(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_lock(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_unlock(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_function_call(layoutt &dest, const code_function_callt &src, unsigned indent);
  void convert_code_label(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_free(layoutt &dest, const codet &src, unsigned indent);
  void convert_code_asm(layoutt &dest, const codet &src, unsigned indent);

private:
  // A printer of this very class prints every part itself; a derived
  // printer gets every part through the virtual operations.
  bool prints_parts_itself() const;
  // the answer, once known: 1 yes, 0 no, -1 not asked yet (the dynamic
  // type is not known in the constructor)
  mutable int parts_itself = -1;
  // how many layouts of a derived printer are being printed one inside
  // the other; past a limit, parts print in the fallback form
  unsigned nesting = 0;

  // the operands joined by ", "
  void convert_list(layoutt &dest, const exprt::operandst &operands);
  // the argument types of a code type joined by ", "
  void convert_argument_types(layoutt &dest, const typet &code_type);
  // the fallback form of any tree (an expression or a type)
  static std::string norep_text(const irept &src);
  // a sub-statement; an operand that is not a statement (which a
  // well-formed tree never has) prints in the fallback form
  void convert_sub_code(layoutt &dest, const exprt &src, unsigned indent);
  // "I<keyword>(<operand>);" of the statements with one operand
  void convert_code_call_like(layoutt &dest, const codet &src, unsigned indent,
                              const char *keyword);
  // "<name>(<type of operand 0>, <operand 0>, <operand 1>)"
  void convert_pointer_binary(layoutt &dest, const exprt &src, const char *name,
                              unsigned &precedence);
  static formt infix(const char *symbol, unsigned precedence, bool full_parentheses);
  static formt prefix(const char *symbol);
  static formt function(const char *name);
  static formt text(const char *text);
  static formt printer(unsigned precedence, printert print);
  // the printer of a kind: the member that lays it out, which takes the
  // dispatcher's precedence by reference or a copy of it
  template<auto print>
  static void print_with(expr2ct &printer, layoutt &dest, const exprt &src, unsigned &precedence);
  // the printer of a kind with a virtual printer, whose string a derived
  // printer gives
  template<void (expr2ct::*layout)(layoutt &, const exprt &, unsigned &),
           std::string (expr2ct::*print)(const exprt &, unsigned &)>
  static void print_virtual(expr2ct &printer, layoutt &dest, const exprt &src,
                            unsigned &precedence);
  template<auto print>
  static void print_statement(expr2ct &printer, layoutt &dest, const codet &src, unsigned indent);

  // the statements, by their "statement"
  using statement_printert = void (*)(expr2ct &, layoutt &, const codet &, unsigned indent);
  static const std::unordered_map<irep_idt, statement_printert, dstring_hash> &statement_forms();

  // The elements of an array value: element(i) lays out element i;
  // each but the last is followed by ", " and, when it is longer than
  // 40 characters with those two, by a line break.
  static void append_elements(layoutt &dest, std::size_t count,
                              const std::function<void(std::size_t)> &element);
};

#endif
