#include "discover_predicates.h"

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "predicates.h"

namespace
{
// The first node of expr in pre-order (a node before its operands,
// operands left to right) for which test holds, or null. Iterative, so
// that deep expressions are safe.
const exprt *find_node(const exprt &expr, const std::function<bool(const exprt &)> &test)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt *e = stack.back();
    stack.pop_back();
    if(test(*e))
      return e;
    const exprt::operandst &ops = e->operands();
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      stack.push_back(&*it);
  }
  return nullptr;
}

bool is_non_boolean_if(const exprt &e)
{
  return e.id() == "if" && e.type().id() != "bool";
}

// Replaces the first "if" in pre-order whose condition satisfies match by
// its true branch (branch true) or its false branch, which is not searched
// further; cond, when given, receives the condition. True when one was
// replaced. The walk keeps a stack of its own, so that deep expressions
// are safe.
bool replace_first_if(exprt &expr, const std::function<bool(const exprt &)> &match, bool branch,
                      exprt *cond)
{
  bool replaced = false;
  rewrite_preorder(expr,
                   [&](exprt &e)
                   {
                     // once one is replaced, the rest of the walk is left alone
                     if(replaced)
                       return rewrite_stept::SKIP;
                     if(e.id() != "if")
                       return rewrite_stept::DESCEND;
                     assert(e.operands().size() == 3);
                     const exprt &condition = static_cast<const exprt &>(e).op0();
                     if(!match(condition))
                       return rewrite_stept::DESCEND;
                     if(cond != nullptr)
                       *cond = condition;
                     replace_by_part(e, branch ? e.op1() : e.op2());
                     replaced = true;
                     return rewrite_stept::REWRITTEN;
                   });
  return replaced;
}
// Replaces every "if" of expr whose condition equals cond by its true
// branch (branch true) or its false branch, the kept branch included: under
// one value of the condition they all take the same branch. Lifting one
// occurrence at a time instead splits again, later, on the same condition
// at every other occurrence, which doubles the atoms per occurrence rather
// than per condition (and each copy keeps the combinations the first split
// ruled out). A subtree shared between several places (known by the
// operand list its nodes share) is rewritten once; the map keeps the
// original alive so that its address stays its own. The walk keeps a stack
// of its own (a subtree is rewritten before the next one in pre-order is
// entered, as a recursive walk would), so that deep expressions are safe.
typedef std::unordered_map<const void *, std::pair<exprt, exprt>> rewrittent;

void replace_every_if(const exprt &cond, bool branch, exprt &expr)
{
  rewrittent done;

  // an expression whose operands are being rewritten: its key in done and
  // the tree it had before
  struct framet
  {
    exprt *expr;
    const void *key;
    exprt before;
    std::size_t next; // the next operand to enter
  };
  std::vector<framet> stack;

  // rewrites e where it stands, or opens a frame for its operands
  auto enter = [&](exprt &e)
  {
    while(e.id() == "if" && e.operands().size() == 3 && e.op0() == cond)
      replace_by_part(e, branch ? e.op1() : e.op2());
    if(!e.has_operands())
      return;
    const void *key = &static_cast<const exprt &>(e).operands();
    auto found = done.find(key);
    if(found != done.end())
    {
      e = found->second.second;
      return;
    }
    exprt before = e;
    stack.push_back(framet{&e, key, std::move(before), 0});
  };

  enter(expr);
  while(!stack.empty())
  {
    framet &f = stack.back();
    exprt::operandst &ops = f.expr->operands();
    if(f.next < ops.size())
    {
      enter(ops[f.next++]);
      continue;
    }
    done.emplace(f.key, std::make_pair(std::move(f.before), *f.expr));
    stack.pop_back();
  }
}
// An expression compared with an integer constant by "=" (or "notequal",
// or the negation of one of them) in cond: e and its value when cond has
// the value branch makes e equal to it; nothing otherwise.
std::optional<std::pair<exprt, mp_integer>> equated(const exprt &cond, bool branch)
{
  const exprt *c = &cond;
  while(c->id() == "not" && c->operands().size() == 1)
  {
    branch = !branch;
    c = &c->op0();
  }
  if(c->operands().size() != 2 || (c->id() == "=" ? !branch : c->id() != "notequal" || branch))
    return std::nullopt;
  const irep_idt &type = c->op0().type().id();
  if(type != "signedbv" && type != "unsignedbv" && type != "c_enum")
    return std::nullopt;
  mp_integer value;
  for(unsigned k = 0; k < 2; k++)
  {
    const exprt &constant = c->operands()[k];
    const exprt &other = c->operands()[1 - k];
    if(constant.is_constant() && !other.is_constant() && !to_integer(constant, value))
      return std::make_pair(other, value);
  }
  return std::nullopt;
}

