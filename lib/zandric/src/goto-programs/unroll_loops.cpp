/*******************************************************************\
 The unrolling of loops whose rounds the program fixes, and the small
 analysis of the few values of variables that decides their bounds.
\*******************************************************************/
#include "unroll_loops.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <set>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/find_symbols.h>
#include <util/pointer_offset_size.h>
#include <util/std_code.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/threeval.h>

#include "written_objects.h"

namespace
{

typedef goto_programt::targett targett;
typedef goto_programt::instructiont instructiont;
// ascending and distinct
typedef std::vector<mp_integer> valuest;
// the values of the counters at a point of a round, as constants of
// their types
typedef std::map<irep_idt, exprt> constantst;

// the comment of an instruction's location that holds its origin
const char *const origin_name = "#unrolled_from";

// the most values a variable may have for the analysis to keep them
constexpr std::size_t max_values = 32;
// the most values of a position whose reads and writes become those of
// the cells it reaches
constexpr std::size_t max_position_values = 16;
// the most combinations of values an expression is evaluated for
constexpr std::size_t max_combinations = 64;
// the times the state at an instruction may grow before the variables
// that still grow there are given up
constexpr unsigned max_growths = 64;

// The value of a constant of an integer or Boolean type.
bool constant_value(const exprt &e, mp_integer &value)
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
bool is_operator(const exprt &e)
{
  static const std::set<irep_idt> ids{
    "+",     "-",      "*",      "/",        "mod",  "unary-", "typecast", "if", "and",
    "or",    "not",    "=",      "notequal", "<",    "<=",     ">",        ">=", "bitand",
    "bitor", "bitxor", "bitnot", "shl",      "ashr", "lshr",   "=>"};
  return e.has_operands() && ids.count(e.id()) != 0;
}

// The smallest expressions below e whose values the operators above
// combine: variables, cells, members, choices.
std::vector<exprt> atoms_of(const exprt &e)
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
bool is_constant_address(const exprt &e)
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

// The object and the offset in bytes that a designator names (a, a[2],
// s.f at constant positions), in the packed layout of the addresses.
bool designated_offset(const exprt &designator, exprt &root, mp_integer &offset,
                       const namespacet &ns)
{
  if(designator.id() == "symbol")
  {
    root = designator;
    offset = 0;
    return true;
  }
  if(designator.operands().empty() || !designated_offset(designator.op0(), root, offset, ns))
    return false;
  const typet &type = ns.follow(designator.op0().type());
  mp_integer k;
  if(designator.id() == "index" && designator.operands().size() == 2 && type.id() == "array" &&
     !to_integer(designator.op1(), k))
  {
    const mp_integer size = pointer_offset_size(type.subtype(), ns);
    offset += k * size;
    return size > 0;
  }
  if(designator.id() != "member" || type.id() != "struct")
    return false;
  // in bits, as bit-fields share bytes; a bit-field has no byte of its own
  mp_integer bits = 0;
  for(const auto &component : to_struct_type(type).components())
  {
    const mp_integer size = member_bits(component.type(), ns);
    if(component.get_name() == designator.get("component_name"))
    {
      offset += bits / 8;
      return bits % 8 == 0 && size % 8 == 0;
    }
    if(size <= 0)
      return false;
    bits += size;
  }
  return false;
}

// The object and the offset in bytes that a constant address reaches:
// the address of a designator, converted and moved by constants.
bool address_offset(const exprt &pointer, exprt &root, mp_integer &offset, const namespacet &ns)
{
  if(pointer.id() == "address_of" && pointer.operands().size() == 1)
    return designated_offset(pointer.op0(), root, offset, ns);
  if(pointer.id() == "typecast" && pointer.operands().size() == 1 &&
     pointer.op0().type().id() == "pointer")
    return address_offset(pointer.op0(), root, offset, ns);
  if(pointer.id() != "+" || !pointer.has_operands())
    return false;
  // one pointer and constants
  const mp_integer step = pointer_offset_size(pointer.type().subtype(), ns);
  const exprt *moved = nullptr;
  mp_integer distance = 0;
  for(const exprt &op : pointer.operands())
  {
    mp_integer d;
    if(op.type().id() == "pointer" && moved == nullptr)
      moved = &op;
    else if(!to_integer(op, d))
      distance += d;
    else
      return false;
  }
  if(step <= 0 || moved == nullptr || !address_offset(*moved, root, offset, ns))
    return false;
  offset += distance * step;
  return true;
}

// Whether e reads or writes an integer at a constant position beyond an
// array of a constant size that a variable or a literal holds, directly
// (buf[8] of char buf[8]) or through a constant address (*(&buf[0] + 8)).
bool beyond_array(const exprt &e, const namespacet &ns)
{
  const typet &type = ns.follow(e.type());
  if(type.id() != "signedbv" && type.id() != "unsignedbv")
    return false;
  if(e.id() == "dereference" && e.operands().size() == 1)
  {
    exprt root;
    mp_integer offset;
    return address_offset(e.op0(), root, offset, ns) &&
      (root.id() == "symbol" || root.id() == "string-constant") &&
      ns.follow(root.type()).id() == "array" &&
      (offset < 0 || offset >= pointer_offset_size(ns.follow(root.type()), ns));
  }
  if(e.id() != "index" || e.operands().size() != 2 ||
     (e.op0().id() != "symbol" && e.op0().id() != "string-constant"))
    return false;
  const typet &array = ns.follow(e.op0().type());
  mp_integer index, size;
  return array.id() == "array" && constant_value(e.op1(), index) &&
    constant_value(static_cast<const exprt &>(array.find("size")), size) &&
    (index < 0 || index >= size);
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
bool merge(statet &into, const statet &from, unsigned &growths)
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
  // Where beyond_zero is set, a read at a constant position beyond an
  // array of a constant size is 0, as the decision procedure reads it.
  variable_valuest(const namespacet &_ns, goto_programt &_program, bool _beyond_zero = false):
      ns(_ns), program(_program), beyond_zero(_beyond_zero)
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
  const bool beyond_zero;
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
    if(beyond_zero && beyond_array(atom, ns))
      return valuest{0};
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

// Replaces the reads of the counters in e by their values; true when it
// replaced one.
bool substitute(exprt &e, const constantst &counters)
{
  return !rewrite_preorder(e,
                           [&](exprt &x)
                           {
                             if(x.id() != "symbol")
                               return rewrite_stept::DESCEND;
                             const auto found = counters.find(x.get("identifier"));
                             if(found == counters.end())
                               return rewrite_stept::SKIP;
                             x = found->second;
                             return rewrite_stept::REWRITTEN;
                           });
}

// The instruction with the counters' values in what it reads, simplified
// where they changed something. The left-hand side of an assignment to a
// variable is written, not read, and a declaration or the end of a
// variable's life names it.
void substitute(instructiont &instruction, const constantst &counters, const namespacet &ns)
{
  if(substitute(instruction.guard, counters))
    simplify(instruction.guard, ns);
  exprt &code = instruction.code;
  const irep_idt &statement = code.get("statement");
  const bool names = instruction.is_assign() || statement == "decl" || statement == "dead";
  if(!code.has_operands())
    return;
  for(std::size_t k = 0; k < code.operands().size(); k++)
  {
    exprt &op = code.operands()[k];
    if(k == 0 && names && op.id() == "symbol")
      continue;
    if(substitute(op, counters))
      simplify(op, ns);
  }
}

class loop_unrollert
{
public:
  loop_unrollert(const namespacet &_ns, goto_programt &_program, unsigned _budget,
                 bool _beyond_zero = false):
      ns(_ns),
      program(_program), budget(_budget), beyond_zero(_beyond_zero)
  {
    // origins go on from those of earlier unrollings
    for(const instructiont &instruction : program.instructions)
    {
      const irep_idt &origin = unrolled_origin(instruction);
      if(!origin.empty())
        next_origin = std::max(next_origin, unsigned(std::stoul(origin.as_string())) + 1);
    }
  }

  unsigned run()
  {
    unsigned unrolled = 0;
    for(;;)
    {
      const unsigned before = unrolled;
      unrolled += unroll_all();
      unrolled += peel_loops();
      if(unrolled == before)
        break;
      // what the loops unrolled compute may bound those that stayed
      kept.clear();
      unpeeled.clear();
    }
    remove_idle();
    program.update();
    fold_positions();
    return unrolled;
  }

private:
  const namespacet &ns;
  goto_programt &program;
  // the instructions that unrolling may still add
  unsigned budget;
  // whether reads beyond an array are 0 and writes there do nothing, as
  // the decision procedure takes them, so that the rounds of a library
  // loop over a buffer end at its size (see unroll_loops)
  const bool beyond_zero;
  // the heads of the loops that stay loops
  std::set<const instructiont *> kept;
  // the instructions of the copies
  std::set<const instructiont *> made;

  // A loop peeled for the rounds within its arrays: its copies from
  // first on, then the loop from head to last, which added instructions.
  struct peelt
  {
    targett first, head, last;
    unsigned added;
  };
  // the loops peeled and not yet decided
  std::vector<peelt> peels;
  // the heads of the loops whose peeling did not end them
  std::set<const instructiont *> unpeeled;
  // the origin the next instruction copied for the first time gets
  unsigned next_origin = 1;

  // Unrolls the loops that qualify, one at a time with the values of the
  // program as it is then; returns how many.
  unsigned unroll_all()
  {
    unsigned unrolled = 0;
    for(bool changed = true; changed;)
    {
      changed = false;
      std::vector<loopt> candidates = loops();
      if(candidates.empty())
        break;
      const variable_valuest values(ns, program, beyond_zero);
      for(const loopt &loop : candidates)
      {
        if(unroll(loop, values))
        {
          unrolled++;
          changed = true;
          break;
        }
        kept.insert(&*loop.head);
      }
    }
    return unrolled;
  }

  // A loop over arrays whose rounds run to a variable that the analysis
  // cannot bound where the loop is (a count that this loop or another
  // one computes, which in turn bounds it) is peeled: its rounds whose
  // cells lie within the arrays become copies, and the loop stays after
  // them. The copies keep the runs of the loop, and the analysis of the
  // program with all of them follows the few values that they compute.
  // Where it finds that no run through a loop after its copies comes
  // back to the loop's head, the copies replace the loop, with the jumps
  // that the values decide made plain; the other loops are restored.
  // Returns the number of loops replaced or unrolled.
  unsigned peel_loops()
  {
    std::vector<loopt> candidates;
    for(const auto &[head, last] : program_loops(program))
      if(kept.count(&*head) != 0 && unpeeled.count(&*head) == 0 && innermost(head, last) &&
         reads_cells(head, last))
        candidates.push_back(loopt{head, last});
    unsigned unrolled = 0;
    for(const loopt &loop : candidates)
    {
      const variable_valuest values(ns, program, beyond_zero);
      const std::size_t peeled = peels.size();
      if(!unroll(loop, values, true))
        unpeeled.insert(&*loop.head);
      else
        // a loop whose rounds end is unrolled all the same
        unrolled += peels.size() == peeled ? 1 : 0;
    }
    if(peels.empty())
      return unrolled;

    const variable_valuest values(ns, program, beyond_zero);
    std::vector<peelt> open;
    for(const peelt &peel : peels)
      if(closes(peel, values))
        prune(peel, values);
      else
        open.push_back(peel);
    const unsigned ended = unrolled + unsigned(peels.size() - open.size());
    for(const peelt &peel : open)
      restore(peel);
    peels.clear();
    return ended;
  }

  // whether no loop lies inside the loop from head to last (numbered)
  static bool innermost(targett head, targett last)
  {
    for(targett it = head;; ++it)
    {
      for(const targett &t : it->targets)
        if(t != head && t->location_number >= head->location_number &&
           t->location_number <= it->location_number)
          return false;
      if(it == last)
        return true;
    }
  }

  // whether the loop from head to last reaches a cell of an array at an
  // index that is not constant, directly or through a pointer moved by
  // a variable offset (p[i] with p = a)
  static bool reads_cells(targett head, targett last)
  {
    bool found = false;
    const auto visit = [&](const exprt &x)
    {
      found |= x.id() == "index" && x.operands().size() == 2 && !x.op1().is_constant();
      found |= x.id() == "dereference" && x.operands().size() == 1 && x.op0().id() == "+" &&
        x.op0().type().id() == "pointer" && !x.op0().is_constant();
    };
    for(targett it = head; !found; ++it)
    {
      visit_all(it->guard, visit);
      visit_all(it->code, visit);
      if(it == last)
        break;
    }
    return found;
  }

  // whether no run of the peeled loop after its copies comes back to its
  // head
  bool closes(const peelt &peel, const variable_valuest &values) const
  {
    for(targett it = peel.head;; ++it)
    {
      if(values.before(*it).reached)
        for(const targett &t : it->targets)
          if(t == peel.head && values.edge(it, t).reached)
            return false;
      if(it == peel.last)
        return true;
    }
  }

  // Leaves out of the copies and the loop after them what no run
  // reaches: unreached instructions become skips, jumps that no run
  // takes skips, and jumps that every run takes plain jumps; the idle
  // instructions go at the end.
  void prune(const peelt &peel, const variable_valuest &values)
  {
    const targett end = std::next(peel.last);
    for(targett it = peel.first; it != end; ++it)
    {
      made.insert(&*it);
      if(!values.before(*it).reached)
      {
        it->make_skip();
        continue;
      }
      if(!it->is_goto() || it->guard.is_true() || it->targets.size() != 1)
        continue;
      if(!values.edge(it, it->targets.front()).reached)
        it->make_skip();
      else if(!values.edge(it, std::next(it)).reached)
        it->guard.make_true();
    }
  }

  // Takes the copies of a peeled loop out again: the loop is entered at
  // its head as before.
  void restore(const peelt &peel)
  {
    for(instructiont &instruction : program.instructions)
      for(targett &t : instruction.targets)
        if(t == peel.first)
          t = peel.head;
    for(targett it = peel.first; it != peel.head;)
    {
      made.erase(&*it);
      kept.erase(&*it);
      it = program.instructions.erase(it);
    }
    budget += peel.added;
    unpeeled.insert(&*peel.head);
  }

  // The origins of the body's instructions in its copies: the one an
  // instruction has from an inner loop's unrolling, otherwise a new one.
  std::vector<irep_idt> origins_of(const std::vector<targett> &body)
  {
    std::vector<irep_idt> origins;
    for(const targett &it : body)
    {
      const irep_idt &origin = unrolled_origin(*it);
      origins.push_back(origin.empty() ? irep_idt(std::to_string(next_origin++)) : origin);
    }
    return origins;
  }

  // The positions that the analysis knows become constants in every
  // instruction, the copies' and the others' (the write of the zero
  // after a copy loop, dst[i] with i 3, is the write of dst[3]), so that
  // the cells they reach can be variables of their own.
  void fold_positions()
  {
    const variable_valuest values(ns, program, beyond_zero);
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      instructiont &instruction = *it;
      const statet &s = values.before(instruction);
      // (what no run reaches, a loop in a branch that the addresses
      // decide, does nothing: it would keep its cells at variable
      // positions)
      if(!s.reached)
      {
        if(!instruction.is_end_function())
          instruction.make_skip();
        continue;
      }
      if(values.put_positions(instruction.guard, s))
        simplify(instruction.guard, ns);
      const irep_idt &statement = instruction.code.get("statement");
      if(!instruction.code.has_operands() || statement == "decl" || statement == "dead")
        continue;
      exprt::operandst &operands = instruction.code.operands();
      for(std::size_t k = 0; k < operands.size(); k++)
        if((k != 0 || !instruction.is_assign() || operands[k].id() != "symbol") &&
           values.put_positions(operands[k], s))
          simplify(operands[k], ns);
      reinterpret_cells(instruction);
      const targett first = it;
      split_positions(it, s, values);
      for(targett w = first; beyond_zero; ++w)
      {
        drop_beyond(*w);
        if(w == it)
          break;
      }
    }
    merge_byte_copies(values);
    // the byte copies that cover no whole part read the parts they copy from
    for(instructiont &instruction : program.instructions)
      read_bytes_of_cells(instruction);
    drop_dead_pointers(values);
  }

  bool designated_offset(const exprt &designator, exprt &root, mp_integer &offset) const
  {
    return ::designated_offset(designator, root, offset, ns);
  }

  // The byte that a read or write through a pointer of one byte reaches:
  // its object and offset.
  bool byte_of(const exprt &dereference, exprt &root, mp_integer &offset) const
  {
    if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
       pointer_offset_size(dereference.type(), ns) != 1)
      return false;
    if(!address_offset(dereference.op0(), root, offset))
      return false;
    const mp_integer size = pointer_offset_size(ns.follow(root.type()), ns);
    return offset >= 0 && offset < size;
  }

