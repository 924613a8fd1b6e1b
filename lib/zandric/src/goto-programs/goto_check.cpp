/*
 * Walks the expressions of each instruction, turns the operations that can go wrong into
 * assertions and puts these in front of the instruction. For one instruction goto_check clears the
 * per-instruction state and calls check, whose walk keeps the conditions in force and calls one
 * check per kind of operation. Those hand their condition to add_guarded_claim, which simplifies
 * it, guards it, drops duplicates and appends the rest to new_claims. The tables of hashes,
 * locations and simplified results are keyed by node address, so they must be cleared before the
 * next instruction. A malformed expression ends the pass by an exception, with earlier
 * instructions already carrying their claims.
 */
#include "goto_check.h"

#include <iostream>
#include <vector>

#include <util/arith_tools.h>
#include <util/array_name.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/simplify_expr_class.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{

// a "width" entry as a number; a missing or damaged one reads as 0
unsigned width_of(const typet &type)
{
  // Reading stops at the first character that is no digit: "32" gives 32, "12x" gives 12 and an
  // empty entry gives 0.
  unsigned long long w = 0;
  for(char c : type.get("width").as_string())
  {
    if(c < '0' || c > '9')
      break;
    w = w * 10 + static_cast<unsigned>(c - '0');
    // Testing after each digit keeps w from wrapping, since a value of at most 0xffffffff times
    // ten plus nine still fits. "4294967296" is one too large and gives 0.
    if(w > 0xffffffffull)
      return 0;
  }
  return static_cast<unsigned>(w);
}

// The pointer itself is thrown, so the message must outlive the unwinding; the callers pass
// literals.
void require_operands(const exprt &expr, std::size_t n, const char *message)
{
  if(expr.operands().size() != n)
    throw message;
}

} // namespace

// Puts the claims of one instruction into base type and simplifies them,
// each of their sub-expressions once: the claims share sub-expressions of
// the instruction, and those that were done before are taken as they
// came out, which is what simplifying each claim whole would give.
class claim_simplifiert: public simplify_exprt
{
public:
  explicit claim_simplifiert(const namespacet &_ns): ns(_ns) { extended_if_rules = true; }

  // forgets the results: the next instruction's trees are others
  void clear()
  {
    // Both tables go together: done knows its nodes only by address, and entered is what keeps
    // those addresses from being reused. Clearing entered alone could make a new node hit an old
    // result.
    entered.clear();
    done.clear();
  }

protected:
  const namespacet &ns;

  struct resultt
  {
    exprt result;
    // The flag that the simplifier reported with the result, handed back on a hit so that a reused
    // result looks like a computed one.
    bool unchanged;
  };
  // The mode is part of the key because one node may be simplified both as a value and as an
  // object, with different results.
  typedef std::pair<const void *, modet> keyt;
  struct key_hasht
  {
    std::size_t operator()(const keyt &k) const
    {
      return std::hash<const void *>()(k.first) * 2 + k.second;
    }
  };
  // the trees entered, kept so that their nodes are not used again for
  // others while the results are remembered by them
  std::unordered_map<const void *, exprt> entered;
  std::unordered_map<keyt, resultt, key_hasht> done;

  // Returns true when the result comes from the table; false leaves the work to the simplifier,
  // which reports back through remember.
  bool known(exprt &expr, modet mode, bool &unchanged) override
  {
    auto it = done.find(keyt(&expr.read(), mode));
    if(it == done.end())
    {
      // The tree is stored before its type is touched, so the address in the key keeps naming the
      // tree as it was. A second entry of the same node in another mode leaves the stored one
      // alone.
      entered.emplace(&expr.read(), expr);
      // symbolic types go first, as base_type of the whole claim does
      typet type = expr.type();
      // The type is resolved on a copy and swapped in only if that changed it.
      base_type(type, ns);
      if(!full_eq(type, expr.type()))
        expr.type().swap(type);
      return false;
    }
    expr = it->second.result;
    unchanged = it->second.unchanged;
    return true;
  }

