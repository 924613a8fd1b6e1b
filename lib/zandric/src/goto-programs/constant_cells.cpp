/*******************************************************************\
 Aggregates whose parts a program reaches only at constant positions,
 split into one variable per part.
\*******************************************************************/
#include "constant_cells.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/find_symbols.h>
#include <util/i2string.h>
#include <util/namespace.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "written_objects.h"

namespace
{

// the parts of a variable that is split: its cells in index order, or
// its members in declaration order
struct splitt
{
  bool is_array = false;
  typet type;                  // the variable's type, followed
  std::vector<irep_idt> names; // the members of a struct
  std::vector<exprt> parts;    // the part variables
  typet index_type;            // the type of an array's indices
};

// how a position of an expression uses what it holds
enum class uset
{
  READ,       // its value is read
  LHS,        // it is the whole left-hand side of an assignment
  LHS_INNER,  // it is written in part (below a left-hand side)
  DESIGNATOR, // its address is taken
};

class constant_cellst
{
public:
  constant_cellst(goto_programt &_program, contextt &_context, unsigned _max_cells,
                  unsigned _max_large_cells, unsigned _budget, bool _addresses_name):
      program(_program),
      context(_context), ns(_context), max_cells(_max_cells), max_large_cells(_max_large_cells),
      budget(_budget), addresses_name(_addresses_name)
  {
  }

  // one round: the variables that qualify now are split
  unsigned split_round();

private:
  goto_programt &program;
  contextt &context;
  namespacet ns;
  const unsigned max_cells;
  // the most cells of an array that is split when the budget allows
  const unsigned max_large_cells;
  // what the arrays of more than max_cells cells may still add to the
  // lists of the variables in scope (see split_constant_cells)
  unsigned budget;
  // no memory is read through an address: an address taken only names
  // its object (see split_constant_cells)
  const bool addresses_name;

  // the candidates of this round with their followed types, and those
  // that some use disqualifies
  std::map<irep_idt, typet> candidates;
  std::set<irep_idt> disqualified;
  std::map<irep_idt, splitt> splits;
  // the structures that an earlier round made as cells of an array: they
  // are split into their members as well
  std::set<irep_idt> struct_cells;
  // the variables split in earlier rounds: an address may still name them
  std::set<irep_idt> split_before;

  bool splittable_type(const typet &type, bool addressed) const;
  std::vector<irep_idt> within_budget(const std::vector<irep_idt> &qualified);
  bool holds_array(const typet &type) const;
  bool constant_cell(const exprt &index, const typet &array_type, mp_integer &cell) const;

  void collect_candidates();
  void check(const exprt &expr, uset use);
  void check_instruction(const goto_programt::instructiont &instruction);
  void disqualify_mentioned(const exprt &expr);
  void check_designator(const exprt &designator);

