/*******************************************************************\
 Allocations that run at most once become objects of their own.
\*******************************************************************/
#include "allocation_sites.h"

#include <algorithm>
#include <set>
#include <vector>

#include <ansi-c/c_types.h>
#include <util/allocated_objects.h>
#include <util/arith_tools.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "unroll_loops.h"
#include "written_objects.h"

namespace
{

const exprt &skip_casts(const exprt &e)
{
  const exprt *p = &e;
  while(p->id() == "typecast" && p->operands().size() == 1)
    p = &p->op0();
  return *p;
}

// the malloc that the assignment assigns (through type casts), or null
exprt *assigned_malloc(goto_programt::instructiont &i)
{
  if(!i.is_assign() || i.code.operands().size() != 2)
    return nullptr;
  exprt *rhs = &i.code.op1();
  while(rhs->id() == "typecast" && rhs->operands().size() == 1)
    rhs = &rhs->op0();
  if(rhs->id() != "sideeffect" || rhs->get("statement") != "malloc")
    return nullptr;
  return rhs;
}

// The number of elements that the malloc makes, 0 when it is no
// positive constant or their type is unknown.
mp_integer element_count(const exprt &allocation)
{
  const typet &element = static_cast<const typet &>(allocation.find("#type"));
  exprt count = static_cast<const exprt &>(allocation.find("#size"));
  simplify(count);
  mp_integer n;
  if(element.is_nil() || element.id().empty() || element.id() == "empty" || to_integer(count, n) ||
     n < 1)
    return 0;
  return n;
}

// For each instruction, whether a backward jump spans it: whether it
// lies on a cycle of the program.
std::vector<bool> spanned_by_backward_jumps(goto_programt &program)
{
  program.number_locations();
  const unsigned first =
    program.instructions.empty() ? 0 : program.instructions.front().location_number;
  std::vector<int> starts(program.instructions.size() + 1, 0);
  for(const goto_programt::instructiont &i : program.instructions)
    for(goto_programt::const_targett t : i.targets)
      if(t->location_number <= i.location_number)
      {
        ++starts[t->location_number - first];
        --starts[i.location_number - first + 1];
      }
  std::vector<bool> result(program.instructions.size());
  int open = 0;
  for(unsigned k = 0; k < result.size(); k++)
  {
    open += starts[k];
    result[k] = open > 0;
  }
  return result;
}

// whether e is the pointer variable (its locations aside)
bool is_pointer(const exprt &e, const exprt &pointer)
{
  return e.id() == "symbol" && e.get("identifier") == pointer.get("identifier");
}

// whether the memory predicate e (valid_object, dynamic_size, ...) is
// about the pointer
bool about(const exprt &e, const irep_idt &predicate, const exprt &pointer)
{
  return e.id() == predicate && e.operands().size() == 1 &&
    is_pointer(skip_casts(e.op0()), pointer);
}

// The address, as a value of the type.
exprt address_as(const exprt &address, const typet &type)
{
  return address.type() == type ? address : typecast_exprt(address, type);
}

// Replaces the reads of the pointer variable that follow the site in a
// straight line, before any jump, jump target or write of the variable,
// by the address the site assigns, so that the instructions that store
// the new address (tail->next = n) store the object's address as a
// constant. Among them are the facts that the malloc model states (see
// do_malloc): the assumption that the new object is not valid yet, is
// dynamic and is at offset 0 holds of the variable and becomes a skip;
// the recording of its size and validity goes to the variable's address.
// Nothing but the variable's assignments writes it: its address is not
// taken.
void propagate_address(goto_programt &program, goto_programt::targett site, const exprt &pointer,
                       const exprt &address, const std::set<const void *> &jump_targets)
{
  auto replace = [&](exprt &dest)
  {
    if(has_subexpr(dest, [&pointer](const exprt &e) { return is_pointer(e, pointer); }))
      visit_postorder(dest,
                      [&](exprt &e)
                      {
                        if(is_pointer(e, pointer))
                          e = address_as(address, e.type());
                      });
  };
  // the recording of size and validity moves up to the site, before the
  // writes of fresh contents, so that the checks of those writes find the
  // object valid
  goto_programt::targett recorded = site;
  for(goto_programt::targett next, i = std::next(site); i != program.instructions.end(); i = next)
  {
    next = std::next(i);
    if(jump_targets.count(&*i) != 0 || i->is_goto() || i->is_function_call() ||
       i->is_start_thread() || i->is_end_function())
      return;
    if(i->is_assume() && i->guard.id() == "and" &&
       std::any_of(i->guard.operands().begin(), i->guard.operands().end(),
                   [&pointer](const exprt &e) { return about(e, "is_dynamic_object", pointer); }))
    {
      i->make_skip();
      continue;
    }
    if(i->is_assign() && i->code.operands().size() == 2 &&
       (about(i->code.op0(), "valid_object", pointer) ||
        about(i->code.op0(), "dynamic_size", pointer)))
    {
      replace(i->code);
      if(i != std::next(recorded))
        program.instructions.splice(std::next(recorded), program.instructions, i);
      recorded = i;
      continue;
    }
    replace(i->guard);
    if(i->is_assign() && i->code.operands().size() == 2 && is_pointer(i->code.op0(), pointer))
    {
      replace(i->code.op1());
      return;
    }
    // a declaration or the end of its life gives it another value
    if(i->is_other() && i->code.operands().size() == 1 && is_pointer(i->code.op0(), pointer) &&
       (i->code.get_statement() == "decl" || i->code.get_statement() == "dead"))
      return;
    replace(i->code);
  }
}

// The designator of a part of a variable: the variable and the members
// and indices on the way to the part ("" for an index that is no
// constant); empty when e is no such part.
struct designatort
{
  irep_idt root;
  std::vector<std::string> path;
};

bool designator_of(const exprt &e, designatort &d)
{
  std::vector<std::string> reversed;
  const exprt *p = &e;
  while(true)
  {
    if(p->id() == "member" && p->operands().size() == 1)
      reversed.push_back("." + p->get_string("component_name"));
    else if(p->id() == "index" && p->operands().size() == 2)
    {
      // dereferencing leaves the offsets it divided (a[4 / 4])
      exprt index = p->op1();
      simplify(index);
      mp_integer k;
      reversed.push_back(to_integer(index, k) ? "" : "[" + integer2string(k) + "]");
    }
    else
      break;
    p = &p->op0();
  }
  if(p->id() != "symbol")
    return false;
  d.root = p->get("identifier");
  d.path.assign(reversed.rbegin(), reversed.rend());
  return true;
}

bool is_constant_path(const designatort &d)
{
  return std::none_of(d.path.begin(), d.path.end(), [](const std::string &s) { return s.empty(); });
}

// whether the parts that a and b designate may share a cell: one path
// is a prefix of the other, where an index that is no constant matches
// every index
bool overlap(const designatort &a, const designatort &b)
{
  if(a.root != b.root)
    return false;
  for(std::size_t k = 0; k < a.path.size() && k < b.path.size(); k++)
    if(a.path[k] != b.path[k] && !a.path[k].empty() && !b.path[k].empty())
      return false;
  return true;
}

// whether evaluating e may read the cell
bool may_read(const exprt &e, const designatort &cell)
{
  if(e.id() == "dereference" || e.id() == "implicit_dereference")
    return true;
  designatort d;
  if(e.id() == "address_of" && e.operands().size() == 1 && designator_of(e.op0(), d))
    // an address reads nothing but the indices on its way
    return !is_constant_path(d) && d.root == cell.root;
  if((e.id() == "symbol" || e.id() == "member" || e.id() == "index") && designator_of(e, d))
  {
    if(overlap(d, cell))
      return true;
    // the indices on the way are read too
    for(const exprt *p = &e; p->id() == "member" || p->id() == "index"; p = &p->op0())
      if(p->id() == "index" && may_read(p->op1(), cell))
        return true;
    return false;
  }
  return std::any_of(e.operands().begin(), e.operands().end(),
                     [&cell](const exprt &op) { return may_read(op, cell); });
}

// whether the assignment of a choice sets a cell of an allocated object
bool is_fresh_choice(const goto_programt::instructiont &i, designatort &cell)
{
  if(!i.is_assign() || i.code.operands().size() != 2)
    return false;
  const exprt &rhs = skip_casts(i.code.op1());
  return rhs.id() == "sideeffect" && rhs.get("statement") == "nondet" &&
    designator_of(i.code.op0(), cell) && is_allocated_object(cell.root) && is_constant_path(cell);
}

// Whether the instructions after the choice overwrite the cell before
// anything may read it.
bool overwritten(goto_programt &program, goto_programt::const_targett choice,
                 const designatort &cell, const std::set<const void *> &jump_targets)
{
  for(auto i = std::next(choice); i != program.instructions.end(); ++i)
  {
    if(jump_targets.count(&*i) != 0)
      return false;
    if(i->is_skip() || i->is_location())
      continue;
    if(i->is_assume() || i->is_assert())
    {
      if(may_read(i->guard, cell))
        return false;
      continue;
    }
    if(i->is_other())
    {
      const irep_idt &statement = i->code.get_statement();
      if(statement == "decl" && i->code.operands().size() == 1 && !may_read(i->code.op0(), cell))
        continue;
      return false;
    }
    if(!i->is_assign() || i->code.operands().size() != 2 || may_read(i->code.op1(), cell))
      return false;
    const exprt &lhs = i->code.op0();
    designatort written;
    if(!designator_of(lhs, written))
      return false;
    if(written.root == cell.root && is_constant_path(written) &&
       written.path.size() <= cell.path.size() &&
       std::equal(written.path.begin(), written.path.end(), cell.path.begin()))
      return true;
    // the indices of the place written are read
    for(const exprt *p = &lhs; p->id() == "member" || p->id() == "index"; p = &p->op0())
      if(p->id() == "index" && may_read(p->op1(), cell))
        return false;
  }
  return false;
}

// whether the program turns a pointer into an integer (a cast of a
// pointer to a bit vector): the pointer it may make of the integer again
// points to an object the value sets do not know
bool makes_integers_of_pointers(const goto_programt &program)
{
  auto cast = [](const exprt &e)
  {
    const irep_idt &to = e.type().id();
    return e.id() == "typecast" && e.operands().size() == 1 && e.op0().type().id() == "pointer" &&
      (to == "signedbv" || to == "unsignedbv");
  };
  return std::any_of(program.instructions.begin(), program.instructions.end(),
                     [&cast](const goto_programt::instructiont &i)
                     { return has_subexpr(i.guard, cast) || has_subexpr(i.code, cast); });
}

} // namespace

