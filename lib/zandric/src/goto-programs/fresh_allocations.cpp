/*******************************************************************\
 Non-deterministic contents of newly allocated memory.
\*******************************************************************/
#include "fresh_allocations.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{

// whether the integer type holds value unchanged (a type of another kind
// holds none the analysis follows)
bool holds_value(const typet &type, const mp_integer &value)
{
  const irep_idt &id = type.id();
  if(id != "signedbv" && id != "unsignedbv")
    return false;
  const unsigned width = bv_width(type);
  if(width == 0)
    return false;
  if(id == "unsignedbv")
    return value >= 0 && value < power(2, width);
  const mp_integer half = power(2, width - 1);
  return value >= -half && value < half;
}

// The value of a constant read through typecasts where every type on the
// way holds it: a cast that changes the value (of -1 to unsigned, of 200
// to signed char) leaves no value the analysis knows. True on failure.
bool cast_constant(const exprt &expr, mp_integer &value)
{
  const exprt &inner = skip_typecasts(expr);
  if(to_integer(inner, value))
    return true;
  for(const exprt *e = &expr; e != &inner; e = &e->op0())
    if(!holds_value(e->type(), value))
      return true;
  return false;
}

// whether every type from expr down through its typecasts holds value
bool holds_through_casts(const exprt &expr, const mp_integer &value)
{
  for(const exprt *e = &expr;; e = &e->op0())
  {
    if(!holds_value(e->type(), value))
      return false;
    if(e->id() != "typecast" || e->operands().size() != 1)
      return true;
  }
}

bool is_scalar(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "unsignedbv" || id == "bool" || id == "c_enum";
}

// A scalar cell of the new object: its designator, read through the
// allocation's pointer, and its key, the element's number followed by
// the members and positions below it ("0.v", "2", "0.a[1]").
struct cellt
{
  exprt designator;
  std::string key;
};

// Appends the scalar cells of the object that designator names, whose key
// is key, to cells. Returns true when it holds more than
// fresh_allocation_cells cells or an array of no constant size.
bool scalar_cells(const namespacet &ns, const cellt &object, std::vector<cellt> &cells)
{
  std::vector<cellt> stack{object};
  while(!stack.empty())
  {
    const cellt c = stack.back();
    stack.pop_back();
    const typet &type = ns.follow(c.designator.type());
    if(is_scalar(type))
    {
      if(cells.size() == fresh_allocation_cells)
        return true;
      cells.push_back(c);
    }
    else if(type.id() == "struct")
    {
      const struct_typet::componentst &components = to_struct_type(type).components();
      for(auto m = components.rbegin(); m != components.rend(); ++m)
        stack.push_back({member_exprt(c.designator, m->get_name(), m->type()),
                         c.key + "." + m->get_name().as_string()});
    }
    else if(type.id() == "array")
    {
      mp_integer size;
      if(to_integer(static_cast<const exprt &>(type.find("size")), size) || size < 0 ||
         size > fresh_allocation_cells)
        return true;
      for(unsigned k = unsigned(size.to_long()); k > 0; --k)
        stack.push_back({index_exprt(c.designator, from_integer(k - 1, int_type()), type.subtype()),
                         c.key + "[" + std::to_string(k - 1) + "]"});
    }
    // pointers, floating point and unions keep their contents open
  }
  return false;
}

// The scalar cells of a new object that the program may read before it
// writes them. A forward analysis from the allocation keeps, at each
// instruction, the cells that may still be unset there, the expressions
// that surely hold the new object's address (the allocation's left-hand
// side, and the variables and cells that get it copied) and the variables
// that surely hold a constant. A write through one of those expressions
// sets the cells its designator covers; a read of any dereference, or an
// instruction the analysis does not follow, may read the object, so the
// cells still unset there are the result's. A loop that fills the object
// position by position counts as one step. Where the program comes round
// to the allocation again, a later instruction may read the cells of the
// earlier object, so they count too.
class written_firstt
{
public:
  written_firstt(
    const namespacet &_ns, const std::set<irep_idt> &_address_taken,
    const std::set<goto_programt::const_targett, goto_programt::target_less> &_jump_targets,
    const typet &_element):
      ns(_ns),
      address_taken(_address_taken), jump_targets(_jump_targets), element(ns.follow(_element))
  {
  }

