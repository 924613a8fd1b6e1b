/*******************************************************************\
 The simplifier's framework: the post-order walk, the dispatch from an
 expression's id to its rule, and the flattening and sorting of the
 operands of associative and commutative operators.
\*******************************************************************/
#include "simplify_expr.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "simplify_expr_class.h"
#include "rewrite_preorder.h"

namespace
{

// the pairs (operator, type) whose operands are flattened and sorted
const char *const saj_table[][2] = {{"+", "integer"},
                                    {"+", "natural"},
                                    {"+", "real"},
                                    {"+", "complex"},
                                    {"+", "rational"},
                                    {"+", "unsignedbv"},
                                    {"+", "signedbv"},
                                    {"+", "floatbv"},
                                    {"+", "fixedbv"},
                                    {"+", "pointer"},
                                    {"*", "integer"},
                                    {"*", "natural"},
                                    {"*", "real"},
                                    {"*", "complex"},
                                    {"*", "rational"},
                                    {"*", "unsignedbv"},
                                    {"*", "signedbv"},
                                    {"*", "floatbv"},
                                    {"*", "fixedbv"},
                                    {"and", "bool"},
                                    {"or", "bool"},
                                    {"xor", "bool"},
                                    {"bitand", "unsignedbv"},
                                    {"bitand", "signedbv"},
                                    {"bitand", "floatbv"},
                                    {"bitand", "fixedbv"},
                                    {"bitor", "unsignedbv"},
                                    {"bitor", "signedbv"},
                                    {"bitor", "floatbv"},
                                    {"bitor", "fixedbv"},
                                    {"bitxor", "unsignedbv"},
                                    {"bitxor", "signedbv"},
                                    {"bitxor", "floatbv"},
                                    {"bitxor", "fixedbv"},
                                    {nullptr, nullptr}};

// the table as a set of pairs of string numbers, for the walk
struct saj_sett
{
  std::vector<std::pair<unsigned, unsigned>> pairs;

  saj_sett()
  {
    for(unsigned i = 0; saj_table[i][0] != nullptr; i++)
      pairs.emplace_back(irep_idt(saj_table[i][0]).get_no(), irep_idt(saj_table[i][1]).get_no());
  }

  bool contains(const irep_idt &id, const irep_idt &type_id) const
  {
    for(const auto &p : pairs)
      if(p.first == id.get_no() && p.second == type_id.get_no())
        return true;
    return false;
  }

  bool has_operator(const irep_idt &id) const
  {
    for(const auto &p : pairs)
      if(p.first == id.get_no())
        return true;
    return false;
  }
};

const saj_sett &saj_set()
{
  static const saj_sett s;
  return s;
}

// whether expr's own type and the types of all its operands admit
// flattening and sorting
bool saj_applies(const exprt &expr)
{
  const saj_sett &s = saj_set();
  if(!s.contains(expr.id(), expr.type().id()))
    return false;
  for(const exprt &op : expr.operands())
    if(!s.contains(expr.id(), op.type().id()))
      return false;
  return true;
}

enum class rulet
{
  TYPECAST,
  RELATION,
  IF,
  LAMBDA,
  WITH,
  INDEX,
  MEMBER,
  POINTER_OBJECT,
  IS_DYNAMIC_OBJECT,
  SAME_OBJECT,
  DYNAMIC_SIZE,
  VALID_OBJECT,
  SWITCH,
  DIVISION,
  MODULO,
  BITNOT,
  BITWISE,
  SHIFTS,
  ADDITION,
  MULTIPLICATION,
  UNARY_MINUS,
  NOT,
  BOOLEAN,
  COMMA,
  DEREFERENCE,
  ADDRESS_OF,
  POINTER_OFFSET,
  EXTRACTBIT,
  CONCATENATION,
  EXTRACTBITS,
  IEEE_FLOAT_RELATION
};

const std::unordered_map<irep_idt, rulet, dstring_hash> &rule_table()
{
  static const std::unordered_map<irep_idt, rulet, dstring_hash> table = {
    {"typecast", rulet::TYPECAST},
    {"=", rulet::RELATION},
    {"notequal", rulet::RELATION},
    {">", rulet::RELATION},
    {"<", rulet::RELATION},
    {">=", rulet::RELATION},
    {"<=", rulet::RELATION},
    {"if", rulet::IF},
    {"lambda", rulet::LAMBDA},
    {"with", rulet::WITH},
    {"index", rulet::INDEX},
    {"member", rulet::MEMBER},
    {"pointer_object", rulet::POINTER_OBJECT},
    {"is_dynamic_object", rulet::IS_DYNAMIC_OBJECT},
    {"same-object", rulet::SAME_OBJECT},
    {"dynamic_size", rulet::DYNAMIC_SIZE},
    {"valid_object", rulet::VALID_OBJECT},
    {"switch", rulet::SWITCH},
    {"/", rulet::DIVISION},
    {"mod", rulet::MODULO},
    {"bitnot", rulet::BITNOT},
    {"bitand", rulet::BITWISE},
    {"bitor", rulet::BITWISE},
    {"bitxor", rulet::BITWISE},
    {"ashr", rulet::SHIFTS},
    {"lshr", rulet::SHIFTS},
    {"shl", rulet::SHIFTS},
    {"+", rulet::ADDITION},
    {"-", rulet::ADDITION},
    {"*", rulet::MULTIPLICATION},
    {"unary-", rulet::UNARY_MINUS},
    {"not", rulet::NOT},
    {"=>", rulet::BOOLEAN},
    {"<=>", rulet::BOOLEAN},
    {"or", rulet::BOOLEAN},
    {"xor", rulet::BOOLEAN},
    {"and", rulet::BOOLEAN},
    {"comma", rulet::COMMA},
    {"dereference", rulet::DEREFERENCE},
    {"address_of", rulet::ADDRESS_OF},
    {"pointer_offset", rulet::POINTER_OFFSET},
    {"extractbit", rulet::EXTRACTBIT},
    {"concatenation", rulet::CONCATENATION},
    {"extractbits", rulet::EXTRACTBITS},
    {"ieee_float_equal", rulet::IEEE_FLOAT_RELATION},
    {"ieee_float_notequal", rulet::IEEE_FLOAT_RELATION}};
  return table;
}

// Chains of one associative operator longer than this are flattened
// in one step before their operands are simplified. Level-by-level
// flattening costs time quadratic in the length of the chain; the
// result of both is the same flat operator over the same operands.
const std::size_t chain_limit = 64;

// Whether the region of same-operator nodes from expr down has more
// than chain_limit nodes, all of which admit flattening.
bool long_chain(const exprt &expr)
{
  const irep_idt &id = expr.id();
  std::size_t count = 0;
  std::vector<const exprt *> stack;
  stack.push_back(&expr);

  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();

    if(!saj_applies(e))
      return false;

    count++;

    for(const exprt &op : e.operands())
      if(op.id() == id)
        stack.push_back(&op);
  }

