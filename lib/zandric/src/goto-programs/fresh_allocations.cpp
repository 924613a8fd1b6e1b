/*******************************************************************\
 Non-deterministic contents of newly allocated memory.
\*******************************************************************/
#include "fresh_allocations.h"

#include <set>
#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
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

bool has_dereference(const exprt &expr)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if(e.id() == "dereference" || e.id() == "implicit_dereference")
      return true;
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
  return false;
}

const exprt &skip_typecasts(const exprt &expr)
{
  const exprt *e = &expr;
  while(e->id() == "typecast" && e->operands().size() == 1)
    e = &e->op0();
  return *e;
}

// The scalar cells of a new object that may be read before the program
// writes them: all but those written on the one path from the
// allocation before anything may read the object. The walk follows the
// instructions after the allocation while they run in a row (it gives up
// at a branch, a call or the end), and it gives up at the first read of
// any dereference: only a dereference can read the new object. Along the
// way it keeps the expressions known to hold the new object's address
// (the allocation's left-hand side, and the variables and cells that get
// it copied), and counts a write through one of them as a write of the
// cells that its designator covers.
class written_firstt
{
public:
  written_firstt(const namespacet &_ns, const std::set<irep_idt> &_address_taken,
                 const typet &_element):
      ns(_ns),
      address_taken(_address_taken), element(ns.follow(_element))
  {
  }

  std::set<std::string> operator()(goto_programt::const_targett from,
                                   goto_programt::const_targett end, const exprt &pointer,
                                   const std::vector<cellt> &cells)
  {
    aliases.push_back(pointer);
    std::set<std::string> unwritten;
    for(const cellt &c : cells)
      unwritten.insert(c.key);

    unsigned steps = 0;
    for(goto_programt::const_targett it = from; it != end && !unwritten.empty(); ++it)
    {
      if(++steps > 1000)
        break;

      if(it->is_other())
      {
        const irep_idt &statement = it->code.get("statement");
        if(statement == "decl" && it->code.operands().size() == 1)
          kill_written(it->code.op0(), false);
        else if(statement != "expression" || has_dereference(it->code))
          break;
        continue;
      }
      if(it->is_skip() || it->is_location())
        continue;
      if(it->is_assume() || it->is_assert())
      {
        if(has_dereference(it->guard))
          break;
        continue;
      }
      if(!it->is_assign() || it->code.operands().size() != 2)
        break;

      const exprt &lhs = it->code.op0();
      const exprt &rhs = it->code.op1();
      if(has_dereference(rhs))
        break;
      std::string key;
      bool through_pointer = false;
      if(!designator(lhs, key, through_pointer))
        break;
      if(!key.empty())
        erase_covered(unwritten, key);
      kill_written(lhs, through_pointer);
      if(is_alias(rhs) && !through_pointer)
        aliases.push_back(lhs);
    }
    return unwritten;
  }

private:
  const namespacet &ns;
  const std::set<irep_idt> &address_taken;
  const typet element;
  std::vector<exprt> aliases;

  bool is_alias(const exprt &expr) const
  {
    const exprt &e = skip_typecasts(expr);
    for(const exprt &a : aliases)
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
      // a step in elements: the k-th element
      mp_integer n;
      if(to_integer(address.op1(), n))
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
    for(auto it = aliases.begin(); it != aliases.end();)
    {
      find_symbols_sett read;
      find_symbols(*it, read);
      bool changed = false;
      for(const irep_idt &id : read)
        if(written.count(id) != 0 || (through_pointer && address_taken.count(id) != 0))
          changed = true;
      it = changed ? aliases.erase(it) : std::next(it);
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

} // namespace

unsigned write_fresh_allocations(const namespacet &ns, goto_programt &program)
{
  std::set<irep_idt> address_taken;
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
      address_taken_known = true;
    }
    const std::set<std::string> unwritten = written_firstt(ns, address_taken, element)(
      std::next(it), program.instructions.end(), lhs, cells);

    goto_programt::targett at = it;
    for(const cellt &cell : cells)
    {
      if(unwritten.count(cell.key) == 0)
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
