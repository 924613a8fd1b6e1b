/*******************************************************************\
 Statements: expressions with id "code" whose "statement" child names
 the kind of statement.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STD_CODE_H
#define ZANDRIC_UTIL_STD_CODE_H

#include <cassert>

#include "expr.h"

// Gives statements typed access to the generic expression tree. The classes add no data members:
// the kind sits in the "statement" child and the parts sit in operands at fixed positions, which
// the named accessors read. That is why the to_code functions can turn a plain reference into a
// specific class with a cast, after an assertion on the id or kind that is gone when NDEBUG is
// defined. Some constructors create their operands and others leave them out, in which case they
// must be added before the accessors are used.
class codet: public exprt
{
public:
  codet(): exprt("code", typet("code")) { }
  explicit codet(const irep_idt &statement): exprt("code", typet("code"))
  {
    set_statement(statement);
  }

  const irep_idt &get_statement() const { return get("statement"); }
  void set_statement(const irep_idt &statement) { set("statement", statement); }

  // turns the statement into a block that contains it
  codet &make_block();

  // For a block holding a and then a block of b and c, the first statement is a and the last is c.
  // An empty block is its own first and last statement. The result refers into this tree, so
  // writing to it changes the statement in place.
  codet &first_statement();
  const codet &first_statement() const;
  codet &last_statement();
  const codet &last_statement() const;
};

// Tests only that the node is a statement, whatever its kind; the more specific conversions below
// start from a codet and test the kind.
inline const codet &to_code(const exprt &expr)
{
  assert(expr.id() == "code");
  return static_cast<const codet &>(expr);
}

inline codet &to_code(exprt &expr)
{
  assert(expr.id() == "code");
  return static_cast<codet &>(expr);
}

class code_blockt: public codet
{
public:
  code_blockt(): codet("block") { }
};

class code_assignt: public codet
{
public:
  // Both operands exist from the start, so lhs() and rhs() can be assigned in either order.
  code_assignt(): codet("assign") { operands().resize(2); }
  code_assignt(const exprt &lhs, const exprt &rhs): codet("assign") { copy_to_operands(lhs, rhs); }

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &rhs() { return op1(); }
  const exprt &rhs() const { return op1(); }
};

inline const code_assignt &to_code_assign(const codet &code)
{
  assert(code.get_statement() == "assign");
  return static_cast<const code_assignt &>(code);
}

inline code_assignt &to_code_assign(codet &code)
{
  assert(code.get_statement() == "assign");
  return static_cast<code_assignt &>(code);
}

class code_function_callt: public codet
{
public:
  code_function_callt(): codet("function_call")
  {
    operands().resize(3);
    // A nil left side stands for a call whose result is not stored, until the caller sets one.
    lhs().make_nil();
    op2().id("arguments");
  }

  typedef exprt::operandst argumentst;

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &function() { return op1(); }
  const exprt &function() const { return op1(); }
  // The arguments are the operands of the third operand, not of the call itself: a call with two
  // arguments still has three operands. Appending to this vector adds an argument.
  argumentst &arguments() { return op2().operands(); }
  const argumentst &arguments() const { return op2().operands(); }
};

inline const code_function_callt &to_code_function_call(const codet &code)
{
  assert(code.get_statement() == "function_call");
  return static_cast<const code_function_callt &>(code);
}

inline code_function_callt &to_code_function_call(codet &code)
{
  assert(code.get_statement() == "function_call");
  return static_cast<code_function_callt &>(code);
}

class code_labelt: public codet
{
public:
  code_labelt(): codet("label") { }

  // The name is a child of its own, apart from the "statement" child, whose value for this class
  // also reads "label".
  const irep_idt &get_label() const { return get("label"); }
  void set_label(const irep_idt &label) { set("label", label); }

  // The labelled statement is operand 0, which the constructor does not create. The cast does not
  // test the id, so the operand has to be a statement already.
  codet &code() { return static_cast<codet &>(op0()); }
  const codet &code() const { return static_cast<const codet &>(op0()); }
};

inline const code_labelt &to_code_label(const codet &code)
{
  assert(code.get_statement() == "label");
  return static_cast<const code_labelt &>(code);
}

inline code_labelt &to_code_label(codet &code)
{
  assert(code.get_statement() == "label");
  return static_cast<code_labelt &>(code);
}

class code_returnt: public codet
{
public:
  code_returnt(): codet("return") { }

  // The operand count tells the two forms of return apart, so return_value() may be used only when
  // this holds.
  bool has_return_value() const { return operands().size() == 1; }
  exprt &return_value() { return op0(); }
  const exprt &return_value() const { return op0(); }
};

inline const code_returnt &to_code_return(const codet &code)
{
  assert(code.get_statement() == "return");
  return static_cast<const code_returnt &>(code);
}

class code_declt: public codet
{
public:
  // Leaves the declaration without its symbol operand, which has to be added before symbol() is
  // called; the other constructor copies it in.
  code_declt(): codet("decl") { }
  explicit code_declt(const exprt &symbol): codet("decl") { copy_to_operands(symbol); }

  exprt &symbol() { return op0(); }
  const exprt &symbol() const { return op0(); }
};

inline const code_declt &to_code_decl(const codet &code)
{
  assert(code.get_statement() == "decl");
  return static_cast<const code_declt &>(code);
}

class code_breakt: public codet
{
public:
  code_breakt(): codet("break") { }
};

inline const code_breakt &to_code_break(const codet &code)
{
  assert(code.get_statement() == "break");
  return static_cast<const code_breakt &>(code);
}

class code_continuet: public codet
{
public:
  code_continuet(): codet("continue") { }
};

inline const code_continuet &to_code_continue(const codet &code)
{
  assert(code.get_statement() == "continue");
  return static_cast<const code_continuet &>(code);
}

#endif
