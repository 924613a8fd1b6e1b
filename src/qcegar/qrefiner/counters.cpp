#include "counters.h"

#include <algorithm>
#include <set>

#include <util/arith_tools.h>
#include <util/expr.h>
#include <util/expr_util.h>
#include <util/replace_expr.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>

#include <goto-programs/written_objects.h>

#include "instances.h"
#include "qrefiner.h"

namespace velmira
{

namespace
{

std::string path_of(const exprt &e, const namespacet &ns, bool constant = false);

// the code of an assignment or of a declaration with a value (left and
// right-hand side its operands), or null
const codet *value_written(const goto_programt::instructiont &i)
{
  if(!i.is_assign() && !i.is_other())
    return nullptr;
  const codet &code = to_code(i.code);
  const bool write = i.is_assign() || code.get_statement() == "decl";
  return write && code.operands().size() == 2 ? &code : nullptr;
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
  counter_findert(const namespacet &_ns, const few_valuedt &_few_valued, unsigned _max_values,
                  const std::set<irep_idt> &_addressed):
      ns(_ns),
      few_valued(_few_valued), max_values(_max_values), addressed(_addressed)
  {
  }

  void instruction(const goto_programt::instructiont &i)
  {
    expression(i.guard);
    expression(i.code);
    if(const codet *code = value_written(i))
      assignment(code->op0(), code->op1());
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
      if(upper - lower < mp_integer(max_values))
        result.emplace(id, counter_ranget{lower, upper});
    }
    return result;
  }

private:
  const namespacet &ns;
  const few_valuedt &few_valued;
  // a counter has at most this many values
  const unsigned max_values;
  std::map<irep_idt, uset> uses;
  // the variables whose address the program takes
  const std::set<irep_idt> &addressed;
  // the variables in the positions of array reads and writes
  find_symbols_sett positions;

  // the integer variable e is, or empty
  irep_idt variable(const exprt &e) const
  {
    const exprt &x = skip_typecasts(e);
    return x.id() == "symbol" && is_integer(x.type(), ns) ? x.get("identifier") : irep_idt();
  }

  void assignment(const exprt &lhs, const exprt &rhs)
  {
    if(lhs.id() != "symbol" || !is_integer(lhs.type(), ns))
      return;
    const irep_idt &id = lhs.get("identifier");
    uset &u = uses[id];
    const exprt &value = skip_typecasts(rhs);
    mp_integer c;
    if(value.is_constant() && !to_integer(value, c))
    {
      u.constants.insert(c);
      return;
    }
    if((value.id() == "+" || value.id() == "-") && value.operands().size() == 2)
    {
      const exprt &a = skip_typecasts(value.op0()), &b = skip_typecasts(value.op1());
      if((variable(a) == id && b.is_constant() && !to_integer(b, c)) ||
         (value.id() == "+" && variable(b) == id && a.is_constant() && !to_integer(a, c)))
      {
        u.steps = true;
        return;
      }
    }
    u.other = true;
  }