  void remember(const void *original, modet mode, const exprt &result, bool unchanged) override
  {
    done[keyt(original, mode)] = resultt{result, unchanged};
  }

  // Once a + b has a result in either mode, this returns false for (a + b) + c, so that the stored
  // result is used and the terms of a + b are not taken apart again.
  bool flatten_chain_of(const exprt &expr) override
  {
    for(const exprt &op : expr.operands())
      if(op.id() == expr.id() &&
         (done.count(keyt(&op.read(), VALUE_MODE)) != 0 ||
          done.count(keyt(&op.read(), OBJECT_MODE)) != 0))
        return false;
    return true;
  }
};

goto_checkt::goto_checkt(const namespacet &_ns, const optionst &_options):
    ns(_ns), options(_options), simplifier(new claim_simplifiert(_ns))
{
}

// Defined here because deleting the simplifier needs the complete class, which the header only
// declares.
goto_checkt::~goto_checkt()
{
}

std::size_t goto_checkt::hash_of(const exprt &expr)
{
  // post-order over the nodes whose hash is not known yet; comments do
  // not take part, as in the trees' equality
  std::vector<std::pair<const irept *, bool>> work{{&expr, false}};

  while(!work.empty())
  {
    const irept &tree = *work.back().first;
    const bool children_done = work.back().second;
    const irept::dt &node = tree.read();

    // A node shared by several parents can be on the stack more than once; later entries are
    // dropped here.
    if(node_hashes.count(&node) != 0)
    {
      work.pop_back();
      continue;
    }

    if(!children_done)
    {
      // The mark must be set before the children are pushed, as back() is one of them afterwards.
      // When this entry comes up again, their hashes are in the table.
      work.back().second = true;
      for(const irept &child : node.sub)
        work.emplace_back(&child, false);
      for(const auto &entry : node.named_sub)
        work.emplace_back(&entry.second, false);
      continue;
    }

    std::size_t h = node.data.get_no();
    auto mix = [&h](std::size_t v) { h = (h ^ v) * 0x100000001b3ull + (h >> 29); };
    // Mixing depends on the order, so a - b and b - a normally differ. Named entries also mix in
    // their name, which tells equal values under different names apart.
    for(const irept &child : node.sub)
      mix(node_hashes[&child.read()]);
    for(const auto &entry : node.named_sub)
    {
      mix(entry.first.get_no());
      mix(node_hashes[&entry.second.read()]);
    }
    node_hashes[&node] = h;
    work.pop_back();
  }

  return node_hashes[&expr.read()];
}

// exprt::find_location with the answers remembered by node: the first
// location in pre-order, which for a node without one of its own is the
// first among its operands'
const locationt &goto_checkt::location_of(const exprt &expr)
{
  static const locationt &nil = static_cast<const locationt &>(get_nil_irep());

  std::vector<std::pair<const exprt *, bool>> work{{&expr, false}};
  while(!work.empty())
  {
    const exprt &e = *work.back().first;
    const bool operands_done = work.back().second;

    if(node_locations.count(&e.read()) != 0)
    {
      work.pop_back();
      continue;
    }

    // A location of its own settles the node, so its operands need no visit.
    const locationt &own = e.location();
    if(own.is_not_nil())
    {
      // The pointer leads into the expression itself, so a result must be copied before the
      // instruction changes; add_guarded_claim copies it into the claim.
      node_locations[&e.read()] = &own;
      work.pop_back();
      continue;
    }

    if(!operands_done)
    {
      work.back().second = true;
      for(const exprt &op : e.operands())
        work.emplace_back(&op, false);
      continue;
    }

    const locationt *found = &nil;
    // All operands are in the table by now, and the leftmost one with a location wins. If there is
    // none, the answer is nil and goto_check later puts in the location of the instruction.
    for(const exprt &op : e.operands())
    {
      const locationt *l = node_locations[&op.read()];
      if(l->is_not_nil())
      {
        found = l;
        break;
      }
    }
    node_locations[&e.read()] = found;
    work.pop_back();
  }

  return *node_locations[&expr.read()];
}