// The value that cond has wherever e equals value, when cond compares e
// with another integer constant (i == 1 is false where i == 0); nothing
// otherwise.
std::optional<bool> decided_by(const exprt &cond, const exprt &e, const mp_integer &value)
{
  for(const bool branch : {true, false})
  {
    const auto other = equated(cond, branch);
    if(other && other->first == e && other->second != value)
      return !branch;
  }
  return std::nullopt;
}

// Under cond at the value branch, the conditionals of expr that it
// decides: where cond makes e equal to one constant, every comparison of e
// with another constant is false. A position compared with each cell's
// index (i == 0 ? u : i == 1 ? v : ...) then takes one case per value
// instead of each combination of cases, most of which no state has.
void replace_decided_ifs(const exprt &cond, bool branch, exprt &expr)
{
  const auto fixed = equated(cond, branch);
  if(!fixed)
    return;
  std::optional<bool> value;
  while(const exprt *decided = find_node(expr,
                                         [&](const exprt &e)
                                         {
                                           if(e.id() != "if" || e.operands().size() != 3)
                                             return false;
                                           value = decided_by(e.op0(), fixed->first, fixed->second);
                                           return value.has_value();
                                         }))
  {
    const exprt condition = decided->op0();
    replace_every_if(condition, *value, expr);
  }
}

// Tables larger than this are not split: their reads stay in the atoms.
const std::size_t max_table_elements = 4096;

// The number of elements of a constant array written out element by
// element (as "array", or as the front end writes an initialiser, as
// "constant"); nothing for any other expression or a larger table. (The
// simplifier reads an array of one value, "array_of", at any position.)
std::optional<std::size_t> table_size(const exprt &array)
{
  if(array.type().id() != "array" || (array.id() != "array" && array.id() != "constant"))
    return std::nullopt;
  mp_integer size;
  if(to_integer(to_array_type(array.type()).size(), size) ||
     size != mp_integer(static_cast<unsigned long>(array.operands().size())) ||
     array.operands().size() > max_table_elements)
    return std::nullopt;
  return array.operands().size();
}

// A read of a constant array at a position that is not a constant within
// it.
bool is_table_read(const exprt &e)
{
  if(e.id() != "index" || e.operands().size() != 2)
    return false;
  const std::optional<std::size_t> n = table_size(e.op0());
  if(!n)
    return false;
  mp_integer position;
  return to_integer(e.op1(), position) || position < 0 ||
    position >= mp_integer(static_cast<unsigned long>(*n));
}

// A read of a constant array at a constant position outside it.
bool is_constant_table_read_outside(const exprt &e)
{
  mp_integer position;
  return is_table_read(e) && !to_integer(e.op1(), position);
}

// The value of an object all of whose bits are zero: what the flattening
// reads at a position outside an array (every bit false); nil for a type
// it cannot write out.
exprt zero_value(const typet &type)
{
  if(type.id() == "struct")
  {
    exprt result("struct", type);
    for(const auto &c : to_struct_type(type).components())
    {
      exprt zero = zero_value(c.type());
      if(zero.is_nil())
        return zero;
      result.move_to_operands(zero);
    }
    return result;
  }
  if(type.id() == "array")
  {
    mp_integer size;
    exprt zero = zero_value(type.subtype());
    if(zero.is_nil() || to_integer(to_array_type(type).size(), size))
      return static_cast<const exprt &>(get_nil_irep());
    exprt result("array_of", type);
    result.move_to_operands(zero);
    return result;
  }
  return gen_zero(type);
}

// Positions of a table from lo to hi, either of them open (no bound).
struct position_ranget
{
  std::optional<mp_integer> lo, hi;
};

exprt range_condition(const exprt &position, const position_ranget &range)
{
  const typet &type = position.type();
  if(range.lo && range.hi && *range.lo == *range.hi)
    return equality_exprt(position, from_integer(*range.lo, type));
  exprt conjunction("and", typet("bool"));
  if(range.lo)
    conjunction.copy_to_operands(
      binary_relation_exprt(position, ">=", from_integer(*range.lo, type)));
  if(range.hi)
    conjunction.copy_to_operands(
      binary_relation_exprt(position, "<=", from_integer(*range.hi, type)));
  if(conjunction.operands().empty())
    return true_exprt();
  if(conjunction.operands().size() == 1)
    return conjunction.op0();
  return conjunction;
}

