/*******************************************************************\
 The peeling of loops over arrays.
\*******************************************************************/
#include "loop_peeling.h"

#include <util/pointer_offset_size.h>

#include "byte_writes.h"
#include "unroll_loops.h"
#include "written_objects.h"

namespace unrolling
{

unsigned loop_peelert::peel_loops()
{
  // The candidates are gathered before the first change, because unroll alters the program that
  // program_loops walks.
  std::vector<loopt> candidates;
  for(const auto &[head, last] : program_loops(program))
    if(kept.count(&*head) != 0 && unpeeled.count(&*head) == 0 && innermost(head, last) &&
       reads_cells(head, last))
      candidates.push_back(loopt{head, last});
  unsigned unrolled = 0;
  for(const loopt &loop : candidates)
  {
    // The facts are computed anew for each loop, since the copies made for the one before have
    // changed the program.
    const program_factst values = facts();
    // If peels has grown after unroll, the loop was peeled and is decided below; if not, its
    // rounds ended and it counts at once.
    const std::size_t peeled = peels.size();
    if(!unroll(loop, values, true))
      unpeeled.insert(&*loop.head);
    else
      // a loop whose rounds end is unrolled all the same
      unrolled += peels.size() == peeled ? 1 : 0;
  }
  if(peels.empty())
    return unrolled;

  // One analysis covers the copies of all peeled loops together, so a count computed by one loop
  // can close another.
  const program_factst values = facts();
  std::vector<peelt> open;
  for(const peelt &peel : peels)
    if(closes(peel, values))
      prune(peel, values);
    else
      open.push_back(peel);
  const unsigned ended = unrolled + unsigned(peels.size() - open.size());
  // Restoring waits until all loops are decided, because it erases instructions that the values
  // refer to; prune changes them in place.
  for(const peelt &peel : open)
    restore(peel);
  peels.clear();
  return ended;
}

bool loop_peelert::innermost(targett head, targett last)
{
  for(targett it = head;; ++it)
  {
    // A jump back to an instruction after head marks an inner loop, while a further jump to head
    // is another round of the same loop.
    for(const targett &t : it->targets)
      if(t != head && t->location_number >= head->location_number &&
         t->location_number <= it->location_number)
        return false;
    if(it == last)
      return true;
  }
}

bool loop_peelert::reads_cells(targett head, targett last)
{
  bool found = false;
  const auto visit = [&](const exprt &x)
  {
    found |= x.id() == "index" && x.operands().size() == 2 && !x.op1().is_constant();
    found |= x.id() == "dereference" && x.operands().size() == 1 && x.op0().id() == "+" &&
      x.op0().type().id() == "pointer" && !x.op0().is_constant();
  };
  for(targett it = head; !found; ++it)
  {
    visit_all(it->guard, visit);
    visit_all(it->code, visit);
    if(it == last)
      break;
  }
  return found;
}

bool loop_peelert::closes(const peelt &peel, const program_factst &values) const
{
  for(targett it = peel.head;; ++it)
  {
    // A jump back does not count where its instruction is unreached or where the values rule out
    // its guard.
    if(values.before(it).reached())
      for(const targett &t : it->targets)
        if(t == peel.head && values.edge(it, t).reached())
          return false;
    if(it == peel.last)
      return true;
  }
}

void loop_peelert::prune(const peelt &peel, const program_factst &values)
{
  const targett end = std::next(peel.last);
  for(targett it = peel.first; it != end; ++it)
  {
    made.insert(&*it);
    if(!values.before(it).reached())
    {
      it->make_skip();
      continue;
    }
    if(!it->is_goto() || it->guard.is_true() || it->targets.size() != 1)
      continue;
    // Both questions to values read the guard of the instruction, so they are asked before it is
    // changed. If both ways are possible the jump stays as it is.
    if(!values.edge(it, it->targets.front()).reached())
      it->make_skip();
    else if(!values.edge(it, std::next(it)).reached())
      it->guard.make_true();
  }
}

void loop_peelert::restore(const peelt &peel)
{
  // The jumps into the copies are redirected before the copies are erased, as their targets would
  // otherwise point at erased instructions.
  for(instructiont &instruction : program.instructions)
    for(targett &t : instruction.targets)
      if(t == peel.first)
        t = peel.head;
  for(targett it = peel.first; it != peel.head;)
  {
    // The sets hold addresses of instructions, so an entry has to go before its instruction does.
    made.erase(&*it);
    kept.erase(&*it);
    it = program.instructions.erase(it);
  }
  budget += peel.added;
  unpeeled.insert(&*peel.head);
}

bool loop_peelert::beyond_arrays(const std::vector<targett> &body, const roundt &round) const
{
  bool beyond = false;
  const byte_writest bytes(ns);
  const auto visit = [&](const exprt &x)
  {
    if(beyond)
      return;
    // a read or write through a constant address into an array
    exprt root;
    mp_integer offset;
    if(x.id() == "dereference" && x.operands().size() == 1 &&
       bytes.address_offset(x.op0(), root, offset) && ns.follow(root.type()).id() == "array")
    {
      // The offset is in bytes: in an array of four 4-byte elements 0 to 15 lie inside and 16 is
      // beyond.
      beyond = offset < 0 || offset >= pointer_offset_size(ns.follow(root.type()), ns);
      return;
    }
    if(x.id() != "index" || x.operands().size() != 2)
      return;
    const typet &type = ns.follow(x.op0().type());
    // to_integer returns true when it fails, so an index or size that is not constant leaves
    // beyond false.
    mp_integer index, size;
    if(type.id() == "array" && !to_integer(x.op1(), index) &&
       !to_integer(static_cast<const exprt &>(type.find("size")), size))
      beyond = index < 0 || index >= size;
  };
  for(std::size_t k = 0; k < body.size() && !beyond; k++)
  {
    if(!round.before[k])
      continue;
    instructiont copy = *body[k];
    substitute(copy, *round.before[k], ns);
    visit_all(copy.guard, visit);
    visit_all(copy.code, visit);
  }
  return beyond;
}

} // namespace unrolling
