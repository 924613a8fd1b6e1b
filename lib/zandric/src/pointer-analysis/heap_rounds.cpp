/*******************************************************************\
 The run of a program over its pointers and few values, and the loops
 it bounds unrolled.
\*******************************************************************/
#include "heap_rounds.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include <goto-programs/written_objects.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "pointer_walks.h"

// named, as the folder's sources are compiled together
namespace heap_run
{

typedef goto_programt::targett targett;
typedef goto_programt::instructiont instructiont;

// the values the run knows: scalar cells (a variable, a member, an
// element at a constant position) to a constant, the null pointer or
// the address of a cell
typedef std::map<exprt, exprt> cellst;

// what a value is where the run does not know it
const exprt &unknown()
{
  static const exprt u("unknown");
  return u;
}

bool is_unknown(const exprt &e)
{
  return e.id() == "unknown";
}

exprt nil_exprt()
{
  exprt nil;
  nil.make_nil();
  return nil;
}

bool is_null(const exprt &e)
{
  return e.id() == "constant" && e.type().id() == "pointer" && e.get("value") == "NULL";
}

exprt null_of(const typet &type)
{
  exprt null("constant", type);
  null.set("value", "NULL");
  return null;
}

bool is_address(const exprt &e)
{
  return e.id() == "address_of" && e.operands().size() == 1;
}

// a cell is a path of members and constant positions down from a variable
bool is_cell(const exprt &e)
{
  if(e.id() == "symbol")
    return true;
  if(e.id() == "member" && e.operands().size() == 1)
    return is_cell(e.op0());
  if(e.id() == "index" && e.operands().size() == 2)
    return e.op1().is_constant() && is_cell(e.op0());
  return false;
}

// whether cell lies in (or is) the part at prefix
bool within(const exprt &cell, const exprt &prefix)
{
  for(const exprt *c = &cell;; c = &c->op0())
  {
    if(*c == prefix)
      return true;
    if(c->id() == "symbol" || c->operands().empty())
      return false;
  }
}

// the state of one run at one instruction
struct statet
{
  cellst cells;
  // for each loop, the rounds of it this entry has begun (0 outside it)
  std::vector<unsigned> rounds;

  bool operator<(const statet &other) const
  {
    return std::tie(rounds, cells) < std::tie(other.rounds, other.cells);
  }
};

class heap_runt
{
public:
  heap_runt(const namespacet &_ns, goto_programt &_program,
            const std::vector<std::pair<targett, targett>> &_loops):
      ns(_ns),
      program(_program), loops(_loops)
  {
  }

  // false where the run gave up
  bool run()
  {
    most_rounds.assign(loops.size(), 0);
    statet start;
    start.rounds.assign(loops.size(), 0);
    for(std::size_t j = 0; j < loops.size(); j++)
      if(loops[j].first == program.instructions.begin())
        start.rounds[j] = most_rounds[j] = 1;
    std::vector<std::pair<targett, statet>> work{{program.instructions.begin(), start}};
    std::set<std::pair<unsigned, statet>> seen;
    while(!work.empty())
    {
      auto [pc, state] = std::move(work.back());
      work.pop_back();
      if(pc == program.instructions.end())
        continue;
      if(!seen.emplace(pc->location_number, state).second)
        continue;
      if(seen.size() > max_heap_round_states)
        return false;
      std::vector<targett> next;
      if(!step(pc, state, next))
        return false;
      for(const targett &n : next)
      {
        statet after = state;
        enter(pc, n, after);
        work.emplace_back(n, std::move(after));
      }
    }
    return true;
  }

  // for each loop, the most rounds an entry runs; more than
  // max_walk_rounds where the run found no bound
  std::vector<unsigned> most_rounds;

