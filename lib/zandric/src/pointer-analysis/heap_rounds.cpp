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
            const std::vector<std::pair<targett, targett>> &_loops, const unroll_limitst &_limits):
      ns(_ns),
      program(_program), loops(_loops), limits(_limits)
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
      if(seen.size() > limits.heap_round_states)
        return false;
      const std::size_t at = node_of(pc, state.cells);
      record = &nodes[at].reached;
      reads = &nodes[at].reads;
      decided = &nodes[at].decided;
      std::vector<targett> next;
      if(!step(pc, state, next))
        return false;
      for(const targett &n : next)
      {
        statet after = state;
        enter(pc, n, after);
        if(n != program.instructions.end())
        {
          const std::size_t to = node_of(n, after.cells);
          nodes[at].successors.insert(to);
        }
        work.emplace_back(n, std::move(after));
      }
    }
    return true;
  }

  // for each loop, the most rounds an entry runs; more than
  // the limit walk_rounds where the run found no bound
  std::vector<unsigned> most_rounds;
  // the limits of the run (its states, its rounds)
  const unroll_limitst &limits;

  // An instruction with the pointers as the run saw them there: the
  // cells of pointer type and the addresses they hold (where the run
  // knows them). What it saw in every state of the node: what each
  // dereference reaches (its cell, or nil where it reached several or
  // one the run cannot name), the address each read of a pointer gives
  // (nil where it varies or is not known), and the values of a jump's
  // condition (bit 1 true, bit 2 false).
  struct nodet
  {
    targett pc;
    cellst pointers;
    std::map<exprt, exprt> reached, reads;
    unsigned decided = 0;
    std::set<std::size_t> successors;
  };
  std::vector<nodet> nodes;