  std::set<std::string> operator()(goto_programt::const_targett allocation,
                                   goto_programt::const_targett end, const exprt &pointer,
                                   const std::vector<cellt> &cells)
  {
    std::set<std::string> all;
    for(const cellt &c : cells)
      all.insert(c.key);
    statet start;
    start.aliases.push_back(pointer);
    start.unwritten = all;

    std::map<goto_programt::const_targett, statet, goto_programt::target_less> states;
    std::vector<goto_programt::const_targett> work;
    auto propagate = [&](goto_programt::const_targett t, const statet &s)
    {
      if(t == end || s.unwritten.empty())
        return;
      auto [at, inserted] = states.emplace(t, s);
      if(inserted || join(at->second, s))
        work.push_back(t);
    };
    propagate(std::next(allocation), start);

    while(!work.empty())
    {
      if(++steps > step_limit)
        return all;
      const goto_programt::const_targett t = work.back();
      work.pop_back();
      state = states[t];
      for(const std::string &k : read)
        state.unwritten.erase(k);
      if(state.unwritten.empty() || t->is_end_function())
        continue;
      if(t == allocation)
      {
        may_be_read();
        continue;
      }
      if(t->is_goto())
      {
        if(has_dereference(t->guard) || t->targets.size() != 1)
        {
          may_be_read();
          continue;
        }
        goto_programt::const_targett exit;
        if(filling_loop(t, exit))
        {
          propagate(exit, state);
          continue;
        }
        state = states[t];
        propagate(t->targets.front(), state);
        if(!t->guard.is_true())
          propagate(std::next(t), state);
        continue;
      }
      if(!step(*t))
      {
        may_be_read();
        continue;
      }
      propagate(std::next(t), state);
    }
    return read;
  }

private:
  const namespacet &ns;
  const std::set<irep_idt> &address_taken;
  const std::set<goto_programt::const_targett, goto_programt::target_less> &jump_targets;
  const typet element;
  // what the analysis knows at one instruction
  struct statet
  {
    std::set<std::string> unwritten;
    std::vector<exprt> aliases;
    std::map<irep_idt, mp_integer> constants;
  };
  statet state;
  // the cells that some instruction may read while they are unset
  std::set<std::string> read;
  unsigned steps = 0;
  static constexpr unsigned step_limit = 20000;
  // inside a filling loop: its counter, and the designators below the
  // element that a write at the counter's position covers
  irep_idt counter;
  std::set<std::string> counter_writes;

  void may_be_read() { read.insert(state.unwritten.begin(), state.unwritten.end()); }

  // Joins s into into: the cells unset on either, the aliases and
  // constants of both. Returns whether into changed.
  static bool join(statet &into, const statet &s)
  {
    bool changed = false;
    for(const std::string &k : s.unwritten)
      changed = into.unwritten.insert(k).second || changed;
    const std::size_t aliases = into.aliases.size();
    into.aliases.erase(std::remove_if(into.aliases.begin(), into.aliases.end(),
                                      [&s](const exprt &a) {
                                        return std::find(s.aliases.begin(), s.aliases.end(), a) ==
                                          s.aliases.end();
                                      }),
                       into.aliases.end());
    changed = changed || into.aliases.size() != aliases;
    for(auto it = into.constants.begin(); it != into.constants.end();)
    {
      auto other = s.constants.find(it->first);
      const bool keep = other != s.constants.end() && other->second == it->second;
      if(!keep)
        changed = true;
      it = keep ? std::next(it) : into.constants.erase(it);
    }
    return changed;
  }