std::string goto_checkt::array_name(const exprt &expr)
{
  return ::array_name(ns, expr);
}

void goto_checkt::add_guarded_claim(const exprt &expr, const std::string &comment,
                                    const std::string &property, const locationt &location,
                                    const guard_termst &terms)
{
  exprt condition(expr);

  // Simplifying comes before guarding, so the test below sees the bare condition: for a constant
  // index 3 and size 10, 3 < 10 becomes true and the claim is dropped whatever its guard.
  if(options.get_bool_option("simplify"))
    simplifier->simplify(condition);

  if(!options.get_bool_option("all-claims") && condition.is_true())
    return;

  // For a && b && x / y the terms are a and b, giving a && b => y != 0. In the else branch of c ?
  // p : q / r the term is negated, giving !c => r != 0.
  guardt guard;
  for(const guard_termt &term : terms)
  {
    if(!term.negated)
      guard.add(*term.condition);
    else
    {
      exprt negated(*term.condition);
      negated.make_not();
      guard.move(negated);
    }
  }

  exprt guard_expr = guard.as_expr(guard.conjuncts.begin());
  exprt final_condition;
  if(guard_expr.is_true())
    final_condition.swap(condition);
  else
  {
    final_condition = exprt("=>", typet("bool"));
    final_condition.move_to_operands(guard_expr, condition);
  }

  // The guard is part of what is compared, the claim's text and location are not, so the first of
  // two equal conditions stays. In a[i] + b[i] with equal bounds, the claims that remain name a.
  const std::size_t hash = hash_of(final_condition);
  if(!claim_conditions.insert(claim_conditiont{final_condition, hash}).second)
    return;

  goto_programt::targett t = new_claims.add_instruction(ASSERT);
  t->guard.swap(final_condition);
  t->location = location;
  t->location.set_comment(comment);
  t->location.set_property(property);
}

void goto_checkt::bounds_check(const exprt &expr, const guard_termst &guard)
{
  if(!options.get_bool_option("bounds-check"))
    return;

  // Only an entry that is present and false exempts the index; without the entry it is checked.
  if(expr.find("bounds_check").is_not_nil() && !expr.get_bool("bounds_check"))
    return;

  require_operands(expr, 2, "index takes two operands");

  const typet &array_type = ns.follow(expr.op0().type());

  if(array_type.id() == "pointer")
    return;

  if(array_type.id() == "incomplete_array")
  {
    std::cerr << expr.pretty() << std::endl;
    throw "index got incomplete array";
  }

  if(array_type.id() != "array")
    throw "bounds check expected array type, got " + array_type.id_string();

  const std::string name = array_name(expr.op0());
  const exprt &index = expr.op1();

  if(index.type().id() != "unsignedbv")
  {
    bool unsigned_cast = index.id() == "typecast" && index.operands().size() == 1 &&
      index.op0().type().id() == "unsignedbv";

    mp_integer value;
    // to_integer returns true on failure, so value is read only after a successful conversion. A
    // constant index 3 gets no lower bound claim, while -1 does.
    bool non_negative_constant = index.is_constant() && !to_integer(index, value) && value >= 0;

    if(!unsigned_cast && !non_negative_constant)
    {
      exprt zero = gen_zero(index.type());
      if(zero.is_nil())
        throw "no zero constant of index type " + index.type().pretty();

      add_guarded_claim(binary_relation_exprt(index, ">=", zero), name + " lower bound",
                        "array bounds", location_of(expr), guard);
    }
  }

  if(array_type.find("size").is_nil())
    throw "index array operand of wrong type";

  const exprt &size = static_cast<const exprt &>(array_type.find("size"));

  // An array of infinite size has no upper bound to claim.
  if(size.id() != "infinity")
  {
    // Both sides of the comparison need one type, so the size is cast to the type of the index
    // where they differ.
    exprt bound = size;
    if(!(bound.type() == index.type()))
      bound.make_typecast(index.type());

    add_guarded_claim(binary_relation_exprt(index, "<", bound), name + " upper bound",
                      "array bounds", location_of(expr), guard);
  }
}

