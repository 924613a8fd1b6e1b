/*******************************************************************\
 The unrolling of loops whose rounds the program fixes: the rounds of
 unrolling and peeling until no loop changes, then the positions that
 the analysis knows put in, the byte writes merged and the dead pointers
 dropped. The copies are made in loop_copies.cpp, the loops chosen in
 unroll_policy.cpp, peeled in loop_peeling.cpp, and the bytes of objects
 followed in byte_writes.cpp.
\*******************************************************************/
#include "unroll_loops.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <util/arith_tools.h>
#include <util/find_symbols.h>
#include <util/pointer_offset_size.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "byte_writes.h"
#include "unroll_policy.h"

namespace unrolling
{
namespace
{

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

class loop_unrollert: public unroll_policyt
{
public:
  using unroll_policyt::unroll_policyt;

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

  // Unrolls the loops that qualify, one at a time with the values of the
  // program as it is then; returns how many.
private:
  unsigned unroll_all()
  {
    unsigned unrolled = 0;
    for(bool changed = true; changed;)
    {
      changed = false;
      std::vector<loopt> candidates = loops();
      if(candidates.empty())
        break;
      const program_factst values = facts();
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

  // The positions that the analysis knows become constants in every
  // instruction, the copies' and the others' (the write of the zero
  // after a copy loop, dst[i] with i 3, is the write of dst[3]), so that
  // the cells they reach can be variables of their own.
  void fold_positions()
  {
    const program_factst values = facts();
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      instructiont &instruction = *it;
      const program_factst::statet &s = values.before(it);
      // (what no run reaches, a loop in a branch that the addresses
      // decide, does nothing: it would keep its cells at variable
      // positions)
      if(!s.reached())
      {
        if(!instruction.is_end_function())
          instruction.make_skip();
        continue;
      }
      if(values.put_in(instruction.guard, s, program_factst::readingt::POSITIONS))
        simplify(instruction.guard, ns);
      const irep_idt &statement = instruction.code.get("statement");
      const byte_writest bytes(ns);
      // (a condition alone, of a branch, an assumption or an assertion,
      // reads at its positions as the operands do)
      if(instruction.code.has_operands() && statement != "decl" && statement != "dead")
      {
        exprt::operandst &operands = instruction.code.operands();
        for(std::size_t k = 0; k < operands.size(); k++)
          if((k != 0 || !instruction.is_assign() || operands[k].id() != "symbol") &&
             values.put_in(operands[k], s, program_factst::readingt::POSITIONS))
            simplify(operands[k], ns);
        bytes.reinterpret_cells(instruction);
      }
      else if(instruction.guard.is_constant())
        continue;
      const targett first = it;
      split_positions(it, s, values);
      for(targett w = first; limits.beyond_arrays_zero; ++w)
      {
        bytes.drop_beyond(*w);
        if(w == it)
          break;
      }
    }
    byte_writest(ns).merge_byte_copies(program, values);
    // the byte copies that cover no whole part read the parts they copy from
    for(instructiont &instruction : program.instructions)
      byte_writest(ns).read_bytes_of_cells(instruction);
    drop_dead_pointers(values);
    // (the choices written at positions added branches)
    program.update();
  }

  // The cells that a read or write at positions of few values may reach
  // (buf[i] or *(&buf[0] + i) with i one of 2 and 3, visited[x][y] with x
  // and y each of a few values), each with the condition under which the
  // positions reach it: none when the positions read other than
  // variables, when the combinations of their variables' values are more
  // than limits.position_values, or when some combination reaches no cell
  // at constant positions of a variable or a literal (or, at one level,
  // one beyond it, where reads there are 0). A cell that several
  // combinations reach (a[i + j]) is reached under any of them.
  std::vector<std::pair<exprt, exprt>> position_cells(const exprt &place,
                                                      const program_factst::statet &s,
                                                      const program_factst &values) const
  {
    const byte_writest bytes(ns);
    std::vector<std::pair<exprt, exprt>> cells;
    // the positions, the first subscript first (a row of an array of
    // arrays is no cell: its cells are reached below)
    std::vector<const exprt *> positions;
    if(ns.follow(place.type()).id() == "array")
      return cells;
    if(place.id() == "dereference" && place.operands().size() == 1)
      positions.push_back(&place.op0());
    else
    {
      const exprt *level = &place;
      for(; level->id() == "index" && level->operands().size() == 2; level = &level->op0())
        positions.push_back(&level->op1());
      if(level->id() != "symbol" && level->id() != "string-constant")
        return cells;
      std::reverse(positions.begin(), positions.end());
    }
    const auto fixed = [](const exprt *position)
    { return position->is_constant() || program_factst::is_constant_address(*position); };
    if(positions.empty() || std::all_of(positions.begin(), positions.end(), fixed))
      return cells;
    // (a constant address that the position moves is no variable)
    std::vector<exprt> atoms;
    for(const exprt *position : positions)
      for(const exprt &atom : atoms_of(*position))
        if(!program_factst::is_constant_address(atom) &&
           std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
          atoms.push_back(atom);
    const auto has_pointer = [](const exprt &x) { return x.type().id() == "pointer"; };
    if(atoms.empty() || has_subexpr(place, [](const exprt &x) { return x.id() == "sideeffect"; }))
      return cells;
    std::vector<std::vector<exprt>> atom_values;
    std::size_t combinations = 1;
    for(const exprt &atom : atoms)
    {
      if(atom.id() != "symbol" || !values.is_followed(atom.get("identifier")) ||
         (place.id() == "dereference" && has_subexpr(atom, has_pointer)))
        return cells;
      const std::optional<std::vector<mp_integer>> found = values.integer_values(atom, s);
      if(!found || found->empty())
        return cells;
      combinations *= found->size();
      if(combinations > limits.position_values)
        return cells;
      atom_values.emplace_back();
      for(const mp_integer &v : *found)
      {
        atom_values.back().push_back(from_integer(v, atom.type()));
        if(atom_values.back().back().is_nil())
          return cells;
      }
    }
    std::vector<std::size_t> combination(atoms.size(), 0);
    do
    {
      exprt cell = place;
      exprt::operandst equalities;
      for(std::size_t k = 0; k < atoms.size(); k++)
      {
        const exprt &value = atom_values[k][combination[k]];
        replace_expr(atoms[k], value, cell);
        equalities.push_back(equality_exprt(atoms[k], value));
      }
      simplify(cell, ns);
      exprt reached;
      if(cell.id() == "dereference" && bytes.cell_of(cell, reached))
      {
        if(reached.type() != cell.type())
          reached.make_typecast(cell.type());
        cell = reached;
      }
      if(!reached_cell(cell, positions.size()))
        return {};
      exprt condition = equalities.front();
      if(equalities.size() > 1)
      {
        condition = exprt("and", bool_typet());
        condition.operands() = std::move(equalities);
      }
      const auto same = std::find_if(cells.begin(), cells.end(),
                                     [&](const auto &known) { return known.second == cell; });
      if(same == cells.end())
        cells.emplace_back(condition, cell);
      else
      {
        exprt either("or", bool_typet());
        either.copy_to_operands(same->first, condition);
        same->first.swap(either);
      }
    } while(next_combination(combination, atom_values));
    return cells;
  }

  // Steps the combination to the next one, the first digit fastest; false
  // after the last.
  static bool next_combination(std::vector<std::size_t> &combination,
                               const std::vector<std::vector<exprt>> &digits)
  {
    for(std::size_t k = 0; k < combination.size(); k++)
    {
      if(++combination[k] < digits[k].size())
        return true;
      combination[k] = 0;
    }
    return false;
  }

  // Whether a position's value reaches a cell of a variable or a literal
  // at constant positions: at one level within the array or, where reads
  // beyond arrays are 0, beyond it; at several levels each within its
  // array.
  bool reached_cell(const exprt &cell, std::size_t levels) const
  {
    const byte_writest bytes(ns);
    const exprt *bare = &cell;
    if(bare->id() == "typecast" && bare->operands().size() == 1)
      bare = &bare->op0();
    if(levels <= 1)
    {
      const bool constant_cell = bare->id() == "index" && bare->operands().size() == 2 &&
        (bare->op0().id() == "symbol" || bare->op0().id() == "string-constant") &&
        bare->op1().is_constant();
      return (constant_cell && (limits.beyond_arrays_zero || !bytes.beyond_array(*bare))) ||
        (limits.beyond_arrays_zero && bytes.beyond_array(cell));
    }
    const exprt *level = bare;
    for(std::size_t k = 0; k < levels; k++, level = &level->op0())
    {
      mp_integer index, size;
      if(level->id() != "index" || level->operands().size() != 2)
        return false;
      const typet &array = ns.follow(level->op0().type());
      if(array.id() != "array" || to_integer(level->op1(), index) ||
         to_integer(static_cast<const exprt &>(array.find("size")), size) || index < 0 ||
         index >= size)
        return false;
    }
    return level->id() == "symbol" || level->id() == "string-constant";
  }

  // Reads and writes at positions of few values become reads and writes
  // of the cells they may reach: a read is the choice among the cells by
  // the value of the position, a write one assignment per cell that
  // writes the value where the position reaches it and the cell's own
  // value elsewhere (buf[len] = 0 with len one of 2 and 3 is buf[2] = len
  // == 2 ? 0 : buf[2] and buf[3] = len == 3 ? 0 : buf[3]), so that the
  // array can be split into cells.
  void split_positions(targett &it, const program_factst::statet &s, const program_factst &values)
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
      const bool choice =
        has_subexpr(code.op1(), [](const exprt &x) { return x.id() == "sideeffect"; });
      if(!cells.empty() && choice && is_choice(code.op1()))
      {
        split_choice(it, cells);
        return;
      }
      if(!cells.empty() && !choice)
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

  // A choice of a coin or the environment, alone.
  static bool is_choice(const exprt &e)
  {
    const irep_idt &statement = e.get("statement");
    return e.id() == "sideeffect" && (statement == "prob" || statement == "nondet") &&
      std::none_of(e.operands().begin(), e.operands().end(),
                   [](const exprt &op) {
                     return has_subexpr(op, [](const exprt &x) { return x.id() == "sideeffect"; });
                   });
  }

  // A choice written at positions of few values (side[k] = coin) is the
  // write of the one cell that the positions reach, on a branch of its
  // own: each cell is a branch that skips to the next where its
  // condition fails, so that one choice is drawn, as before.
  void split_choice(targett &it, const std::vector<std::pair<exprt, exprt>> &cells)
  {
    const instructiont original = *it;
    const targett after = std::next(it);
    const auto add = [&](targett at)
    {
      const targett added = program.instructions.insert(std::next(at), original);
      added->labels.clear();
      return added;
    };
    std::vector<targett> branches;
    targett at = it;
    for(std::size_t k = 0; k < cells.size(); k++)
    {
      // (the first branch is the original: jumps to it come here)
      if(k != 0)
        at = add(at);
      branches.push_back(at);
      at = add(at);
      exprt value = original.code.op1();
      if(value.type() != cells[k].second.type())
        value.make_typecast(cells[k].second.type());
      at->code = code_assignt(cells[k].second, value);
      if(k + 1 != cells.size())
      {
        at = add(at);
        at->make_goto(after);
      }
    }
    for(std::size_t k = 0; k < cells.size(); k++)
    {
      branches[k]->make_goto(k + 1 != cells.size() ? branches[k + 1] : after);
      exprt fails("not", bool_typet());
      fails.copy_to_operands(cells[k].first);
      simplify(fails, ns);
      branches[k]->guard = fails;
    }
    it = at;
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
  void drop_dead_pointers(const program_factst &values)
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
    const program_factst values = facts();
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

  // the writes of single bytes through pointers that hold the address of
  // an object (of an allocation once its site is an object of its own)
  // reach that object's bytes, and runs of them that cover a part are one
  // assignment of it; true when an instruction changed
  bool merge_byte_writes()
  {
    const program_factst values = facts();
    bool changed = false;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      instructiont &instruction = *it;
      const program_factst::statet &s = values.before(it);
      exprt &code = instruction.code;
      if(!s.reached() || !instruction.is_assign() || code.operands().size() != 2)
        continue;
      exprt *value = &code.op1();
      while(value->id() == "typecast" && value->operands().size() == 1 &&
            pointer_offset_size(value->op0().type(), ns) == 1)
        value = &value->op0();
      for(exprt *e : {&code.op0(), value})
        if(e->id() == "dereference" && pointer_offset_size(e->type(), ns) == 1 &&
           values.put_in(*e, s, program_factst::readingt::POSITIONS))
        {
          simplify(*e, ns);
          changed = true;
        }
    }
    if(!changed)
      return false;
    byte_writest(ns).merge_byte_copies(program, values);
    program.update();
    return true;
  }
};

} // namespace
} // namespace unrolling

namespace
{
typedef goto_programt::targett targett;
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

unsigned unroll_loops(const namespacet &ns, goto_programt &program, const unroll_limitst &limits)
{
  // another thread may change a counter between two instructions
  if(starts_threads(program))
    return 0;
  return unrolling::loop_unrollert(ns, program, limits.added_instructions, limits).run();
}

bool unroll_walk(const namespacet &ns, goto_programt &program, goto_programt::targett head,
                 unsigned rounds, const exprt &walker, unsigned &budget,
                 const unroll_limitst &limits)
{
  unrolling::loop_unrollert unroller(ns, program, budget, limits);
  if(!unroller.unroll_walk(head, rounds, walker))
    return false;
  budget = unroller.remaining_budget();
  return true;
}

bool merge_byte_writes(const namespacet &ns, goto_programt &program, const unroll_limitst &limits)
{
  if(starts_threads(program))
    return false;
  return unrolling::loop_unrollert(ns, program, 0, limits).merge_byte_writes();
}

bool may_reach(const namespacet &ns, goto_programt &program,
               const std::function<bool(const goto_programt::instructiont &)> &chosen)
{
  if(starts_threads(program))
    return true;
  program.number_locations();
  const program_factst facts(ns, program, unroll_limitst().facts);
  for(goto_programt::const_targett it = program.instructions.begin();
      it != program.instructions.end(); ++it)
    if(chosen(*it) && facts.reached(it))
      return true;
  return false;
}