  // what a dereference of an instruction reaches: its cell, or nil where
  // the run saw it reach several or one it cannot name
  std::map<const instructiont *, std::map<exprt, exprt>> reached;
  // the values a jump's condition had: bit 1 true, bit 2 false
  std::map<const instructiont *, unsigned> decided;

private:
  const namespacet &ns;
  goto_programt &program;
  const std::vector<std::pair<targett, targett>> &loops;
  // where the dereferences that the instruction evaluates are noted
  std::map<exprt, exprt> *record = nullptr;

  bool in_loop(std::size_t j, const targett &t) const
  {
    return t->location_number >= loops[j].first->location_number &&
      t->location_number <= loops[j].second->location_number;
  }

  // counts the rounds along the move from -> to
  void enter(const targett &from, const targett &to, statet &state)
  {
    for(std::size_t j = 0; j < loops.size(); j++)
    {
      if(to == loops[j].first)
      {
        unsigned &r = state.rounds[j];
        r = in_loop(j, from) ? std::min(r + 1, max_walk_rounds + 1) : 1;
        most_rounds[j] = std::max(most_rounds[j], r);
        // a loop without a bound forgets what it writes, so that its
        // rounds come back to a state the run has seen
        if(r > max_walk_rounds)
          forget_written(j, state);
      }
      else if(!in_loop(j, to))
        state.rounds[j] = 0;
    }
  }

  void forget_written(std::size_t j, statet &state)
  {
    for(targett it = loops[j].first;; ++it)
    {
      std::set<irep_idt> written;
      bool through_pointer = false;
      written_objects(*it, written, through_pointer);
      if(through_pointer)
        state.cells.clear();
      for(auto c = state.cells.begin(); c != state.cells.end();)
      {
        const exprt *root = &c->first;
        while(root->id() != "symbol" && !root->operands().empty())
          root = &root->op0();
        if(written.count(root->get("identifier")) != 0)
          c = state.cells.erase(c);
        else
          ++c;
      }
      if(it == loops[j].second)
        break;
    }
  }

  // the cell a designator names in the state; nil where it names none
  // the run knows (a position it does not know, a pointer it does not
  // follow, an object read as another type), and then whole is the part
  // that holds whatever it names, where the run knows that part
  exprt designate(const exprt &e, const cellst &cells, exprt &whole)
  {
    whole.make_nil();
    if(e.id() == "symbol")
      return e;
    if(e.id() == "member" && e.operands().size() == 1)
    {
      exprt base = designate(e.op0(), cells, whole);
      if(base.is_nil())
        return base;
      exprt m = e;
      m.op0() = base;
      return m;
    }
    if(e.id() == "index" && e.operands().size() == 2)
    {
      exprt base = designate(e.op0(), cells, whole);
      if(base.is_nil())
        return base;
      const exprt position = value(e.op1(), cells);
      mp_integer k, size;
      const typet &array = ns.follow(base.type());
      if(is_unknown(position) || to_integer(position, k) || array.id() != "array" ||
         to_integer(to_array_type(array).size(), size) || k < 0 || k >= size)
      {
        whole = base;
        return nil_exprt();
      }
      // one constant for each position, whatever type the program wrote
      exprt i = e;
      i.op0() = base;
      i.op1() = from_integer(k, to_array_type(array).size().type());
      return i;
    }
    if(e.id() == "dereference" && e.operands().size() == 1)
    {
      const exprt pointer = value(e.op0(), cells);
      const exprt cell = is_address(pointer) && base_type_eq(pointer.op0().type(), e.type(), ns)
        ? pointer.op0()
        : nil_exprt();
      if(record)
      {
        const auto [found, added] = record->emplace(e, cell);
        if(!added && !(found->second == cell))
          found->second.make_nil();
      }
      return cell;
    }
    return nil_exprt();
  }