  // Takes one instruction that runs in a row with the next. Returns
  // false where the walk has to stop: a read through a pointer, or an
  // instruction it does not follow.
  bool step(const goto_programt::instructiont &i)
  {
    if(i.is_other())
    {
      const irep_idt &statement = i.code.get("statement");
      if(statement == "decl" && i.code.operands().size() == 1)
        kill_written(i.code.op0(), false);
      else if(statement != "expression" || has_dereference(i.code))
        return false;
      return true;
    }
    if(i.is_skip() || i.is_location())
      return true;
    if(i.is_assume() || i.is_assert())
      return !has_dereference(i.guard);
    if(!i.is_assign() || i.code.operands().size() != 2)
      return false;

    const exprt &lhs = i.code.op0();
    const exprt &rhs = i.code.op1();
    if(has_dereference(rhs))
      return false;
    std::string key;
    bool through_pointer = false;
    if(!designator(lhs, key, through_pointer))
      return false;
    if(!key.empty() && key[0] == '#')
      counter_writes.insert(key.substr(1));
    else if(!key.empty())
      erase_covered(state.unwritten, key);
    kill_written(lhs, through_pointer);
    if(is_alias(rhs) && !through_pointer)
      state.aliases.push_back(lhs);
    mp_integer value;
    if(lhs.id() == "symbol" && !cast_constant(rhs, value) && holds_value(lhs.type(), value))
      state.constants[lhs.get("identifier")] = value;
    return true;
  }

  // The loop whose head is the branch at it, when it has the form of
  // "for(i = c; i < n; i++) { ... *(p + i) = ...; ... }" over an alias p
  // of the new object: its body runs in a row without reading through a
  // pointer, changes neither i (but for the step at its end) nor p, and
  // writes the element at position i. It then covers the positions c to
  // n - 1, and the body's other writes count once c < n (with c >= n the
  // body does not run). Moves it to the loop's exit and returns true for
  // such a loop.
  bool filling_loop(goto_programt::const_targett it, goto_programt::const_targett &exit)
  {
    if(it->targets.size() != 1 || !counter.empty())
      return false;
    exit = it->targets.front();
    // the exit lies after the head, and the instruction before it jumps
    // back to the head
    unsigned distance = 0;
    for(goto_programt::const_targett b = it; b != exit; ++b, ++distance)
      if(b->is_end_function() || distance > 1000)
        return false;
    const goto_programt::const_targett back = std::prev(exit);
    if(back == it || !back->is_goto() || !back->guard.is_true() || back->targets.size() != 1 ||
       back->targets.front() != it)
      return false;
    const goto_programt::const_targett increment = std::prev(back);

    // the head leaves the loop once i reaches n
    irep_idt i;
    mp_integer n;
    const exprt *compared;
    if(!exit_condition(it->guard, i, n, compared) || address_taken.count(i) != 0 ||
       state.constants.count(i) == 0)
      return false;
    const mp_integer first = state.constants[i];
    // the counter takes the values first to n - 1 unchanged by its type
    // and the casts it is compared through, so the loop stops at n
    if(first < n &&
       (!holds_through_casts(*compared, first) || !holds_through_casts(*compared, n - 1)))
      return false;

    // the step at the body's end: i = i + 1
    if(increment == it || !increment->is_assign() || increment->code.operands().size() != 2 ||
       increment->code.op0().id() != "symbol" || increment->code.op0().get("identifier") != i)
      return false;
    const exprt &sum = skip_typecasts(increment->code.op1());
    mp_integer one;
    if(sum.id() != "+" || sum.operands().size() != 2 ||
       skip_typecasts(sum.op0()).id() != "symbol" ||
       skip_typecasts(sum.op0()).get("identifier") != i ||
       to_integer(skip_typecasts(sum.op1()), one) || one != 1)
      return false;

    const statet entry = state;
    const std::vector<exprt> before = state.aliases;
    counter = i;
    counter_writes.clear();
    bool followed = true;
    for(goto_programt::const_targett b = std::next(it); b != increment && followed; ++b)
    {
      // nothing jumps into the body, and nothing in it assigns i
      followed = ++steps <= step_limit && jump_targets.count(b) == 0 && !b->is_goto() &&
        !(b->is_assign() && b->code.op0().id() == "symbol" &&
          b->code.op0().get("identifier") == i) &&
        step(*b);
    }
    counter.clear();
    if(!followed || jump_targets.count(increment) != 0 || jump_targets.count(back) != 0)
      return false;
    // every alias that does not read i still holds the new object
    for(const exprt &a : before)
    {
      find_symbols_sett uses;
      find_symbols(a, uses);
      if(uses.count(i) == 0 &&
         std::find(state.aliases.begin(), state.aliases.end(), a) == state.aliases.end())
        return false;
    }

    // a loop that starts at or past its end runs its body not once: it
    // writes nothing, not even the cells of constant position
    if(first >= n)
    {
      state = entry;
      return true;
    }
    for(mp_integer k = first; k < n; k = k + 1)
      for(const std::string &below : counter_writes)
        erase_covered(state.unwritten, integer2string(k) + below);
    kill_written(increment->code.op0(), false);
    state.constants.erase(i);
    return true;
  }

