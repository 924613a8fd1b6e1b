/*******************************************************************\
 The small analysis of the few values of variables that decides the
 bounds of the loops the unroller copies: before each instruction, the
 few values that integer and Boolean variables may have and the constant
 addresses that pointer variables hold.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_UNROLL_VALUES_H
#define ZANDRIC_GOTO_PROGRAMS_UNROLL_VALUES_H

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <util/arith_tools.h>
#include <util/namespace.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/threeval.h>

#include "goto_program.h"
#include "written_objects.h"

namespace unrolling
{

typedef goto_programt::targett targett;
typedef goto_programt::instructiont instructiont;
// ascending and distinct
typedef std::vector<mp_integer> valuest;

// the most values a variable may have for the analysis to keep them
constexpr std::size_t max_values = 32;
// the most combinations of values an expression is evaluated for
constexpr std::size_t max_combinations = 64;
// the times the state at an instruction may grow before the variables
// that still grow there are given up
constexpr unsigned max_growths = 64;

// The value of a constant of an integer or Boolean type.
inline bool constant_value(const exprt &e, mp_integer &value)
{
  if(e.is_true())
    value = 1;
  else if(e.is_false())
    value = 0;
  else
    return !to_integer(e, value);
  return true;
}

// Operators whose value follows from the values of their operands.
inline bool is_operator(const exprt &e)
{
  static const std::set<irep_idt> ids{
    "+",     "-",      "*",      "/",        "mod",  "unary-", "typecast", "if", "and",
    "or",    "not",    "=",      "notequal", "<",    "<=",     ">",        ">=", "bitand",
    "bitor", "bitxor", "bitnot", "shl",      "ashr", "lshr",   "=>"};
  return e.has_operands() && ids.count(e.id()) != 0;
}

// The smallest expressions below e whose values the operators above
// combine: variables, cells, members, choices.
inline std::vector<exprt> atoms_of(const exprt &e)
{
  std::vector<exprt> atoms;
  std::vector<const exprt *> stack{&e};
  while(!stack.empty())
  {
    const exprt &x = *stack.back();
    stack.pop_back();
    if(x.is_constant())
      continue;
    if(is_operator(x))
    {
      for(const exprt &op : x.operands())
        stack.push_back(&op);
      continue;
    }
    if(std::find(atoms.begin(), atoms.end(), x) == atoms.end())
      atoms.push_back(x);
  }
  return atoms;
}

// Whether e is an address that no variable's value changes: null, the
// address of an object at constant positions, converted or moved by a
// constant.
inline bool is_constant_address(const exprt &e)
{
  if(e.type().id() != "pointer")
    return false;
  if(e.is_constant())
    return true;
  if(e.id() == "typecast" && e.operands().size() == 1)
    return is_constant_address(e.op0());
  if(e.id() == "+" && e.operands().size() == 2)
    return (is_constant_address(e.op0()) && e.op1().is_constant()) ||
      (e.op0().is_constant() && is_constant_address(e.op1()));
  if(e.id() != "address_of" || e.operands().size() != 1)
    return false;
  for(const exprt *object = &e.op0();; object = &object->op0())
  {
    if(object->id() == "symbol" || object->id() == "string-constant")
      return true;
    if(object->id() == "index" && object->operands().size() == 2)
    {
      if(!object->op1().is_constant())
        return false;
    }
    else if(object->id() != "member" || object->operands().size() != 1)
      return false;
  }
}

// Before each instruction, the few values that variables may have there,
// and the constant addresses that pointer variables hold. Only variables
// whose address the program never takes are followed: no write through a
// pointer reaches them. A variable without entry in a state may have any
// value.
struct statet
{
  bool reached = false;
  std::map<irep_idt, valuest> values;
  std::map<irep_idt, exprt> addresses;
};

// Joins from into into; true when into changed. A state that has grown
// often gives up the variables that still grow.
inline bool merge(statet &into, const statet &from, unsigned &growths)
{
  if(!from.reached)
    return false;
  if(!into.reached)
  {
    into = from;
    return true;
  }
  bool changed = false;
  for(auto it = into.addresses.begin(); it != into.addresses.end();)
  {
    const auto found = from.addresses.find(it->first);
    if(found == from.addresses.end() || found->second != it->second)
    {
      it = into.addresses.erase(it);
      changed = true;
    }
    else
      ++it;
  }
  for(auto it = into.values.begin(); it != into.values.end();)
  {
    const auto found = from.values.find(it->first);
    if(found == from.values.end())
    {
      it = into.values.erase(it);
      changed = true;
      continue;
    }
    valuest both;
    std::set_union(it->second.begin(), it->second.end(), found->second.begin(), found->second.end(),
                   std::back_inserter(both));
    if(both.size() != it->second.size())
    {
      changed = true;
      if(growths >= max_growths || both.size() > max_values)
      {
        it = into.values.erase(it);
        continue;
      }
      it->second.swap(both);
    }
    ++it;
  }
  if(changed)
    growths++;
  return changed;
}

class variable_valuest
{
public:
  variable_valuest(const namespacet &_ns, goto_programt &_program): ns(_ns), program(_program)
  {
    find_tracked();
    analyse();
  }

  bool is_tracked(const irep_idt &identifier) const { return tracked.count(identifier) != 0; }

  // whether the analysis follows the addresses the pointer variable holds
  bool is_pointer(const irep_idt &identifier) const { return pointers.count(identifier) != 0; }

  // whether the analysis follows the variable's values or addresses
  bool is_followed(const irep_idt &identifier) const
  {
    return tracked.count(identifier) != 0 || pointers.count(identifier) != 0;
  }

  // e with the constant addresses that s knows put in for the pointers,
  // simplified where that changed something
  exprt with_addresses(const exprt &e, const statet &s) const
  {
    if(s.addresses.empty())
      return e;
    exprt result = e;
    if(!rewrite_preorder(result,
                         [&](exprt &x)
                         {
                           if(x.id() != "symbol")
                             return rewrite_stept::DESCEND;
                           const auto found = s.addresses.find(x.get("identifier"));
                           if(found == s.addresses.end())
                             return rewrite_stept::SKIP;
                           x = found->second;
                           return rewrite_stept::REWRITTEN;
                         }))
      simplify(result, ns);
    return result;
  }

  // the state before the instruction, as numbered when the analysis ran
  const statet &before(const instructiont &instruction) const
  {
    return states[instruction.location_number];
  }

  // the state that the instruction from hands to its successor to
  statet edge(targett from, targett to) const
  {
    statet s = before(*from);
    if(!s.reached)
      return s;
    apply(*from, s);
    if(from->is_assume())
      return filter(s, from->guard);
    if(!from->is_goto() || from->guard.is_true())
      return s;
    const bool taken =
      std::find(from->targets.begin(), from->targets.end(), to) != from->targets.end();
    const bool falls = std::next(from) == to;
    exprt negated = from->guard;
    negated.make_not();
    if(!falls)
      return filter(s, from->guard);
    if(!taken)
      return filter(s, negated);
    return s;
  }

  // the values of e in the states of s, when they are few and known
  std::optional<valuest> evaluate(const exprt &e, const statet &s) const
  {
    valuest result;
    bool constant = true;
    const bool complete = enumerate(e, s,
                                    [&](const exprt &x, const std::vector<mp_integer> &)
                                    {
                                      mp_integer v;
                                      constant = constant_value(x, v);
                                      result.push_back(v);
                                      return constant;
                                    });
    if(!complete || !constant)
      return std::nullopt;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    if(result.size() > max_values)
      return std::nullopt;
    return result;
  }

  // whether the condition holds in every state of s, in none, or is open
  tvt decide(const exprt &condition, const statet &s) const
  {
    bool some_true = false, some_false = false, open = false;
    const bool complete = enumerate(condition, s,
                                    [&](const exprt &x, const std::vector<mp_integer> &)
                                    {
                                      some_true |= x.is_true();
                                      some_false |= x.is_false();
                                      open = !x.is_true() && !x.is_false();
                                      return !open && !(some_true && some_false);
                                    });
    if(!complete || open || some_true == some_false)
      return tvt(tvt::TV_UNKNOWN);
    return tvt(some_true);
  }

private:
  const namespacet &ns;
  goto_programt &program;
  std::set<irep_idt> tracked, pointers;
  std::vector<statet> states;
  std::vector<unsigned> growths;

  void find_tracked()
  {
    const std::set<irep_idt> address_taken = address_taken_objects(program);
    for(const instructiont &instruction : program.instructions)
      for(const exprt *e : {static_cast<const exprt *>(&instruction.guard),
                            static_cast<const exprt *>(&instruction.code)})
        visit_all(*e,
                  [&](const exprt &x)
                  {
                    if(x.id() != "symbol")
                      return;
                    const irep_idt &type = ns.follow(x.type()).id();
                    const irep_idt &identifier = x.get("identifier");
                    if(address_taken.count(identifier) != 0)
                      return;
                    if(type == "signedbv" || type == "unsignedbv" || type == "bool")
                      tracked.insert(identifier);
                    else if(type == "pointer")
                      pointers.insert(identifier);
                  });
  }

  void analyse()
  {
    program.number_locations();
    const std::size_t size = program.instructions.size();
    states.assign(size, statet());
    growths.assign(size, 0);
    if(size == 0)
      return;
    std::vector<targett> numbered;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
      numbered.push_back(it);

    states[0].reached = true;
    std::set<unsigned> work{0};
    goto_programt::targetst successors;
    while(!work.empty())
    {
      const targett from = numbered[*work.begin()];
      work.erase(work.begin());
      program.get_successors(from, successors);
      for(const targett &to : successors)
        if(merge(states[to->location_number], edge(from, to), growths[to->location_number]))
          work.insert(to->location_number);
    }
  }

  // the effect of the instruction's statement on s
  void apply(const instructiont &instruction, statet &s) const
  {
    const exprt &code = instruction.code;
    if(instruction.is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol" &&
       is_tracked(code.op0().get("identifier")))
    {
      const irep_idt &identifier = code.op0().get("identifier");
      std::optional<valuest> values = evaluate(code.op1(), s);
      if(values)
        s.values[identifier].swap(*values);
      else
        s.values.erase(identifier);
      return;
    }
    if(instruction.is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol" &&
       pointers.count(code.op0().get("identifier")) != 0)
    {
      const irep_idt &identifier = code.op0().get("identifier");
      exprt address = with_addresses(code.op1(), s);
      if(is_constant_address(address))
        s.addresses[identifier].swap(address);
      else
        s.addresses.erase(identifier);
      return;
    }
    std::set<irep_idt> written;
    bool unknown = false;
    written_objects(instruction, written, unknown);
    for(const irep_idt &w : written)
    {
      s.values.erase(w);
      s.addresses.erase(w);
    }
  }

public:
  // How a walk of put_in reads an expression: for the positions and
  // pointers only (the variables that position an element or a
  // dereference get their values, pointers their addresses), as a value
  // (every variable read), or as an object below an address (only its
  // positions are read).
  enum class readingt
  {
    POSITIONS,
    VALUE,
    OBJECT
  };

  // Puts the one value that s gives a variable, or the constant address it
  // gives a pointer, in for its reads in e as `reading` says; true when it
  // put one in. (Without recursion: sums may be deep.)
  bool put_in(exprt &e, const statet &s, readingt reading) const
  {
    bool put = false;
    std::vector<std::pair<exprt *, readingt>> stack{{&e, reading}};
    while(!stack.empty())
    {
      auto [x, how] = stack.back();
      stack.pop_back();
      if(x->id() == "symbol")
      {
        if(how == readingt::OBJECT)
          continue;
        const irep_idt &identifier = x->get("identifier");
        const auto address = s.addresses.find(identifier);
        if(address != s.addresses.end())
        {
          *x = address->second;
          put = true;
          continue;
        }
        const auto found = s.values.find(identifier);
        if(how != readingt::VALUE || found == s.values.end() || found->second.size() != 1 ||
           !is_tracked(identifier))
          continue;
        const exprt value = from_integer(found->second.front(), ns.follow(x->type()));
        if(value.is_not_nil())
        {
          *x = value;
          put = true;
        }
        continue;
      }
      if(!x->has_operands())
        continue;
      exprt::operandst &operands = x->operands();
      if(x->id() == "address_of" && how != readingt::POSITIONS && operands.size() == 1)
        stack.emplace_back(&operands[0], readingt::OBJECT);
      else if(x->id() == "dereference" && operands.size() == 1)
        stack.emplace_back(&operands[0], readingt::VALUE);
      else if(x->id() == "index" && how != readingt::VALUE && operands.size() == 2)
      {
        stack.emplace_back(&operands[0], how);
        stack.emplace_back(&operands[1], readingt::VALUE);
      }
      else
        for(exprt &op : operands)
          stack.emplace_back(&op, how);
    }
    return put;
  }

  // Puts the values that s knows in for the variables that position a
  // read or write of an element or a dereference in e (a[i] with i 3 is
  // a[3], *(p + i) with p &a[0] too), and the addresses for the pointers
  // that hold them; other reads stay as they are.
  bool put_positions(exprt &e, const statet &s) const { return put_in(e, s, readingt::POSITIONS); }

private:
  // the values an atom may have in s: a followed variable's, or those of
  // its type when that is Boolean
  std::optional<valuest> atom_values(const exprt &atom, const statet &s) const
  {
    if(atom.id() == "symbol")
    {
      const auto found = s.values.find(atom.get("identifier"));
      if(found != s.values.end())
        return found->second;
    }
    if(ns.follow(atom.type()).id() == "bool")
      return valuest{0, 1};
    return std::nullopt;
  }

  // Calls visit(simplified, choice) for every combination of the values
  // of e's atoms, with the expression simplified under them, while visit
  // returns true. False when some atom has no known values or there are
  // too many combinations.
  template<typename visitt>
  bool enumerate(const exprt &original, const statet &s, visitt visit,
                 std::vector<exprt> *atoms_out = nullptr) const
  {
    // a read through a pointer of a known address is a read of the object
    const exprt e = with_addresses(original, s);
    const std::vector<exprt> atoms = atoms_of(e);
    std::vector<valuest> choices;
    std::size_t combinations = 1;
    for(const exprt &atom : atoms)
    {
      std::optional<valuest> values = atom_values(atom, s);
      if(!values)
        return false;
      combinations *= values->size();
      if(combinations > max_combinations)
        return false;
      choices.push_back(std::move(*values));
    }
    if(atoms_out != nullptr)
      *atoms_out = atoms;

    std::vector<std::size_t> index(atoms.size(), 0);
    std::vector<mp_integer> choice(atoms.size());
    for(std::size_t c = 0; c < combinations; c++)
    {
      replace_mapt replacement;
      for(std::size_t k = 0; k < atoms.size(); k++)
      {
        choice[k] = choices[k][index[k]];
        const exprt value = from_integer(choice[k], ns.follow(atoms[k].type()));
        if(value.is_nil())
          return false;
        replacement[atoms[k]] = value;
      }
      exprt x = e;
      replace_expr(replacement, x);
      simplify(x, ns);
      if(!visit(x, choice))
        return true;
      for(std::size_t k = 0; k < atoms.size(); k++)
      {
        if(++index[k] < choices[k].size())
          break;
        index[k] = 0;
      }
    }
    return true;
  }

public:
  // s narrowed to the states where the condition may hold; unreached
  // when it holds in none
  statet filter(statet s, const exprt &condition) const
  {
    bound_by_comparisons(s, condition);
    std::vector<exprt> atoms;
    std::vector<std::set<mp_integer>> kept;
    bool any = false;
    const bool complete = enumerate(
      condition, s,
      [&](const exprt &x, const std::vector<mp_integer> &choice)
      {
        if(x.is_false())
          return true;
        any = true;
        kept.resize(choice.size());
        for(std::size_t k = 0; k < choice.size(); k++)
          kept[k].insert(choice[k]);
        return true;
      },
      &atoms);
    if(!complete)
      return s;
    if(!any)
      return statet();
    for(std::size_t k = 0; k < atoms.size(); k++)
      if(atoms[k].id() == "symbol" && is_tracked(atoms[k].get("identifier")))
        s.values[atoms[k].get("identifier")] = valuest(kept[k].begin(), kept[k].end());
    return s;
  }

private:
  // A conjunction that bounds a variable of any value from both sides by
  // constants (2 <= n && n <= 6) gives it the values between.
  void bound_by_comparisons(statet &s, const exprt &condition) const
  {
    std::map<irep_idt, std::pair<std::optional<mp_integer>, std::optional<mp_integer>>> bounds;
    std::vector<const exprt *> stack{&condition};
    while(!stack.empty())
    {
      const exprt &c = *stack.back();
      stack.pop_back();
      if(c.id() == "and")
      {
        for(const exprt &op : c.operands())
          stack.push_back(&op);
        continue;
      }
      irep_idt id = c.id();
      if(c.operands().size() != 2 ||
         (id != "<" && id != "<=" && id != ">" && id != ">=" && id != "="))
        continue;
      const exprt *variable = &c.op0(), *constant = &c.op1();
      if(!constant->is_constant())
      {
        std::swap(variable, constant);
        // the comparison read from the variable's side
        id = id == "<" ? ">" : id == "<=" ? ">=" : id == ">" ? "<" : id == ">=" ? "<=" : id;
      }
      mp_integer v;
      if(variable->id() != "symbol" || !constant_value(*constant, v))
        continue;
      const irep_idt &identifier = variable->get("identifier");
      if(!is_tracked(identifier) || s.values.count(identifier) != 0)
        continue;
      auto &[lower, upper] = bounds[identifier];
      if(id == "<" || id == "<=" || id == "=")
      {
        const mp_integer u = id == "<" ? v - 1 : v;
        if(!upper || u < *upper)
          upper = u;
      }
      if(id == ">" || id == ">=" || id == "=")
      {
        const mp_integer l = id == ">" ? v + 1 : v;
        if(!lower || l > *lower)
          lower = l;
      }
    }
    for(const auto &[identifier, bound] : bounds)
    {
      const auto &[lower, upper] = bound;
      if(!lower || !upper || *upper < *lower || *upper - *lower >= mp_integer(max_values))
        continue;
      valuest &values = s.values[identifier];
      for(mp_integer v = *lower; v <= *upper; v += 1)
        values.push_back(v);
    }
  }
};

} // namespace unrolling

#endif