  bool address_offset(const exprt &pointer, exprt &root, mp_integer &offset) const
  {
    return ::address_offset(pointer, root, offset, ns);
  }

  // The scalar part of the object that holds the byte at offset: its
  // designator, where it starts, and its type.
  bool part_at(const exprt &root, const mp_integer &offset, exprt &part, mp_integer &start) const
  {
    part = root;
    start = 0;
    while(true)
    {
      const typet &type = ns.follow(part.type());
      if(type.id() == "struct")
      {
        std::size_t number;
        mp_integer component_start;
        if(!component_at_byte(to_struct_type(type), offset - start, &ns, number, component_start))
          return false;
        const auto &component = to_struct_type(type).components()[number];
        if(pointer_offset_size(component.type(), ns) <= 0)
          return false;
        part = member_exprt(part, component.get_name(), component.type());
        start += component_start;
      }
      else if(type.id() == "array")
      {
        const mp_integer size = pointer_offset_size(type.subtype(), ns);
        mp_integer cells;
        if(size <= 0 || to_integer(to_array_type(type).size(), cells))
          return false;
        const mp_integer k = (offset - start) / size;
        const exprt position = from_integer(k, to_array_type(type).size().type());
        if(k >= cells || position.is_nil())
          return false;
        part = index_exprt(part, position, type.subtype());
        start += k * size;
      }
      else
        return type.id() != "union" && pointer_offset_size(type, ns) > 0;
    }
  }