  return count > chain_limit;
}

// Replaces every operand of the same operator, at any depth, by its
// operands in order; each node is moved, never copied.
void flatten_chain(exprt &expr)
{
  const irep_idt id = expr.id();
  exprt::operandst result;

  // work list of operand lists, each with its next position
  std::vector<std::pair<exprt::operandst, std::size_t>> stack;
  stack.emplace_back(exprt::operandst(), 0);
  stack.back().first.swap(expr.operands());

  while(!stack.empty())
  {
    auto &top = stack.back();
    if(top.second == top.first.size())
    {
      stack.pop_back();
      continue;
    }

    exprt &op = top.first[top.second++];
    if(op.id() == id)
    {
      if(op.has_operands())
      {
        exprt::operandst inner;
        inner.swap(op.operands());
        stack.emplace_back(std::move(inner), 0);
      }
    }
    else
    {
      result.push_back(exprt());
      result.back().swap(op);
    }
  }

  expr.operands().swap(result);
}

// A node of an integer sum that the simplifier turns into one flat "+":
// a "+" whose operands may be flattened, or a binary "-", which becomes
// the "+" of its first operand and the negation of its second. Integer
// addition is associative, so where its constants are added makes no
// difference.
bool sum_chain_node(const exprt &e)
{
  const irep_idt &type_id = e.type().id();
  if(type_id != "signedbv" && type_id != "unsignedbv" && type_id != "integer" &&
     type_id != "natural")
    return false;
  if(e.id() == "+")
    return saj_applies(e);
  return e.id() == "-" && e.operands().size() == 2 && e.op0().type() == e.type() &&
    e.op1().type() == e.type();
}

// whether `child`, a sum node and an operand of `parent`, belongs to the
// sum that `parent` belongs to: any operand of a "+", the first one of a
// "-" (`parent_sum`: whether the parent is a sum node)
bool continues_sum(const exprt &parent, bool parent_sum, const exprt &child)
{
  return parent_sum && (parent.id() == "+" || &child == &parent.op0());
}

// Whether the sum from expr down (see continues_sum) has more than
// chain_limit nodes and a "-" among them (a sum of "+" alone is a chain of
// one operator).
bool long_sum(const exprt &expr)
{
  std::size_t count = 0;
  bool minus = false;
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    count++;
    minus = minus || e.id() == "-";
    for(const exprt &op : e.operands())
      if(sum_chain_node(op) && continues_sum(e, true, op))
        stack.push_back(&op);
  }
  return minus && count > chain_limit;
}