  void make_parts(const irep_idt &identifier);
  exprt part_of(const exprt &value, const splitt &split, std::size_t k) const;
  exprt aggregate(const splitt &split) const;
  void rewrite(exprt &expr) const;
  void expand(goto_programt::targett target);
};

// the size of an array type with a constant size, or -1
mp_integer constant_size(const typet &array_type)
{
  exprt size = static_cast<const exprt &>(array_type.find("size"));
  if(size.is_nil())
    return -1;
  if(!size.is_constant())
    simplify(size);
  mp_integer n;
  if(to_integer(size, n))
    return -1;
  return n;
}

bool constant_cellst::holds_array(const typet &type) const
{
  const typet &t = ns.follow(type);
  if(t.id() == "array")
    return true;
  if(t.id() != "struct")
    return false;
  for(const auto &component : to_struct_type(t).components())
    if(holds_array(static_cast<const typet &>(component.find("type"))))
      return true;
  return false;
}

bool constant_cellst::splittable_type(const typet &type, bool addressed) const
{
  if(type.id() == "array")
  {
    const mp_integer n = constant_size(type);
    return n >= 1 && n <= max_large_cells;
  }
  // a struct is split only for the arrays it holds: its members become
  // variables whose cells can be split in turn; one whose address is
  // taken, where addresses only name objects, is split for its members,
  // which are no longer read through pointers (a node of a list)
  return type.id() == "struct" && !to_struct_type(type).components().empty() &&
    to_struct_type(type).components().size() <= max_cells && (addressed || holds_array(type));
}

bool constant_cellst::constant_cell(const exprt &index, const typet &array_type,
                                    mp_integer &cell) const
{
  exprt position = index;
  if(!position.is_constant())
    simplify(position, ns);
  return !to_integer(position, cell) && cell >= 0 && cell < constant_size(array_type);
}

void constant_cellst::collect_candidates()
{
  candidates.clear();
  disqualified.clear();
  splits.clear();
  find_symbols_sett mentioned, addressed;
  for(const auto &instruction : program.instructions)
    for(const exprt *e : {&instruction.guard, static_cast<const exprt *>(&instruction.code)})
    {
      find_symbols(*e, mentioned, true, false);
      if(addresses_name)
        visit_all(*e,
                  [&](const exprt &x)
                  {
                    if(x.id() == "address_of")
                      find_symbols(x, addressed, true, false);
                  });
    }
  for(const irep_idt &identifier : mentioned)
  {
    const symbolt *symbol;
    if(ns.lookup(identifier, symbol) || !symbol->lvalue || split_before.count(identifier) != 0)
      continue;
    const typet &type = ns.follow(symbol->type);
    if(splittable_type(type, addressed.count(identifier) != 0) ||
       (struct_cells.count(identifier) != 0 && !to_struct_type(type).components().empty() &&
        to_struct_type(type).components().size() <= max_cells))
      candidates.emplace(identifier, type);
  }
}

void constant_cellst::disqualify_mentioned(const exprt &expr)
{
  find_symbols_sett mentioned;
  find_symbols(expr, mentioned, true, false);
  for(const irep_idt &identifier : mentioned)
    if(candidates.count(identifier) != 0)
      disqualified.insert(identifier);
}

// Where addresses only name objects, an address stays as it is: what it
// designates keeps its name, and only the positions and conditions in it
// are read, which a split would have to rewrite.
void constant_cellst::check_designator(const exprt &designator)
{
  std::vector<const exprt *> stack{&designator};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    const irep_idt &id = e.id();
    if(id == "symbol")
      continue;
    if((id == "index" || id == "member" || id == "typecast" || id == "byte_extract_little_endian" ||
        id == "byte_extract_big_endian") &&
       e.has_operands())
    {
      stack.push_back(&e.op0());
      for(std::size_t i = 1; i < e.operands().size(); i++)
        disqualify_mentioned(e.operands()[i]);
      continue;
    }
    if(id == "if" && e.operands().size() == 3)
    {
      disqualify_mentioned(e.op0());
      stack.push_back(&e.op1());
      stack.push_back(&e.op2());
      continue;
    }
    disqualify_mentioned(e);
  }
}