private:
  const namespacet &ns;
  goto_programt &program;
  const std::vector<std::pair<targett, targett>> &loops;
  // where what the instruction evaluates is noted
  std::map<exprt, exprt> *record = nullptr, *reads = nullptr;
  unsigned *decided = nullptr;
  std::map<std::pair<const instructiont *, cellst>, std::size_t> node_index;

  std::size_t node_of(const targett &pc, const cellst &cells)
  {
    cellst pointers;
    // the end of the program is one node, whatever the pointers hold
    if(!pc->is_end_function())
      for(const auto &[c, v] : cells)
        if(is_null(v) || is_address(v))
          pointers.emplace(c, v);
    const auto [found, added] = node_index.emplace(std::pair{&*pc, pointers}, nodes.size());
    if(added)
      nodes.push_back(nodet{pc, pointers, {}, {}, 0, {}});
    return found->second;
  }

  static void note(std::map<exprt, exprt> *where, const exprt &key, const exprt &seen)
  {
    if(!where)
      return;
    const auto [found, added] = where->emplace(key, seen);
    if(!added && !(found->second == seen))
      found->second.make_nil();
  }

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
        r = in_loop(j, from) ? std::min(r + 1, limits.walk_rounds + 1) : 1;
        most_rounds[j] = std::max(most_rounds[j], r);
        // a loop without a bound forgets what it writes, so that its
        // rounds come back to a state the run has seen
        if(r > limits.walk_rounds)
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
      note(record, e, cell);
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
      const auto found = cell.is_nil() ? cells.end() : cells.find(cell);
      const exprt v = found == cells.end() ? unknown() : found->second;
      if(e.type().id() == "pointer")
        note(reads, e, is_unknown(v) ? nil_exprt() : v);
      return v;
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
        if(is_null(v))
          return null_of(e.type());
        if(is_address(v))
        {
          // an array's address taken as a pointer to its cells
          const typet &array = ns.follow(v.op0().type());
          if(array.id() == "array" && base_type_eq(array.subtype(), to.subtype(), ns))
            return address_of_exprt(index_exprt(
              v.op0(), from_integer(0, to_array_type(array).size().type()), array.subtype()));
          return v;
        }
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
      // a step of the pointer's type moves by one cell of the array only
      // where the type is that of its cells (not a char * over ints)
      const auto steps_cells = [&](const exprt &pointer, const exprt &address)
      {
        return pointer.type().id() == "pointer" &&
          base_type_eq(pointer.type().subtype(), address.op0().type(), ns);
      };
      mp_integer n;
      if(!both && (id == "+" || id == "-") && is_address(ops[0]) && !to_integer(ops[1], n) &&
         steps_cells(e.op0(), ops[0]))
        return moved(ops[0], id == "+" ? n : -n);
      if(!both && id == "+" && is_address(ops[1]) && !to_integer(ops[0], n) &&
         steps_cells(e.op1(), ops[1]))
        return moved(ops[1], n);
      if(both && id == "-" && is_address(ops[0]) && is_address(ops[1]) &&
         steps_cells(e.op0(), ops[0]) && steps_cells(e.op1(), ops[1]))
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
    const targett after = std::next(pc);
    switch(pc->type)
    {
    case GOTO:
    {
      const exprt c = value(pc->guard, cells);
      if(!c.is_false())
        next.insert(next.end(), pc->targets.begin(), pc->targets.end());
      if(!c.is_true())
        next.push_back(after);
      *decided |= c.is_true() ? 1u : c.is_false() ? 2u : 3u;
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

// What the run saw of an instruction's reads: the cells its
// dereferences reach and the addresses its reads of pointers give.
struct seent
{
  const std::map<exprt, exprt> &reached, &reads;
};

// Puts in e, the outermost first, the address that a read of a pointer
// gives and the cell that a dereference reaches, where the run saw one.
// A designator (lvalue) keeps its variables, members and elements, and
// only its dereferences and positions change.
void put_seen(exprt &e, bool lvalue, const seent &seen, const namespacet &ns)
{
  if(!lvalue && e.type().id() == "pointer")
  {
    const auto found = seen.reads.find(e);
    if(found != seen.reads.end() && found->second.is_not_nil())
    {
      exprt v = found->second;
      if(is_null(v))
        v = null_of(e.type());
      else if(!base_type_eq(v.type(), e.type(), ns))
        v = typecast_exprt(v, e.type());
      e = v;
      return;
    }
  }
  if(e.id() == "dereference")
  {
    const auto found = seen.reached.find(e);
    if(found != seen.reached.end() && found->second.is_not_nil())
    {
      e = found->second;
      return;
    }
    lvalue = false;
  }
  if(!e.has_operands())
    return;
  if(e.id() == "address_of")
  {
    put_seen(e.op0(), true, seen, ns);
    return;
  }
  if(lvalue && e.id() == "index" && e.operands().size() == 2)
  {
    put_seen(e.op0(), true, seen, ns);
    put_seen(e.op1(), false, seen, ns);
    return;
  }
  for(exprt &op : e.operands())
    put_seen(op, lvalue && e.id() != "dereference", seen, ns);
}

void put_seen(goto_programt::instructiont &instruction, const seent &seen, const namespacet &ns)
{
  put_seen(instruction.guard, false, seen, ns);
  exprt &code = instruction.code;
  if(instruction.is_assign() && code.operands().size() == 2)
  {
    put_seen(code.op0(), true, seen, ns);
    put_seen(code.op1(), false, seen, ns);
  }
  else if(instruction.is_function_call() && !code.operands().empty())
  {
    put_seen(code.op0(), true, seen, ns);
    for(std::size_t k = 1; k < code.operands().size(); k++)
      put_seen(code.operands()[k], false, seen, ns);
  }
  else if(instruction.is_other() &&
          (code.get("statement") == "decl" || code.get("statement") == "dead"))
    return;
  else
    put_seen(code, false, seen, ns);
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

// A new instruction of the type beside model: of its function, with its
// location and the variables in scope there (which the analyses of the
// program keep alive across it).
goto_programt::instructiont beside(const instructiont &model, goto_program_instruction_typet type)
{
  goto_programt::instructiont made(type);
  made.function = model.function;
  made.location = model.location;
  made.local_variables = model.local_variables;
  return made;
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
    *leave = beside(*last, GOTO);
    leave->targets = {exit};
    heads.push_back(made[r].front());
  }
  const targett stop = copies.add_instruction();
  *stop = beside(*last, ASSUME);
  stop->guard = false_exprt();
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

// whether the run follows the pointer e: a pointer read from a part of
// a variable or of what a pointer points to (n->l), or the address of
// one (not of a string literal), or a choice among such
bool followed(const exprt &e)
{
  const exprt *x = &e;
  while(x->id() == "typecast" && x->operands().size() == 1)
    x = &x->op0();
  if(is_null(*x))
    return true;
  if(x->id() == "if" && x->operands().size() == 3)
    return followed(x->op1()) && followed(x->op2());
  if(x->id() == "address_of" && x->operands().size() == 1)
    x = &x->op0();
  while((x->id() == "member" || x->id() == "index") && !x->operands().empty())
    x = &x->op0();
  return x->id() == "symbol" || x->id() == "dereference";
}

// An assignment of a pointer chosen by a condition, p = c ? &n->l :
// &n->r, becomes two assignments on the two ways of a jump on c, so that
// the run follows each address where c is a value it does not know; a
// choice among more (a read of a table of pointers at a computed
// position, k == 0 ? t[0] : k == 1 ? t[1] : ...) is taken apart in turn.
void split_pointer_choices(goto_programt &program)
{
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    const exprt &code = it->code;
    if(!it->is_assign() || code.operands().size() != 2 || code.op0().type().id() != "pointer" ||
       code.op1().id() != "if" || !followed(code.op1()))
      continue;
    const exprt choice = code.op1();
    const targett done = std::next(it);
    goto_programt::instructiont first = *it, jump = beside(*it, GOTO), second = *it;
    first.code.op1() = choice.op1();
    second.code.op1() = choice.op2();
    first.incoming_edges.clear();
    second.incoming_edges.clear();
    first.labels.clear();
    second.labels.clear();
    jump.targets = {done};
    program.instructions.insert(done, first);
    program.instructions.insert(done, jump);
    const targett b = program.instructions.insert(done, second);
    exprt negated("not", typet("bool"));
    negated.copy_to_operands(choice.op0());
    it->make_goto(b);
    it->guard = negated;
    // (the two assignments come next: each may choose again)
  }
  program.update();
}

// What every node of an instruction saw, merged: a dereference or read
// that two nodes saw differently has no cell or address.
void merge_into(std::map<exprt, exprt> &into, const std::map<exprt, exprt> &from)
{
  for(const auto &[e, v] : from)
  {
    const auto [found, added] = into.emplace(e, v);
    if(!added && !(found->second == v))
      found->second.make_nil();
  }
}

// makes a jump that the states of its nodes decide alike plain
void put_decided(instructiont &instruction, unsigned decided)
{
  if(instruction.is_goto() && decided != 0 && decided != 3u && !instruction.guard.is_constant())
    instruction.guard = decided == 1u ? exprt(true_exprt()) : exprt(false_exprt());
}

// The instructions in place, each with what all its nodes saw.
void put_seen_merged(const namespacet &ns, goto_programt &program, const heap_runt &run)
{
  std::map<const instructiont *, std::vector<std::size_t>> of;
  for(std::size_t v = 0; v < run.nodes.size(); v++)
    of[&*run.nodes[v].pc].push_back(v);
  for(instructiont &instruction : program.instructions)
  {
    const auto found = of.find(&instruction);
    // what the run never reaches does nothing
    if(found == of.end())
    {
      if(!instruction.is_end_function() && !instruction.is_skip() && !instruction.is_location())
        instruction.make_skip();
      continue;
    }
    std::map<exprt, exprt> reached, reads;
    unsigned decided = 0;
    for(const std::size_t v : found->second)
    {
      merge_into(reached, run.nodes[v].reached);
      merge_into(reads, run.nodes[v].reads);
      decided |= run.nodes[v].decided;
    }
    put_seen(instruction, seent{reached, reads}, ns);
    put_decided(instruction, decided);
  }
}

// The condition that tells the pointers of one node from those of the
// others among nodes: the cells where they differ hold its addresses.
// Nil where a node does not know one of those cells.
exprt telling(const std::vector<const cellst *> &among, const cellst &one)
{
  std::set<exprt> differing;
  for(const cellst *other : among)
    for(const cellst *a : {other, &one})
      for(const auto &[c, v] : *a)
      {
        const cellst &b = a == other ? one : *other;
        const auto found = b.find(c);
        if(found == b.end() || !(found->second == v))
          differing.insert(c);
      }
  exprt condition = true_exprt();
  for(const exprt &c : differing)
  {
    for(const cellst *a : among)
      if(a->count(c) == 0)
        return nil_exprt();
    const auto found = one.find(c);
    if(found == one.end())
      return nil_exprt();
    exprt v = found->second;
    if(is_null(v))
      v = null_of(c.type());
    else if(!(v.type() == c.type()))
      v = typecast_exprt(v, c.type());
    const exprt equal = exprt("=", typet("bool"));
    exprt test = equal;
    test.copy_to_operands(c, v);
    if(condition.is_true())
      condition = test;
    else
    {
      exprt both("and", typet("bool"));
      both.copy_to_operands(condition, test);
      condition = both;
    }
  }
  return condition;
}

// Replaces the program by one copy of each instruction for each set of
// pointers the run saw there (the nodes), so that every copy reads and
// writes the cells of its own pointers; a copy goes on to the copy of
// the next instruction with the pointers it leaves, tested where a
// value the run does not follow chose among several. False, with the
// program unchanged, where that is not needed (each instruction has one
// node), would add more than budget instructions, or a choice among
// nodes cannot be told by the pointers.
bool specialise(const namespacet &ns, goto_programt &program, const heap_runt &run, unsigned budget)
{
  const auto &nodes = run.nodes;
  std::set<const instructiont *> instructions;
  for(const auto &n : nodes)
    instructions.insert(&*n.pc);
  if(instructions.size() == nodes.size() || nodes.size() > instructions.size() + budget)
    return false;
  // where each node goes: to the jump's target, and on
  std::vector<std::set<std::size_t>> taken(nodes.size()), on(nodes.size());
  for(std::size_t v = 0; v < nodes.size(); v++)
  {
    const targett pc = nodes[v].pc;
    if(pc->is_goto() && pc->targets.size() != 1)
      return false;
    for(const std::size_t w : nodes[v].successors)
    {
      const bool target = pc->is_goto() && nodes[w].pc == pc->targets.front();
      const bool next = nodes[w].pc == std::next(pc);
      if(target)
        taken[v].insert(w);
      if(next || !target)
        on[v].insert(w);
    }
    if(taken[v].size() > 1)
      return false;
  }
  // the copies in the reverse of the order in which a search from the
  // start leaves them, so that every jump that closes no cycle goes
  // forward, and a copy's way on, searched last, comes right after it;
  // the end of the program last
  std::vector<std::size_t> layout;
  std::vector<bool> seen(nodes.size(), false);
  std::size_t end = nodes.size();
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> stack;
  const auto open = [&](std::size_t v)
  {
    seen[v] = true;
    std::vector<std::size_t> next(taken[v].begin(), taken[v].end());
    next.insert(next.end(), on[v].begin(), on[v].end());
    std::reverse(next.begin(), next.end());
    stack.emplace_back(v, next);
  };
  open(0);
  while(!stack.empty())
  {
    auto &[v, next] = stack.back();
    if(next.empty())
    {
      if(nodes[v].pc->is_end_function())
        end = v;
      else
        layout.push_back(v);
      stack.pop_back();
      continue;
    }
    const std::size_t w = next.back();
    next.pop_back();
    if(!seen[w])
      open(w);
  }
  std::reverse(layout.begin(), layout.end());
  if(end == nodes.size() || layout.size() + 1 != nodes.size())
    return false;
  layout.push_back(end);

  goto_programt copies;
  std::vector<targett> copy(nodes.size());
  std::vector<std::pair<targett, std::size_t>> jumps;
  for(std::size_t k = 0; k < layout.size(); k++)
  {
    const std::size_t v = layout[k];
    const heap_runt::nodet &n = nodes[v];
    const targett c = copies.add_instruction();
    *c = *n.pc;
    put_seen(*c, seent{n.reached, n.reads}, ns);
    put_decided(*c, n.decided);
    copy[v] = c;
    c->incoming_edges.clear();
    if(c->is_goto())
    {
      // a jump no state takes is none
      if(taken[v].empty())
        c->make_skip();
      else
        jumps.emplace_back(c, *taken[v].begin());
    }
    if(c->is_end_function() || (c->is_goto() && c->guard.is_true()))
      continue;
    const std::size_t next = k + 1 < layout.size() ? layout[k + 1] : nodes.size();
    std::vector<std::size_t> ways(on[v].begin(), on[v].end());
    if(ways.empty())
    {
      const targett stop = copies.add_instruction();
      *stop = beside(*c, ASSUME);
      stop->guard = false_exprt();
      continue;
    }
    // the way on that comes next is the last, reached without a jump
    const auto in_row = std::find(ways.begin(), ways.end(), next);
    if(in_row != ways.end())
      std::iter_swap(in_row, ways.end() - 1);
    std::vector<const cellst *> among;
    for(const std::size_t w : ways)
      among.push_back(&nodes[w].pointers);
    for(std::size_t k2 = 0; k2 < ways.size(); k2++)
    {
      const bool last = k2 + 1 == ways.size();
      if(last && ways[k2] == next)
        break;
      exprt condition = true_exprt();
      if(!last)
      {
        condition = telling(among, nodes[ways[k2]].pointers);
        if(condition.is_nil())
          return false;
      }
      const targett jump = copies.add_instruction();
      *jump = beside(*c, GOTO);
      jump->guard = condition;
      jumps.emplace_back(jump, ways[k2]);
    }
  }
  if(copies.instructions.size() > program.instructions.size() + budget)
    return false;
  for(const auto &[jump, to] : jumps)
    jump->targets = {copy[to]};
  program.instructions.clear();
  program.instructions.splice(program.instructions.end(), copies.instructions);
  return true;
}

unsigned run_out(const namespacet &ns, goto_programt &program, const unroll_limitst &limits)
{
  // a program that reads and writes through no pointer has nothing to gain
  if(starts_threads(program) ||
     std::none_of(program.instructions.begin(), program.instructions.end(),
                  [](const instructiont &i) { return dereferences(i); }))
    return 0;
  // (where the run gives up at once, the program stays as it was, without
  // the jumps for the choices)
  goto_programt before;
  before.copy_from(program);
  split_pointer_choices(program);
  unsigned unrolled = 0;
  unsigned budget = limits.added_instructions;
  for(;;)
  {
    const auto loops = program_loops(program);
    heap_runt run(ns, program, loops, limits);
    if(!run.run())
    {
      if(unrolled == 0)
      {
        program.swap(before);
        program.update();
      }
      return unrolled;
    }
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
      if(!through || rounds > limits.walk_rounds || added > budget)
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
    if(!specialise(ns, program, run, budget))
      put_seen_merged(ns, program, run);
    program.update();
    return unrolled;
  }
}

} // namespace heap_run

unsigned unroll_heap_rounds(const namespacet &ns, goto_programt &program,
                            const unroll_limitst &limits)
{
  return heap_run::run_out(ns, program, limits);
}