void goto_checkt::div_by_zero_check(const exprt &expr, const guard_termst &guard)
{
  if(!options.get_bool_option("div-by-zero-check"))
    return;

  if(expr.operands().size() != 2)
    throw expr.id_string() + " takes two arguments";

  // The zero has the type of the divisor. Since check calls this for "/" and "mod" of any type, a
  // floating-point division also gets the claim that its divisor is not zero.
  exprt zero = gen_zero(expr.op1().type());
  if(zero.is_nil())
    throw "no zero of argument type of operator " + expr.id_string();

  add_guarded_claim(binary_relation_exprt(expr.op1(), "notequal", zero), "division by zero",
                    "division-by-zero", location_of(expr), guard);
}

void goto_checkt::overflow_check(const exprt &expr, const guard_termst &guard)
{
  if(!options.get_bool_option("overflow-check"))
    return;

  if(expr.type().id() != "signedbv")
    return;

  // The predicate takes the operands of the operation, as in overflow-+ over a and b, and is
  // negated below to claim that the operation does not overflow.
  exprt overflow("overflow-" + expr.id_string(), typet("bool"));
  overflow.operands() = expr.operands();

  if(expr.id() == "typecast")
  {
    require_operands(expr, 1, "typecast takes one operand");

    // An unsigned source needs one bit more in a signed target. Unsigned 32 to signed 32 compares
    // 31 with 32 and gets overflow-typecast-31; unsigned 16 to signed 32 compares 31 with 16 and
    // gets no claim. Signed 64 to signed 32 gets overflow-typecast-32.
    unsigned new_width = width_of(expr.type());
    if(expr.op0().type().id() == "unsignedbv")
      new_width--;
    unsigned old_width = width_of(expr.op0().type());

    if(new_width >= old_width)
      return;

    overflow.id("overflow-typecast-" + i2string(new_width));
  }

  overflow.make_not();

  add_guarded_claim(overflow, "arithmetic overflow on " + expr.id_string(), "overflow",
                    location_of(expr), guard);
}

void goto_checkt::nan_check(const exprt &expr, const guard_termst &guard)
{
  if(!options.get_bool_option("nan-check"))
    return;

  // check calls this for each "/" and "mod", so integer divisions end here. Casts to a
  // floating-point type and negations pass and are turned away by the next test.
  if(expr.type().id() != "floatbv")
    return;

  if(expr.id() != "+" && expr.id() != "*" && expr.id() != "/" && expr.id() != "-")
    return;

  exprt isnan("isnan", typet("bool"));
  isnan.copy_to_operands(expr);
  isnan.make_not();

  add_guarded_claim(isnan, "NaN on " + expr.id_string(), "NaN", location_of(expr), guard);
}

void goto_checkt::pointer_rel_check(const exprt &expr, const guard_termst &guard)
{
  // The number of operands is tested before the option is read, so a malformed comparison is
  // reported even with pointer checks switched off.
  if(expr.operands().size() != 2)
    throw expr.id_string() + " takes two arguments";

  if(expr.op0().type().id() == "pointer" && expr.op1().type().id() == "pointer" &&
     options.get_bool_option("pointer-check"))
  {
    exprt same_object("same-object", typet("bool"));
    same_object.copy_to_operands(expr.op0(), expr.op1());

    add_guarded_claim(same_object, "same object violation", "pointer", location_of(expr), guard);
  }
}

