#include "few_values.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/bv_arithmetic.h>
#include <util/expr.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace velmira
{

namespace
{

// the values of the variables followed in one state; one that is not
// there may have any value
typedef std::map<irep_idt, std::set<exprt>> envt;
// the states before one instruction, by the values of the counters (nil
// where a counter has none or many, or one outside its range)
typedef std::map<std::vector<exprt>, envt> statest;

// An instruction with more states than this makes the analysis give
// nothing at all.
const std::size_t max_states = 256;
// An expression is evaluated over at most this many combinations of the
// values of what it reads; over more its values are not known.
const std::size_t max_combinations = 4096;

// Joins the state from into into; true on change.
bool join(envt &into, const envt &from)
{
  bool changed = false;
  for(auto it = into.begin(); it != into.end();)
  {
    auto found = from.find(it->first);
    const std::size_t before = it->second.size();
    if(found != from.end())
      it->second.insert(found->second.begin(), found->second.end());
    if(found == from.end() || it->second.size() > few_valuest::max_values)
    {
      it = into.erase(it);
      changed = true;
      continue;
    }
    changed |= it->second.size() != before;
    ++it;
  }
  return changed;
}

// The address of a part of a variable at a constant position (&a[2],
// &s.f) that a constant address moves, and by how many elements it moves
// it: &a[0] moved by 2 for (&a[0] + 3) - 1; null for any other expression.
const exprt *address_base(const exprt &e, mp_integer &moved, typet &type)
{
  moved = 0;
  const exprt *base = &e;
  while((base->id() == "+" || base->id() == "-") && base->type().id() == "pointer")
  {
    const bool minus = base->id() == "-";
    if(minus && base->operands().size() != 2)
      return nullptr;
    const exprt *pointer = nullptr;
    for(const exprt &op : base->operands())
    {
      mp_integer v;
      if(op.type().id() == "pointer")
      {
        if(pointer != nullptr)
          return nullptr;
        pointer = &op;
      }
      else if(!to_integer(op, v))
      {
        moved += minus ? -v : v;
        type = op.type();
      }
      else
        return nullptr;
    }
    if(pointer == nullptr || (minus && pointer != &base->op0()))
      return nullptr;
    base = pointer;
  }
  if(base->id() != "address_of" || base->operands().size() != 1)
    return nullptr;
  for(const exprt *designator = &base->op0();; designator = &designator->op0())
  {
    if(designator->id() == "symbol")
      return base;
    if(designator->id() == "index" && designator->operands().size() == 2 &&
       designator->op1().is_constant())
      continue;
    if(designator->id() != "member" || designator->operands().size() != 1)
      return nullptr;
  }
}

bool is_constant_address(const exprt &e)
{
  mp_integer moved;
  typet type;
  return address_base(e, moved, type) != nullptr;
}

// A constant address as its base address moved by one number of elements,
// so that each place has one name: (&a[0] + 3) - 1 is &a[0] + 2.
exprt normal_address(const exprt &e)
{
  mp_integer moved;
  typet type;
  const exprt *base = address_base(e, moved, type);
  if(base == nullptr)
    return e;
  if(moved == 0)
    return *base;
  const exprt number = from_integer(moved, type);
  if(number.is_nil())
    return e;
  exprt sum("+", e.type());
  sum.copy_to_operands(*base, number);
  return sum;
}

// A value the analysis keeps: a constant, or a pointer to a fixed place.
bool is_value(const exprt &e)
{
  return e.is_constant() || is_constant_address(e);
}

// The comparison with its sides swapped (3 >= x is x <= 3), and its
// negation; another relation stays as it is.
std::string mirrored(const std::string &relation)
{
  static const std::map<std::string, std::string> mirror = {
    {"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
  auto found = mirror.find(relation);
  return found == mirror.end() ? relation : found->second;
}

std::string negated(const std::string &relation)
{
  static const std::map<std::string, std::string> negation = {
    {"<", ">="}, {">=", "<"}, {">", "<="}, {"<=", ">"}, {"=", "notequal"}, {"notequal", "="}};
  auto found = negation.find(relation);
  return found == negation.end() ? relation : found->second;
}

// the operand of a mask or a remainder by a constant, null for another
// expression
const exprt *masked_operand(const exprt &e)
{
  if((e.id() != "bitand" && e.id() != "mod") || e.operands().size() != 2)
    return nullptr;
  const bool swapped = e.id() == "bitand" && e.op0().is_constant();
  return (swapped ? e.op1() : e.op0()).is_constant() ? nullptr : swapped ? &e.op1() : &e.op0();
}

// The variable a fixed address points into (a for &a, &a[2] and &s.f +
// 1), null for another expression.
const exprt *address_root(const exprt &e)
{
  mp_integer moved;
  typet type;
  const exprt *base = address_base(e, moved, type);
  if(base == nullptr)
    return nullptr;
  const exprt *root = &base->op0();
  while(root->id() != "symbol")
    root = &root->op0();
  return root;
}

// Decides SAME-OBJECT(&x, &y) over fixed addresses into two variables
// (the case splits of a pointer with its values put in): distinct
// variables are distinct objects, which the simplifier leaves open.
void decide_same_objects(exprt &e)
{
  rewrite_preorder(e,
                   [](exprt &x)
                   {
                     if(x.id() != "same-object" || x.operands().size() != 2)
                       return rewrite_stept::DESCEND;
                     const exprt *a = address_root(x.op0()), *b = address_root(x.op1());
                     if(a == nullptr || b == nullptr)
                       return rewrite_stept::DESCEND;
                     if(a->get("identifier") == b->get("identifier"))
                       x = true_exprt();
                     else
                       x = false_exprt();
                     return rewrite_stept::REWRITTEN;
                   });
}

// What an expression reads: a followed variable or a Boolean (a variable
// or a choice), with its values.
struct leaft
{
  exprt expr;
  std::vector<exprt> values;
};

class analysist
{
public:
  analysist(const goto_programt &_program, const namespacet &_ns, const counterst &_counters):
      program(_program), ns(_ns), counters(_counters.begin(), _counters.end())
  {
    for(const auto &i : program.instructions)
      for(const exprt *e : {&i.guard, static_cast<const exprt *>(&i.code)})
        has_subexpr(*e,
                    [&](const exprt &x)
                    {
                      dereferences |= x.id() == "dereference";
                      if(x.id() == "address_of" && x.operands().size() == 1)
                        for(const exprt *root = &x.op0();; root = &root->op0())
                        {
                          if(root->id() == "symbol")
                            addressed.insert(root->get("identifier"));
                          if(!root->has_operands())
                            break;
                        }
                      return false;
                    });
  }

  // false when an instruction got too many states
  bool run()
  {
    if(program.instructions.empty())
      return true;
    std::size_t n = 0;
    for(auto i = program.instructions.begin(); i != program.instructions.end(); ++i, n++)
    {
      order.push_back(i);
      index[&*i] = n;
    }
    flow(order.front(), envt());
    while(!work.empty() && !failed)
    {
      const std::size_t k = *work.begin();
      work.erase(work.begin());
      // (a copy: a step may flow into the instruction itself)
      const statest current = states[&*order[k]];
      for(const auto &[key, env] : current)
        step(order[k], env);
    }
    return !failed;
  }

  std::map<const goto_programt::instructiont *, statest> states;

private:
  const goto_programt &program;
  const namespacet &ns;
  const std::vector<std::pair<irep_idt, counter_ranget>> counters;
  std::set<irep_idt> addressed;
  bool dereferences = false;
  std::vector<goto_programt::const_targett> order;
  std::map<const goto_programt::instructiont *, std::size_t> index;
  std::set<std::size_t> work;
  bool failed = false;

  // A variable whose address is taken is followed only in a program
  // where every read and write through a pointer became the case split
  // over the variables it points at (no dereference is left), which
  // names the variable it writes.
  bool followed(const exprt &symbol) const
  {
    const irep_idt &id = ns.follow(symbol.type()).id();
    return (id == "signedbv" || id == "unsignedbv" || id == "pointer") &&
      (!dereferences || addressed.count(symbol.get("identifier")) == 0);
  }

  std::vector<exprt> key(const envt &env) const
  {
    std::vector<exprt> result;
    for(const auto &[id, range] : counters)
    {
      auto found = env.find(id);
      mp_integer v;
      if(found != env.end() && found->second.size() == 1 &&
         !to_integer(*found->second.begin(), v) && v >= range.lower && v <= range.upper)
        result.push_back(*found->second.begin());
      else
        result.push_back(static_cast<const exprt &>(get_nil_irep()));
    }
    return result;
  }

  void flow(goto_programt::const_targett to, const envt &env)
  {
    if(to == program.instructions.end())
      return;
    statest &here = states[&*to];
    auto [entry, inserted] = here.emplace(key(env), env);
    if(inserted && here.size() > max_states)
      failed = true;
    if(inserted || join(entry->second, env))
      work.insert(index[&*to]);
  }

  // Calls each(value, combination) for the value of e under every
  // combination of the values of what it reads (the positions of the
  // leaves' values); false when its values are not known: it reads
  // something else, its value under a combination is no constant, or it
  // reads too many combinations.
  template<typename F> bool evaluate(const exprt &e, const envt &env, F each) const
  {
    exprt copy = e;
    std::vector<leaft> leaves;
    bool known = true;
    auto add = [&](const exprt &x, std::vector<exprt> values)
    {
      for(const leaft &leaf : leaves)
        if(leaf.expr == x)
          return;
      leaves.push_back({x, std::move(values)});
    };
    const std::vector<exprt> booleans{false_exprt(), true_exprt()};
    rewrite_preorder(
      copy,
      [&](exprt &x)
      {
        if(!known)
          return rewrite_stept::SKIP;
        // (a fixed address reads nothing)
        if(is_constant_address(x))
          return rewrite_stept::SKIP;
        // a mask or a remainder of what has no values here
        // has the few of its constant (see bounded_values)
        std::vector<exprt> bounded;
        if(bounded_values(x, env, bounded))
        {
          x = symbol_exprt("few_values::choice" + std::to_string(leaves.size()), x.type());
          leaves.push_back({x, std::move(bounded)});
          return rewrite_stept::REWRITTEN;
        }
        const bool boolean = ns.follow(x.type()).id() == "bool";
        if(x.id() == "symbol")
        {
          auto found = env.find(x.get("identifier"));
          if(boolean)
            add(x, booleans);
          else if(found != env.end() && followed(x))
            add(x, std::vector<exprt>(found->second.begin(), found->second.end()));
          else
            known = false;
          return rewrite_stept::SKIP;
        }
        if(x.id() == "sideeffect")
        {
          const irep_idt &statement = x.get("statement");
          if(!boolean || (statement != "prob" && statement != "nondet"))
          {
            known = false;
            return rewrite_stept::SKIP;
          }
          // each choice is one of its own
          x = symbol_exprt("few_values::choice" + std::to_string(leaves.size()), bool_typet());
          leaves.push_back({x, booleans});
          return rewrite_stept::REWRITTEN;
        }
        return rewrite_stept::DESCEND;
      });
    std::size_t combinations = 1;
    for(const leaft &leaf : leaves)
    {
      combinations *= leaf.values.size();
      if(combinations > max_combinations)
        return false;
    }
    if(!known || combinations == 0)
      return false;

    std::vector<std::size_t> combination(leaves.size(), 0);
    while(true)
    {
      replace_mapt values;
      for(std::size_t k = 0; k < leaves.size(); k++)
        values[leaves[k].expr] = leaves[k].values[combination[k]];
      exprt value = copy;
      // (an address names its variable: &c stays, where c is a leaf)
      rewrite_preorder(value,
                       [&](exprt &x)
                       {
                         if(x.id() == "address_of")
                           return rewrite_stept::SKIP;
                         auto found = values.find(x);
                         if(found == values.end())
                           return rewrite_stept::DESCEND;
                         x = found->second;
                         return rewrite_stept::REWRITTEN;
                       });
      decide_same_objects(value);
      simplify(value, ns);
      if(!is_value(value))
        return false;
      each(value, leaves, combination);
      std::size_t k = 0;
      for(; k < leaves.size(); k++)
      {
        if(++combination[k] < leaves[k].values.size())
          break;
        combination[k] = 0;
      }
      if(k == leaves.size())
        return true;
    }
  }

  // The values of x & c and x % c where x, a variable or a choice perhaps
  // converted, has no values known (see mask_values); x with values the
  // evaluation takes whole.
  bool bounded_values(const exprt &x, const envt &env, std::vector<exprt> &values) const
  {
    const exprt *operand = masked_operand(x);
    const exprt *read = operand;
    while(read != nullptr && read->id() == "typecast" && read->operands().size() == 1)
      read = &read->op0();
    return read != nullptr && (read->id() == "symbol" || read->id() == "sideeffect") &&
      !evaluate(
             *operand, env,
             [](const exprt &, const std::vector<leaft> &, const std::vector<std::size_t> &) {}) &&
      mask_values(x, ns, values);
  }

  void assign(envt &env, const exprt &lhs, const exprt &rhs) const
  {
    if(lhs.id() == "if" && lhs.operands().size() == 3)
    {
      // A write through a pointer that points at a few variables (c ? x
      // : y = e): to the one its condition names, and where that is not
      // known, to either, each way under the condition as it takes it (p
      // is &x where SAME-OBJECT(p, &x) holds); a variable that one of the
      // two ways wrote has the values of both.
      envt first = env, second = env;
      const bool to_first = restrict(lhs.op0(), true, first),
                 to_second = restrict(lhs.op0(), false, second);
      if(to_first)
        assign(first, lhs.op1(), rhs);
      if(to_second)
        assign(second, lhs.op2(), rhs);
      if(to_first && to_second)
        join(first, second);
      if(to_first)
        env = std::move(first);
      else if(to_second)
        env = std::move(second);
      return;
    }
    if(lhs.id() != "symbol")
    {
      // a write to a part of a variable (or through a pointer, which
      // reaches no followed variable) leaves the followed ones
      const exprt *root = &lhs;
      while(root->has_operands() && root->id() != "dereference")
        root = &root->op0();
      if(root->id() == "symbol")
        env.erase(root->get("identifier"));
      return;
    }
    const irep_idt &id = lhs.get("identifier");
    if(!followed(lhs))
      return;
    std::set<exprt> values;
    const bool known =
      evaluate(rhs, env,
               [&](exprt value, const std::vector<leaft> &, const std::vector<std::size_t> &)
               {
                 if(value.type() != lhs.type())
                 {
                   value = typecast_exprt(value, lhs.type());
                   simplify(value, ns);
                 }
                 values.insert(normal_address(value));
               });
    bool constants = true;
    for(const exprt &v : values)
      constants &= is_value(v);
    if(known && constants && values.size() <= few_valuest::max_values)
      env[id] = std::move(values);
    else
      env.erase(id);
  }

  // The comparisons of integer variables with constants that must hold
  // where the condition has the value wanted (each conjunct of x >= 0 &&
  // x <= 3 where it holds, each disjunct's negation where it fails),
  // narrowing the range of each variable.
  void ranges(const exprt &condition, bool wanted,
              std::map<exprt, std::pair<mp_integer, mp_integer>> &result) const
  {
    const irep_idt &id = condition.id();
    if(id == "not" && condition.operands().size() == 1)
      return ranges(condition.op0(), !wanted, result);
    if((id == "and" && wanted) || (id == "or" && !wanted))
    {
      for(const exprt &op : condition.operands())
        ranges(op, wanted, result);
      return;
    }
    if(condition.operands().size() != 2)
      return;
    // the variable on the left: 3 >= x is x <= 3
    const bool swapped = condition.op1().id() == "symbol";
    const exprt &x = swapped ? condition.op1() : condition.op0();
    const exprt &c = swapped ? condition.op0() : condition.op1();
    const irep_idt &type = ns.follow(x.type()).id();
    mp_integer v;
    if(x.id() != "symbol" || (type != "signedbv" && type != "unsignedbv") || !followed(x) ||
       c.type() != x.type() || to_integer(c, v))
      return;
    std::string relation = id.as_string();
    if(swapped)
      relation = mirrored(relation);
    if(!wanted)
      relation = negated(relation);
    const bv_spect spec(x.type());
    auto range = result.emplace(x, std::make_pair(spec.min_value(), spec.max_value())).first;
    mp_integer &lower = range->second.first, &upper = range->second.second;
    if(relation == "<" || relation == "<=" || relation == "=")
      upper = std::min(upper, relation == "<" ? v - 1 : v);
    if(relation == ">" || relation == ">=" || relation == "=")
      lower = std::max(lower, relation == ">" ? v + 1 : v);
  }

  // A variable without values that the condition, where it has the value
  // wanted, bounds to few (x >= 0 && x <= 3 after x = nondet_int()) gets
  // the values in its bounds: every execution that passes has it there.
  void bound(const exprt &condition, bool wanted, envt &env) const
  {
    std::map<exprt, std::pair<mp_integer, mp_integer>> found;
    ranges(condition, wanted, found);
    for(const auto &[x, range] : found)
    {
      const auto &[lower, upper] = range;
      const irep_idt &id = x.get("identifier");
      if(env.count(id) != 0 || lower > upper ||
         upper - lower >= mp_integer(few_valuest::max_values))
        continue;
      std::set<exprt> values;
      for(mp_integer v = lower; v <= upper; v += 1)
        values.insert(from_integer(v, x.type()));
      env[id] = std::move(values);
    }
  }

  // env with the variables the condition reads restricted to the values
  // under which it has the value wanted; false when it has it under none
  bool restrict(const exprt &condition, bool wanted, envt &env) const
  {
    if(condition.is_true() || condition.is_false())
      return condition.is_true() == wanted;
    bound(condition, wanted, env);
    std::vector<std::set<exprt>> kept;
    std::vector<exprt> read;
    bool some = false;
    const bool known = evaluate(condition, env,
                                [&](const exprt &value, const std::vector<leaft> &leaves,
                                    const std::vector<std::size_t> &combination)
                                {
                                  if(read.empty())
                                  {
                                    kept.resize(leaves.size());
                                    for(const leaft &leaf : leaves)
                                      read.push_back(leaf.expr);
                                  }
                                  if(value.is_true() != wanted)
                                    return;
                                  some = true;
                                  for(std::size_t k = 0; k < leaves.size(); k++)
                                    kept[k].insert(leaves[k].values[combination[k]]);
                                });
    if(!known)
      return true;
    if(!some)
      return false;
    for(std::size_t k = 0; k < read.size(); k++)
      if(read[k].id() == "symbol" && env.count(read[k].get("identifier")) != 0)
        env[read[k].get("identifier")] = kept[k];
    return true;
  }

  void step(goto_programt::const_targett i, const envt &env)
  {
    const goto_programt::const_targett next = std::next(i);
    switch(i->type)
    {
    case ASSIGN:
    {
      envt out = env;
      const codet &code = to_code(i->code);
      if(code.operands().size() == 2)
        assign(out, code.op0(), code.op1());
      else
        out.clear();
      flow(next, out);
      return;
    }
    case OTHER:
    {
      envt out = env;
      const codet &code = to_code(i->code);
      if(code.get_statement() == "decl" && code.operands().size() >= 1)
      {
        if(code.operands().size() == 2)
          assign(out, code.op0(), code.op1());
        else if(code.op0().id() == "symbol")
          out.erase(code.op0().get("identifier"));
      }
      else if(has_subexpr(code, [](const exprt &x) { return x.id() == "sideeffect"; }))
        out.clear();
      flow(next, out);
      return;
    }
    case GOTO:
    {
      if(i->targets.size() != 1)
      {
        for(const auto &target : i->targets)
          flow(target, env);
        flow(next, env);
        return;
      }
      envt taken = env, passed = env;
      if(restrict(i->guard, true, taken))
        flow(i->targets.front(), taken);
      if(restrict(i->guard, false, passed))
        flow(next, passed);
      return;
    }
    case ASSUME:
    {
      envt out = env;
      if(restrict(i->guard, true, out))
        flow(next, out);
      return;
    }
    case ASSERT:
    case SKIP:
    case LOCATION:
    case ATOMIC_BEGIN:
    case ATOMIC_END: flow(next, env); return;
    case END_FUNCTION: return;
    default:
      // a call, or anything else, may change anything
      flow(next, envt());
      return;
    }
  }
};

} // namespace

bool mask_values(const exprt &e, const namespacet &ns, std::vector<exprt> &values)
{
  const exprt *operand = masked_operand(e);
  const irep_idt &type = ns.follow(e.type()).id();
  mp_integer c;
  if(operand == nullptr || (type != "signedbv" && type != "unsignedbv") ||
     to_integer(operand == &e.op0() ? e.op1() : e.op0(), c) || c <= 0)
    return false;
  std::vector<mp_integer> numbers;
  if(e.id() == "bitand")
  {
    // every subset of the bits of c, the lowest bit first
    numbers.push_back(0);
    for(mp_integer bit = 1; bit <= c; bit *= 2)
      if((c / bit) % 2 == 1)
      {
        const std::size_t n = numbers.size();
        if(2 * n > few_valuest::max_values)
          return false;
        for(std::size_t k = 0; k < n; k++)
          numbers.push_back(numbers[k] + bit);
      }
  }
  else
  {
    const bool signed_operand = ns.follow(operand->type()).id() == "signedbv";
    if((signed_operand ? 2 * c - 1 : c) > mp_integer(few_valuest::max_values))
      return false;
    for(mp_integer v = signed_operand ? 1 - c : mp_integer(0); v < c; v += 1)
      numbers.push_back(v);
  }
  std::vector<exprt> result;
  for(const mp_integer &v : numbers)
  {
    result.push_back(from_integer(v, e.type()));
    if(result.back().is_nil())
      return false;
  }
  values = std::move(result);
  return true;
}

few_valuest::few_valuest(const goto_programt &program, const namespacet &ns,
                         const counterst &counters)
{
  analysist analysis(program, ns, counters);
  if(!analysis.run())
    return;
  analysed = true;
  for(const auto &[instruction, states] : analysis.states)
  {
    if(states.empty())
      continue;
    envt all = states.begin()->second;
    for(auto it = std::next(states.begin()); it != states.end(); ++it)
      join(all, it->second);
    at.emplace(instruction, std::move(all));
  }
}

const std::set<exprt> *few_valuest::values(goto_programt::const_targett instruction,
                                           const irep_idt &variable) const
{
  auto found = at.find(&*instruction);
  if(found == at.end())
    return nullptr;
  auto value = found->second.find(variable);
  return value != found->second.end() ? &value->second : nullptr;
}

}
