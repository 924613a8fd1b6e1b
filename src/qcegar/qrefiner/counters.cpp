#include "counters.h"

#include <set>

#include <util/arith_tools.h>
#include <util/expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>

#include "qrefiner.h"

namespace velmira
{

namespace
{

const exprt &without_casts(const exprt &e)
{
  const exprt *x = &e;
  while(x->id() == "typecast" && x->operands().size() == 1)
    x = &x->op0();
  return *x;
}

bool is_integer(const typet &type, const namespacet &ns)
{
  const irep_idt &id = ns.follow(type).id();
  return id == "signedbv" || id == "unsignedbv";
}

// what the program does with one variable
struct uset
{
  std::set<mp_integer> constants;
  bool steps = false;
  bool other = false;
};

class counter_findert
{
public:
  explicit counter_findert(const namespacet &_ns): ns(_ns) { }

  void instruction(const goto_programt::instructiont &i)
  {
    expression(i.guard);
    expression(i.code);
    if(!i.is_assign() && !i.is_other())
      return;
    const codet &code = to_code(i.code);
    const bool write =
      i.is_assign() || (code.get_statement() == "decl" && code.operands().size() == 2);
    if(write && code.operands().size() == 2)
      assignment(code.op0(), code.op1());
  }

  counterst counters() const
  {
    counterst result;
    for(const auto &[id, u] : uses)
    {
      if(!u.steps || u.other || u.constants.empty() || addressed.count(id) != 0 ||
         positions.count(id) != 0)
        continue;
      const mp_integer lower = *u.constants.begin(), upper = *u.constants.rbegin();
      if(upper - lower < mp_integer(max_counter_values))
        result.emplace(id, counter_ranget{lower, upper});
    }
    return result;
  }

private:
  const namespacet &ns;
  std::map<irep_idt, uset> uses;
  find_symbols_sett addressed;
  // the variables in the positions of array reads and writes
  find_symbols_sett positions;

  // the integer variable e is, or empty
  irep_idt variable(const exprt &e) const
  {
    const exprt &x = without_casts(e);
    return x.id() == "symbol" && is_integer(x.type(), ns) ? x.get("identifier") : irep_idt();
  }

  void assignment(const exprt &lhs, const exprt &rhs)
  {
    if(lhs.id() != "symbol" || !is_integer(lhs.type(), ns))
      return;
    const irep_idt &id = lhs.get("identifier");
    uset &u = uses[id];
    const exprt &value = without_casts(rhs);
    mp_integer c;
    if(value.is_constant() && !to_integer(value, c))
    {
      u.constants.insert(c);
      return;
    }
    if((value.id() == "+" || value.id() == "-") && value.operands().size() == 2)
    {
      const exprt &a = without_casts(value.op0()), &b = without_casts(value.op1());
      if((variable(a) == id && b.is_constant() && !to_integer(b, c)) ||
         (value.id() == "+" && variable(b) == id && a.is_constant() && !to_integer(a, c)))
      {
        u.steps = true;
        return;
      }
    }
    u.other = true;
  }

  // the addresses taken and the comparisons of a variable with a constant
  void expression(const exprt &e)
  {
    has_subexpr(e,
                [&](const exprt &x)
                {
                  if(x.id() == "address_of" && x.operands().size() == 1)
                    find_any_nonconst_symbols(x.op0(), addressed);
                  else if(x.id() == "index" && x.operands().size() == 2 &&
                          ns.follow(x.type()).id() != "bool")
                    find_any_nonconst_symbols(x.op1(), positions);
                  else
                    comparison(x);
                  return false;
                });
  }

  void comparison(const exprt &x)
  {
    const irep_idt &op = x.id();
    if(x.operands().size() != 2 ||
       (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "=" && op != "notequal"))
      return;
    const exprt &a = without_casts(x.op0()), &b = without_casts(x.op1());
    mp_integer c;
    irep_idt id = variable(a);
    // the variable on the left: v < c, v <= c, ...
    bool left = true;
    if(id.empty() || !b.is_constant() || to_integer(b, c))
    {
      id = variable(b);
      left = false;
      if(id.empty() || !a.is_constant() || to_integer(a, c))
        return;
    }
    // the border lies between c - 1 and c (v < c, v >= c) or between c
    // and c + 1 (v <= c, v > c); an equality has c alone
    std::set<mp_integer> &constants = uses[id].constants;
    constants.insert(c);
    const bool below = left ? (op == "<" || op == ">=") : (op == ">" || op == "<=");
    const bool above = left ? (op == "<=" || op == ">") : (op == ">=" || op == "<");
    if(below)
      constants.insert(c - mp_integer(1));
    if(above)
      constants.insert(c + mp_integer(1));
  }
};

} // namespace

counterst find_counters(const goto_programt &program, const namespacet &ns)
{
  counter_findert finder(ns);
  for(const auto &i : program.instructions)
    finder.instruction(i);
  return finder.counters();
}

find_symbols_sett cell_positions(const goto_programt &program, const namespacet &ns, bool boolean)
{
  find_symbols_sett result;
  auto collect = [&](const exprt &x)
  {
    if(x.id() == "index" && x.operands().size() == 2 &&
       (ns.follow(x.type()).id() == "bool") == boolean)
      find_any_nonconst_symbols(x.op1(), result);
    return false;
  };
  for(const auto &i : program.instructions)
  {
    has_subexpr(i.guard, collect);
    has_subexpr(i.code, collect);
  }
  return result;
}

std::vector<exprt> counter_values(const exprt &atom, const counterst &counters,
                                  const namespacet &ns)
{
  find_symbols_sett symbols;
  find_any_nonconst_symbols(atom, symbols);
  if(symbols.size() != 1)
    return {};
  auto found = counters.find(*symbols.begin());
  if(found == counters.end())
    return {};
  // the counter as the atom has it
  exprt counter;
  has_subexpr(atom,
              [&](const exprt &x)
              {
                if(x.id() != "symbol")
                  return false;
                counter = x;
                return true;
              });
  std::vector<exprt> result;
  for(mp_integer v = found->second.lower; v <= found->second.upper; v += mp_integer(1))
  {
    const exprt value = from_integer(v, counter.type());
    if(value.is_nil())
      continue;
    for(const exprt &p : predicates_of(equality_exprt(counter, value), ns))
      result.push_back(p);
  }
  return result;
}

}