  // the positions of cells and the comparisons of a variable with a
  // constant
  void expression(const exprt &e)
  {
    has_subexpr(e,
                [&](const exprt &x)
                {
                  if(x.id() == "index" && x.operands().size() == 2 &&
                     ns.follow(x.type()).id() != "bool" && few_valued.count(path_of(x, ns)) == 0)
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
    const exprt &a = skip_typecasts(x.op0()), &b = skip_typecasts(x.op1());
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

counterst find_counters(const goto_programt &program, const namespacet &ns,
                        const few_valuedt &few_valued, const limitst &limits)
{
  const std::set<irep_idt> addressed = address_taken_objects(program);
  counter_findert finder(ns, few_valued, limits.counter_values, addressed);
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

namespace
{

// The path of a variable or of a part of it (a, a[], n.v, u|m for a
// member of a union; positions left out), or "" for any other expression.
// With constant set, "" also for a path with a position that is not a
// constant.
std::string path_of(const exprt &e, const namespacet &ns, bool constant)
{
  if(e.id() == "symbol")
    return e.get("identifier").as_string();
  if(e.id() == "index" && e.operands().size() == 2)
  {
    if(constant && !e.op1().is_constant())
      return "";
    const std::string array = path_of(e.op0(), ns, constant);
    return array.empty() ? "" : array + "[]";
  }
  if(e.id() == "member" && e.operands().size() == 1)
  {
    const std::string object = path_of(e.op0(), ns, constant);
    const char *select = ns.follow(e.op0().type()).id() == "union" ? "|" : ".";
    return object.empty() ? "" : object + select + e.get("component_name").as_string();
  }
  return "";
}

// where the parts of a path begin
const char *const path_separators = "[.|";

// The first separator of a path at or after from, or npos. The parts
// begin after the variable's name, the text after the last "::" of its
// identifier: the identifier's other parts (the file's name among them)
// may hold dots. A cell that the preprocessing made a variable of its
// own (x[2]) has its position in its name and is a part of its array.
std::size_t separator_of(const std::string &path, std::size_t from = 0)
{
  const std::size_t scope = path.rfind("::");
  const std::size_t name = scope == std::string::npos ? 0 : scope + 2;
  return path.find_first_of(path_separators, std::max(from, name));
}

// the variable a path starts with
std::string root_of(const std::string &path)
{
  return path.substr(0, separator_of(path));
}

bool is_number(const typet &type, const namespacet &ns)
{
  const irep_idt &id = ns.follow(type).id();
  return id == "signedbv" || id == "unsignedbv" || id == "c_enum";
}

// what the writes of the program give the variables of each path
class value_findert
{
public:
  value_findert(const namespacet &_ns, unsigned _max_values, const std::set<irep_idt> &_addressed):
      ns(_ns), max_values(_max_values), addressed(_addressed)
  {
  }

  void instruction(const goto_programt::instructiont &i)
  {
    if(i.is_function_call())
    {
      const code_function_callt &call = to_code_function_call(to_code(i.code));
      if(call.lhs().is_not_nil())
        write(call.lhs(), exprt());
      return;
    }
    if(const codet *code = value_written(i))
      write(code->op0(), code->op1());
  }

  few_valuedt result() const
  {
    few_valuedt found;
    for(const auto &[path, values] : constants)
    {
      std::set<mp_integer> all;
      std::set<std::string> visited;
      if(values_of(path, all, visited))
        found.emplace(path, std::move(all));
    }
    return found;
  }

private:
  const namespacet &ns;
  // a few-valued cell has at most this many values
  const unsigned max_values;
  // the constants written into each path, and the paths copied into it
  std::map<std::string, std::set<mp_integer>> constants;
  std::map<std::string, std::set<std::string>> copies;
  // the paths (and everything under them) given an unknown value
  std::set<std::string> unknown;
  // the variables whose address the program takes
  const std::set<irep_idt> &addressed;
  bool pointer_writes = false;

  // the values of the path, false when they are unknown or too many
  bool values_of(const std::string &path, std::set<mp_integer> &values,
                 std::set<std::string> &visited) const
  {
    if(!visited.insert(path).second)
      return true;
    if(pointer_writes && addressed.count(irep_idt(root_of(path))) != 0)
      return false;
    for(std::size_t end = separator_of(path);; end = separator_of(path, end + 1))
    {
      if(unknown.count(path.substr(0, end)) != 0)
        return false;
      if(end == std::string::npos)
        break;
    }
    auto written = constants.find(path);
    if(written == constants.end())
      return false;
    values.insert(written->second.begin(), written->second.end());
    auto copied = copies.find(path);
    if(copied != copies.end())
      for(const std::string &from : copied->second)
        if(!values_of(from, values, visited))
          return false;
    return values.size() <= max_values;
  }

  // the value (nil: unknown) written into lhs
  void write(const exprt &lhs, const exprt &value)
  {
    const std::string path = path_of(lhs, ns);
    if(path.empty())
    {
      // a write through a pointer may reach any variable whose address
      // is taken
      pointer_writes = true;
      return;
    }
    const std::size_t member = path.find('|');
    if(member != std::string::npos)
    {
      // the members of a union share their bytes
      unknown.insert(path.substr(0, member));
      return;
    }
    const typet &type = ns.follow(lhs.type());
    if(value.is_nil())
    {
      unknown.insert(path);
      return;
    }
    if(type.id() == "array" && value.id() == "array_of" && value.operands().size() == 1)
      return write(index_exprt(lhs, exprt(), type.subtype()), value.op0());
    // (an initialiser folded to a constant keeps its elements or members
    // as operands)
    const bool aggregate = value.id() == "constant" && value.has_operands();
    if(type.id() == "array" && (value.id() == "array" || aggregate))
    {
      for(const exprt &cell : value.operands())
        write(index_exprt(lhs, exprt(), type.subtype()), cell);
      return;
    }
    if(type.id() == "struct" && (value.id() == "struct" || aggregate) &&
       value.operands().size() == to_struct_type(type).components().size())
    {
      const auto &components = to_struct_type(type).components();
      for(std::size_t k = 0; k < components.size(); k++)
        write(member_exprt(lhs, components[k].get_name(), components[k].type()),
              value.operands()[k]);
      return;
    }
    if(!is_number(type, ns))
    {
      // (a Boolean is tracked as itself, a pointer or a copy of a whole
      // structure or array is none of these)
      if(type.id() != "bool" && type.id() != "pointer")
        unknown.insert(path);
      return;
    }
    scalar(path, value);
  }

  void scalar(const std::string &path, const exprt &value)
  {
    const exprt &v = skip_typecasts(value);
    mp_integer c;
    if(ns.follow(v.type()).id() == "bool")
    {
      constants[path].insert({mp_integer(0), mp_integer(1)});
      return;
    }
    if(v.is_constant() && !to_integer(v, c))
    {
      constants[path].insert(c);
      return;
    }
    if(v.id() == "if" && v.operands().size() == 3)
    {
      scalar(path, v.op1());
      scalar(path, v.op2());
      return;
    }
    const std::string from = path_of(v, ns);
    if(!from.empty() && is_number(v.type(), ns))
    {
      constants[path];
      copies[path].insert(from);
      return;
    }
    unknown.insert(path);
  }
};

} // namespace

few_valuedt find_few_valued(const goto_programt &program, const namespacet &ns,
                            const limitst &limits)
{
  const std::set<irep_idt> addressed = address_taken_objects(program);
  value_findert finder(ns, limits.term_values, addressed);
  for(const auto &i : program.instructions)
    finder.instruction(i);
  return finder.result();
}

std::vector<exprt> few_value_atoms(const exprt &atom, const few_valuedt &few_valued,
                                   const namespacet &ns, const limitst &limits)
{
  // the few-valued variables of the atom, each with its values
  std::vector<std::pair<exprt, const std::set<mp_integer> *>> terms;
  // those of them that are scalar variables, not cells
  std::set<exprt> scalars;
  static const std::set<mp_integer> bits{mp_integer(0), mp_integer(1)};
  // whether the atom reads a variable without known values
  bool open = false;
  auto add_term = [&](const exprt &x, const std::set<mp_integer> &values, const std::string &path)
  {
    if(std::find_if(terms.begin(), terms.end(), [&](const auto &t) { return t.first == x; }) !=
       terms.end())
      return;
    terms.emplace_back(x, &values);
    if(separator_of(path) == std::string::npos)
      scalars.insert(x);
  };
  visit_reads(
    atom,
    [&](const exprt &x)
    {
      // a Boolean variable or cell counted as a number is 0 or 1
      if(x.id() == "typecast" && x.operands().size() == 1 && is_number(x.type(), ns) &&
         ns.follow(x.op0().type()).id() == "bool")
      {
        const std::string path = path_of(x.op0(), ns, true);
        if(!path.empty())
        {
          add_term(x, bits, path);
          return false;
        }
      }
      const std::string path = path_of(x, ns, true);
      if(path.empty())
        return true;
      auto found = few_valued.find(path);
      if(found == few_valued.end() || !is_number(x.type(), ns))
        open = true;
      else
        add_term(x, found->second, path);
      return false;
    },
    true);
  // A scalar variable's values take the atom apart only where they
  // decide it: beside other variables they would spell out comparisons
  // with them (i < n as i < 1 and i < 3, one more each round of a loop
  // over i). Cells are taken apart wherever they are read, as the sums
  // over their subsets would be the atoms otherwise.
  if(open)
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [&](const auto &t) { return scalars.count(t.first) != 0; }),
                terms.end());
  if(terms.empty())
    return {};
  leavest leaves;
  for(const auto &[term, values] : terms)
  {
    leaves.push_back({term, {}});
    for(const mp_integer &v : *values)
    {
      leaves.back().values.push_back(from_integer(v, term.type()));
      if(leaves.back().values.back().is_nil())
        return {};
    }
  }
  if(combinations_of(leaves, limits.value_combinations) > limits.value_combinations)
    return {};

  // an atom that is one of the values keeps its place before the others
  std::vector<exprt> result;
  if(terms.size() == 1 && atom.id() == "=" && atom.op0() == terms.front().first &&
     atom.op1().is_constant())
    result.push_back(atom);
  instantiate(atom, leaves, false, ns,
              [&](const exprt &e)
              {
                for(const exprt &p : predicates_of(e, ns))
                  if(std::find(result.begin(), result.end(), p) == result.end())
                    result.push_back(p);
              });
  return result;
}

bool is_value_atom(const exprt &predicate, const few_valuedt &few_valued, const namespacet &ns)
{
  return predicate.id() == "=" && predicate.operands().size() == 2 &&
    predicate.op1().is_constant() && few_valued.count(path_of(predicate.op0(), ns, true)) != 0;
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
  leaf_valuest leaf{counter, {}};
  for(mp_integer v = found->second.lower; v <= found->second.upper; v += mp_integer(1))
  {
    const exprt value = from_integer(v, counter.type());
    if(value.is_not_nil())
      leaf.values.push_back(value);
  }
  // (the atom reads the counter alone: its instances are constants)
  std::vector<exprt> result;
  instantiate(atom, {leaf}, true, ns,
              [&](const exprt &e)
              {
                for(const exprt &p : predicates_of(e, ns))
                  result.push_back(p);
              });
  return result;
}

}