void constant_cellst::check(const exprt &root, uset root_use)
{
  std::vector<std::pair<const exprt *, uset>> stack{{&root, root_use}};
  while(!stack.empty())
  {
    const auto [e, use] = stack.back();
    stack.pop_back();
    const irep_idt &id = e->id();

    if(id == "symbol")
    {
      // a read of the whole variable becomes the aggregate of its parts,
      // an assignment of the whole one assignment per part
      auto candidate = candidates.find(e->get("identifier"));
      if(candidate != candidates.end() && (use == uset::LHS_INNER || use == uset::DESIGNATOR))
        disqualified.insert(candidate->first);
      continue;
    }

    // a part of a candidate at a constant position
    if((id == "index" || id == "member") && e->has_operands() && e->op0().id() == "symbol")
    {
      auto candidate = candidates.find(e->op0().get("identifier"));
      if(candidate != candidates.end())
      {
        mp_integer cell;
        const typet &type = candidate->second;
        const bool constant = id == "index"
          ? type.id() == "array" && e->operands().size() == 2 && constant_cell(e->op1(), type, cell)
          : type.id() == "struct";
        // the address of a part lets pointer arithmetic reach the others
        if(!constant || use == uset::DESIGNATOR)
          disqualified.insert(candidate->first);
        if(id == "index" && e->operands().size() == 2)
          stack.push_back({&e->op1(), uset::READ});
        continue;
      }
    }

    if(id == "address_of" && e->operands().size() == 1)
    {
      if(addresses_name)
      {
        check_designator(e->op0());
        continue;
      }
      stack.push_back({&e->op0(), uset::DESIGNATOR});
      continue;
    }
    if(id == "dereference")
    {
      for(const exprt &op : e->operands())
        stack.push_back({&op, uset::READ});
      continue;
    }

    // below a designator or a left-hand side, the object that an index,
    // a member, a choice, a conversion or a byte extract selects from is
    // designated too; every other operand is read
    const bool designating = use != uset::READ;
    const uset inner = use == uset::DESIGNATOR ? uset::DESIGNATOR : uset::LHS_INNER;
    if(designating &&
       (id == "index" || id == "member" || id == "typecast" || id == "byte_extract_little_endian" ||
        id == "byte_extract_big_endian"))
    {
      for(std::size_t i = 0; i < e->operands().size(); i++)
        stack.push_back({&e->operands()[i], i == 0 ? inner : uset::READ});
      continue;
    }
    if(designating && id == "if" && e->operands().size() == 3)
    {
      stack.push_back({&e->op0(), uset::READ});
      stack.push_back({&e->op1(), inner});
      stack.push_back({&e->op2(), inner});
      continue;
    }
    for(const exprt &op : e->operands())
      stack.push_back({&op, uset::READ});
  }
}

void constant_cellst::check_instruction(const goto_programt::instructiont &instruction)
{
  check(instruction.guard, uset::READ);
  const codet &code = instruction.code;
  const irep_idt &statement = code.get("statement");

  if(instruction.is_assign() && code.operands().size() == 2)
  {
    check(code.op0(), uset::LHS);
    check(code.op1(), uset::READ);
    // a whole assignment whose value reads the variable would read parts
    // that the assignments before it changed
    if(code.op0().id() == "symbol" && candidates.count(code.op0().get("identifier")) != 0)
    {
      find_symbols_sett variable{code.op0().get("identifier")};
      if(has_symbol(code.op1(), variable))
        disqualified.insert(code.op0().get("identifier"));
    }
    return;
  }
  if(instruction.is_other() && (statement == "decl" || statement == "dead") &&
     code.operands().size() == 1 && code.op0().id() == "symbol")
    return;
  if((instruction.is_other() && statement == "expression") || instruction.is_return() ||
     instruction.is_goto() || instruction.is_assume() || instruction.is_assert() ||
     instruction.is_skip() || instruction.is_location() || instruction.is_end_function())
  {
    check(code, uset::READ);
    return;
  }
  if(instruction.is_function_call() && code.operands().size() == 3)
  {
    // a call of a function without a body: what it returns is written
    // to its left-hand side, its arguments are read
    if(code.op0().id() == "symbol")
      disqualify_mentioned(code.op0());
    else
      check(code.op0(), uset::LHS);
    check(code.op1(), uset::READ);
    check(code.op2(), uset::READ);
    return;
  }
  // an instruction of any other kind may do anything with what it names
  disqualify_mentioned(code);
}