// The sum from expr down as one "+" of its terms in order, each second
// operand of a "-" negated; each node is moved, never copied. The walk
// then simplifies the terms and the negations, as it would have the
// operands of each "-" before turning it into a "+".
void flatten_sum(exprt &expr)
{
  exprt::operandst terms;
  // the nodes still to be split, the next one on top
  std::vector<exprt> stack;
  stack.emplace_back();
  stack.back().swap(expr);
  bool top = true;
  while(!stack.empty())
  {
    exprt e;
    e.swap(stack.back());
    stack.pop_back();
    if(!sum_chain_node(e))
    {
      terms.emplace_back();
      terms.back().swap(e);
      continue;
    }
    exprt::operandst &ops = e.operands();
    if(e.id() == "-")
    {
      exprt negation("unary-", e.type());
      negation.move_to_operands(ops[1]);
      ops[1].swap(negation);
    }
    // in reverse, so that the first operand is split first; a negation
    // is no sum node and becomes a term as it is
    for(std::size_t i = ops.size(); i-- > 0;)
    {
      stack.emplace_back();
      stack.back().swap(ops[i]);
    }
    if(top)
    {
      top = false;
      // the top "+" stays the sum's node; a "-" gives its type and
      // location to a new one
      if(e.id() == "+")
      {
        ops.clear();
        expr.swap(e);
      }
      else
      {
        expr = exprt("+", e.type());
        expr.location() = e.location();
      }
    }
  }
  expr.operands().swap(terms);
}
}

bool sort_and_join(const irep_idt &id, const irep_idt &type_id)
{
  for(unsigned i = 0; saj_table[i][0] != nullptr; i++)
    if(id == saj_table[i][0] && type_id == saj_table[i][1])
      return true;
  return false;
}

bool sort_operands(exprt::operandst &operands)
{
  bool sorted = true;
  for(std::size_t i = 1; i < operands.size(); i++)
  {
    if(operands[i] < operands[i - 1])
    {
      sorted = false;
      break;
    }
  }

  if(sorted)
    return true;

  std::sort(operands.begin(), operands.end(), [](const exprt &a, const exprt &b) { return a < b; });
  return false;
}

bool simplify_exprt::sort_and_join(exprt &expr)
{
  if(!expr.has_operands())
    return true;

  if(!saj_applies(expr))
    return true;

  const irep_idt &id = expr.id();
  bool result = true;

  // flatten one level; inserted operands are not examined again
  exprt::operandst &ops = expr.operands();
  bool any_nested = false;
  for(const exprt &op : ops)
    if(op.id() == id)
    {
      any_nested = true;
      break;
    }

  if(any_nested)
  {
    exprt::operandst new_ops;
    new_ops.reserve(ops.size());
    for(exprt &op : ops)
    {
      if(op.id() == id)
      {
        if(op.has_operands())
        {
          for(exprt &inner : op.operands())
          {
            new_ops.push_back(exprt());
            new_ops.back().swap(inner);
          }
        }
      }
      else
      {
        new_ops.push_back(exprt());
        new_ops.back().swap(op);
      }
    }
    ops.swap(new_ops);
    result = false;
  }

  if(!sort_operands(ops))
    result = false;

  return result;
}

bool simplify_exprt::simplify_node(exprt &expr, modet mode)
{
  if(!expr.has_operands())
    return true;

  bool result = sort_and_join(expr);

  const auto &table = rule_table();
  auto it = table.find(expr.id());
  if(it == table.end())
    return result;

  bool rule_result = true;

  switch(it->second)
  {
  case rulet::TYPECAST: rule_result = simplify_typecast(expr, mode); break;
  case rulet::RELATION: rule_result = simplify_relation(expr, mode); break;
  case rulet::IF: rule_result = simplify_if(expr); break;
  case rulet::LAMBDA: rule_result = simplify_lambda(expr); break;
  case rulet::WITH: rule_result = simplify_with(expr); break;
  case rulet::INDEX: rule_result = simplify_index(to_index_expr(expr), mode); break;
  case rulet::MEMBER: rule_result = simplify_member(to_member_expr(expr)); break;
  case rulet::POINTER_OBJECT: rule_result = simplify_pointer_object(expr); break;
  case rulet::IS_DYNAMIC_OBJECT: rule_result = simplify_is_dynamic_object(expr); break;
  case rulet::SAME_OBJECT: rule_result = simplify_same_object(expr); break;
  case rulet::DYNAMIC_SIZE: rule_result = simplify_dynamic_size(expr); break;
  case rulet::VALID_OBJECT: rule_result = simplify_valid_object(expr); break;
  case rulet::SWITCH: rule_result = simplify_switch(expr); break;
  case rulet::DIVISION: rule_result = simplify_division(expr); break;
  case rulet::MODULO: rule_result = simplify_modulo(expr); break;
  case rulet::BITNOT: rule_result = simplify_bitnot(expr); break;
  case rulet::BITWISE: rule_result = simplify_bitwise(expr); break;
  case rulet::SHIFTS: rule_result = simplify_shifts(expr); break;
  case rulet::ADDITION: rule_result = simplify_addition_substraction(expr, mode); break;
  case rulet::MULTIPLICATION: rule_result = simplify_multiplication(expr); break;
  case rulet::UNARY_MINUS: rule_result = simplify_unary_minus(expr); break;
  case rulet::NOT: rule_result = simplify_not(expr, mode); break;
  case rulet::BOOLEAN: rule_result = simplify_boolean(expr, mode); break;
  case rulet::COMMA:
    if(!expr.operands().empty())
    {
      replace_by_part(expr, expr.operands().back());
      rule_result = false;
    }
    break;
  case rulet::DEREFERENCE: rule_result = simplify_dereference(expr, mode); break;
  case rulet::ADDRESS_OF: rule_result = simplify_address_of(expr); break;
  case rulet::POINTER_OFFSET: rule_result = simplify_pointer_offset(expr); break;
  case rulet::EXTRACTBIT: rule_result = simplify_extractbit(expr); break;
  case rulet::CONCATENATION: rule_result = simplify_concatenation(expr); break;
  case rulet::EXTRACTBITS: rule_result = simplify_extractbits(expr); break;
  case rulet::IEEE_FLOAT_RELATION: rule_result = simplify_ieee_float_relation(expr); break;
  }

  if(!rule_result)
    return false;
  return result;
}