// The walk over an expression, in the order of the recursive definition
// of the checks: the operands of an operation before its own checks;
// the operands of "and" and "or" in order, each guarded by the ones
// before; the branches of "if" guarded by its condition; addresses
// checked for their indices and dereferenced pointers only. Deep
// expressions are walked with an explicit stack.
void goto_checkt::check(const exprt &expr)
{
  // One guard serves the whole walk: frames push terms for what they open next and cut back to the
  // size they found. The terms point into expr, which must not change during the walk.
  guard_termst guard;

  enum kindt
  {
    ADDRESS,
    ADDRESS_OF,
    AND_OR,
    IF,
    OPERATION
  };
  struct framet
  {
    const exprt *expr;
    kindt kind;
    // How often the frame has been resumed; each kind reads its own meaning from it.
    std::size_t step;
    std::size_t old_guard_size;
  };
  std::vector<framet> stack;

  // Operand counts are tested before a frame is pushed, which is what lets the steps below use
  // op0, op1 and op2 directly.
  auto open = [&stack, &guard](const exprt &e, bool address)
  {
    const irep_idt &id = e.id();
    kindt kind = OPERATION;

    if(address)
    {
      kind = ADDRESS;
      if(id == "dereference")
        require_operands(e, 1, "dereference takes one operand");
      else if(id == "index")
        require_operands(e, 2, "index takes two operands");
    }
    else if(id == "address_of")
    {
      require_operands(e, 1, "address_of takes one operand");
      kind = ADDRESS_OF;
    }
    else if(id == "and" || id == "or")
    {
      if(!e.is_boolean())
        throw id.as_string() + " must be Boolean, but got " + e.pretty();
      kind = AND_OR;
    }
    else if(id == "if")
    {
      require_operands(e, 3, "if takes three arguments");
      if(!e.op0().is_boolean())
        throw "first argument of if must be boolean, but got " + e.op0().pretty();
      kind = IF;
    }

    stack.push_back(framet{&e, kind, 0, guard.size()});
  };

  open(expr, false);

  while(!stack.empty())
  {
    framet &f = stack.back();
    const exprt &e = *f.expr;
    const exprt::operandst &ops = e.operands();
    // The step is counted before anything is opened: open may move the frames to new storage,
    // after which f must not be used. That is why each case continues right after open.
    const std::size_t step = f.step++;

    switch(f.kind)
    {
    case ADDRESS:
      if(step < ops.size())
      {
        // a dereferenced pointer and an index are values, the rest
        // addresses
        const bool value = e.id() == "dereference" || (e.id() == "index" && step == 1);
        // In &a[b[j]] the outer index is only an address and gets no bounds claim, while b[j] is a
        // value and does.
        open(ops[step], !value);
        continue;
      }
      break;

    case ADDRESS_OF:
      if(step == 0)
      {
        open(e.op0(), true);
        continue;
      }
      break;

    // For p || x / y, step 0 opens p, step 1 pushes p negated and step 2 opens x / y, whose claim
    // becomes !p => y != 0. Step 3 pushes nothing, and step 4 finds no operand left and restores
    // the guard.
    case AND_OR:
      // step 2i enters operand i, step 2i+1 guards the next ones by it:
      // they are evaluated only when it did not decide the result
      if(step % 2 == 1)
      {
        // after the last operand no check follows
        if(step / 2 + 1 < ops.size())
          guard.push_back(guard_termt{&ops[step / 2], e.id() != "and"});
        continue;
      }
      if(step / 2 < ops.size())
      {
        const exprt &op = ops[step / 2];
        if(!op.is_boolean())
          throw e.id_string() + " takes Boolean operands only, but got " + op.pretty();
        open(op, false);
        continue;
      }
      guard.resize(f.old_guard_size);
      break;

    case IF:
      if(step == 0)
      {
        open(e.op0(), false);
        continue;
      }
      if(step == 1)
      {
        guard.push_back(guard_termt{&e.op0(), false});
        open(e.op1(), false);
        continue;
      }
      if(step == 2)
      {
        // The condition must go before its negation comes in. With both in the guard, each claim
        // of the else branch would hold trivially.
        guard.resize(f.old_guard_size);
        guard.push_back(guard_termt{&e.op0(), true});
        open(e.op2(), false);
        continue;
      }
      guard.resize(f.old_guard_size);
      break;

    case OPERATION:
      // Operands come first, so in a[b[i]] the claims for b[i] stand before those for the outer
      // index.
      if(step < ops.size())
      {
        open(ops[step], false);
        continue;
      }
      {
        const irep_idt &id = e.id();
        if(id == "index")
          bounds_check(e, guard);
        else if(id == "/" || id == "mod")
        {
          div_by_zero_check(e, guard);
          nan_check(e, guard);
        }
        else if(id == "+" || id == "-" || id == "*" || id == "unary-" || id == "typecast")
        {
          // The result type chooses the check, so unsigned arithmetic gets no claim here.
          if(e.type().id() == "signedbv")
            overflow_check(e, guard);
          else if(e.type().id() == "floatbv")
            nan_check(e, guard);
        }
        else if(id == "<=" || id == "<" || id == ">=" || id == ">")
          pointer_rel_check(e, guard);
      }
      break;
    }

    stack.pop_back();
  }
}

