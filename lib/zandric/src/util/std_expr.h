/*******************************************************************\
 Typed views of the standard expressions: a class name, a constructor
 that builds a well-formed node, and a checked cast for each shape.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STD_EXPR_H
#define ZANDRIC_UTIL_STD_EXPR_H

#include <cassert>

#include "std_types.h"

// The constant true is an ordinary "constant" node of type bool with the text "true" under
// "value". The classes in this header add no data members of their own, so the casts below can
// view an existing node by reference instead of building a new one.
class true_exprt: public exprt
{
public:
  true_exprt(): exprt("constant", typet("bool")) { set("value", "true"); }
};

// Shares id and type with true_exprt; only the text under "value" tells the two apart.
class false_exprt: public exprt
{
public:
  false_exprt(): exprt("constant", typet("bool")) { set("value", "false"); }
};

// The value is kept as text, and its form depends on the type: bool constants hold "true" or
// "false", while string2array stores an array size as the text made by integer2binary.
class constant_exprt: public exprt
{
public:
  constant_exprt(): exprt("constant") { }
  // Sets the type only; the value has to follow through set_value.
  explicit constant_exprt(const typet &_type): exprt("constant", _type) { }
  constant_exprt(const irep_idt &_value, const typet &_type): exprt("constant", _type)
  {
    set_value(_value);
  }

  const irep_idt &get_value() const { return get("value"); }
  void set_value(const irep_idt &value) { set("value", value); }
};

// Checks the id alone, so true_exprt and false_exprt pass as well. The result refers to the same
// node and must not outlive expr.
inline const constant_exprt &to_constant_expr(const exprt &expr)
{
  assert(expr.id() == "constant");
  return static_cast<const constant_exprt &>(expr);
}

// Refers to a symbol by the text under "identifier"; the node itself holds no operands.
class symbol_exprt: public exprt
{
public:
  symbol_exprt(): exprt("symbol") { }
  explicit symbol_exprt(const irep_idt &identifier): exprt("symbol") { set_identifier(identifier); }
  symbol_exprt(const irep_idt &identifier, const typet &_type): exprt("symbol", _type)
  {
    set_identifier(identifier);
  }

  const irep_idt &get_identifier() const { return get("identifier"); }
  void set_identifier(const irep_idt &identifier) { set("identifier", identifier); }
};

// A symbol has to be a leaf, so a "symbol" node with operands fails the assertion. Like the other
// checks here, this one vanishes when NDEBUG is defined.
inline const symbol_exprt &to_symbol_expr(const exprt &expr)
{
  assert(expr.id() == "symbol" && !expr.has_operands());
  return static_cast<const symbol_exprt &>(expr);
}

inline symbol_exprt &to_symbol_expr(exprt &expr)
{
  assert(expr.id() == "symbol" && !expr.has_operands());
  return static_cast<symbol_exprt &>(expr);
}

class index_exprt: public exprt
{
public:
  // Creates both operand slots at once, so that array() and index() can be assigned to directly
  // and to_index_expr accepts the node.
  index_exprt(): exprt("index") { operands().resize(2); }
  // The type of the selected element comes from the caller and is not derived from _array, so the
  // caller has to keep the two consistent.
  index_exprt(const exprt &_array, const exprt &_index, const typet &_type): exprt("index", _type)
  {
    copy_to_operands(_array, _index);
  }

  exprt &array() { return op0(); }
  const exprt &array() const { return op0(); }
  exprt &index() { return op1(); }
  const exprt &index() const { return op1(); }
};

// The operand count is checked along with the id because array() and index() read op0() and op1()
// without a check of their own.
inline const index_exprt &to_index_expr(const exprt &expr)
{
  assert(expr.id() == "index" && expr.operands().size() == 2);
  return static_cast<const index_exprt &>(expr);
}

inline index_exprt &to_index_expr(exprt &expr)
{
  assert(expr.id() == "index" && expr.operands().size() == 2);
  return static_cast<index_exprt &>(expr);
}

// Only the struct is an operand. The component is chosen by the name under "component_name", so
// renaming a component in the type means changing this text too.
class member_exprt: public exprt
{
public:
  // Adds no operand, so one has to be added before struct_op() is used.
  member_exprt(): exprt("member") { }
  member_exprt(const exprt &_struct, const irep_idt &component, const typet &_type):
      exprt("member", _type)
  {
    copy_to_operands(_struct);
    set_component_name(component);
  }

  const irep_idt &get_component_name() const { return get("component_name"); }
  void set_component_name(const irep_idt &component) { set("component_name", component); }

  exprt &struct_op() { return op0(); }
  const exprt &struct_op() const { return op0(); }
};

// Tests the id only, so a node from the default constructor passes before its operand has been
// added.
inline const member_exprt &to_member_expr(const exprt &expr)
{
  assert(expr.id() == "member");
  return static_cast<const member_exprt &>(expr);
}

inline member_exprt &to_member_expr(exprt &expr)
{
  assert(expr.id() == "member");
  return static_cast<member_exprt &>(expr);
}

// The type of the node is the target of the cast; the operand keeps its own source type.
class typecast_exprt: public exprt
{
public:
  // Leaves the operand out; to_typecast_expr rejects the node until exactly one has been added.
  explicit typecast_exprt(const typet &_type): exprt("typecast", _type) { }
  typecast_exprt(const exprt &op, const typet &_type): exprt("typecast", _type)
  {
    copy_to_operands(op);
  }

  exprt &op() { return op0(); }
  const exprt &op() const { return op0(); }
};

inline const typecast_exprt &to_typecast_expr(const exprt &expr)
{
  assert(expr.id() == "typecast" && expr.operands().size() == 1);
  return static_cast<const typecast_exprt &>(expr);
}

// Operands are, in order, the old value, the place to change and the new value. The node takes the
// type of the old value, so an update never changes the type.
class with_exprt: public exprt
{
public:
  // Has neither type nor operands yet; to_with_expr accepts the node only once all three operands
  // are present.
  with_exprt(): exprt("with") { }
  with_exprt(const exprt &_old, const exprt &_where, const exprt &_new_value):
      exprt("with", _old.type())
  {
    copy_to_operands(_old, _where, _new_value);
  }

  exprt &old() { return op0(); }
  const exprt &old() const { return op0(); }
  exprt &where() { return op1(); }
  const exprt &where() const { return op1(); }
  exprt &new_value() { return op2(); }
  const exprt &new_value() const { return op2(); }
};

inline const with_exprt &to_with_expr(const exprt &expr)
{
  assert(expr.id() == "with" && expr.operands().size() == 3);
  return static_cast<const with_exprt &>(expr);
}

// The type is taken from the true case alone and the false case is not compared with it. With a
// 32-bit t and an 8-bit f the node claims 32 bits, so callers bring both cases to one type first.
class if_exprt: public exprt
{
public:
  if_exprt(): exprt("if") { }
  if_exprt(const exprt &cond, const exprt &t, const exprt &f): exprt("if", t.type())
  {
    copy_to_operands(cond, t, f);
  }

  exprt &cond() { return op0(); }
  const exprt &cond() const { return op0(); }
  exprt &true_case() { return op1(); }
  const exprt &true_case() const { return op1(); }
  exprt &false_case() { return op2(); }
  const exprt &false_case() const { return op2(); }
};

inline const if_exprt &to_if_expr(const exprt &expr)
{
  assert(expr.id() == "if" && expr.operands().size() == 3);
  return static_cast<const if_exprt &>(expr);
}

// Holds a single operand, whatever the size of the array. That operand cannot tell the size, so
// the array type has to be passed in separately.
class array_of_exprt: public exprt
{
public:
  array_of_exprt(): exprt("array_of") { }
  array_of_exprt(const exprt &what, const typet &_type): exprt("array_of", _type)
  {
    copy_to_operands(what);
  }

  exprt &what() { return op0(); }
  const exprt &what() const { return op0(); }
};

inline const array_of_exprt &to_array_of_expr(const exprt &expr)
{
  assert(expr.id() == "array_of" && expr.operands().size() == 1);
  return static_cast<const array_of_exprt &>(expr);
}

// The id is the operator itself, as in binary_relation_exprt(a, "=", b). The type is bool whatever
// the operand types are.
class binary_relation_exprt: public exprt
{
public:
  // Makes two blank operands, to be filled through lhs() and rhs().
  explicit binary_relation_exprt(const irep_idt &_id): exprt(_id, typet("bool"))
  {
    operands().resize(2);
  }
  binary_relation_exprt(const exprt &lhs, const irep_idt &_id, const exprt &rhs):
      exprt(_id, typet("bool"))
  {
    copy_to_operands(lhs, rhs);
  }

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &rhs() { return op1(); }
  const exprt &rhs() const { return op1(); }
};

class equality_exprt: public binary_relation_exprt
{
public:
  equality_exprt(): binary_relation_exprt("=") { }
  equality_exprt(const exprt &lhs, const exprt &rhs): binary_relation_exprt(lhs, "=", rhs) { }
};

// Goes by id and operand count, so a binary_relation_exprt built with the id "=" is accepted too.
inline const equality_exprt &to_equality_expr(const exprt &expr)
{
  assert(expr.id() == "=" && expr.operands().size() == 2);
  return static_cast<const equality_exprt &>(expr);
}

// A bool-typed node with a free choice of id. The first constructor adds no operands, so the
// number of operands is left to the caller.
class predicate_exprt: public exprt
{
public:
  explicit predicate_exprt(const irep_idt &_id): exprt(_id, typet("bool")) { }
  // Inside this constructor the parameters op0 and op1 hide the accessors of the same name.
  predicate_exprt(const irep_idt &_id, const exprt &op0, const exprt &op1):
      exprt(_id, typet("bool"))
  {
    copy_to_operands(op0, op1);
  }
};

class address_of_exprt: public exprt
{
public:
  // Builds the pointer type from the operand: for an op of type signedbv the result is a pointer
  // whose subtype is that same signedbv.
  explicit address_of_exprt(const exprt &op): exprt("address_of", typet("pointer"))
  {
    type().subtype() = op.type();
    copy_to_operands(op);
  }

  exprt &object() { return op0(); }
  const exprt &object() const { return op0(); }
};

// Pairs an object expression with an offset. The object may itself be a chain such as a member of
// an index of a symbol; root_object() steps through that chain to the symbol.
class object_descriptor_exprt: public exprt
{
public:
  object_descriptor_exprt(): exprt("object_descriptor") { operands().resize(2); }

  exprt &object() { return op0(); }
  const exprt &object() const { return op0(); }
  exprt &offset() { return op1(); }
  const exprt &offset() const { return op1(); }

  // the innermost object below members and indexes
  const exprt &root_object() const;
};

inline const object_descriptor_exprt &to_object_descriptor_expr(const exprt &expr)
{
  assert(expr.id() == "object_descriptor" && expr.operands().size() == 2);
  return static_cast<const object_descriptor_exprt &>(expr);
}

class dynamic_object_exprt: public exprt
{
public:
  // Both operands start as "unknown" nodes, so the node passes the operand count check before
  // instance() and valid() are filled in.
  explicit dynamic_object_exprt(const typet &_type): exprt("dynamic_object", _type)
  {
    operands().resize(2);
    op0().id("unknown");
    op1().id("unknown");
  }

  exprt &instance() { return op0(); }
  const exprt &instance() const { return op0(); }
  exprt &valid() { return op1(); }
  const exprt &valid() const { return op1(); }
};

inline const dynamic_object_exprt &to_dynamic_object_expr(const exprt &expr)
{
  assert(expr.id() == "dynamic_object" && expr.operands().size() == 2);
  return static_cast<const dynamic_object_exprt &>(expr);
}

inline dynamic_object_exprt &to_dynamic_object_expr(exprt &expr)
{
  assert(expr.id() == "dynamic_object" && expr.operands().size() == 2);
  return static_cast<dynamic_object_exprt &>(expr);
}

// All side effects share the id "sideeffect"; the text under "statement" tells which kind a node
// is.
class side_effect_exprt: public exprt
{
public:
  // Leaves the type unset, so a caller that needs a result type has to assign it.
  explicit side_effect_exprt(const irep_idt &statement): exprt("sideeffect")
  {
    set_statement(statement);
  }

  const irep_idt &get_statement() const { return get("statement"); }
  void set_statement(const irep_idt &statement) { set("statement", statement); }
};

// Accepts every kind of side effect; the caller looks at get_statement() before relying on a
// particular operand layout.
inline side_effect_exprt &to_side_effect_expr(exprt &expr)
{
  assert(expr.id() == "sideeffect");
  return static_cast<side_effect_exprt &>(expr);
}

inline const side_effect_exprt &to_side_effect_expr(const exprt &expr)
{
  assert(expr.id() == "sideeffect");
  return static_cast<const side_effect_exprt &>(expr);
}

// The node has two operands however many arguments are passed: the function, and a wrapper with
// the id "arguments" whose own operands are the arguments. A call f(a, b, c) is thus { f,
// arguments { a, b, c } }.
class side_effect_expr_function_callt: public side_effect_exprt
{
public:
  side_effect_expr_function_callt(): side_effect_exprt("function_call")
  {
    operands().resize(2);
    op1().id("arguments");
  }

  exprt &function() { return op0(); }
  const exprt &function() const { return op0(); }

  // Returns the operands of the wrapper, not those of the call itself, so appending here leaves
  // the call with its two operands.
  exprt::operandst &arguments() { return op1().operands(); }
  const exprt::operandst &arguments() const { return op1().operands(); }
};

// The id is common to all side effects, so the statement has to be checked as well before op1()
// may be taken for the argument wrapper.
inline side_effect_expr_function_callt &to_side_effect_expr_function_call(exprt &expr)
{
  assert(expr.id() == "sideeffect");
  assert(expr.get("statement") == "function_call");
  return static_cast<side_effect_expr_function_callt &>(expr);
}

// A transition system: invariant, initial condition and transition relation.
class transt: public exprt
{
public:
  // Creates the three slots in the fixed order invar, init, trans, as to_trans expects.
  transt(): exprt("trans") { operands().resize(3); }

  exprt &invar() { return op0(); }
  const exprt &invar() const { return op0(); }
  exprt &init() { return op1(); }
  const exprt &init() const { return op1(); }
  exprt &trans() { return op2(); }
  const exprt &trans() const { return op2(); }
};

inline const transt &to_trans(const exprt &expr)
{
  assert(expr.id() == "trans" && expr.operands().size() == 3);
  return static_cast<const transt &>(expr);
}

inline transt &to_trans(exprt &expr)
{
  assert(expr.id() == "trans" && expr.operands().size() == 3);
  return static_cast<transt &>(expr);
}

#endif
