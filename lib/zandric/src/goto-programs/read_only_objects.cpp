/*******************************************************************\
 Objects whose contents a program never changes, and the replacement of
 their reads by their constants.
\*******************************************************************/
#include "read_only_objects.h"
#include "written_objects.h"

#include <set>
#include <vector>

#include <util/arith_tools.h>
#include <util/find_symbols.h>
#include <util/namespace.h>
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

// An assignment of a constant to a cell of an array at constant
// positions (t[3] = 9, m[1][2] = 0): the array, and the positions from the
// outside in.
irep_idt constant_cell_assignment(const goto_programt::instructiont &instruction,
                                  std::vector<mp_integer> &positions)
{
  positions.clear();
  if(!instruction.is_assign() || instruction.code.operands().size() != 2 ||
     !is_constant_value(instruction.code.op1()))
    return irep_idt();
  const exprt *d = &instruction.code.op0();
  while(d->id() == "index" && d->operands().size() == 2)
  {
    mp_integer k;
    if(!d->op1().is_constant() || to_integer(d->op1(), k))
      return irep_idt();
    positions.insert(positions.begin(), k);
    d = &d->op0();
  }
  if(positions.empty() || d->id() != "symbol")
    return irep_idt();
  return d->get("identifier");
}

// The number of cells of an array type of a constant size of at most
// max_cells cells, or 0.
std::size_t cells_of(const typet &type, std::size_t max_cells)
{
  mp_integer n;
  if(type.id() != "array" || to_integer(static_cast<const exprt &>(type.find("size")), n) ||
     n < 1 || n > mp_integer(max_cells))
    return 0;
  return std::size_t(integer2long(n));
}

// the type with its names followed where there is a namespace
const typet &followed(const typet &type, const namespacet *ns)
{
  return ns == nullptr ? type : ns->follow(type);
}

// a value of the type that nothing set yet
exprt unset(const typet &type)
{
  exprt value;
  value.make_nil();
  value.type() = type;
  return value;
}

// Writes the constant into the cell of the array value at the positions;
// an array of one value (ARRAY_OF) is spelt out first, and a cell that
// nothing set yet (a declared local) is nil. False when the value has no
// such cell.
bool set_cell(exprt &value, const std::vector<mp_integer> &positions, std::size_t from,
              const exprt &constant, const namespacet *ns, std::size_t max_cells)
{
  if(from == positions.size())
  {
    if(followed(value.type(), ns) != followed(constant.type(), ns))
      return false;
    value = constant;
    return true;
  }
  const std::size_t n = cells_of(followed(value.type(), ns), max_cells);
  if(n == 0 || positions[from] < 0 || positions[from] >= mp_integer(n))
    return false;
  if(value.id() == "array_of" && value.operands().size() == 1)
  {
    const exprt cell = value.op0();
    value = exprt("array", value.type());
    value.operands().assign(n, cell);
  }
  else if(value.is_nil())
  {
    const typet type = followed(value.type(), ns);
    value = exprt("array", type);
    value.operands().assign(n, unset(type.subtype()));
  }
  if(value.id() != "array" || value.operands().size() != n)
    return false;
  return set_cell(value.operands()[std::size_t(integer2long(positions[from]))], positions, from + 1,
                  constant, ns, max_cells);
}

// whether a gathered value has every cell set
bool complete(const exprt &value)
{
  if(value.is_nil())
    return false;
  for(const exprt &op : value.operands())
    if(!complete(op))
      return false;
  return true;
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

namespace
{
// the read-only objects; without a namespace, arrays of a named type
// have no cells to gather
std::map<irep_idt, exprt> find_read_only_objects(const goto_programt &program, const namespacet *ns,
                                                 std::size_t max_cells);
} // namespace

std::map<irep_idt, exprt> read_only_objects(const goto_programt &program, const namespacet &ns,
                                            std::size_t max_cells)
{
  return find_read_only_objects(program, &ns, max_cells);
}

std::map<irep_idt, exprt> read_only_objects(const goto_programt &program)
{
  return find_read_only_objects(program, nullptr, default_read_only_cells);
}

namespace
{
std::map<irep_idt, exprt> find_read_only_objects(const goto_programt &program, const namespacet *ns,
                                                 std::size_t max_cells)
{
  typedef goto_programt::const_targett targett;

  // the instructions that a jump may reach
  std::set<const goto_programt::instructiont *> targets;
  for(const auto &instruction : program.instructions)
    for(const auto &target : instruction.targets)
      targets.insert(&*target);

  // Candidates: the constant assignments of the straight-line start, up
  // to the first branch or jump target, of objects that nothing before
  // them reads (a declaration of the object may come first). Constants
  // that the start then writes into cells of such an array at constant
  // positions, before anything reads it (a table that a counted loop,
  // unrolled, fills), are part of its constant; a declared array whose
  // every cell the start so sets has that constant too.
  std::map<irep_idt, targett> initialisers;
  std::map<irep_idt, exprt> gathered;
  std::map<irep_idt, unsigned> cell_writes;
  identifierst spoilt;
  std::set<targett, goto_programt::target_less> start;
  {
    identifierst read, declared_first, used;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      if(targets.count(&*it) != 0 || it->is_goto() || it->is_end_function() || it->is_return())
        break;
      start.insert(it);
      const irep_idt declaration = declared(*it);
      if(!declaration.empty())
      {
        declared_first.insert(declaration);
        if(read.count(declaration) == 0 && gathered.count(declaration) == 0 &&
           cells_of(followed(it->code.op0().type(), ns), max_cells) != 0)
          gathered.emplace(declaration, unset(followed(it->code.op0().type(), ns)));
        continue;
      }
      const irep_idt object = constant_assignment(*it);
      if(!object.empty() && read.count(object) == 0 && initialisers.count(object) == 0)
      {
        initialisers.emplace(object, it);
        gathered[object] = it->code.op1();
        continue;
      }
      std::vector<mp_integer> positions;
      const irep_idt cell = constant_cell_assignment(*it, positions);
      if(!cell.empty() && gathered.count(cell) != 0 && used.count(cell) == 0 &&
         spoilt.count(cell) == 0)
      {
        if(set_cell(gathered[cell], positions, 0, it->code.op1(), ns, max_cells))
          cell_writes[cell]++;
        else
          spoilt.insert(cell);
        continue;
      }
      find_symbols_sett mentioned;
      find_symbols(it->guard, mentioned);
      find_symbols(it->code, mentioned);
      for(const irep_idt &m : mentioned)
      {
        if(gathered.count(m) != 0)
          used.insert(m);
        if(initialisers.count(m) == 0)
          read.insert(m);
      }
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
  for(const auto &[object, value] : gathered)
  {
    const unsigned initialised = initialisers.count(object);
    if(spoilt.count(object) != 0 || writes[object] != initialised + cell_writes[object] ||
       (unknown_write && address_taken.count(object) != 0) || !complete(value))
      continue;
    result.emplace(object, value);
  }
  return result;
}
} // namespace

unsigned fold_read_only_objects(goto_programt &program, const namespacet &ns, std::size_t max_cells)
{
  const std::map<irep_idt, exprt> values = read_only_objects(program, ns, max_cells);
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