unsigned name_allocation_sites(goto_programt &program, contextt &context)
{
  // a pointer that the value sets cannot follow may reach an object of
  // the heap, which the reads of the heap resolve and a variable's would
  // not
  if(starts_threads(program) || makes_integers_of_pointers(program))
    return 0;
  const std::vector<bool> on_cycle = spanned_by_backward_jumps(program);
  std::set<const void *> jump_targets;
  for(const goto_programt::instructiont &i : program.instructions)
    for(goto_programt::const_targett t : i.targets)
      jump_targets.insert(&*t);
  const std::set<irep_idt> address_taken = address_taken_objects(program);
  unsigned replaced = 0, number = 0;
  unsigned k = 0;
  for(goto_programt::targett i = program.instructions.begin(); i != program.instructions.end();
      ++i, ++k)
  {
    exprt *allocation = assigned_malloc(*i);
    if(allocation == nullptr || on_cycle[k] || i->code.op0().id() != "symbol")
      continue;
    const mp_integer count = element_count(*allocation);
    if(count == 0)
      continue;
    // one element is a variable of its type, several an array of them
    const typet &element = static_cast<const typet &>(allocation->find("#type"));
    const typet type =
      count == 1 ? element : array_typet(element, from_integer(count, index_type()));

    symbolt object;
    do
      object.name = allocated_object_identifier(++number);
    while(context.symbols.count(object.name) != 0);
    object.base_name = allocated_object_base_name(number);
    object.pretty_name = object.base_name;
    object.type = type;
    object.mode = "C";
    object.lvalue = true;
    object.static_lifetime = true;
    object.location = allocation->location();
    const exprt variable = symbol_exprt(object.name, type);
    context.move(object);

    exprt address = count == 1
      ? address_of_exprt(variable)
      : address_of_exprt(index_exprt(variable, gen_zero(index_type()), element));
    if(address.type() != allocation->type())
      address = typecast_exprt(address, allocation->type());
    const exprt pointer = i->code.op0();
    *allocation = address;
    if(address_taken.count(pointer.get("identifier")) == 0)
      propagate_address(program, i, pointer, address, jump_targets);
    ++replaced;
  }
  return replaced;
}

unsigned drop_overwritten_choices(goto_programt &program)
{
  std::set<const void *> jump_targets;
  for(const goto_programt::instructiont &i : program.instructions)
    for(goto_programt::const_targett t : i.targets)
      jump_targets.insert(&*t);
  unsigned dropped = 0;
  for(goto_programt::targett i = program.instructions.begin(); i != program.instructions.end(); ++i)
  {
    designatort cell;
    if(is_fresh_choice(*i, cell) && overwritten(program, i, cell, jump_targets))
    {
      i->make_skip();
      ++dropped;
    }
  }
  return dropped;
}