  // the address of a cell at a constant distance from it (within an
  // array, or the cell itself)
  exprt moved(const exprt &address, const mp_integer &by)
  {
    if(by == 0)
      return address;
    const exprt &cell = address.op0();
    mp_integer k, size;
    if(cell.id() != "index" || to_integer(cell.op1(), k))
      return unknown();
    const typet &array = ns.follow(cell.op0().type());
    if(array.id() != "array" || to_integer(to_array_type(array).size(), size) || k + by < 0 ||
       k + by > size)
      return unknown();
    exprt m = address;
    m.op0().op1() = from_integer(k + by, cell.op1().type());
    return m;
  }

  // a comparison of two pointers the run knows, where their order is
  // defined by their cells
  exprt compare(const irep_idt &id, const exprt &a, const exprt &b)
  {
    std::optional<int> order;
    if(is_null(a) || is_null(b))
    {
      if(is_null(a) && is_null(b))
        order = 0;
      else if(id != "=" && id != "notequal")
        return unknown();
    }
    else if(a.op0() == b.op0())
      order = 0;
    else
    {
      const exprt &x = a.op0(), &y = b.op0();
      mp_integer i, k;
      if(x.id() == "index" && y.id() == "index" && x.op0() == y.op0() && !to_integer(x.op1(), i) &&
         !to_integer(y.op1(), k))
        order = i < k ? -1 : 1;
      else if(id != "=" && id != "notequal")
        return unknown();
    }
    bool holds;
    if(id == "=")
      holds = order && *order == 0;
    else if(id == "notequal")
      holds = !order || *order != 0;
    else if(id == "<")
      holds = *order < 0;
    else if(id == "<=")
      holds = *order <= 0;
    else if(id == ">")
      holds = *order > 0;
    else
      holds = *order >= 0;
    return holds ? exprt(true_exprt()) : exprt(false_exprt());
  }

  // the value of an expression in the state: a constant, the null
  // pointer, the address of a cell, or unknown
  exprt value(const exprt &e, const cellst &cells)
  {
    const irep_idt &id = e.id();
    if(id == "constant")
    {
      if(e.type().id() == "pointer" && !is_null(e))
      {
        mp_integer n;
        return !to_integer(e, n) && n == 0 ? null_of(e.type()) : unknown();
      }
      return e;
    }
    if(id == "symbol" || id == "member" || id == "index" || id == "dereference")
    {
      exprt whole;
      const exprt cell = designate(e, cells, whole);
      if(cell.is_nil())
        return unknown();
      const auto found = cells.find(cell);
      return found == cells.end() ? unknown() : found->second;
    }
    if(id == "address_of" && e.operands().size() == 1)
    {
      exprt whole;
      const exprt cell = designate(e.op0(), cells, whole);
      if(cell.is_nil())
        return unknown();
      // the address of an array is that of its first element
      if(ns.follow(cell.type()).id() == "array" && ns.follow(e.type().subtype()).id() != "array")
      {
        const typet &array = ns.follow(cell.type());
        exprt first = address_of_exprt(
          index_exprt(cell, from_integer(0, to_array_type(array).size().type()), array.subtype()));
        return first;
      }
      return address_of_exprt(cell);
    }
    if(id == "typecast" && e.operands().size() == 1)
    {
      const exprt v = value(e.op0(), cells);
      if(is_unknown(v))
        return v;
      const typet &to = ns.follow(e.type());
      const bool pointer = is_null(v) || is_address(v);
      if(to.id() == "pointer")
      {
        mp_integer n;
        if(pointer)
          return is_null(v) ? null_of(e.type()) : v;
        return !to_integer(v, n) && n == 0 ? null_of(e.type()) : unknown();
      }
      if(pointer)
        return to.id() == "bool" ? (is_null(v) ? exprt(false_exprt()) : exprt(true_exprt()))
                                 : unknown();
      exprt cast = e;
      cast.op0() = v;
      return folded(cast);
    }
    if(id == "if" && e.operands().size() == 3)
    {
      const exprt c = value(e.op0(), cells);
      if(c.is_true())
        return value(e.op1(), cells);
      if(c.is_false())
        return value(e.op2(), cells);
      const exprt a = value(e.op1(), cells), b = value(e.op2(), cells);
      return a == b ? a : unknown();
    }
    if((id == "and" || id == "or") && !e.operands().empty())
    {
      bool open = false;
      for(const exprt &op : e.operands())
      {
        const exprt v = value(op, cells);
        if(id == "and" ? v.is_false() : v.is_true())
          return v;
        if(!v.is_true() && !v.is_false())
          open = true;
      }
      return open ? unknown() : (id == "and" ? exprt(true_exprt()) : exprt(false_exprt()));
    }
    if(id == "sideeffect" || id == "nondet_symbol" || !e.has_operands())
      return unknown();
    // every operand is evaluated, so that the dereferences below are
    // noted also where another operand leaves the value unknown
    std::vector<exprt> ops;
    bool open = false;
    for(const exprt &op : e.operands())
    {
      ops.push_back(value(op, cells));
      open = open || is_unknown(ops.back());
    }
    if(open)
      return unknown();
    const bool pointers = std::any_of(ops.begin(), ops.end(),
                                      [](const exprt &v) { return is_null(v) || is_address(v); });
    if(pointers)
    {
      if(ops.size() != 2)
        return unknown();
      const bool both = std::all_of(ops.begin(), ops.end(),
                                    [](const exprt &v) { return is_null(v) || is_address(v); });
      if(both &&
         (id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">="))
        return compare(id, ops[0], ops[1]);
      mp_integer n;
      if(!both && (id == "+" || id == "-") && is_address(ops[0]) && !to_integer(ops[1], n))
        return moved(ops[0], id == "+" ? n : -n);
      if(!both && id == "+" && is_address(ops[1]) && !to_integer(ops[0], n))
        return moved(ops[1], n);
      if(both && id == "-" && is_address(ops[0]) && is_address(ops[1]))
      {
        const exprt &x = ops[0].op0(), &y = ops[1].op0();
        mp_integer i, k;
        if(x.id() == "index" && y.id() == "index" && x.op0() == y.op0() &&
           !to_integer(x.op1(), i) && !to_integer(y.op1(), k))
          return from_integer(i - k, e.type());
      }
      return unknown();
    }
    exprt rebuilt = e;
    rebuilt.operands() = ops;
    return folded(rebuilt);
  }