  // A run of writes of single bytes (a copy or fill loop of the library,
  // unrolled) that writes every byte of a scalar part of an object, each
  // the same byte of a part of the same type of another place or one
  // constant, with nothing between them that reads or writes either
  // object or jumps, is one assignment of the part: b.y = a.y, or the
  // part's value of those bytes (memset with 0 makes 0, and a pointer
  // NULL).
  void merge_byte_copies(const variable_valuest &values)
  {
    std::set<const instructiont *> targets;
    for(const instructiont &instruction : program.instructions)
      for(const targett &t : instruction.targets)
        targets.insert(&*t);

    struct groupt
    {
      std::vector<targett> writes;
      exprt part, root, source_root, source;
      mp_integer start, size, source_start;
      std::set<mp_integer> covered;
      // the byte a fill writes, or -1 for a copy
      mp_integer fill;
    };
    std::optional<groupt> group;

    // the write of a byte of an integer, Boolean or pointer part: its
    // part and what it copies or fills; false for any other instruction
    const auto byte_write = [&](targett it, groupt &g, mp_integer &offset)
    {
      const exprt &code = it->code;
      if(!it->is_assign() || code.operands().size() != 2 || !byte_of(code.op0(), g.root, offset) ||
         !part_at(g.root, offset, g.part, g.start))
        return false;
      g.size = pointer_offset_size(ns.follow(g.part.type()), ns);
      const exprt *value = &code.op1();
      while(value->id() == "typecast" && value->operands().size() == 1 &&
            pointer_offset_size(value->op0().type(), ns) == 1)
        value = &value->op0();
      mp_integer source_offset;
      if(byte_of(*value, g.source_root, source_offset))
      {
        g.fill = -1;
        return part_at(g.source_root, source_offset - (offset - g.start), g.source,
                       g.source_start) &&
          g.source_start + (offset - g.start) == source_offset &&
          base_type_eq(g.source.type(), g.part.type(), ns);
      }
      const std::optional<valuest> v = values.evaluate(code.op1(), values.before(*it));
      if(!v || v->size() != 1)
        return false;
      g.fill = (v->front() % 256 + 256) % 256;
      return true;
    };

    const auto mentions = [](const instructiont &instruction, const exprt &root)
    {
      const irep_idt &identifier = root.get("identifier");
      const auto named = [&](const exprt &x)
      { return x.id() == "symbol" && x.get("identifier") == identifier; };
      return has_subexpr(instruction.guard, named) || has_subexpr(instruction.code, named);
    };

    const auto close = [&]()
    {
      if(!group || group->covered.size() != group->size)
      {
        group.reset();
        return;
      }
      exprt value;
      const typet &type = ns.follow(group->part.type());
      if(group->fill < 0)
        value = group->source;
      else if(type.id() == "pointer" && group->fill == 0)
      {
        // a pointer of zero bytes is the null pointer (memset and calloc)
        value = exprt("constant", group->part.type());
        value.set("value", "NULL");
      }
      else
      {
        const std::size_t bits = std::stoul("0" + type.get_string("width"));
        if((type.id() != "signedbv" && type.id() != "unsignedbv") ||
           mp_integer(bits) != group->size * 8)
        {
          group.reset();
          return;
        }
        mp_integer pattern = 0;
        for(mp_integer j = 0; j < group->size; j += 1)
          pattern = pattern * 256 + group->fill;
        if(type.id() == "signedbv" && pattern >= power(2, bits - 1))
          pattern -= power(2, bits);
        value = from_integer(pattern, group->part.type());
        if(value.is_nil())
        {
          group.reset();
          return;
        }
      }
      code_assignt assignment(group->part, value);
      group->writes.front()->code = assignment;
      for(std::size_t k = 1; k < group->writes.size(); k++)
        group->writes[k]->make_skip();
      group.reset();
    };

    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      groupt g;
      mp_integer offset;
      const bool write = byte_write(it, g, offset);
      if(group && write && g.root == group->root && g.part == group->part &&
         g.fill == group->fill && (g.fill >= 0 || g.source == group->source) &&
         group->covered.count(offset) == 0 && targets.count(&*it) == 0)
      {
        group->covered.insert(offset);
        group->writes.push_back(it);
        continue;
      }
      const bool neutral = group && targets.count(&*it) == 0 &&
        (it->is_assign() || it->is_skip() || it->is_location() ||
         (it->is_other() && it->code.get("statement") == "decl")) &&
        !mentions(*it, group->root) && (group->fill >= 0 || !mentions(*it, group->source_root)) &&
        !has_subexpr(it->code, [](const exprt &x) { return x.id() == "dereference"; });
      if(neutral)
        continue;
      close();
      // a copy within one object only where the two parts lie apart
      if(write &&
         (g.fill >= 0 || g.source_root != g.root || g.source_start >= g.start + g.size ||
          g.start >= g.source_start + g.size))
      {
        g.covered.insert(offset);
        g.writes.push_back(it);
        group = std::move(g);
      }
    }
    close();
  }

  // The cell that *p reaches, where p is a constant address at the start
  // of a part of an object (a cell or a member) that has as many bits as
  // p's target type, both integers: a read through unsigned char * of a
  // char array's cell is that cell converted.
  bool cell_of(const exprt &dereference, exprt &cell) const
  {
    exprt root;
    mp_integer offset, start;
    if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
       !address_offset(dereference.op0(), root, offset) || offset < 0 ||
       offset >= pointer_offset_size(ns.follow(root.type()), ns) ||
       !part_at(root, offset, cell, start) || start != offset)
      return false;
    const typet &part = ns.follow(cell.type()), &read = ns.follow(dereference.type());
    const auto integer = [](const typet &t)
    { return t.id() == "signedbv" || t.id() == "unsignedbv"; };
    return integer(part) && integer(read) && part.get("width") == read.get("width");
  }

  // The bytes that *p reads, where p is a constant address inside an
  // integer part of an object and *p an integer of whole bytes within
  // it: the part shifted down to them (little-endian) and converted, so
  // that memcmp of int arrays reads their cells.
  bool bytes_of_cell(const exprt &dereference, exprt &bytes) const
  {
    exprt root, cell;
    mp_integer offset, start;
    if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
       !address_offset(dereference.op0(), root, offset) || offset < 0 ||
       offset >= pointer_offset_size(ns.follow(root.type()), ns) ||
       !part_at(root, offset, cell, start) || start == offset)
      return false;
    const typet &part = ns.follow(cell.type()), &read = ns.follow(dereference.type());
    const auto integer = [](const typet &t)
    { return t.id() == "signedbv" || t.id() == "unsignedbv"; };
    const mp_integer part_bytes = pointer_offset_size(part, ns),
                     read_bytes = pointer_offset_size(read, ns);
    if(!integer(part) || !integer(read) || part_bytes <= 0 || read_bytes <= 0 ||
       mp_integer(std::stoul("0" + part.get_string("width"))) != part_bytes * 8 ||
       offset + read_bytes > start + part_bytes)
      return false;
    const typet unsigned_part = unsignedbv_typet(unsigned(integer2long(part_bytes * 8)));
    exprt shifted("lshr", unsigned_part);
    shifted.copy_to_operands(typecast_exprt(cell, unsigned_part),
                             from_integer((offset - start) * 8, unsigned_part));
    bytes = typecast_exprt(shifted, dereference.type());
    return true;
  }

  // Replaces the outermost subexpressions of e for which place gives a
  // replacement by it.
  template<typename placet> static void replace_places(exprt &e, placet place)
  {
    rewrite_preorder(e,
                     [&](exprt &x)
                     {
                       exprt replacement;
                       if(!place(x, replacement))
                         return rewrite_stept::DESCEND;
                       x.swap(replacement);
                       return rewrite_stept::REWRITTEN;
                     });
  }

  // Reads of bytes inside an integer part of an object through a constant
  // address (memcmp of int arrays) read the part (see bytes_of_cell); a
  // write keeps its dereference.
  void read_bytes_of_cells(instructiont &instruction) const
  {
    const auto reads = [&](exprt &e)
    { replace_places(e, [&](const exprt &x, exprt &bytes) { return bytes_of_cell(x, bytes); }); };
    reads(instruction.guard);
    exprt &code = instruction.code;
    const irep_idt &statement = code.get("statement");
    if(!code.has_operands() || statement == "decl" || statement == "dead")
      return;
    for(std::size_t k = 0; k < code.operands().size(); k++)
      if(k != 0 || !instruction.is_assign())
        reads(code.operands()[k]);
  }

  // Reads and writes through a pointer to an integer part of an object
  // that has as many bits become reads and writes of the part, converted.
  void reinterpret_cells(instructiont &instruction) const
  {
    const auto reads = [&](exprt &e)
    {
      replace_places(e,
                     [&](const exprt &x, exprt &cell)
                     {
                       if(!cell_of(x, cell))
                         return false;
                       if(cell.type() != x.type())
                         cell.make_typecast(x.type());
                       return true;
                     });
    };
    reads(instruction.guard);
    exprt &code = instruction.code;
    if(!code.has_operands())
      return;
    exprt cell;
    if(instruction.is_assign() && code.operands().size() == 2 && cell_of(code.op0(), cell))
    {
      reads(code.op1());
      if(code.op1().type() != cell.type())
        code.op1().make_typecast(cell.type());
      code.op0() = cell;
      return;
    }
    for(exprt &op : code.operands())
      reads(op);
  }

  // The cells that a read or write at a position of few values may reach
  // (buf[i] or *(&buf[0] + i) with i one of 2 and 3), each with the value
  // of the variable that reaches it: none when the position reads other
  // variables or more than max_position_values values, or some value
  // reaches no cell at a constant position of a variable or a literal (or
  // one beyond it, where reads there are 0).
  std::vector<std::pair<exprt, exprt>> position_cells(const exprt &place, const statet &s,
                                                      const variable_valuest &values) const
  {
    std::vector<std::pair<exprt, exprt>> cells;
    const exprt *position = nullptr;
    if(place.id() == "index" && place.operands().size() == 2 &&
       (place.op0().id() == "symbol" || place.op0().id() == "string-constant"))
      position = &place.op1();
    else if(place.id() == "dereference" && place.operands().size() == 1)
      position = &place.op0();
    if(position == nullptr || position->is_constant() || is_constant_address(*position))
      return cells;
    // (a constant address that the position moves is no variable)
    std::vector<exprt> atoms = atoms_of(*position);
    atoms.erase(std::remove_if(atoms.begin(), atoms.end(), is_constant_address), atoms.end());
    const auto has_pointer = [](const exprt &x) { return x.type().id() == "pointer"; };
    if(atoms.size() != 1 || atoms.front().id() != "symbol" ||
       !values.is_tracked(atoms.front().get("identifier")) ||
       has_subexpr(place, [](const exprt &x) { return x.id() == "sideeffect"; }) ||
       (place.id() == "dereference" && has_subexpr(atoms.front(), has_pointer)))
      return cells;
    const auto found = s.values.find(atoms.front().get("identifier"));
    if(found == s.values.end() || found->second.size() > max_position_values)
      return cells;
    for(const mp_integer &v : found->second)
    {
      const exprt value = from_integer(v, atoms.front().type());
      if(value.is_nil())
        return {};
      exprt cell = place;
      replace_expr(atoms.front(), value, cell);
      simplify(cell, ns);
      exprt reached;
      if(cell.id() == "dereference" && cell_of(cell, reached))
      {
        if(reached.type() != cell.type())
          reached.make_typecast(cell.type());
        cell = reached;
      }
      const exprt *bare = &cell;
      if(bare->id() == "typecast" && bare->operands().size() == 1)
        bare = &bare->op0();
      const bool constant_cell = bare->id() == "index" && bare->operands().size() == 2 &&
        (bare->op0().id() == "symbol" || bare->op0().id() == "string-constant") &&
        bare->op1().is_constant();
      if(!(constant_cell && (beyond_zero || !beyond_array(*bare, ns))) &&
         !(beyond_zero && beyond_array(cell, ns)))
        return {};
      cells.emplace_back(equality_exprt(atoms.front(), value), cell);
    }
    return cells;
  }

  // Reads and writes at positions of few values become reads and writes
  // of the cells they may reach: a read is the choice among the cells by
  // the value of the position, a write one assignment per cell that
  // writes the value where the position reaches it and the cell's own
  // value elsewhere (buf[len] = 0 with len one of 2 and 3 is buf[2] = len
  // == 2 ? 0 : buf[2] and buf[3] = len == 3 ? 0 : buf[3]), so that the
  // array can be split into cells.
  void split_positions(targett &it, const statet &s, const variable_valuest &values)
  {
    const auto reads = [&](exprt &e)
    {
      if(!rewrite_preorder(e,
                           [&](exprt &x)
                           {
                             const auto cells = position_cells(x, s, values);
                             if(cells.empty())
                               return rewrite_stept::DESCEND;
                             exprt choice = cells.back().second;
                             for(std::size_t k = cells.size() - 1; k-- > 0;)
                             {
                               exprt next("if", x.type());
                               next.copy_to_operands(cells[k].first, cells[k].second, choice);
                               choice.swap(next);
                             }
                             x.swap(choice);
                             return rewrite_stept::REWRITTEN;
                           }))
        simplify(e, ns);
    };
    exprt &code = it->code;
    const irep_idt &statement = code.get("statement");
    if(it->is_assign() && code.operands().size() == 2 && code.op0().id() != "symbol")
    {
      const auto cells = position_cells(code.op0(), s, values);
      if(!cells.empty() &&
         !has_subexpr(code.op1(), [](const exprt &x) { return x.id() == "sideeffect"; }))
      {
        reads(code.op1());
        const instructiont original = *it;
        for(std::size_t k = 0; k < cells.size(); k++)
        {
          const auto &[condition, cell] = cells[k];
          exprt kept("if", cell.type());
          kept.copy_to_operands(condition, original.code.op1(), cell);
          if(kept.op1().type() != cell.type())
            kept.op1().make_typecast(cell.type());
          if(k != 0)
          {
            it = program.instructions.insert(std::next(it), original);
            it->labels.clear();
          }
          it->code = code_assignt(cell, kept);
        }
        return;
      }
    }
    reads(it->guard);
    if(!code.has_operands() || statement == "decl" || statement == "dead")
      return;
    for(std::size_t k = 0; k < code.operands().size(); k++)
    {
      exprt &op = code.operands()[k];
      if(k == 0 && it->is_assign())
      {
        // the designator written keeps its positions' reads only
        if(op.id() == "index" && op.operands().size() == 2)
          reads(op.op1());
        continue;
      }
      reads(op);
    }
  }

  // A read at a constant position beyond an array is 0 and a write there
  // does nothing, as the decision procedure takes them: what a scan or
  // copy of the library does in its first round beyond a buffer.
  void drop_beyond(instructiont &instruction) const
  {
    const auto reads = [&](exprt &e)
    {
      if(!rewrite_preorder(e,
                           [&](exprt &x)
                           {
                             if(!beyond_array(x, ns))
                               return rewrite_stept::DESCEND;
                             x = from_integer(0, x.type());
                             return rewrite_stept::REWRITTEN;
                           }))
        simplify(e, ns);
    };
    exprt &code = instruction.code;
    if(instruction.is_assign() && code.operands().size() == 2 && beyond_array(code.op0(), ns))
    {
      instruction.make_skip();
      return;
    }
    reads(instruction.guard);
    const irep_idt &statement = code.get("statement");
    if(!code.has_operands() || statement == "decl" || statement == "dead")
      return;
    for(std::size_t k = 0; k < code.operands().size(); k++)
    {
      exprt &op = code.operands()[k];
      // the designator written keeps its positions' reads only
      if(k == 0 && instruction.is_assign())
      {
        if(op.id() == "index" && op.operands().size() == 2)
          reads(op.op1());
        continue;
      }
      reads(op);
    }
  }

  // An evaluation without effect that dereferences nothing.
  static bool idle_evaluation(const instructiont &instruction)
  {
    return instruction.is_other() && instruction.code.get("statement") == "expression" &&
      !has_subexpr(instruction.code,
                   [](const exprt &x) {
                     return x.id() == "sideeffect" || x.id() == "dereference" ||
                       x.id() == "function_call";
                   });
  }

  // The pointers whose addresses were put in for their reads are read no
  // more: their assignments go, and the evaluations without effect that
  // only named them, so that the objects they pointed to no longer have
  // their address taken (and their cells can be variables of their own).
  void drop_dead_pointers(const variable_valuest &values)
  {
    find_symbols_sett read;
    for(const instructiont &instruction : program.instructions)
    {
      find_symbols(instruction.guard, read);
      const exprt &code = instruction.code;
      const irep_idt &statement = code.get("statement");
      if(statement == "decl" || statement == "dead" || idle_evaluation(instruction))
        continue;
      if(instruction.is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol")
        find_symbols(code.op1(), read);
      else
        find_symbols(code, read);
    }
    for(instructiont &instruction : program.instructions)
    {
      const exprt &code = instruction.code;
      const bool dead_store = instruction.is_assign() && code.operands().size() == 2 &&
        code.op0().id() == "symbol" && values.is_pointer(code.op0().get("identifier")) &&
        read.count(code.op0().get("identifier")) == 0;
      const bool names_address = idle_evaluation(instruction) &&
        has_subexpr(code, [](const exprt &x) { return x.id() == "address_of"; });
      if(dead_store || names_address)
        instruction.make_skip();
    }
  }

  // Removes the instructions of the copies that do nothing: the skips
  // that decided jumps left, and the jumps to the next instruction that
  // join one round to the next. Jumps to them go on to the instruction
  // after.
  void remove_idle()
  {
    std::map<const instructiont *, targett> forward;
    const auto onward = [&](targett t)
    {
      const auto found = forward.find(&*t);
      return found == forward.end() ? t : found->second;
    };
    for(targett it = program.instructions.end(); it != program.instructions.begin();)
    {
      --it;
      const targett next = std::next(it);
      if(made.count(&*it) == 0 || next == program.instructions.end())
        continue;
      const bool idle = it->is_skip() ||
        (it->is_goto() &&
         std::all_of(it->targets.begin(), it->targets.end(),
                     [&](targett t) { return onward(t) == onward(next); }));
      if(idle)
        forward[&*it] = onward(next);
    }
    for(instructiont &instruction : program.instructions)
      for(targett &t : instruction.targets)
        t = onward(t);
    for(targett it = program.instructions.begin(); it != program.instructions.end();)
    {
      if(forward.count(&*it) != 0)
      {
        made.erase(&*it);
        it = program.instructions.erase(it);
      }
      else
        ++it;
    }
  }

  struct loopt
  {
    // the first instruction, where every round starts, and the last
    // jump back to it
    targett head, last;
  };

  // the loops that have not been given up, inner ones first
  std::vector<loopt> loops()
  {
    std::vector<loopt> result;
    for(const auto &[head, last] : program_loops(program))
      if(kept.count(&*head) == 0)
        result.push_back(loopt{head, last});
    return result;
  }

  // One round of a loop with the counters' values at its head: before
  // each instruction of the body reached in it, the counters' values,
  // and the decision of its guard; the values the round hands to the next
  // one, when it comes back to the head.
  struct roundt
  {
    std::vector<std::optional<constantst>> before;
    std::vector<tvt> decided;
    std::optional<constantst> next;
    // a counter that does not have one value in the round
    irep_idt conflict;
  };

  roundt run_round(const std::vector<targett> &body,
                   const std::map<const instructiont *, std::size_t> &position,
                   const constantst &entry, const variable_valuest &values,
                   const std::set<irep_idt> &counters)
  {
    roundt round;
    round.before.assign(body.size(), std::nullopt);
    round.decided.assign(body.size(), tvt(tvt::TV_UNKNOWN));
    round.before[0] = entry;
    std::set<std::size_t> work{0};
    goto_programt::targetst successors;
    while(!work.empty())
    {
      const std::size_t k = *work.begin();
      work.erase(work.begin());
      const targett instruction = body[k];
      constantst after = *round.before[k];

      if(instruction->is_goto() || instruction->is_assume())
      {
        exprt guard = instruction->guard;
        if(substitute(guard, after))
          simplify(guard, ns);
        round.decided[k] = values.decide(guard, values.before(*instruction));
      }

      // A counter keeps one value in each round; another variable that
      // the round sets to a constant has it until the round sets it
      // otherwise or paths with other values join.
      const exprt &code = instruction->code;
      const irep_idt assigned =
        instruction->is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol"
        ? code.op0().get("identifier")
        : irep_idt();
      if(!assigned.empty() && (after.count(assigned) != 0 || values.is_followed(assigned)))
      {
        exprt value = code.op1();
        if(substitute(value, after))
          simplify(value, ns);
        if(value.is_constant() || is_constant_address(value))
          after[assigned] = value;
        else if(counters.count(assigned) != 0)
        {
          round.conflict = assigned;
          return round;
        }
        else
          after.erase(assigned);
      }
      else
      {
        std::set<irep_idt> written;
        bool unknown = false;
        written_objects(*instruction, written, unknown);
        for(const irep_idt &w : written)
          if(counters.count(w) != 0)
          {
            round.conflict = w;
            return round;
          }
          else
            after.erase(w);
      }

      program.get_successors(instruction, successors);
      const tvt decided = round.decided[k];
      for(const targett &to : successors)
      {
        const bool falls = std::next(instruction) == to;
        const bool taken = std::find(instruction->targets.begin(), instruction->targets.end(),
                                     to) != instruction->targets.end();
        if(instruction->is_goto() &&
           ((decided.is_true() && !taken) || (decided.is_false() && !falls)))
          continue;
        if(instruction->is_assume() && decided.is_false())
          continue;
        std::optional<constantst> *into = nullptr;
        const auto found = position.find(&*to);
        if(to == body.front())
          into = &round.next;
        else if(found != position.end())
          into = &round.before[found->second];
        else
          continue; // the loop is left
        if(!*into)
        {
          *into = after;
          if(into != &round.next)
            work.insert(found->second);
          continue;
        }
        bool changed = false;
        for(auto it = (*into)->begin(); it != (*into)->end();)
        {
          const auto other = after.find(it->first);
          if(other != after.end() && other->second == it->second)
          {
            ++it;
            continue;
          }
          if(counters.count(it->first) != 0)
          {
            round.conflict = it->first;
            return round;
          }
          it = (*into)->erase(it);
          changed = true;
        }
        if(changed && into != &round.next)
          work.insert(found->second);
      }
    }
    return round;
  }

  // Whether the round's last instruction may go on to the one after the
  // loop by falling through.
  static bool falls_out(const instructiont &last, tvt decided)
  {
    if(last.is_goto())
      return !last.guard.is_true() && !decided.is_true();
    return !(last.is_assume() && decided.is_false());
  }

  // Appends the copy of the round to copies; back receives the jumps of
  // the copy to the next round's head.
  targett emit(const std::vector<targett> &body,
               const std::map<const instructiont *, std::size_t> &position, const roundt &round,
               const std::vector<irep_idt> &origins, goto_programt &copies,
               std::vector<std::pair<targett, targett *>> &back)
  {
    std::vector<targett> at(body.size(), copies.instructions.end());
    for(std::size_t k = 0; k < body.size(); k++)
    {
      if(!round.before[k])
        continue;
      const targett t = copies.add_instruction();
      *t = *body[k];
      t->incoming_edges.clear();
      set_unrolled_origin(*t, origins[k]);
      substitute(*t, *round.before[k], ns);
      if(t->is_goto() && round.decided[k].is_true())
        t->guard.make_true();
      else if(t->is_goto() && round.decided[k].is_false())
        t->make_skip();
      else if(t->is_assume() && round.decided[k].is_false())
        t->guard.make_false();
      at[k] = t;
      made.insert(&*t);
    }
    for(std::size_t k = 0; k < body.size(); k++)
    {
      if(!round.before[k])
        continue;
      for(targett &target : at[k]->targets)
      {
        const auto found = position.find(&*target);
        if(target == body.front())
          back.emplace_back(at[k], &target);
        else if(found != position.end())
          target = at[found->second];
      }
    }
    const std::size_t last = body.size() - 1;
    if(round.before[last] && round.next && falls_out(*body[last], round.decided[last]))
    {
      const targett out = copies.add_instruction();
      out->make_goto(std::next(body[last]));
      out->location = body[last]->location;
      out->function = body[last]->function;
      made.insert(&*out);
    }
    return at[0];
  }

  // The instructions of the loop, in order; false when the loop has an
  // instruction that unrolling leaves alone, or a way in besides its head.
  bool body_of(const loopt &loop, std::vector<targett> &body,
               std::map<const instructiont *, std::size_t> &position)
  {
    for(targett it = loop.head;; ++it)
    {
      switch(it->type)
      {
      case START_THREAD:
      case END_THREAD:
      case ATOMIC_BEGIN:
      case ATOMIC_END:
      case SYNC:
      case END_FUNCTION:
      case NO_INSTRUCTION_TYPE: return false;
      default: break;
      }
      position[&*it] = body.size();
      body.push_back(it);
      if(it == loop.last)
        break;
    }
    for(const instructiont &instruction : program.instructions)
      if(position.count(&instruction) == 0)
        for(const targett &t : instruction.targets)
          if(t != loop.head && position.count(&*t) != 0)
            return false;
    return true;
  }

  enum class outcomet
  {
    UNROLLED,
    // the copies of the rounds within the arrays lead into the loop
    PEELED,
    // a counter does not keep one value in a round
    CONFLICT,
    // the rounds do not end within the budget, or come round again
    OPEN
  };

  // Whether the copy of the round reads or writes a cell at a constant
  // index outside its array.
  bool beyond_arrays(const std::vector<targett> &body, const roundt &round) const
  {
    bool beyond = false;
    const auto visit = [&](const exprt &x)
    {
      if(beyond)
        return;
      // a read or write through a constant address into an array
      exprt root;
      mp_integer offset;
      if(x.id() == "dereference" && x.operands().size() == 1 &&
         address_offset(x.op0(), root, offset) && ns.follow(root.type()).id() == "array")
      {
        beyond = offset < 0 || offset >= pointer_offset_size(ns.follow(root.type()), ns);
        return;
      }
      if(x.id() != "index" || x.operands().size() != 2)
        return;
      const typet &type = ns.follow(x.op0().type());
      mp_integer index, size;
      if(type.id() == "array" && constant_value(x.op1(), index) &&
         constant_value(static_cast<const exprt &>(type.find("size")), size))
        beyond = index < 0 || index >= size;
    };
    for(std::size_t k = 0; k < body.size() && !beyond; k++)
    {
      if(!round.before[k])
        continue;
      instructiont copy = *body[k];
      substitute(copy, *round.before[k], ns);
      visit_all(copy.guard, visit);
      visit_all(copy.code, visit);
    }
    return beyond;
  }

  // Replaces the loop by copies of its rounds: the first starts with
  // first, each next one with what next_round makes of the number of the
  // round and the values the round before hands on, until a round does
  // not come back to the head. Where repeat is set, a round that starts
  // with the values of an earlier one leaves the loop open. Where peel is
  // set, the copies end before the first round that reaches a cell
  // outside its array, and the loop stays after them, entered from the
  // last copy with the counters' values of that round.
  template<typename next_roundt>
  outcomet unroll_rounds(const loopt &loop, const std::vector<targett> &body,
                         const std::map<const instructiont *, std::size_t> &position,
                         const variable_valuest &values, const constantst &first,
                         next_roundt next_round, bool repeat, irep_idt &conflict, bool peel = false)
  {
    goto_programt copies;
    std::vector<std::pair<targett, targett *>> back;
    std::vector<targett> heads;
    std::set<constantst> seen;
    const std::vector<irep_idt> origins = origins_of(body);
    std::set<irep_idt> counters;
    for(const auto &counter : first)
      counters.insert(counter.first);
    std::size_t back_before = 0;
    outcomet outcome = outcomet::UNROLLED;
    std::optional<constantst> state = first;
    for(unsigned number = 0; state; number++)
    {
      if(repeat && !seen.insert(*state).second)
      {
        outcome = outcomet::OPEN;
        break;
      }
      const roundt round = run_round(body, position, *state, values, counters);
      if(!round.conflict.empty())
      {
        conflict = round.conflict;
        outcome = outcomet::CONFLICT;
        break;
      }
      // the first round beyond the arrays is copied too where its reads
      // there are 0: a scan over a buffer ends there
      const bool beyond = peel && beyond_arrays(body, round);
      if(beyond && (number == 0 || !beyond_zero))
      {
        outcome = number == 0 ? outcomet::OPEN : outcomet::PEELED;
        break;
      }
      heads.push_back(emit(body, position, round, origins, copies, back));
      // the jumps back of the previous round go to this round's head
      for(std::size_t b = 0; b < back_before; b++)
        *back[b].second = heads.back();
      back.erase(back.begin(), back.begin() + back_before);
      back_before = back.size();
      if(copies.instructions.size() > budget + body.size())
      {
        outcome = outcomet::OPEN;
        break;
      }
      if(beyond)
      {
        outcome = outcomet::PEELED;
        break;
      }
      if(round.next)
        state = next_round(number, *round.next);
      else
        state.reset();
    }
    if(outcome == outcomet::PEELED && copies.instructions.size() > budget)
      outcome = outcomet::OPEN;
    if(outcome != outcomet::UNROLLED && outcome != outcomet::PEELED)
    {
      for(const instructiont &copy : copies.instructions)
        made.erase(&copy);
      return outcome;
    }

    // a peeled loop keeps its instructions
    const std::size_t added = copies.instructions.size() -
      (outcome == outcomet::PEELED ? 0 : std::min(copies.instructions.size(), body.size()));
    budget -= unsigned(added);
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
      if(position.count(&*it) == 0)
        for(targett &t : it->targets)
          if(t == loop.head)
            t = heads.front();
    // the copies of the loops inside that stay loops are tried again: the
    // counters of this loop are constants in them
    const targett after = std::next(loop.last);
    program.instructions.splice(loop.head, copies.instructions);
    if(outcome == outcomet::PEELED)
    {
      // the last copy's jumps back still go to the loop's head
      peels.push_back(peelt{heads.front(), loop.head, loop.last, unsigned(added)});
      return outcome;
    }
    for(const targett &it : body)
    {
      kept.erase(&*it);
      made.erase(&*it);
    }
    program.instructions.erase(loop.head, after);
    return outcomet::UNROLLED;
  }

  // Whether the copies of the loop would differ in nothing but the
  // counters (see unroll_loops.h): the loop runs two rounds at least and
  // holds no other loop, no copies, no allocation and no dereference, the
  // integers it computes are bounded by its tests, and its counters are
  // integers that the body reads only in their own steps and in
  // comparisons with constants, that nothing outside the loop reads, and
  // that take at most max_kept_loop_values values.
  bool only_counts_rounds(const std::vector<targett> &body,
                          const std::map<const instructiont *, std::size_t> &position,
                          const variable_valuest &values, const constantst &counters)
  {
    // A body that holds a loop or the copies of one stays as it is: the
    // copies of its rounds give the analysis of the few values the inner
    // loops compute the constants of each round, which bound them.
    for(std::size_t k = 0; k < body.size(); k++)
    {
      if(made.count(&*body[k]) != 0 || !unrolled_origin(*body[k]).empty())
        return false;
      // each copy of an allocation is an object of its own, and a
      // pointer the rounds move reaches other cells in each
      if(has_subexpr(body[k]->code,
                     [](const exprt &x)
                     {
                       return x.id() == "dereference" ||
                         (x.id() == "sideeffect" && x.get("statement") == "malloc");
                     }) ||
         has_subexpr(body[k]->guard, [](const exprt &x) { return x.id() == "dereference"; }))
        return false;
      for(const targett &t : body[k]->targets)
      {
        const auto found = position.find(&*t);
        if(t != body.front() && found != position.end() && found->second <= k)
          return false;
      }
    }
    // the counters that keep one value in each round, and the rounds
    // they run through
    std::set<irep_idt> names;
    unsigned rounds = 0;
    for(const auto &counter : counters)
      names.insert(counter.first);
    for(bool again = true; again && !names.empty();)
    {
      again = false;
      constantst first;
      for(const auto &[name, value] : counters)
        if(names.count(name) != 0)
          first[name] = value;
      std::optional<constantst> state = first;
      for(rounds = 0; state; rounds++)
      {
        if(rounds >= max_kept_loop_values)
          return false;
        const roundt round = run_round(body, position, *state, values, names);
        if(!round.conflict.empty())
        {
          names.erase(round.conflict);
          again = true;
          break;
        }
        state = round.next;
      }
    }
    // (one round of the body, a loop of r < 1, has nothing to share)
    if(names.empty() || rounds < 3)
      return false;
    for(const irep_idt &name : names)
    {
      const irep_idt &type = counters.at(name).type().id();
      if(type != "signedbv" && type != "unsignedbv")
        return false;
    }
    const auto reads_counter = [&](const exprt &e)
    {
      return has_subexpr(e,
                         [&](const exprt &x)
                         { return x.id() == "symbol" && names.count(x.get("identifier")) != 0; });
    };
    // a declaration names a variable, it does not read it
    const auto sets_counter = [&](const instructiont &i)
    {
      if(i.is_other() && (i.code.get("statement") == "decl" || i.code.get("statement") == "dead"))
        return true;
      return i.is_assign() && i.code.operands().size() == 2 && i.code.op0().id() == "symbol" &&
        names.count(i.code.op0().get("identifier")) != 0;
    };
    // a guard that compares counters with constants only (n < 12), as
    // the refiner's counters are compared
    const std::function<bool(const exprt &)> only_compares = [&](const exprt &e)
    {
      const irep_idt &id = e.id();
      if(e.operands().size() == 2 &&
         (id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">="))
      {
        const auto bare = [](const exprt &x)
        {
          const exprt *y = &x;
          while(y->id() == "typecast" && y->operands().size() == 1)
            y = &y->op0();
          return y;
        };
        const exprt *l = bare(e.op0()), *r = bare(e.op1());
        if((l->id() == "symbol" && r->is_constant()) || (r->id() == "symbol" && l->is_constant()))
          return true;
      }
      if(e.id() == "symbol")
        return names.count(e.get("identifier")) == 0;
      for(const exprt &op : e.operands())
        if(!only_compares(op))
          return false;
      return true;
    };
    // What else the body computes is Boolean or bounded by its tests (x <
    // 0 || x > 5 in a walk that leaves there): a value that no test bounds
    // takes other values in each round (a byte that grows by 1 or 3), which
    // the copies tell apart by themselves and the loop one value a pass.
    std::set<irep_idt> tested;
    const std::function<void(const exprt &)> find_tested = [&](const exprt &e)
    {
      const exprt *x = &e;
      if(e.id() == "typecast" && e.operands().size() == 1 && e.type().id() == "bool")
        x = &e.op0();
      else if(e.operands().size() == 2 && (e.op0().is_constant() || e.op1().is_constant()))
        x = e.op0().is_constant() ? &e.op1() : &e.op0();
      while(x->id() == "typecast" && x->operands().size() == 1)
        x = &x->op0();
      if(x->id() == "symbol")
        tested.insert(x->get("identifier"));
      for(const exprt &op : e.operands())
        find_tested(op);
    };
    for(const targett &it : body)
      find_tested(it->guard);
    for(const targett &it : body)
    {
      if(sets_counter(*it))
        continue;
      if(reads_counter(it->code) || !only_compares(it->guard))
        return false;
      const exprt &code = it->code;
      if(it->is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol" &&
         code.op0().type().id() != "bool" && tested.count(code.op0().get("identifier")) == 0)
        return false;
    }
    for(const instructiont &i : program.instructions)
      if(position.count(&i) == 0 &&
         (reads_counter(i.guard) ||
          (sets_counter(i) ? i.is_assign() && reads_counter(i.code.op1()) : reads_counter(i.code))))
        return false;
    return true;
  }

  // Unrolls the loop, or with peel set peels it; true when it did.
  bool unroll(const loopt &loop, const variable_valuest &values, bool peel = false)
  {
    std::vector<targett> body;
    std::map<const instructiont *, std::size_t> position;
    if(!body_of(loop, body, position))
      return false;

    // what comes in at the head starts the counters with one value each
    statet entry;
    unsigned growths = 0;
    goto_programt::targetst successors;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      if(position.count(&*it) != 0)
        continue;
      program.get_successors(it, successors);
      for(const targett &t : successors)
        if(t == loop.head)
          merge(entry, values.edge(it, t), growths);
    }
    if(!entry.reached)
      return false;

    constantst counters;
    for(const targett &it : body)
    {
      // the pointers of a constant address that the loop reads, as
      // counters of their own when it moves them (p++), otherwise as
      // the constants they are in every round
      for(const exprt *e :
          {static_cast<const exprt *>(&it->guard), static_cast<const exprt *>(&it->code)})
        visit_all(*e,
                  [&](const exprt &x)
                  {
                    if(x.id() != "symbol")
                      return;
                    const auto found = entry.addresses.find(x.get("identifier"));
                    if(found != entry.addresses.end())
                      counters.insert(*found);
                  });
      const exprt &code = it->code;
      if(!it->is_assign() || code.operands().size() != 2 || code.op0().id() != "symbol")
        continue;
      const auto found = entry.values.find(code.op0().get("identifier"));
      if(found != entry.values.end() && found->second.size() == 1)
      {
        const exprt value = from_integer(found->second.front(), ns.follow(code.op0().type()));
        if(value.is_not_nil())
          counters[found->first] = value;
      }
    }

    if(!peel && only_counts_rounds(body, position, values, counters))
      return false;

    // A counter that takes more than one value in a round is no counter:
    // the rounds are worked out again without it.
    while(!counters.empty())
    {
      irep_idt conflict;
      const outcomet outcome = unroll_rounds(
        loop, body, position, values, counters,
        [](unsigned, const constantst &next) { return next; }, true, conflict, peel);
      if(outcome != outcomet::CONFLICT)
        return outcome == outcomet::UNROLLED || outcome == outcomet::PEELED;
      counters.erase(conflict);
    }
    return false;
  }