bool simplify_exprt::simplify_rec(exprt &expr, modet mode)
{
  // post-order with an explicit stack, so that the depth of the tree
  // does not limit the walk
  struct framet
  {
    exprt *expr;
    modet mode;         // the mode of the node itself
    modet operand_mode; // the mode of its operands
    std::size_t next;   // next operand to visit
    bool unchanged;
    const void *original; // the node the tree had when entered
    bool sum;             // whether the node is a node of a sum (sum_chain_node)
  };

  const irep_idt address_of_id("address_of");
  const saj_sett &saj = saj_set();

  // The operands are walked here rather than through simplify_rec, so
  // that no recursion is needed; derived simplifiers hook in at
  // simplify_node.
  std::vector<framet> stack;
  // false when the tree was known and is done
  auto open = [&](exprt &e, modet m, const framet *parent)
  {
    const irep_idt parent_id = parent == nullptr ? irep_idt() : parent->expr->id();
    const void *original = &e.read();
    bool known_unchanged;
    if(known(e, m, known_unchanged))
    {
      if(!known_unchanged && !stack.empty())
        stack.back().unchanged = false;
      return known_unchanged;
    }
    modet om = e.id() == address_of_id ? OBJECT_MODE : m;
    bool unchanged = true;

    // a long chain is judged once, from the top of its region; a long
    // sum of "+" and "-" too
    bool sum = sum_chain_node(e);
    if(sum && (parent == nullptr || !continues_sum(*parent->expr, parent->sum, e)) && long_sum(e) &&
       flatten_chain_of(e))
    {
      flatten_sum(e);
      unchanged = false;
      sum = sum_chain_node(e);
    }
    else if(e.id() != parent_id && e.has_operands() && saj.has_operator(e.id()) &&
            flatten_chain_of(e))
    {
      bool nested = false;
      for(const exprt &op : e.operands())
        if(op.id() == e.id())
        {
          nested = true;
          break;
        }
      if(nested && long_chain(e))
      {
        flatten_chain(e);
        unchanged = false;
      }
    }

    stack.push_back(framet{&e, m, om, 0, unchanged, original, sum});
    return true;
  };

  bool result = open(expr, mode, nullptr);

  while(!stack.empty())
  {
    framet &f = stack.back();

    if(f.expr->has_operands())
    {
      exprt::operandst &ops = f.expr->operands();
      if(f.next < ops.size())
      {
        exprt &op = ops[f.next++];
        open(op, f.operand_mode, &f);
        continue;
      }
    }

    bool r = simplify_node(*f.expr, f.mode);
    bool unchanged = f.unchanged && r;
    remember(f.original, f.mode, *f.expr, unchanged);
    stack.pop_back();

    if(stack.empty())
      result = unchanged;
    else if(!unchanged)
      stack.back().unchanged = false;
  }

  return result;
}

bool simplify_exprt::simplify(exprt &expr)
{
  return simplify_rec(expr, VALUE_MODE);
}

bool simplify(exprt &expr)
{
  simplify_exprt simplify_expr;
  simplify_expr.extended_if_rules = true;
  return simplify_expr.simplify(expr);
}

bool simplify(exprt &expr, const namespacet &ns)
{
  simplify_exprt simplify_expr(ns);
  return simplify_expr.simplify(expr);
}
