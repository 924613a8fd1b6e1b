/*******************************************************************\
 The simplifier's rules for reading and updating aggregates: "member",
 "index" and "with". Chains of updates are followed with loops, so
 that long chains need no deep recursion.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <vector>

#include "arith_tools.h"
#include "replace_expr.h"
#include "rewrite_preorder.h"
#include "union_member.h"

namespace
{

// Folds reads and updates of structs, unions and arrays whose parts are known. simplify_member
// looks through updates down to a written-out struct and takes one field out of it; simplify_with
// writes updates into the old aggregate and drops them; simplify_index substitutes into lambdas,
// turns updates into conditionals or picks out an element. The methods return true when they left
// the expression alone and false when they rewrote it in place. Many parts are swapped out of the
// tree instead of copied, so references into the old tree must not be used after such a swap.
bool is_written_out_struct(const exprt &expr)
{
  return (expr.id() == "struct" || expr.id() == "constant") && expr.type().id() == "struct";
}

}

// Each turn of the loop either answers the read from an update or a struct, or peels the updates
// off and goes round again with the older aggregate. Once something has been peeled off, a later
// early exit returns false, because the expression has already changed.
bool simplify_exprt::simplify_member(member_exprt &expr)
{
  const exprt &c = expr;
  const irep_idt name = expr.get_component_name();
  bool result = true;

  while(true)
  {
    if(c.operands().size() != 1)
      return result;

    const exprt &a = c.op0();

    if(a.id() == "with")
    {
      if(a.operands().size() <= 2)
        return result;

      // every member of a union begins at its first bit: the last write,
      // to whichever member, decides
      if(a.type().id() == "union")
      {
        const exprt::operandst &updates = a.operands();
        const std::size_t n = updates.size();
        if(n < 3)
          return result;
        // A write to the member being read gives its value directly. Any other write is passed to
        // union_member_after_write with the type being read, and nil from there leaves the
        // expression as it was.
        exprt value = updates[n - 2].get("component_name") == name
          ? updates[n - 1]
          : union_member_after_write(updates[n - 1], updates[n - 1].type(), expr.type());
        if(value.is_nil())
          return result;
        static_cast<exprt &>(expr).swap(value);
        if(expr.id() == "typecast")
          simplify_typecast(expr, VALUE_MODE);
        return false;
      }

      // the last update of the component wins
      exprt::operandst &updates = expr.op0().operands();
      // The operands are the old aggregate followed by pairs of member and value, so the last pair
      // sits at n - 2 and n - 1. For s with x := 1, y := 2, n is 5: reading x skips y at 3,
      // shrinks the list to 3 operands, then finds x at 1 and yields the 1 at position 2.
      while(updates.size() >= 2)
      {
        std::size_t n = updates.size();
        if(n >= 3 && updates[n - 2].get("component_name") == name)
        {
          exprt value;
          value.swap(updates[n - 1]);
          static_cast<exprt &>(expr).swap(value);
          return false;
        }
        if(n < 3)
          break;
        updates.resize(n - 2);
      }

      // only the old aggregate is left
      exprt old;
      // Moved through a local because the old aggregate sits inside the very node it replaces.
      old.swap(updates.front());
      expr.op0().swap(old);
      result = false;
      continue;
    }

    if(!is_written_out_struct(a))
      return result;

    const struct_typet &type = to_struct_type(a.type());
    if(type.get_component(name).is_nil())
      return result;

    unsigned number = type.component_number(name);
    if(number >= a.operands().size())
      return result; // malformed aggregate

    exprt value;
    value.swap(expr.op0().operands()[number]);
    static_cast<exprt &>(expr).swap(value);
    return false;
  }
}

// Pairs are applied from the front, so a later write to the same position overrides an earlier
// one. The first pair that cannot be applied ends the work, since a pair behind it may touch the
// same position and must still take effect after it.
bool simplify_exprt::simplify_with(exprt &expr)
{
  const exprt &c = expr;

  if(c.operands().size() % 2 == 0)
    return true;

  bool result = true;
  exprt::operandst &ops = expr.operands();
  const exprt &a = ops.front();
  std::size_t applied = 0; // pairs applied from the front

  if(a.type().id() == "struct" && (a.id() == "struct" || a.id() == "constant"))
  {
    const struct_typet type = to_struct_type(a.type());
    while(1 + 2 * applied + 1 < ops.size())
    {
      const irep_idt &name = ops[1 + 2 * applied].get("component_name");
      if(type.get_component(name).is_nil())
        break;
      unsigned number = type.component_number(name);
      exprt::operandst &fields = ops.front().operands();
      if(number >= fields.size())
        break; // malformed aggregate
      fields[number].swap(ops[1 + 2 * applied + 1]);
      applied++;
    }
  }
  else if(a.type().id() == "array" && (a.id() == "array" || a.id() == "constant"))
  {
    while(1 + 2 * applied + 1 < ops.size())
    {
      mp_integer i;
      const exprt &position = ops[1 + 2 * applied];
      const exprt &value = ops[1 + 2 * applied + 1];
      // to_integer returns true on failure. In an array of 3 elements, position 2 is applied,
      // while 3, -1 or a symbol ends the loop. Unlike in the struct case, the value must be
      // constant too.
      if(to_integer(position, i) || i < 0 || i >= ops.front().operands().size() ||
         !value.is_constant())
        break;
      ops.front().operands()[integer2long(i)].swap(ops[1 + 2 * applied + 1]);
      applied++;
    }
  }

  if(applied > 0)
  {
    // drop the applied pairs in one step
    ops.erase(ops.begin() + 1, ops.begin() + 1 + static_cast<std::ptrdiff_t>(2 * applied));
    result = false;
  }

  if(ops.size() == 1)
  {
    replace_by_part(expr, ops.front());
    return false;
  }

  return result;
}

// In OBJECT_MODE no element is taken out of a written-out array or a string; the lambda, "with"
// and "array_of" rules apply in every mode.
bool simplify_exprt::simplify_index(index_exprt &expr, modet mode)
{
  const exprt &c = expr;

  if(c.operands().size() != 2)
    return true;

  const exprt &a = c.op0();
  const exprt &i = c.op1();

  if(a.id() == "lambda")
  {
    if(a.operands().size() != 2 || i.type() != a.op0().type())
      return true;
    // The substitution works on a copy, since both the array and the index still live inside expr
    // until the swap.
    exprt body = a.op1();
    replace_expr(a.op0(), i, body);
    static_cast<exprt &>(expr).swap(body);
    return false;
  }

  if(a.id() == "with")
  {
    if(a.operands().size() != 3)
      return true;

    // Reading through a chain of single updates: the conditions and
    // values are collected down the chain, then the conditional is
    // built from the bottom up.
    const typet type = c.type();
    const exprt index = i;
    std::vector<std::pair<exprt, exprt>> steps; // condition, value
    exprt rest;
    bool exact = false;
    const exprt *current = &a;

    while(true)
    {
      const exprt &w = *current;
      const exprt &position = w.op1();

      // The identical index expression, even a symbol, is sure to hit this update, so nothing
      // older matters.
      if(position == index)
      {
        rest = w.op2();
        exact = true;
        break;
      }

      // Different expressions such as i and j may still denote the same index, so this update
      // counts only under the condition index = position. The cast gives both sides of that
      // comparison one type.
      exprt p = position;
      if(p.type() != index.type())
        p.make_typecast(index.type());
      exprt condition("=", typet("bool"));
      condition.copy_to_operands(index, p);
      simplify_relation(condition, mode);
      steps.emplace_back(condition, w.op2());

      const exprt &old = w.op0();
      if(old.id() == "with" && old.operands().size() == 3)
      {
        current = &old;
        continue;
      }

      // the element of the innermost old array
      index_exprt element(old, index, type);
      // The old array is not a single update here, so this call cannot enter the chain case again.
      // Its result is used whether or not it got simpler.
      simplify_index(element, mode);
      rest.swap(element);
      break;
    }

    if(exact && steps.empty())
    {
      static_cast<exprt &>(expr).swap(rest);
      return false;
    }

    // The steps run from the newest update to the oldest, so building from the back puts the
    // newest outermost. An array updated at i with 1, then at j with 2, and read at k becomes k =
    // j ? 2 : (k = i ? 1 : old[k]).
    for(std::size_t k = steps.size(); k > 0; k--)
    {
      exprt conditional("if", type);
      conditional.operands().resize(3);
      conditional.op0().swap(steps[k - 1].first);
      conditional.op1().swap(steps[k - 1].second);
      conditional.op2().swap(rest);
      simplify_if(conditional);
      rest.swap(conditional);
    }

    static_cast<exprt &>(expr).swap(rest);
    return false;
  }

  if(a.id() == "constant" || a.id() == "array")
  {
    if(mode == OBJECT_MODE)
      return true;
    mp_integer n;
    if(to_integer(i, n) || n < 0 || n >= a.operands().size())
      return true;
    exprt element;
    element.swap(expr.op0().operands()[integer2long(n)]);
    static_cast<exprt &>(expr).swap(element);
    return false;
  }

  if(a.id() == "string-constant")
  {
    if(mode == OBJECT_MODE)
      return true;
    const std::string &text = a.get_string(exprt::ID_value());
    mp_integer n;
    // An index equal to the text size is accepted and reads as the terminating zero: in "ab",
    // index 2 gives 0 and index 3 is left alone.
    if(to_integer(i, n) || n < 0 || n > text.size())
      return true;
    int character = 0;
    if(n < text.size())
      character = static_cast<signed char>(text[integer2long(n)]);
    exprt result = from_integer(character, c.type());
    if(result.is_nil())
      return true;
    static_cast<exprt &>(expr).swap(result);
    return false;
  }

  if(a.id() == "array_of")
  {
    if(a.operands().size() != 1)
      return true;
    // Every element has the same value, so the index need not be constant.
    exprt value;
    value.swap(expr.op0().op0());
    static_cast<exprt &>(expr).swap(value);
    return false;
  }

  return true;
}