  // Reads "!(i < n)", "!(i <= m)", "i >= n" or "i > m" as the exit
  // condition of a loop over the variable i up to n - 1.
  static bool exit_condition(const exprt &guard, irep_idt &i, mp_integer &n, const exprt *&compared)
  {
    const exprt *relation = &guard;
    bool negated = false;
    if(guard.id() == "not" && guard.operands().size() == 1)
    {
      relation = &guard.op0();
      negated = true;
    }
    const irep_idt &id = relation->id();
    if(relation->operands().size() != 2)
      return false;
    compared = &relation->op0();
    const exprt &variable = skip_typecasts(*compared);
    if(variable.id() != "symbol" || cast_constant(relation->op1(), n))
      return false;
    i = variable.get("identifier");
    if(negated && id == "<")
      return true;
    if((negated && id == "<=") || (!negated && id == ">"))
    {
      n = n + 1;
      return true;
    }
    return !negated && id == ">=";
  }

  bool is_alias(const exprt &expr) const
  {
    const exprt &e = skip_typecasts(expr);
    for(const exprt &a : state.aliases)
      if(a == e)
        return true;
    return false;
  }

  // Reads the written designator: key is the key of the new object's cell
  // it names, or empty where it names none or not one known. Returns
  // false where the designator reads a dereference (the address of a
  // write through a pointer read from memory).
  bool designator(const exprt &lhs, std::string &key, bool &through_pointer) const
  {
    std::vector<std::string> path;
    const exprt *e = &lhs;
    while(true)
    {
      if(e->id() == "member" && e->operands().size() == 1)
      {
        path.push_back("." + e->get_string("component_name"));
        e = &e->op0();
      }
      else if(e->id() == "index" && e->operands().size() == 2)
      {
        if(has_dereference(e->op1()))
          return false;
        mp_integer k;
        if(to_integer(e->op1(), k))
          path.push_back("[?]");
        else
          path.push_back("[" + integer2string(k) + "]");
        e = &e->op0();
      }
      else
        break;
    }
    if(e->id() != "dereference" || e->operands().size() != 1)
      return !has_dereference(*e);

    through_pointer = true;
    const exprt &address = skip_typecasts(e->op0());

    if(has_dereference(address))
      return false;
    if(ns.follow(e->type()) != element)
      return true;
    std::string k;
    if(is_alias(address))
      k = "0";
    else if(address.id() == "+" && address.operands().size() == 2 && is_alias(address.op0()) &&
            address.op0().type().id() == "pointer" &&
            ns.follow(address.op0().type().subtype()) == element)
    {
      // a step in elements: the k-th element, or inside a filling loop
      // the element at its counter's position
      mp_integer n;
      const exprt &offset = skip_typecasts(address.op1());
      if(!counter.empty() && offset.id() == "symbol" && offset.get("identifier") == counter)
        k = "#";
      else if(to_integer(address.op1(), n))
        return true;
      else
        k = integer2string(n);
    }
    else
      return true;
    for(auto p = path.rbegin(); p != path.rend(); ++p)
    {
      if(*p == "[?]")
        return true;
      k += *p;
    }
    key = k;
    return true;
  }

  // every cell below the written designator's key is written
  static void erase_covered(std::set<std::string> &unwritten, const std::string &key)
  {
    for(auto it = unwritten.begin(); it != unwritten.end();)
    {
      const bool below = it->compare(0, key.size(), key) == 0 &&
        (it->size() == key.size() || (*it)[key.size()] == '.' || (*it)[key.size()] == '[');
      it = below ? unwritten.erase(it) : std::next(it);
    }
  }

