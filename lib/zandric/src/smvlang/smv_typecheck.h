/*******************************************************************\
 The SMV type checker: one module of the parse tree into symbols of
 the symbol table, with submodule instances flattened into it.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_SMV_TYPECHECK_H
#define ZANDRIC_SMVLANG_SMV_TYPECHECK_H

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <util/context.h>
#include <util/mp_arith.h>
#include <util/typecheck.h>

#include "smv_parse_tree.h"

// true when an error was reported; with do_spec, one theorem symbol
// per SPEC item of the module
bool smv_typecheck(smv_parse_treet &parse_tree, contextt &context, const std::string &module,
                   message_handlert &message_handler, bool do_spec = true);

class smv_typecheckt: public typecheckt
{
public:
  smv_typecheckt(smv_parse_treet &_smv_parse_tree, contextt &_context, const std::string &_module,
                 message_handlert &_message_handler, bool _do_spec):
      typecheckt(_message_handler),
      smv_parse_tree(_smv_parse_tree), context(_context), module(_module), do_spec(_do_spec)
  {
  }

  ~smv_typecheckt() override { }

  std::string to_string(const exprt &expr) override;
  std::string to_string(const typet &type) override;

  // converts the module named module
  void typecheck() override;

  // how a formula is converted: plain, or inside next(...)
  enum expr_modet
  {
    NORMAL = 0,
    NEXT = 1
  };
  // how variables are read: in INIT items, TRANS items, or elsewhere
  enum modet
  {
    INIT = 0,
    TRANS = 1,
    OTHER = 2
  };

  // the interval of values of a type
  class smv_ranget
  {
  public:
    mp_integer from, to;
  };

  virtual void convert(exprt &expr, expr_modet mode);
  // type checks in place against the expected type (nil: any)
  virtual void typecheck(exprt &expr, const typet &type, modet mode);
  virtual void typecheck_op(exprt &expr, const typet &type, modet mode);

  void typecheck(smv_parse_treet::modulet::itemt &item);
  void convert_type(const typet &type, smv_ranget &range);
  void type_union(const typet &t1, const typet &t2, typet &result);
  void convert_define(const irep_idt &name);

  // deeper than this, recursion over a formula stops with an error
  static const unsigned max_nesting = 2000;

protected:
  smv_parse_treet &smv_parse_tree;
  contextt &context;
  const std::string &module;
  bool do_spec;

  smv_parse_treet::modulet *smv_module = nullptr;
  unsigned nondet_count = 0;

  class definet
  {
  public:
    exprt value;
    bool typechecked = false, in_progress = false;
  };

  typedef std::unordered_map<irep_idt, definet, dstring_hash> define_mapt;
  define_mapt define_map;

  void convert(smv_parse_treet::modulet &smv_module);
  void convert_vars(smv_parse_treet::modulet &smv_module);
  void convert_ports(smv_parse_treet::modulet &smv_module, typet &dest);
  void flatten_hierarchy(smv_parse_treet::modulet &smv_module);
  void instantiate(smv_parse_treet::modulet &smv_module, const irep_idt &identifier,
                   const irep_idt &instance, std::vector<exprt> &arguments, const irept &location);
  typedef std::map<irep_idt, exprt> rename_mapt;
  void instantiate_rename(exprt &expr, const rename_mapt &rename_map);
  void collect_define(const exprt &expr);
  void convert_defines(exprt &invariant);

  // reports the composed message at the expression's location
  [[noreturn]] void error_at(const exprt &expr);
  [[noreturn, gnu::noinline]] void report_operands(const exprt &expr, const std::string &message);
  [[noreturn, gnu::noinline]] void report_nested_next(const exprt &expr);
  [[noreturn, gnu::noinline]] void report_operator(const exprt &expr, const char *before,
                                                   const char *after);
  [[noreturn, gnu::noinline]] void report_no_rule(const exprt &expr);

  // the steps at one node, kept out of the recursion's frames
  [[gnu::noinline]] void convert_node(exprt &expr, expr_modet mode);
  [[gnu::noinline]] void typecheck_symbol(exprt &expr, modet mode);
  void typecheck_choice(exprt &expr, const typet &type, modet mode);
  void typecheck_relation(exprt &expr, modet mode);
  void typecheck_sum(exprt &expr, const typet &type, modet mode);
  [[gnu::noinline]] void typecheck_constant(exprt &expr, const typet &type);
  [[gnu::noinline]] void typecheck_number(exprt &expr, const typet &type);
  void typecheck_cond(exprt &expr, const typet &type, modet mode);
  [[gnu::noinline]] void typecheck_against(exprt &expr, const typet &type);

  static const typet &bool_type();
  static const typet &nil_type();

  // the depth of the recursion over formulas
  unsigned depth = 0;
  [[noreturn, gnu::noinline]] void report_depth(const exprt &expr);
  [[gnu::noinline]] static void replace_by_operand(exprt &expr);
  [[gnu::noinline]] static void set_type(exprt &expr, const typet &type);
  [[gnu::noinline]] void rename_symbol(exprt &expr, const rename_mapt &rename_map);
};

#endif