public:
  // the walk of unroll_walk
  bool unroll_walk(targett head, unsigned rounds, const exprt &walker)
  {
    const std::vector<loopt> all = loops();
    const auto loop =
      std::find_if(all.begin(), all.end(), [&](const loopt &l) { return l.head == head; });
    std::vector<targett> body;
    std::map<const instructiont *, std::size_t> position;
    if(loop == all.end() || !body_of(*loop, body, position))
      return false;
    const variable_valuest values(ns, program, beyond_zero);
    exprt null("constant", walker.type());
    null.set("value", "NULL");
    const constantst plain, last{{walker.get("identifier"), null}};
    irep_idt conflict;
    const outcomet outcome = unroll_rounds(
      *loop, body, position, values, rounds == 0 ? last : plain,
      [&](unsigned number, const constantst &) { return number + 1 < rounds ? plain : last; },
      false, conflict);
    if(outcome != outcomet::UNROLLED)
      return false;
    remove_idle();
    program.update();
    return true;
  }

  unsigned remaining_budget() const { return budget; }

  // the writes of single bytes through pointers that hold the address of
  // an object (of an allocation once its site is an object of its own)
  // reach that object's bytes, and runs of them that cover a part are one
  // assignment of it; true when an instruction changed
  bool merge_byte_writes()
  {
    const variable_valuest values(ns, program, beyond_zero);
    bool changed = false;
    for(instructiont &instruction : program.instructions)
    {
      const statet &s = values.before(instruction);
      exprt &code = instruction.code;
      if(!s.reached || !instruction.is_assign() || code.operands().size() != 2)
        continue;
      exprt *value = &code.op1();
      while(value->id() == "typecast" && value->operands().size() == 1 &&
            pointer_offset_size(value->op0().type(), ns) == 1)
        value = &value->op0();
      for(exprt *e : {&code.op0(), value})
        if(e->id() == "dereference" && pointer_offset_size(e->type(), ns) == 1 &&
           values.put_positions(*e, s))
        {
          simplify(*e, ns);
          changed = true;
        }
    }
    if(!changed)
      return false;
    merge_byte_copies(values);
    program.update();
    return true;
  }
};

} // namespace