  // Forgets the aliases that a write may change: those that read the
  // written variable, and after a write through a pointer those that
  // read a variable whose address is taken.
  void kill_written(const exprt &lhs, bool through_pointer)
  {
    find_symbols_sett written;
    if(!through_pointer)
    {
      // the written variable; the allocation records (valid_object,
      // dynamic_size) change no variable an alias reads
      const exprt *root = &lhs;
      while((root->id() == "member" || root->id() == "index") && root->has_operands())
        root = &root->op0();
      if(root->id() == "symbol")
        written.insert(root->get("identifier"));
    }
    for(auto it = state.aliases.begin(); it != state.aliases.end();)
    {
      find_symbols_sett uses;
      find_symbols(*it, uses);
      bool changed = false;
      for(const irep_idt &id : uses)
        if(written.count(id) != 0 || (through_pointer && address_taken.count(id) != 0))
          changed = true;
      it = changed ? state.aliases.erase(it) : std::next(it);
    }
    for(auto it = state.constants.begin(); it != state.constants.end();)
    {
      const bool changed =
        written.count(it->first) != 0 || (through_pointer && address_taken.count(it->first) != 0);
      it = changed ? state.constants.erase(it) : std::next(it);
    }
  }
};

// the variables whose address the program takes somewhere
std::set<irep_idt> address_taken_symbols(const goto_programt &program)
{
  std::set<irep_idt> taken;
  auto collect = [&taken](const exprt &expr)
  {
    std::vector<const exprt *> stack{&expr};
    while(!stack.empty())
    {
      const exprt &e = *stack.back();
      stack.pop_back();
      if(e.id() == "address_of" && e.operands().size() == 1)
      {
        find_symbols_sett s;
        find_symbols(e.op0(), s);
        taken.insert(s.begin(), s.end());
      }
      for(const exprt &op : e.operands())
        stack.push_back(&op);
    }
  };
  for(const auto &i : program.instructions)
  {
    collect(i.code);
    collect(i.guard);
  }
  return taken;
}

// The members of the struct type element that the program never reads:
// no member expression of such a struct names them outside the
// designator an assignment writes. None when the program reads a whole
// struct of that type (a copy) or may read its objects through a pointer
// of another type (one made from a pointer to them or from a void
// pointer).
std::set<irep_idt> unread_members(const namespacet &ns, const goto_programt &program,
                                  const typet &element)
{
  const typet &type = ns.follow(element);
  std::set<irep_idt> unread;
  if(type.id() != "struct")
    return unread;
  for(const auto &component : to_struct_type(type).components())
    unread.insert(component.get_name());

  auto is_element = [&](const typet &t) { return base_type_eq(ns.follow(t), type, ns); };
  auto points_to_element = [&](const typet &t)
  {
    const typet &f = ns.follow(t);
    return f.id() == "pointer" && is_element(f.subtype());
  };
  auto points_to_void = [&](const typet &t)
  {
    const typet &f = ns.follow(t);
    return f.id() == "pointer" && ns.follow(f.subtype()).id() == "empty";
  };
  bool whole = false;
  // reads in expr; the node itself is a value unless it is the base of a
  // member expression
  auto reads = [&](const exprt &expr)
  {
    std::vector<std::pair<const exprt *, bool>> stack{{&expr, false}};
    while(!stack.empty() && !whole)
    {
      const auto [e, is_base] = stack.back();
      stack.pop_back();
      if(e->id() == "member" && e->operands().size() == 1 && is_element(e->op0().type()))
        unread.erase(e->get("component_name"));
      else if(!is_base && is_element(e->type()))
        whole = true;
      // a pointer to the objects, or a void pointer that may hold one,
      // turned into a pointer to something else: the objects may be read
      // in any way through it
      if(e->id() == "typecast" && e->operands().size() == 1 &&
         (points_to_element(e->op0().type()) || points_to_void(e->op0().type())) &&
         ns.follow(e->type()).id() == "pointer" && !points_to_element(e->type()) &&
         !points_to_void(e->type()))
        whole = true;
      for(const exprt &op : e->operands())
        stack.push_back({&op, e->id() == "member"});
    }
  };
  for(const auto &i : program.instructions)
  {
    reads(i.guard);
    if(i.is_assign() && i.code.operands().size() == 2)
    {
      // the member the assignment writes is no read; what selects it is
      const exprt &lhs = i.code.op0();
      if(lhs.id() == "member" && lhs.operands().size() == 1 && is_element(lhs.op0().type()))
        for(const exprt &op : lhs.op0().operands())
          reads(op);
      else if(!is_element(lhs.type()))
        reads(lhs);
      else
        for(const exprt &op : lhs.operands())
          reads(op);
      reads(i.code.op1());
    }
    else if(!(i.is_other() && i.code.get_statement() == "decl"))
      reads(i.code);
    if(whole)
      return {};
  }
  return unread;
}

} // namespace