// The atom as a case split over the position of its innermost read of a
// constant array: for each value the atom takes with one of the
// elements, the ranges of positions that give it. A read outside the
// array gives zero, as in the flattening. False when the atom has no such
// read, or the table's positions are not all values of the position's
// type.
bool split_table_read(const exprt &atom, exprt &cases, const namespacet &ns)
{
  const exprt *found = find_node(atom, is_table_read);
  if(found == nullptr)
    return false;
  // innermost first: a read inside the position is split before it
  while(const exprt *inner = find_node(found->op1(), is_table_read))
    found = inner;
  const exprt read = *found;
  const exprt &array = read.op0();
  const exprt &position = read.op1();
  const typet &position_type = position.type();
  const std::size_t n = *table_size(array);

  // every position must be a value of its type, as the flattening
  // compares the position with each of them there
  auto representable = [&](const mp_integer &v)
  {
    const exprt c = from_integer(v, position_type);
    mp_integer back;
    return c.is_not_nil() && !to_integer(c, back) && back == v;
  };
  if(n > 0 && !representable(mp_integer(static_cast<unsigned long>(n - 1))))
    return false;
  const exprt zero = zero_value(read.type());
  if(zero.is_nil())
    return false;

  // the atom with the read replaced by a value, simplified; a read at a
  // constant position outside a table that this leaves (a read of a read
  // at a position the inner one gives) is zero as well
  auto instance = [&](const exprt &value)
  {
    exprt a = atom;
    replace_expr(read, value, a);
    simplify(a, ns);
    while(const exprt *outside = find_node(a, is_constant_table_read_outside))
    {
      const exprt zero_element = zero_value(outside->type());
      if(zero_element.is_nil())
        break;
      replace_expr(exprt(*outside), zero_element, a);
      simplify(a, ns);
    }
    return a;
  };

  // runs of positions that give the same atom, outside positions included
  std::vector<std::pair<exprt, position_ranget>> runs;
  auto add = [&](const exprt &value, const position_ranget &range)
  {
    if(!runs.empty() && runs.back().first == value && runs.back().second.hi && range.lo &&
       *runs.back().second.hi + 1 == *range.lo)
      runs.back().second.hi = range.hi;
    else
      runs.emplace_back(value, range);
  };
  const exprt outside = instance(zero);
  // positions below the table, where the type has them
  const bool below = representable(mp_integer(-1));
  if(below)
    add(outside, {std::nullopt, mp_integer(-1)});
  for(std::size_t j = 0; j < n; j++)
  {
    const mp_integer p(static_cast<unsigned long>(j));
    add(instance(array.operands()[j]), {p, p});
  }
  const mp_integer end(static_cast<unsigned long>(n));
  if(representable(end))
    add(outside, {end, std::nullopt});
  // a position that cannot be negative needs no lower bound
  if(!below && !runs.empty() && n > 0)
    runs.front().second.lo.reset();

  // one disjunct per value the atom takes, over all of its ranges
  std::map<exprt, exprt> by_value;
  std::vector<exprt> order;
  for(const auto &[value, range] : runs)
  {
    if(value.is_false())
      continue;
    auto [entry, inserted] = by_value.emplace(value, exprt("or", typet("bool")));
    if(inserted)
      order.push_back(value);
    entry->second.copy_to_operands(range_condition(position, range));
  }
  exprt disjunction("or", typet("bool"));
  for(const exprt &value : order)
  {
    exprt where = by_value[value];
    if(value.is_true())
      disjunction.move_to_operands(where);
    else
    {
      exprt conjunction("and", typet("bool"));
      conjunction.move_to_operands(where);
      conjunction.copy_to_operands(value);
      disjunction.move_to_operands(conjunction);
    }
  }
  if(disjunction.operands().empty())
    cases = false_exprt();
  else
    cases.swap(disjunction);
  return true;
}

} // namespace

bool has_nonconst_symbol(const exprt &expr)
{
  return find_node(expr,
                   [](const exprt &e)
                   {
                     const irep_idt &id = e.id();
                     return id == "symbol" || id == "predicate_symbol" ||
                       id == "predicate_next_symbol" || id == "next_symbol";
                   }) != nullptr;
}

bool has_nondet_symbol(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "nondet_symbol"; }) != nullptr;
}

bool has_prob_symbol(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "prob_symbol"; }) != nullptr;
}

bool has_dynamic_symbol(const exprt &expr)
{
  return find_node(expr,
                   [](const exprt &e)
                   {
                     return e.id() == "symbol" &&
                       (e.type().get_bool("#dynamic") ||
                        e.get_string("identifier").rfind("symex_dynamic::", 0) == 0);
                   }) != nullptr;
}