// Of the qualified variables, those that are split: all but the arrays
// of more than max_cells cells, which are split while what their cells
// add to the lists of the variables in scope (each cell at every
// instruction that has the array in scope, every instruction for a
// global, and at the instructions that declare and end or initialise its
// cells) fits in what is left of the budget. The cheaper ones come first; arrays of the
// same cost are split together or not at all, so that the names of the
// variables do not decide which.
std::vector<irep_idt> constant_cellst::within_budget(const std::vector<irep_idt> &qualified)
{
  std::vector<irep_idt> split;
  std::map<mp_integer, std::vector<irep_idt>> large;
  for(const irep_idt &identifier : qualified)
  {
    const typet &type = candidates.at(identifier);
    const mp_integer n = type.id() == "array" ? constant_size(type) : mp_integer(0);
    if(n <= max_cells)
    {
      split.push_back(identifier);
      continue;
    }
    // a local's declaration and end of life become one instruction per
    // cell, each with all the cells in scope; a global is in scope at
    // every instruction, and its initialisation becomes one per cell
    mp_integer scope = 0;
    for(const auto &instruction : program.instructions)
      if(instruction.local_variables.count(identifier) != 0)
        scope += 1;
    if(scope == 0)
      scope = mp_integer((unsigned long)program.instructions.size());
    large[n * (scope + 2 * n)].push_back(identifier);
  }
  for(const auto &[cost, arrays] : large)
  {
    const mp_integer total = cost * mp_integer(unsigned(arrays.size()));
    if(total > mp_integer(budget))
      break;
    budget -= unsigned(integer2long(total));
    split.insert(split.end(), arrays.begin(), arrays.end());
  }
  return split;
}

void constant_cellst::make_parts(const irep_idt &identifier)
{
  const symbolt &symbol = ns.lookup(identifier);
  splitt &split = splits[identifier];
  split.type = candidates.at(identifier);
  split.is_array = split.type.id() == "array";

  std::vector<std::pair<std::string, typet>> parts;
  if(split.is_array)
  {
    const typet &element = split.type.subtype();
    split.index_type = static_cast<const exprt &>(split.type.find("size")).type();
    const mp_integer n = constant_size(split.type);
    for(mp_integer i = 0; i < n; i += 1)
      parts.emplace_back("[" + integer2string(i) + "]", element);
  }
  else
  {
    for(const auto &component : to_struct_type(split.type).components())
    {
      split.names.push_back(component.get("name"));
      parts.emplace_back("." + component.get_string("name"),
                         static_cast<const typet &>(component.find("type")));
    }
  }

  for(std::size_t k = 0; k < parts.size(); k++)
  {
    symbolt part = symbol;
    part.name = symbol.name.as_string() + parts[k].first;
    part.base_name = symbol.base_name.as_string() + parts[k].first;
    if(!symbol.pretty_name.empty())
      part.pretty_name = symbol.pretty_name.as_string() + parts[k].first;
    part.type = parts[k].second;
    split.parts.push_back(symbol_exprt(part.name, part.type));
    if(split.is_array && ns.follow(part.type).id() == "struct")
      struct_cells.insert(part.name);
    if(symbol.value.is_not_nil())
      part.value = part_of(symbol.value, split, k);
    // a name that a former split made already keeps its symbol
    context.move(part);
  }
}

exprt constant_cellst::part_of(const exprt &value, const splitt &split, std::size_t k) const
{
  const typet &type = split.parts[k].type();
  const irep_idt &id = value.id();
  if((id == "array" && split.is_array) || (id == "struct" && !split.is_array))
  {
    if(k < value.operands().size())
      return value.operands()[k];
  }
  else if(id == "array_of" && split.is_array && value.operands().size() == 1)
    return value.op0();
  else if(id == "if" && value.operands().size() == 3)
  {
    exprt choice("if", type);
    choice.copy_to_operands(value.op0(), part_of(value.op1(), split, k),
                            part_of(value.op2(), split, k));
    return choice;
  }
  else if(id == "sideeffect" && value.get("statement") == "nondet")
  {
    exprt choice = value;
    choice.type() = type;
    return choice;
  }

  exprt part = split.is_array ? exprt(index_exprt(value, from_integer(k, split.index_type), type))
                              : exprt(member_exprt(value, split.names[k], type));
  simplify(part, ns);
  return part;
}

exprt constant_cellst::aggregate(const splitt &split) const
{
  exprt value(split.is_array ? "array" : "struct", split.type);
  for(const exprt &part : split.parts)
    value.copy_to_operands(part);
  return value;
}