unsigned write_fresh_allocations(const namespacet &ns, goto_programt &program)
{
  std::set<irep_idt> address_taken;
  std::set<goto_programt::const_targett, goto_programt::target_less> jump_targets;
  bool address_taken_known = false;
  unsigned inserted = 0;
  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end();
      ++it)
  {
    if(!it->is_assign() || it->code.operands().size() != 2)
      continue;
    const exprt &lhs = it->code.op0();
    const exprt &rhs = it->code.op1();
    if(rhs.id() != "sideeffect" || rhs.get("statement") != "malloc" || lhs.type().id() != "pointer")
      continue;

    const typet &element = static_cast<const typet &>(rhs.find("#type"));
    mp_integer count;
    if(element.is_nil() || element.id().empty() ||
       to_integer(static_cast<const exprt &>(rhs.find("#size")), count) || count < 1 ||
       count > fresh_allocation_cells)
      continue;

    // the cells of the n elements, each read through the pointer the
    // allocation returns, cast to the element type
    pointer_typet pointer(element);
    exprt base = lhs;
    base.make_typecast(pointer);
    std::vector<cellt> cells;
    bool too_many = false;
    const unsigned elements = unsigned(count.to_long());
    for(unsigned k = 0; k < elements && !too_many; ++k)
    {
      exprt address = base;
      if(k != 0)
      {
        exprt sum("+", pointer);
        sum.copy_to_operands(base, from_integer(k, int_type()));
        address = sum;
      }
      exprt cell("dereference", element);
      cell.move_to_operands(address);
      too_many = scalar_cells(ns, {cell, std::to_string(k)}, cells);
    }
    if(too_many || cells.empty())
      continue;

    // cells that the program sets before it can read them need no value
    if(!address_taken_known)
    {
      address_taken = address_taken_symbols(program);
      for(const auto &i : program.instructions)
        for(goto_programt::const_targett t : i.targets)
          jump_targets.insert(t);
      address_taken_known = true;
    }
    const std::set<std::string> unwritten = written_firstt(
      ns, address_taken, jump_targets, element)(it, program.instructions.end(), lhs, cells);
    // a member the program never reads needs no value either
    const std::set<irep_idt> unread = unread_members(ns, program, element);
    auto never_read = [&unread](const cellt &cell)
    {
      const std::string::size_type dot = cell.key.find('.');
      if(dot == std::string::npos)
        return false;
      const std::string::size_type end = cell.key.find_first_of(".[", dot + 1);
      return unread.count(
               cell.key.substr(dot + 1, end == std::string::npos ? end : end - dot - 1)) != 0;
    };

    goto_programt::targett at = it;
    for(const cellt &cell : cells)
    {
      if(unwritten.count(cell.key) == 0 || never_read(cell))
        continue;
      exprt nondet("sideeffect", cell.designator.type());
      nondet.set("statement", "nondet");
      code_assignt assignment(cell.designator, nondet);
      assignment.location() = it->location;
      goto_programt::targett write = program.instructions.insert(std::next(at), *it);
      write->code = assignment;
      write->guard = true_exprt();
      write->targets.clear();
      write->labels.clear();
      write->incoming_edges.clear();
      at = write;
      inserted++;
    }
    it = at;
  }
  return inserted;
}