bool has_non_boolean_if(const exprt &expr)
{
  return find_node(expr, is_non_boolean_if) != nullptr;
}

bool has_non_boolean_if(const exprt &expr, exprt &cond)
{
  const exprt *e = find_node(expr, is_non_boolean_if);
  if(e == nullptr)
    return false;
  assert(e->operands().size() == 3);
  cond = e->op0();
  return true;
}

bool replace_if(const exprt &cond, bool branch, exprt &expr)
{
  return replace_first_if(
    expr, [&](const exprt &c) { return c == cond; }, branch, nullptr);
}

void lift_if(exprt &expr)
{
  exprt cond;
  if(!has_non_boolean_if(expr, cond))
    return;

  exprt result("if", typet("bool"));
  result.copy_to_operands(cond, expr, expr);
  for(const bool branch : {true, false})
  {
    exprt &copy = branch ? result.op1() : result.op2();
    replace_every_if(cond, branch, copy);
    replace_decided_ifs(cond, branch, copy);
  }
  expr.swap(result);
}

bool has_if(const exprt &expr)
{
  return find_node(expr, [](const exprt &e) { return e.id() == "if"; }) != nullptr;
}

bool replace_if(exprt &expr, exprt &cond, bool branch)
{
  return replace_first_if(
    expr, [](const exprt &) { return true; }, branch, &cond);
}

bool lift_if(const exprt &expr, exprt &cond, exprt &true_copy, exprt &false_copy)
{
  true_copy = expr;
  false_copy = expr;
  bool found = replace_if(true_copy, cond, true);
  replace_if(false_copy, cond, false);
  return found;
}

void discover_predicates(const exprt &expr, std::set<exprt> &dest, const namespacet &ns)
{
  discover_predicates_rec(expr, dest, false, ns);
}

namespace
{
// How often each condition of an "if" occurs in an expression, over all
// of its conditionals (Boolean ones too, as replace_every_if takes them).
typedef std::map<exprt, std::size_t> condition_countst;

// adds (or takes away) the conditions of the conditionals of expr
void count_conditions(const exprt &expr, condition_countst &counts, bool add)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt *e = stack.back();
    stack.pop_back();
    const exprt::operandst &ops = e->operands();
    if(e->id() == "if" && ops.size() == 3)
    {
      if(add)
        counts[ops[0]]++;
      else
      {
        auto found = counts.find(ops[0]);
        assert(found != counts.end());
        if(--found->second == 0)
          counts.erase(found);
      }
    }
    for(const exprt &op : ops)
      stack.push_back(&op);
  }
}

// True when a has no more nodes than b; walks both side by side and stops
// when one of them ends, so it costs the smaller size.
bool no_larger(const exprt &a, const exprt &b)
{
  std::vector<const exprt *> left{&a}, right{&b};
  auto step = [](std::vector<const exprt *> &stack)
  {
    const exprt *e = stack.back();
    stack.pop_back();
    for(const exprt &op : e->operands())
      stack.push_back(&op);
  };
  while(!left.empty() && !right.empty())
  {
    step(left);
    step(right);
  }
  return left.empty();
}

// The first non-Boolean "if" of expr in pre-order, with the positions of
// the operands that lead to it from expr; null when there is none.
const exprt *first_non_boolean_if(const exprt &expr, std::vector<std::size_t> &path)
{
  // each node with its depth and its position among its parent's operands
  struct entryt
  {
    const exprt *e;
    std::size_t depth, position;
  };
  std::vector<entryt> stack{{&expr, 0, 0}};
  path.clear();
  while(!stack.empty())
  {
    const entryt entry = stack.back();
    stack.pop_back();
    if(entry.depth > 0)
    {
      path.resize(entry.depth - 1);
      path.push_back(entry.position);
    }
    if(is_non_boolean_if(*entry.e))
      return entry.e;
    const exprt::operandst &ops = entry.e->operands();
    for(std::size_t k = ops.size(); k-- > 0;)
      stack.push_back({&ops[k], entry.depth + 1, k});
  }
  path.clear();
  return nullptr;
}
} // namespace

