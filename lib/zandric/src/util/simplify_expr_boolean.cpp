/*******************************************************************\
 The simplifier's rules for Boolean connectives and conditionals, and
 the simplification of branches under a known condition.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <cassert>
#include <unordered_set>

#include "mp_arith.h"
#include "rewrite_preorder.h"

namespace
{

// Simplifies Boolean connectives, negations and conditionals, and uses a condition known to be
// true or false to simplify what stands under it. simplify_boolean, simplify_not and simplify_if
// rewrite a single node. simplify_if_branch and simplify_if_cond pass a known fact to
// simplify_if_recursive, which puts Boolean subexpressions to simplify_if_implies; for
// conjunctions and disjunctions, simplify_if_branch also uses a variant that knows each operand.
// Whatever changed that way then goes through simplify_rec. The rewriting methods return true for
// unchanged and false for changed.
bool is_plain_bool(const typet &type)
{
  return type == typet("bool");
}

// reads the bound of a "<" by the type id of the bound of cond
bool read_bound(const exprt &value, const irep_idt &type_id, mp_integer &result)
{
  // Returns true when the type has no bound that can be read. Integer and natural bounds are
  // decimal text, bit-vector ones binary: 11111111 is 255 as unsignedbv and -1 as signedbv.
  const std::string &text = value.get_string(exprt::ID_value());
  if(type_id == "integer" || type_id == "natural")
    result = string2integer(text, 10);
  else if(type_id == "unsignedbv")
    result = binary2integer(text, false);
  else if(type_id == "signedbv")
    result = binary2integer(text, true);
  else
    return true;
  return false;
}

}

bool simplify_exprt::simplify_boolean(exprt &expr, modet mode)
{
  const exprt &c = expr;

  if(!c.has_operands() || c.type().id() != "bool")
    return true;

  const irep_idt id = c.id();

  if(id == "=>")
  {
    if(c.operands().size() != 2 || c.op0().type().id() != "bool" || c.op1().type().id() != "bool")
      return true;

    // a => b becomes (not a) or b. The new negation is simplified first, so that the "or" already
    // sees its final operands.
    expr.id("or");
    expr.op0().make_not();
    simplify_node(expr.op0(), mode);
    simplify_node(expr, mode);
    return false;
  }

  if(id == "<=>")
  {
    if(c.operands().size() != 2 || c.op0().type().id() != "bool" || c.op1().type().id() != "bool")
      return true;

    auto keep_operand = [&expr](std::size_t i) { replace_by_part(expr, expr.operands()[i]); };

    auto negate_operand = [&expr](std::size_t i)
    {
      // The operand is moved out before the list is cleared, as it would be destroyed with it
      // otherwise.
      exprt tmp;
      tmp.swap(expr.operands()[i]);
      expr.operands().clear();
      expr.operands().push_back(exprt());
      expr.op0().swap(tmp);
      expr.id("not");
    };

    // false <=> x is not x, and true <=> x is x; the same holds with the sides exchanged.
    if(c.op0().is_false())
      negate_operand(1);
    else if(c.op0().is_true())
      keep_operand(1);
    else if(c.op1().is_false())
      negate_operand(0);
    else if(c.op1().is_true())
      keep_operand(0);
    else
      return true;

    return false;
  }

  if(id != "and" && id != "or" && id != "xor")
    return true;

  exprt::operandst &ops = expr.operands();
  if(ops.empty())
    return true;

  bool is_and = id == "and", is_or = id == "or";
  bool removed = false;
  std::size_t kept = 0;

  // Filters the operands in place: kept counts those that stay, and never passes i. For a and true
  // and a, the true is dropped, then the second a matches the last kept operand and goes too,
  // leaving one operand.
  for(std::size_t i = 0; i < ops.size(); i++)
  {
    const exprt &op = ops[i];

    if(op.type().id() != "bool")
    {
      // the rest stays as it is
      for(; i < ops.size(); i++, kept++)
        if(kept != i)
          ops[kept].swap(ops[i]);
      ops.resize(kept);
      return !removed;
    }

    // One false decides an "and" and one true decides an "or", whatever the other operands are. An
    // "xor" has no such value.
    if((is_and && op.is_false()) || (is_or && op.is_true()))
    {
      expr.make_bool(is_or);
      return false;
    }

    bool remove = false;

    // Duplicates must stay in an "xor", where x xor x is false and not x. Only the last kept
    // operand is compared, so equal operands further apart are not found.
    if((is_and || is_or) && kept > 0 && op == ops[kept - 1])
      remove = true; // a duplicate, next to its twin after sorting
    else if(is_and ? op.is_true() : op.is_false())
      remove = true; // neutral

    if(remove)
      removed = true;
    else
    {
      if(kept != i)
        ops[kept].swap(ops[i]);
      kept++;
    }
  }

  ops.resize(kept);

  if(is_and || is_or)
  {
    // x together with not x
    std::unordered_set<exprt, irep_hash> negated;
    // Collects what stands under each negation, so that one more pass finds a contradicting pair
    // without comparing every operand with every other.
    for(const exprt &op : ops)
      if(op.id() == "not" && op.operands().size() == 1 && op.type().id() == "bool")
        negated.insert(op.op0());

    if(!negated.empty())
    {
      for(const exprt &op : ops)
        if(negated.count(op) != 0)
        {
          // x and not x is false, x or not x is true. The loop runs over the operands of expr
          // itself, so it has to be left at once after this rewrite.
          expr.make_bool(is_or);
          return false;
        }
    }
  }

  if(ops.empty())
  {
    // Only neutral operands were there, so the neutral value is the result: true for "and", false
    // for "or" and "xor".
    expr.make_bool(is_and);
    return false;
  }

  if(ops.size() == 1)
  {
    replace_by_part(expr, ops.front());
    return false;
  }

  return !removed;
}

bool simplify_exprt::simplify_not(exprt &expr, modet mode)
{
  const exprt &c = expr;

  if(c.operands().size() != 1 || c.type().id() != "bool" || c.op0().type().id() != "bool")
    return true;

  const exprt &op = c.op0();

  if(op.id() == "not")
  {
    if(op.operands().size() != 1)
      return true;
    replace_by_part(expr, expr.op0().op0());
    return false;
  }

  if(op.is_false())
  {
    expr.make_true();
    return false;
  }

  if(op.is_true())
  {
    expr.make_false();
    return false;
  }

  if(op.id() == "and" || op.id() == "or")
  {
    // De Morgan
    replace_by_part(expr, expr.op0());

    if(expr.has_operands())
    {
      // Each operand is negated and simplified on its own before the connective is flipped below.
      // For not (a and not b) this gives not a and b as operands, and the flip makes it (not a) or
      // b.
      for(exprt &o : expr.operands())
      {
        o.make_not();
        simplify_node(o, mode);
      }
    }

    expr.id(expr.id() == "and" ? "or" : "and");
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_if(exprt &expr)
{
  const exprt &c = expr;

  if(c.operands().size() != 3)
    return true;

  // Equal branches make the condition irrelevant, so it need not be constant.
  if(c.op1() == c.op2())
  {
    replace_by_part(expr, expr.op1());
    return false;
  }

  bool result = true;

  if(extended_if_rules)
  {
    // not c ? a : b becomes c ? b : a. This comes before the tests for a constant condition, so
    // that a constant uncovered here is still folded by them.
    if(c.op0().id() == "not")
    {
      assert(c.op0().operands().size() == 1);
      exprt tmp;
      tmp.swap(expr.op0().op0());
      expr.op0().swap(tmp);
      expr.op1().swap(expr.op2());
      result = false;
    }

    // Here the condition itself, or its negation, takes the place of the whole conditional. The
    // full type is compared, not just its id, so a bool type carrying further attributes is left
    // out.
    if(is_plain_bool(c.type()))
    {
      if(c.op1().is_true() && c.op2().is_false())
      {
        replace_by_part(expr, expr.op0());
        return false;
      }

      if(c.op1().is_false() && c.op2().is_true())
      {
        exprt tmp;
        tmp.swap(expr.op0());
        tmp.make_not();
        expr.swap(tmp);
        return false;
      }
    }
  }

  if(c.op0().is_true())
  {
    replace_by_part(expr, expr.op1());
    return false;
  }

  if(c.op0().is_false())
  {
    replace_by_part(expr, expr.op2());
    return false;
  }

  return result;
}

bool simplify_exprt::simplify_if_branch(exprt &trueexpr, exprt &falseexpr, const exprt &cond,
                                        modet mode)
{
  bool true_unchanged, false_unchanged;

  // When a and b holds, both a and b hold, so the true branch may use each of them; when it fails,
  // only the whole conjunction is known to be false. For "or" it is the other way round: each
  // operand is known to be false in the false branch.
  if(cond.id() == "and")
  {
    true_unchanged = simplify_if_conj(trueexpr, cond);
    false_unchanged = simplify_if_recursive(falseexpr, cond, false);
  }
  else if(cond.id() == "or")
  {
    true_unchanged = simplify_if_recursive(trueexpr, cond, true);
    false_unchanged = simplify_if_disj(falseexpr, cond);
  }
  else
  {
    true_unchanged = simplify_if_recursive(trueexpr, cond, true);
    false_unchanged = simplify_if_recursive(falseexpr, cond, false);
  }

  // Only a branch that had something replaced needs another full pass.
  if(!true_unchanged)
    simplify_rec(trueexpr, mode);
  if(!false_unchanged)
    simplify_rec(falseexpr, mode);

  return true_unchanged && false_unchanged;
}

bool simplify_exprt::simplify_if_cond(exprt &expr, modet mode)
{
  bool result = true;

  // Simplifies each conjunct on the assumption that the others hold, and repeats until nothing
  // changes. For x < 5 and x < 10, the second follows from the first and becomes true;
  // simplify_rec then runs on the conjunction.
  while(expr.id() == "and" && expr.has_operands())
  {
    bool changed = false;
    exprt::operandst &ops = expr.operands();

    for(std::size_t i = 0; i < ops.size(); i++)
      for(std::size_t j = 0; j < ops.size(); j++)
      {
        if(i == j)
          continue;
        // The rewrite must be done in place, one conjunct at a time. Of two equal conjuncts the
        // first becomes true and no longer supports removing the second; judged against the old
        // operands, both would vanish.
        if(!simplify_if_recursive(ops[i], ops[j], true))
          changed = true;
      }

    if(!changed)
      break;

    simplify_rec(expr, mode);
    result = false;
  }

  return result;
}

bool simplify_exprt::simplify_if_recursive(exprt &expr, const exprt &cond, bool truth)
{
  return rewrite_preorder(expr,
                          [this, &cond, truth](exprt &e)
                          {
                            bool new_truth;
                            if(static_cast<const exprt &>(e).type().id() == "bool" &&
                               !simplify_if_implies(e, cond, truth, new_truth))
                            {
                              // a constant that already has the value is no change; counting it
                              // would keep simplify_if_cond looping
                              if(new_truth ? e.is_true() : e.is_false())
                                return rewrite_stept::SKIP;
                              e.make_bool(new_truth);
                              return rewrite_stept::REWRITTEN;
                            }
                            return rewrite_stept::DESCEND;
                          });
}

bool simplify_exprt::simplify_if_implies(exprt &expr, const exprt &cond, bool truth,
                                         bool &new_truth)
{
  const exprt &c = expr;

  // Returns false when cond settles the expression, and only then sets new_truth; true means that
  // nothing is known. The expression itself is not modified here.
  if(c == cond)
  {
    new_truth = truth;
    return false;
  }

  // Beyond an exact match, only a "<" known to be true yields a bound.
  if(!truth || cond.id() != "<" || c.id() != "<" || cond.operands().size() != 2 ||
     c.operands().size() != 2)
    return true;

  const irep_idt &type_id = cond.op1().type().id();

  // knowing x < a, x < b holds when a <= b
  if(c.op0() == cond.op0() && c.op1().is_constant() && cond.op1().is_constant() &&
     c.op1().type() == cond.op1().type())
  {
    // Knowing x < 5, the bound 5 is at most 10, so x < 10 holds. x < 3 stays undecided, as x may
    // be 4.
    mp_integer expr_bound, cond_bound;
    if(!read_bound(c.op1(), type_id, expr_bound) && !read_bound(cond.op1(), type_id, cond_bound) &&
       cond_bound <= expr_bound)
    {
      new_truth = true;
      return false;
    }
  }

  // knowing a < y, b < y holds when b <= a
  if(c.op1() == cond.op1() && c.op0().is_constant() && cond.op0().is_constant() &&
     c.op0().type() == cond.op0().type())
  {
    // The mirrored case: knowing 5 < y, 3 < y holds because 3 is at most 5, while 7 < y stays
    // open.
    mp_integer expr_bound, cond_bound;
    if(!read_bound(c.op0(), type_id, expr_bound) && !read_bound(cond.op0(), type_id, cond_bound) &&
       expr_bound <= cond_bound)
    {
      new_truth = true;
      return false;
    }
  }

  return true;
}

// Used where the whole conjunction holds, so a subexpression equal to any one conjunct becomes
// true. Only equality counts here; the bounds of "<" are not compared.
bool simplify_exprt::simplify_if_conj(exprt &expr, const exprt &cond)
{
  return rewrite_preorder(expr,
                          [&cond](exprt &e)
                          {
                            if(cond.has_operands())
                              for(const exprt &op : cond.operands())
                                if(e == op)
                                {
                                  // The conjunct may itself be the constant true. Reporting that
                                  // as a rewrite would send an unchanged branch through another
                                  // simplification.
                                  if(e.is_true())
                                    return rewrite_stept::SKIP;
                                  e.make_true();
                                  return rewrite_stept::REWRITTEN;
                                }
                            return rewrite_stept::DESCEND;
                          });
}

// The counterpart for a disjunction known to be false: all its operands are false then, so a
// subexpression equal to one of them becomes false.
bool simplify_exprt::simplify_if_disj(exprt &expr, const exprt &cond)
{
  return rewrite_preorder(expr,
                          [&cond](exprt &e)
                          {
                            if(cond.has_operands())
                              for(const exprt &op : cond.operands())
                                if(e == op)
                                {
                                  if(e.is_false())
                                    return rewrite_stept::SKIP;
                                  e.make_false();
                                  return rewrite_stept::REWRITTEN;
                                }
                            return rewrite_stept::DESCEND;
                          });
}