void constant_cellst::rewrite(exprt &expr) const
{
  rewrite_preorder(expr,
                   [&](exprt &e)
                   {
                     const irep_idt &id = e.id();
                     // (an address names the object: see check_designator)
                     if(addresses_name && id == "address_of")
                       return rewrite_stept::SKIP;
                     if(id == "symbol")
                     {
                       auto split = splits.find(e.get("identifier"));
                       if(split == splits.end())
                         return rewrite_stept::SKIP;
                       e = aggregate(split->second);
                       return rewrite_stept::REWRITTEN;
                     }
                     if((id != "index" && id != "member") || !e.has_operands() ||
                        e.op0().id() != "symbol")
                       return rewrite_stept::DESCEND;
                     auto found = splits.find(e.op0().get("identifier"));
                     if(found == splits.end())
                       return rewrite_stept::DESCEND;
                     const splitt &split = found->second;
                     std::size_t k = 0;
                     if(id == "index")
                     {
                       mp_integer cell;
                       constant_cell(e.op1(), split.type, cell);
                       k = std::size_t(integer2long(cell));
                     }
                     else
                       while(k < split.names.size() && split.names[k] != e.get("component_name"))
                         k++;
                     exprt part = split.parts.at(k);
                     e.swap(part);
                     return rewrite_stept::REWRITTEN;
                   });
}

// The whole variable in a declaration, an end of life or the left-hand
// side of an assignment: one such instruction per part, the first in
// place of the instruction (keeping its labels and the jumps to it).
void constant_cellst::expand(goto_programt::targett target)
{
  codet &code = target->code;
  const bool assignment = target->is_assign();
  if(!assignment &&
     !(target->is_other() && (code.get("statement") == "decl" || code.get("statement") == "dead")))
    return;
  if(!code.has_operands() || code.op0().id() != "symbol")
    return;
  auto found = splits.find(code.op0().get("identifier"));
  if(found == splits.end())
    return;

  const splitt &split = found->second;
  const codet whole = code;
  goto_programt::targett next = target;
  ++next;
  for(std::size_t k = 0; k < split.parts.size(); k++)
  {
    goto_programt::targett part = target;
    if(k != 0)
    {
      part = program.instructions.insert(next, goto_programt::instructiont(target->type));
      part->function = target->function;
      part->location = target->location;
      part->local_variables = target->local_variables;
    }
    part->code = whole;
    part->code.op0() = split.parts[k];
    if(assignment)
      part->code.op1() = part_of(whole.op1(), split, k);
  }
}

unsigned constant_cellst::split_round()
{
  collect_candidates();
  if(candidates.empty())
    return 0;
  for(const auto &instruction : program.instructions)
    check_instruction(instruction);

  std::vector<irep_idt> qualified;
  for(const auto &candidate : candidates)
    if(disqualified.count(candidate.first) == 0)
      qualified.push_back(candidate.first);
  for(const irep_idt &identifier : within_budget(qualified))
  {
    make_parts(identifier);
    split_before.insert(identifier);
  }
  if(splits.empty())
    return 0;

  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end();
      ++it)
  {
    expand(it);
    rewrite(it->guard);
    rewrite(it->code);
    for(const auto &[identifier, split] : splits)
      if(it->local_variables.count(identifier) != 0)
      {
        it->local_variables.erase(identifier);
        for(const exprt &part : split.parts)
          it->local_variables.insert(part.get("identifier"));
      }
  }
  return unsigned(splits.size());
}

} // namespace

unsigned split_constant_cells(goto_programt &program, contextt &context, unsigned max_cells,
                              unsigned max_large_cells, unsigned budget, bool addresses_name)
{
  if(addresses_name)
    for(const auto &instruction : program.instructions)
      for(const exprt *e : {static_cast<const exprt *>(&instruction.code), &instruction.guard})
        if(has_subexpr(*e, [](const exprt &x) { return x.id() == "dereference"; }))
          return 0;
  constant_cellst cells(program, context, max_cells, max_large_cells, budget, addresses_name);
  unsigned total = 0;
  // parts that are arrays or structs again qualify in the next round
  while(unsigned split = cells.split_round())
    total += split;
  if(total != 0)
    program.update();
  return total;
}