void discover_predicates_rec(const exprt &expr, std::set<exprt> &dest, bool canonical,
                             const namespacet &ns)
{
  // The expressions still to take apart, with whether each is canonical
  // already; a list of its own, so that deep expressions are safe. Of an
  // expression that lifting made from an atom, the list also knows what
  // holds for every part of that atom: that it reads no constant table
  // (lifting only drops parts), and, where it was counted, how often each
  // condition occurs in it. A condition that occurs once is then lifted
  // where it stands, and a chain of conditionals c0 ? v0 : c1 ? v1 : ...
  // is taken apart in time linear in its depth; walking the whole atom to
  // lift each condition was quadratic.
  struct itemt
  {
    exprt e;
    bool canonical;
    bool table_free;
    std::unique_ptr<condition_countst> conditions;
  };
  std::vector<itemt> work;
  work.push_back({expr, canonical, false, nullptr});
  auto push_all = [&work](const exprt::operandst &ops, bool is_canonical, bool table_free)
  {
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      work.push_back({*it, is_canonical, table_free, nullptr});
  };
  std::vector<std::size_t> path;

  while(!work.empty())
  {
    itemt item = std::move(work.back());
    work.pop_back();
    const exprt &e = item.e;
    const bool is_canonical = item.canonical;

    assert(e.type().id() == "bool");

    const irep_idt &id = e.id();
    const exprt::operandst &ops = e.operands();

    if(id == "and" || id == "or" || id == "not" || id == "=>")
    {
      push_all(ops, is_canonical, item.table_free);
      continue;
    }

    if(id == "=" || id == "notequal")
    {
      if(ops.size() == 2 && ops[0].type().id() == "bool" && ops[1].type().id() == "bool")
      {
        push_all(ops, is_canonical, item.table_free);
        continue;
      }
    }
    else if(id == "if")
    {
      if(ops.size() == 3 && ops[0].type().id() == "bool")
      {
        push_all(ops, is_canonical, item.table_free);
        continue;
      }
    }
    else
    {
      // constant atoms are no predicates
      if(!has_nonconst_symbol(e))
        continue;
      if(id == "AG")
      {
        assert(ops.size() == 1);
        work.push_back({ops[0], is_canonical, false, nullptr});
        continue;
      }
    }

    // an atom
    exprt cases;
    const exprt *found = nullptr;
    if(!is_canonical)
    {
      exprt tmp = e;
      bool negation;
      canonicalize(tmp, negation, ns);
      work.push_back({std::move(tmp), true, false, nullptr});
      continue;
    }
    const bool table_free = item.table_free || find_node(e, is_table_read) == nullptr;
    if(!table_free && split_table_read(e, cases, ns))
    {
      // a table's contents are known: the atom speaks about the position
      // it is read at, and its values are cases over that position
      if(!cases.is_constant())
        work.push_back({std::move(cases), false, false, nullptr});
    }
    else if((item.conditions == nullptr || !item.conditions->empty()) &&
            (found = first_non_boolean_if(e, path)) != nullptr)
    {
      // the condition and the atom under each of its values
      const exprt cond = found->op0();
      if(item.conditions == nullptr)
      {
        item.conditions = std::make_unique<condition_countst>();
        count_conditions(e, *item.conditions, true);
      }
      if(item.conditions->at(cond) != 1)
      {
        // the lifted form is a Boolean "if", split above into the
        // condition and the two rewritten atoms
        exprt tmp = e;
        lift_if(tmp);
        work.push_back({std::move(tmp), true, table_free, nullptr});
        continue;
      }
      // The one conditional with this condition is replaced by each of its
      // branches where it stands, and the comparisons that the condition
      // decides in a copy are decided there, as lift_if does. The counts of
      // the conditions go with a copy in which nothing else was decided: the
      // one whose dropped branch is the smaller, less that branch's.
      const exprt on_true = found->op1(), on_false = found->op2();
      exprt t = e, f = e;
      exprt *at_t = &t, *at_f = &f;
      for(std::size_t k : path)
      {
        at_t = &at_t->operands()[k];
        at_f = &at_f->operands()[k];
      }
      *at_t = on_true;
      *at_f = on_false;
      const bool decides_true = equated(cond, true).has_value();
      const bool decides_false = equated(cond, false).has_value();
      replace_decided_ifs(cond, true, t);
      replace_decided_ifs(cond, false, f);
      const bool keep_false = decides_true || (!decides_false && no_larger(on_true, on_false));
      std::unique_ptr<condition_countst> counts = std::move(item.conditions);
      counts->erase(cond);
      count_conditions(keep_false ? on_true : on_false, *counts, false);
      std::unique_ptr<condition_countst> counts_t, counts_f;
      if(!(keep_false ? decides_false : decides_true))
        (keep_false ? counts_f : counts_t) = std::move(counts);
      work.push_back({std::move(f), true, table_free, std::move(counts_f)});
      work.push_back({std::move(t), true, table_free, std::move(counts_t)});
      work.push_back({cond, true, table_free, nullptr});
    }
    else if(!has_prob_symbol(e) && !has_nondet_symbol(e) && !has_dynamic_symbol(e) &&
            has_nonconst_symbol(e))
      dest.insert(e);
  }
}