  exprt folded(exprt e)
  {
    simplify(e, ns);
    if(e.id() == "constant" && e.type().id() != "pointer" && ns.follow(e.type()).id() != "struct")
      return e;
    return unknown();
  }

  // forgets what a write of the part at cell may change: the part, and
  // the whole union around it
  void forget(const exprt &cell, cellst &cells)
  {
    exprt part = cell;
    for(const exprt *c = &cell; c->id() != "symbol" && !c->operands().empty(); c = &c->op0())
      if(ns.follow(c->op0().type()).id() == "union")
        part = c->op0();
    for(auto c = cells.begin(); c != cells.end();)
      if(within(c->first, part))
        c = cells.erase(c);
      else
        ++c;
  }

  // the write of value into the designator lhs; false where the run
  // cannot tell what it changes
  bool write(const exprt &lhs, const exprt &rhs, cellst &cells)
  {
    // the memory model's records of an object (dynamic_size(p),
    // valid_object(p)) are no cells of the program, and the run reads none
    const irep_idt &id = lhs.id();
    if(id != "symbol" && id != "member" && id != "index" && id != "dereference")
      return id != "typecast" && id != "byte_extract_little_endian" &&
        id != "byte_extract_big_endian" && id != "if";
    exprt whole;
    const exprt cell = designate(lhs, cells, whole);
    if(cell.is_nil())
    {
      if(whole.is_nil())
        return false;
      forget(whole, cells);
      return true;
    }
    const exprt v = value(rhs, cells);
    // a structure copied whole takes the cells the run knows of the other
    exprt source_whole;
    const exprt source = ns.follow(lhs.type()).id() == "struct" && is_cell(rhs)
      ? rhs
      : designate(rhs, cells, source_whole);
    cellst copied;
    if(ns.follow(cell.type()).id() == "struct" && !source.is_nil() && is_cell(source))
      for(const auto &[c, x] : cells)
        if(within(c, source))
        {
          exprt renamed = c;
          std::vector<exprt *> path{&renamed};
          while(!(*path.back() == source))
            path.push_back(&path.back()->op0());
          *path.back() = cell;
          copied.emplace(renamed, x);
        }
    forget(cell, cells);
    if(!is_unknown(v) && (v.is_constant() || is_address(v)))
      cells[cell] = v;
    cells.insert(copied.begin(), copied.end());
    return true;
  }