const irep_idt &unrolled_origin(const goto_programt::instructiont &instruction)
{
  return instruction.location.get(origin_name);
}

void set_unrolled_origin(goto_programt::instructiont &instruction, const irep_idt &origin)
{
  instruction.location.set(origin_name, origin);
}

std::vector<std::pair<goto_programt::targett, goto_programt::targett>>
program_loops(goto_programt &program)
{
  program.number_locations();
  std::map<unsigned, std::pair<targett, targett>> by_head;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(it->is_goto())
      for(const targett &t : it->targets)
        if(t->location_number <= it->location_number)
        {
          auto [entry, added] = by_head.emplace(t->location_number, std::pair{t, it});
          if(!added && entry->second.second->location_number < it->location_number)
            entry->second.second = it;
        }
  std::vector<std::pair<targett, targett>> result;
  for(const auto &entry : by_head)
    result.push_back(entry.second);
  std::stable_sort(result.begin(), result.end(),
                   [](const auto &a, const auto &b)
                   {
                     return a.second->location_number - a.first->location_number <
                       b.second->location_number - b.first->location_number;
                   });
  return result;
}

bool starts_threads(const goto_programt &program)
{
  return std::any_of(program.instructions.begin(), program.instructions.end(),
                     [](const goto_programt::instructiont &i) { return i.is_start_thread(); });
}

unsigned unroll_loops(const namespacet &ns, goto_programt &program, unsigned max_added,
                      bool beyond_arrays_zero)
{
  // another thread may change a counter between two instructions
  if(starts_threads(program))
    return 0;
  return loop_unrollert(ns, program, max_added, beyond_arrays_zero).run();
}

bool unroll_walk(const namespacet &ns, goto_programt &program, goto_programt::targett head,
                 unsigned rounds, const exprt &walker, unsigned &budget)
{
  loop_unrollert unroller(ns, program, budget);
  if(!unroller.unroll_walk(head, rounds, walker))
    return false;
  budget = unroller.remaining_budget();
  return true;
}

bool merge_byte_writes(const namespacet &ns, goto_programt &program)
{
  if(starts_threads(program))
    return false;
  return loop_unrollert(ns, program, 0).merge_byte_writes();
}