void goto_checkt::goto_check(goto_programt &goto_program)
{
  for(goto_programt::targett it = goto_program.instructions.begin();
      it != goto_program.instructions.end(); it++)
  {
    goto_programt::instructiont &i = *it;

    // The simplifier is cleared along with the members, because what any of them remembers belongs
    // to the previous instruction's trees.
    new_claims.clear();
    claim_conditions.clear();
    node_hashes.clear();
    node_locations.clear();
    simplifier->clear();

    // The guard is checked for every kind of instruction, and its claims precede those of the
    // code.
    check(i.guard);

    if(i.is_other())
    {
      const irep_idt &statement = i.code.get_statement();
      if(statement == "expression")
        check(i.code);
      else if(statement == "printf")
      {
        for(const exprt &op : i.code.operands())
          check(op);
      }
    }
    else if(i.is_assign())
    {
      require_operands(i.code, 2, "assignment expects two operands");
      // The left side is walked as a value too, so a write to a[i] gets the same bounds claims as
      // a read.
      check(i.code.op0());
      check(i.code.op1());
    }
    else if(i.is_function_call())
    {
      for(const exprt &op : i.code.operands())
        check(op);
    }
    else if(i.is_return())
    {
      if(i.code.operands().size() == 1)
        check(i.code.op0());
    }

    std::size_t count = 0;
    for(goto_programt::instructiont &claim : new_claims.instructions)
    {
      count++;
      claim.local_variables = i.local_variables;

      if(claim.location.is_nil())
      {
        // Comment and property are kept in the location, so they are saved before it is replaced
        // and then put back.
        const irep_idt comment = claim.location.get_comment();
        const irep_idt property = claim.location.get_property();
        claim.location = i.location;
        claim.location.set_comment(comment);
        claim.location.set_property(property);
      }

      if(claim.function.empty())
        claim.function = i.function;
    }

    // the first claim takes the place, the labels and the incoming jumps
    // of the instruction, which follows the last claim
    goto_program.insert_swap(it, new_claims);
    // With two claims, it stands on the first one and moves two on to the original instruction;
    // the loop then steps past that. The new claims are therefore not checked themselves.
    std::advance(it, count);
  }
}

void goto_check(const namespacet &ns, const optionst &options, goto_programt &goto_program)
{
  goto_checkt goto_check(ns, options);
  goto_check.goto_check(goto_program);
}

void goto_check(const namespacet &ns, const optionst &options, goto_functionst &goto_functions)
{
  // One checker serves all functions, as nothing it remembers survives from one instruction to the
  // next.
  goto_checkt goto_check(ns, options);

  for(auto &f : goto_functions.function_map)
    goto_check.goto_check(f.second.body);
}