  // one instruction in the state: the instructions that follow; false
  // where the run gives up
  bool step(const targett &pc, statet &state, std::vector<targett> &next)
  {
    cellst &cells = state.cells;
    const exprt &code = pc->code;
    record = &reached[&*pc];
    const targett after = std::next(pc);
    switch(pc->type)
    {
    case GOTO:
    {
      const exprt c = value(pc->guard, cells);
      unsigned &d = decided[&*pc];
      if(!c.is_false())
        next.insert(next.end(), pc->targets.begin(), pc->targets.end());
      if(!c.is_true())
        next.push_back(after);
      d |= c.is_true() ? 1u : c.is_false() ? 2u : 3u;
      return true;
    }
    case ASSUME:
      if(!value(pc->guard, cells).is_false())
        next.push_back(after);
      return true;
    case ASSIGN:
      if(code.operands().size() != 2 || !write(code.op0(), code.op1(), cells))
        return false;
      next.push_back(after);
      return true;
    case OTHER:
    {
      const irep_idt &statement = code.get("statement");
      if(statement == "decl" || statement == "dead")
      {
        if(code.operands().empty())
          return false;
        forget(code.op0(), cells);
      }
      else if(statement != "free" && !reads_only(*pc))
        return false;
      next.push_back(after);
      return true;
    }
    case FUNCTION_CALL:
    {
      // a call without a body writes its result; one that receives an
      // address may write anything
      bool address = false;
      visit_all(code,
                [&](const exprt &x)
                {
                  if(x.type().id() == "pointer" || x.id() == "address_of")
                    address = true;
                });
      if(address || code.operands().empty())
        return false;
      if(code.op0().is_not_nil() && !write(code.op0(), exprt("sideeffect"), cells))
        return false;
      next.push_back(after);
      return true;
    }
    case ASSERT:
      // what its condition reads through pointers
      value(pc->guard, cells);
      next.push_back(after);
      return true;
    case END_FUNCTION: return true;
    case START_THREAD:
    case END_THREAD:
    case SYNC: return false;
    default: next.push_back(after); return true;
    }
  }
};

// Puts the cell that a dereference of e reaches in its place, the
// outermost first.
void put_cells(exprt &e, const std::map<exprt, exprt> &reached)
{
  if(e.id() == "dereference")
  {
    const auto found = reached.find(e);
    if(found != reached.end() && found->second.is_not_nil())
    {
      e = found->second;
      return;
    }
  }
  if(e.has_operands())
    for(exprt &op : e.operands())
      put_cells(op, reached);
}

// whether e reads or writes through a pointer
bool dereferences(const instructiont &instruction)
{
  bool found = false;
  for(const exprt *e : {static_cast<const exprt *>(&instruction.code), &instruction.guard})
    visit_all(*e,
              [&](const exprt &x)
              {
                if(x.id() == "dereference")
                  found = true;
              });
  return found;
}

// Replaces the loop [head, last] by rounds copies of its body: the jumps
// back of a copy go to the next copy's head, those of the last one to a
// stop that no run reaches (the run found none that begins another
// round), and each copy ends in a jump to the loop's exit. False, with
// the program unchanged, where a jump from outside enters the loop
// elsewhere than at its head.
bool unroll(goto_programt &program, targett head, targett last, unsigned rounds)
{
  const unsigned first = head->location_number, end = last->location_number;
  const auto inside = [&](const targett &t)
  { return t->location_number >= first && t->location_number <= end; };
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(!inside(it))
      for(const targett &t : it->targets)
        if(inside(t) && t != head)
          return false;
  const targett exit = std::next(last);
  std::vector<targett> body;
  for(targett it = head;; ++it)
  {
    body.push_back(it);
    if(it == last)
      break;
  }
  goto_programt copies;
  // the heads of the copies, and at the end the stop
  std::vector<targett> heads;
  std::vector<std::vector<targett>> made(rounds);
  for(unsigned r = 0; r < rounds; r++)
  {
    for(const targett &it : body)
    {
      const targett c = copies.add_instruction();
      *c = *it;
      if(unrolled_origin(*it).empty())
        set_unrolled_origin(*c, "heap " + std::to_string(it->location_number));
      made[r].push_back(c);
    }
    const targett leave = copies.add_instruction();
    leave->make_goto(exit);
    leave->location = last->location;
    heads.push_back(made[r].front());
  }
  const targett stop = copies.add_instruction(ASSUME);
  stop->guard = false_exprt();
  stop->location = last->location;
  heads.push_back(stop);
  for(unsigned r = 0; r < rounds; r++)
    for(const targett &c : made[r])
      for(targett &t : c->targets)
        if(inside(t))
          t = t == head ? heads[r + 1] : made[r][std::size_t(t->location_number - first)];
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(!inside(it))
      for(targett &t : it->targets)
        if(t == head)
          t = heads.front();
  program.instructions.splice(head, copies.instructions);
  program.instructions.erase(head, exit);
  program.update();
  return true;
}

std::size_t size_of(const targett &head, const targett &last)
{
  return std::size_t(last->location_number - head->location_number) + 1;
}

unsigned run_out(const namespacet &ns, goto_programt &program, unsigned max_added)
{
  if(starts_threads(program))
    return 0;
  unsigned unrolled = 0;
  unsigned budget = max_added;
  for(;;)
  {
    const auto loops = program_loops(program);
    heap_runt run(ns, program, loops);
    if(!run.run())
      return unrolled;
    bool changed = false;
    for(std::size_t j = 0; j < loops.size(); j++)
    {
      const auto &[head, last] = loops[j];
      const unsigned rounds = run.most_rounds[j];
      bool through = false;
      for(targett it = head; !through; ++it)
      {
        through = dereferences(*it);
        if(it == last)
          break;
      }
      const std::size_t added = size_of(head, last) * (rounds == 0 ? 0 : rounds - 1) + rounds + 1;
      if(!through || rounds > max_walk_rounds || added > budget)
        continue;
      if(rounds == 0)
        continue;
      if(unroll(program, head, last, rounds))
      {
        budget -= unsigned(added);
        unrolled++;
        changed = true;
        break;
      }
    }
    if(changed)
      continue;
    // the dereferences of one cell become that cell, and the jumps that
    // go one way wherever the run reaches them are plain
    for(instructiont &instruction : program.instructions)
    {
      const auto found = run.reached.find(&instruction);
      if(found != run.reached.end())
        for(exprt *e : {static_cast<exprt *>(&instruction.code), &instruction.guard})
          put_cells(*e, found->second);
      const auto d = run.decided.find(&instruction);
      if(d != run.decided.end() && instruction.is_goto() && d->second != 3u &&
         !instruction.guard.is_constant())
        instruction.guard = d->second == 1u ? exprt(true_exprt()) : exprt(false_exprt());
    }
    program.update();
    return unrolled;
  }
}

} // namespace heap_run

unsigned unroll_heap_rounds(const namespacet &ns, goto_programt &program, unsigned max_added)
{
  return heap_run::run_out(ns, program, max_added);
}
