/*******************************************************************\
 Objects whose contents a program never changes, and the replacement of
 their reads by their constants.
\*******************************************************************/
#include "read_only_objects.h"
#include "written_objects.h"

#include <set>
#include <vector>

#include <util/find_symbols.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>

namespace
{

typedef std::set<irep_idt> identifierst;

// Whether a value is a constant that the program cannot change: numbers,
// aggregates of constants, and addresses of objects at constant
// positions.
bool is_constant_value(const exprt &expr)
{
  bool constant = true;
  std::vector<const exprt *> stack{&expr};
  while(constant && !stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    const irep_idt &id = e.id();
    if(id == "constant" || id == "string-constant")
      continue;
    if(id == "array" || id == "struct" || id == "union" || id == "array_of" || id == "typecast")
    {
      for(const exprt &op : e.operands())
        stack.push_back(&op);
      continue;
    }
    if(id == "address_of" && e.operands().size() == 1)
    {
      // the address of a variable or of a part of it at constant positions
      const exprt *d = &e.op0();
      while((d->id() == "index" && d->operands().size() == 2 && d->op1().is_constant()) ||
            (d->id() == "member" && d->operands().size() == 1))
        d = &d->op0();
      if(d->id() == "symbol" || d->id() == "string-constant")
        continue;
    }
    constant = false;
  }
  return constant;
}

// An assignment of a constant to the whole of a variable: the variable.
irep_idt constant_assignment(const goto_programt::instructiont &instruction)
{
  if(!instruction.is_assign() || instruction.code.operands().size() != 2)
    return irep_idt();
  const exprt &lhs = instruction.code.op0();
  const exprt &rhs = instruction.code.op1();
  if(lhs.id() != "symbol" || !is_constant_value(rhs))
    return irep_idt();
  return lhs.get("identifier");
}

// the declaration of a variable: the variable
irep_idt declared(const goto_programt::instructiont &instruction)
{
  const exprt &code = instruction.code;
  if(!instruction.is_other() || code.get("statement") != "decl" || code.operands().size() != 1 ||
     code.op0().id() != "symbol")
    return irep_idt();
  return code.op0().get("identifier");
}

// Replaces the read-only objects in the positions of a designator that
// are read (the positions of its elements, the conditions of its choices,
// the pointers it dereferences); changed is set when it replaced one.
void replace_in_designator(exprt &designator, const std::map<irep_idt, exprt> &values,
                           bool &changed);

// Replaces every read of the read-only objects in expr; true when it
// replaced none.
bool replace_reads(exprt &expr, const std::map<irep_idt, exprt> &values)
{
  bool changed = false;
  rewrite_preorder(expr,
                   [&](exprt &e)
                   {
                     if(e.id() == "symbol")
                     {
                       auto found = values.find(e.get("identifier"));
                       if(found == values.end())
                         return rewrite_stept::SKIP;
                       e = found->second;
                       changed = true;
                       return rewrite_stept::REWRITTEN;
                     }
                     // the object whose address is taken stays: a
                     // constant has no address of its own
                     if(e.id() == "address_of" && e.operands().size() == 1)
                     {
                       replace_in_designator(e.op0(), values, changed);
                       return rewrite_stept::SKIP;
                     }
                     return rewrite_stept::DESCEND;
                   });
  return !changed;
}

void replace_in_designator(exprt &designator, const std::map<irep_idt, exprt> &values,
                           bool &changed)
{
  std::vector<exprt *> stack{&designator};
  while(!stack.empty())
  {
    exprt &d = *stack.back();
    stack.pop_back();
    const irep_idt &id = d.id();
    if(id == "index" && d.operands().size() == 2)
    {
      changed |= !replace_reads(d.op1(), values);
      stack.push_back(&d.op0());
    }
    else if(id == "member" && d.operands().size() == 1)
      stack.push_back(&d.op0());
    else if(id == "if" && d.operands().size() == 3)
    {
      changed |= !replace_reads(d.op0(), values);
      stack.push_back(&d.op1());
      stack.push_back(&d.op2());
    }
    else if(id == "dereference" && d.operands().size() == 1)
      changed |= !replace_reads(d.op0(), values);
    // anything else keeps what it reads: the object still holds its
    // constant, so a read left in place is only a read less folded
  }
}

} // namespace

std::map<irep_idt, exprt> read_only_objects(const goto_programt &program)
{
  typedef goto_programt::const_targett targett;

  // the instructions that a jump may reach
  std::set<const goto_programt::instructiont *> targets;
  for(const auto &instruction : program.instructions)
    for(const auto &target : instruction.targets)
      targets.insert(&*target);

  // Candidates: the constant assignments of the straight-line start, up
  // to the first branch or jump target, of objects that nothing before
  // them reads (a declaration of the object may come first).
  std::map<irep_idt, targett> initialisers;
  std::set<targett, goto_programt::target_less> start;
  {
    identifierst read, declared_first;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      if(targets.count(&*it) != 0 || it->is_goto() || it->is_end_function() || it->is_return())
        break;
      start.insert(it);
      const irep_idt declaration = declared(*it);
      if(!declaration.empty())
      {
        declared_first.insert(declaration);
        continue;
      }
      const irep_idt object = constant_assignment(*it);
      if(!object.empty() && read.count(object) == 0 && initialisers.count(object) == 0)
        initialisers.emplace(object, it);
      find_symbols_sett mentioned;
      find_symbols(it->guard, mentioned);
      find_symbols(it->code, mentioned);
      for(const irep_idt &m : mentioned)
        if(initialisers.count(m) == 0)
          read.insert(m);
    }
  }

  // every other write, and the objects whose address is taken
  std::map<irep_idt, unsigned> writes;
  const identifierst address_taken = address_taken_objects(program);
  bool unknown_write = false;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    const irep_idt declaration = declared(*it);
    if(!declaration.empty() && start.count(it) != 0)
      continue;

    identifierst written;
    written_objects(*it, written, unknown_write);
    for(const irep_idt &w : written)
      writes[w]++;
  }

  std::map<irep_idt, exprt> result;
  for(const auto &[object, initialiser] : initialisers)
  {
    if(writes[object] != 1 || (unknown_write && address_taken.count(object) != 0))
      continue;
    result.emplace(object, initialiser->code.op1());
  }
  return result;
}

unsigned fold_read_only_objects(goto_programt &program)
{
  const std::map<irep_idt, exprt> values = read_only_objects(program);
  if(values.empty())
    return 0;

  find_symbols_sett objects;
  for(const auto &entry : values)
    objects.insert(entry.first);

  for(auto &instruction : program.instructions)
  {
    if(constant_assignment(instruction) != irep_idt() &&
       values.count(instruction.code.op0().get("identifier")) != 0)
      continue;

    if(has_symbol(instruction.guard, objects) && !replace_reads(instruction.guard, values))
      simplify(instruction.guard);

    // any other instruction that mentions one writes it, and declarations
    // keep their variable
    if(!has_symbol(instruction.code, objects))
      continue;
    if(instruction.is_assign() && instruction.code.operands().size() == 2)
    {
      // the left-hand side is a designator: only its positions are read
      bool changed = false;
      replace_in_designator(instruction.code.op0(), values, changed);
      if(!replace_reads(instruction.code.op1(), values))
        simplify(instruction.code.op1());
    }
    else if(instruction.is_other() && reads_only(instruction))
      replace_reads(instruction.code, values);
  }
  return unsigned(values.size());
}
