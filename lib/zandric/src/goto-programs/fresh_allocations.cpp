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
// max_cells cells or an array of no constant size.
bool scalar_cells(const namespacet &ns, const cellt &object, std::vector<cellt> &cells,
                  unsigned max_cells)
{
  std::vector<cellt> stack{object};
  while(!stack.empty())
  {
    const cellt c = stack.back();
    stack.pop_back();
    const typet &type = ns.follow(c.designator.type());
    if(is_scalar(type))
    {
      if(cells.size() == max_cells)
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
         size > max_cells)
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
// side, and the variables and cells that get it copied). A write through
// one of those expressions sets the cells its designator covers; a read of
// any dereference, or an instruction the analysis does not follow, may
// read the object, so the cells still unset there are the result's. A
// loop that fills the object at a counted position is unrolled before
// this pass, so its copies write constant positions. Where the program
// comes round to the allocation again, a later instruction may read the
// cells of the earlier object, so they count too.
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
  };
  statet state;
  // the cells that some instruction may read while they are unset
  std::set<std::string> read;
  unsigned steps = 0;
  static constexpr unsigned step_limit = 20000;

  void may_be_read() { read.insert(state.unwritten.begin(), state.unwritten.end()); }

  // Joins s into into: the cells unset on either, the aliases of both.
  // Returns whether into changed.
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
    if(!key.empty())
      erase_covered(state.unwritten, key);
    kill_written(lhs, through_pointer);
    if(is_alias(rhs) && !through_pointer)
      state.aliases.push_back(lhs);
    return true;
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
    else if(address.id() == "+" && address.operands().size() == 2)
    {
      // a step in elements: the k-th element, the pointer on either side
      // (an unrolled copy's a[1] is *(1 + a))
      const bool first = address.op0().type().id() == "pointer";
      const exprt &base = first ? address.op0() : address.op1();
      mp_integer n;
      if(!is_alias(base) || base.type().id() != "pointer" ||
         ns.follow(base.type().subtype()) != element ||
         to_integer(first ? address.op1() : address.op0(), n))
        return true;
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

unsigned write_fresh_allocations(const namespacet &ns, goto_programt &program, unsigned max_cells)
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
       count > max_cells)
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
      too_many = scalar_cells(ns, {cell, std::to_string(k)}, cells, max_cells);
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
