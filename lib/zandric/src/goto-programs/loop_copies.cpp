/*******************************************************************\
 The copies of a loop's rounds.
\*******************************************************************/
#include "loop_copies.h"

#include <algorithm>
#include <string>

#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>

#include "byte_writes.h"
#include "unroll_loops.h"
#include "written_objects.h"

namespace unrolling
{

// Replaces symbols that have a constant in the map. The negation turns the rewriter's answer into
// true for a changed expression, which the callers use to simplify only what was altered.
bool substitute(exprt &e, const constantst &counters)
{
  return !rewrite_preorder(e,
                           [&](exprt &x)
                           {
                             if(x.id() != "symbol")
                               return rewrite_stept::DESCEND;
                             const auto found = counters.find(x.get("identifier"));
                             if(found == counters.end())
                               return rewrite_stept::SKIP;
                             x = found->second;
                             return rewrite_stept::REWRITTEN;
                           });
}

// Puts the constants into the guard and into each operand that is read. With i = 3 known, i = i +
// 1 becomes i = 4 and a[i] = 0 becomes a[3] = 0.
void substitute(instructiont &instruction, const constantst &counters, const namespacet &ns)
{
  if(substitute(instruction.guard, counters))
    simplify(instruction.guard, ns);
  exprt &code = instruction.code;
  const irep_idt &statement = code.get("statement");
  const bool names = instruction.is_assign() || statement == "decl" || statement == "dead";
  if(!code.has_operands())
    return;
  for(std::size_t k = 0; k < code.operands().size(); k++)
  {
    exprt &op = code.operands()[k];
    // A plain symbol in first place is the object being written, declared or ended, not a value
    // read. Replacing it would leave a constant on the left-hand side. An indexed left-hand side
    // is no symbol, so its index is still replaced.
    if(k == 0 && names && op.id() == "symbol")
      continue;
    if(substitute(op, counters))
      simplify(op, ns);
  }
}

loop_copiest::loop_copiest(const namespacet &_ns, goto_programt &_program, unsigned _budget,
                           const unroll_limitst &_limits):
    ns(_ns),
    program(_program), budget(_budget), limits(_limits)
{
  // origins go on from those of earlier unrollings
  for(const instructiont &instruction : program.instructions)
  {
    const irep_idt &origin = unrolled_origin(instruction);
    // With origins 0 and 4 already in the program, numbering goes on at 5, so a new origin cannot
    // coincide with an old one. The text of an origin has to be a number, since stoul throws
    // otherwise.
    if(!origin.empty())
      next_origin = std::max(next_origin, unsigned(std::stoul(origin.as_string())) + 1);
  }
}

program_factst loop_copiest::facts()
{
  // where reads beyond an array are 0 and writes there do nothing, the
  // copies' reads and writes at constant positions beyond their arrays
  // go before the facts are computed, so that the facts read them as 0
  if(limits.beyond_arrays_zero)
    for(instructiont &instruction : program.instructions)
      byte_writest(ns).drop_beyond(instruction);
  program.number_locations();
  return program_factst(ns, program, limits.facts);
}

std::vector<loopt> loop_copiest::loops()
{
  std::vector<loopt> result;
  for(const auto &[head, last] : program_loops(program))
    if(kept.count(&*head) == 0)
      result.push_back(loopt{head, last});
  return result;
}

std::vector<irep_idt> loop_copiest::origins_of(const std::vector<targett> &body)
{
  std::vector<irep_idt> origins;
  for(const targett &it : body)
  {
    const irep_idt &origin = unrolled_origin(*it);
    // An instruction that is itself a copy passes its origin on, so copies of copies still lead
    // back to the same number. A number drawn here stays used even when the copies are later
    // dropped.
    origins.push_back(origin.empty() ? irep_idt(std::to_string(next_origin++)) : origin);
  }
  return origins;
}

// Runs one round of the loop on constants, by a worklist over body positions. before[k] is what is
// known on reaching instruction k and stays empty if no path gets there; next is the state at the
// jumps back, empty if none is reached. The run stops with conflict set as soon as a counter has
// no single constant value. It terminates because a join can only remove entries from a state.
roundt loop_copiest::run_round(const std::vector<targett> &body,
                               const std::map<const instructiont *, std::size_t> &position,
                               const constantst &entry, const program_factst &values,
                               const std::set<irep_idt> &counters)
{
  roundt round;
  round.before.assign(body.size(), std::nullopt);
  round.decided.assign(body.size(), tvt(tvt::TV_UNKNOWN));
  round.before[0] = entry;
  std::set<std::size_t> work{0};
  goto_programt::targetst successors;
  while(!work.empty())
  {
    // The smallest position goes first, so with forward jumps the paths into a join are mostly
    // finished before the join itself is run.
    const std::size_t k = *work.begin();
    work.erase(work.begin());
    const targett instruction = body[k];
    constantst after = *round.before[k];

    if(instruction->is_goto() || instruction->is_assume())
    {
      exprt guard = instruction->guard;
      if(substitute(guard, after))
        simplify(guard, ns);
      // An instruction queued again after a join is decided anew with fewer constants, so the last
      // visit, which holds for the joined paths, is the one that counts.
      round.decided[k] = values.decide(guard, values.before(instruction));
    }

    // A counter keeps one value in each round; another variable that
    // the round sets to a constant has it until the round sets it
    // otherwise or paths with other values join.
    const exprt &code = instruction->code;
    const irep_idt assigned =
      instruction->is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol"
      ? code.op0().get("identifier")
      : irep_idt();
    if(!assigned.empty() &&
       (after.count(assigned) != 0 || values.is_followed(assigned) || values.is_pointer(assigned)))
    {
      exprt value = code.op1();
      if(substitute(value, after))
        simplify(value, ns);
      // The right-hand side was evaluated with the values before the write, so i = i + 1 with i =
      // 3 stores 4. A value that stays symbolic is a conflict for a counter, while another
      // variable is just forgotten.
      if(value.is_constant() || program_factst::is_constant_address(value))
        after[assigned] = value;
      else if(counters.count(assigned) != 0)
      {
        round.conflict = assigned;
        return round;
      }
      else
        after.erase(assigned);
    }
    else
    {
      std::set<irep_idt> written;
      bool unknown = false;
      written_objects(*instruction, written, unknown);
      for(const irep_idt &w : written)
        if(counters.count(w) != 0)
        {
          round.conflict = w;
          return round;
        }
        else
          after.erase(w);
    }

    program.get_successors(instruction, successors);
    const tvt decided = round.decided[k];
    for(const targett &to : successors)
    {
      const bool falls = std::next(instruction) == to;
      const bool taken = std::find(instruction->targets.begin(), instruction->targets.end(), to) !=
        instruction->targets.end();
      // A decided jump has one way on: true drops the fall-through, false drops the target. A
      // target that is also the next instruction counts as both and is kept either way.
      if(instruction->is_goto() &&
         ((decided.is_true() && !taken) || (decided.is_false() && !falls)))
        continue;
      if(instruction->is_assume() && decided.is_false())
        continue;
      std::optional<constantst> *into = nullptr;
      const auto found = position.find(&*to);
      // The head has a position too, so it must be tested first. Otherwise a jump back would be
      // joined into before[0] and mix the next round with this one.
      if(to == body.front())
        into = &round.next;
      else if(found != position.end())
        into = &round.before[found->second];
      else
        continue; // the loop is left
      if(!*into)
      {
        *into = after;
        // The state for the next round is only collected; the instruction it belongs to is not run
        // again in this round.
        if(into != &round.next)
          work.insert(found->second);
        continue;
      }
      bool changed = false;
      // The join keeps what both paths agree on: x = 1 on one and x = 2 on the other leaves x
      // unknown. An entry found only in the arriving state is not added, since the earlier path
      // did not have it.
      for(auto it = (*into)->begin(); it != (*into)->end();)
      {
        const auto other = after.find(it->first);
        if(other != after.end() && other->second == it->second)
        {
          ++it;
          continue;
        }
        if(counters.count(it->first) != 0)
        {
          round.conflict = it->first;
          return round;
        }
        it = (*into)->erase(it);
        changed = true;
      }
      // A state that lost an entry makes the results computed from it too strong, so its
      // instruction must run again.
      if(changed && into != &round.next)
        work.insert(found->second);
    }
  }
  return round;
}

// Tells whether control can go on past the loop's last instruction. An unconditional jump or one
// decided true cannot, nor can an assumption decided false.
bool loop_copiest::falls_out(const instructiont &last, tvt decided)
{
  if(last.is_goto())
    return !last.guard.is_true() && !decided.is_true();
  return !(last.is_assume() && decided.is_false());
}

// Appends one round to the copies, leaving out instructions the round does not reach, and returns
// the copy of the head. Jumps back cannot be resolved yet, so the address of each such target is
// put into back for the caller to fill in.
targett loop_copiest::emit(const std::vector<targett> &body,
                           const std::map<const instructiont *, std::size_t> &position,
                           const roundt &round, const std::vector<irep_idt> &origins,
                           goto_programt &copies, std::vector<std::pair<targett, targett *>> &back)
{
  std::vector<targett> at(body.size(), copies.instructions.end());
  for(std::size_t k = 0; k < body.size(); k++)
  {
    if(!round.before[k])
      continue;
    const targett t = copies.add_instruction();
    *t = *body[k];
    // The copied edges name predecessors of the original instruction, not of this copy.
    t->incoming_edges.clear();
    set_unrolled_origin(*t, origins[k]);
    substitute(*t, *round.before[k], ns);
    if(t->is_goto() && round.decided[k].is_true())
      t->guard.make_true();
    else if(t->is_goto() && round.decided[k].is_false())
      t->make_skip();
    else if(t->is_assume() && round.decided[k].is_false())
      t->guard.make_false();
    at[k] = t;
    made.insert(&*t);
  }
  // Targets are set in a second pass because a forward jump may go to an instruction whose copy
  // did not exist yet in the first. Targets outside the body stay as they are.
  for(std::size_t k = 0; k < body.size(); k++)
  {
    if(!round.before[k])
      continue;
    for(targett &target : at[k]->targets)
    {
      const auto found = position.find(&*target);
      if(target == body.front())
        back.emplace_back(at[k], &target);
      else if(found != position.end())
        target = at[found->second];
    }
  }
  const std::size_t last = body.size() - 1;
  // When another round is possible, its copy comes right after this one. Without an explicit jump
  // to the instruction after the loop, a path that leaves by falling through would run into that
  // next round.
  if(round.before[last] && round.next && falls_out(*body[last], round.decided[last]))
  {
    const targett out = copies.add_instruction();
    out->make_goto(std::next(body[last]));
    out->location = body[last]->location;
    out->function = body[last]->function;
    made.insert(&*out);
  }
  return at[0];
}

// Lists the instructions from head to last with their positions. Fails on thread, atomic,
// synchronisation and function-end instructions, and when a jump from outside enters anywhere but
// at the head, as it would be unclear which round's copy it should reach. On failure the two
// results may be partly filled.
bool loop_copiest::body_of(const loopt &loop, std::vector<targett> &body,
                           std::map<const instructiont *, std::size_t> &position)
{
  for(targett it = loop.head;; ++it)
  {
    switch(it->type)
    {
    case START_THREAD:
    case END_THREAD:
    case ATOMIC_BEGIN:
    case ATOMIC_END:
    case SYNC:
    case END_FUNCTION:
    case NO_INSTRUCTION_TYPE: return false;
    default: break;
    }
    position[&*it] = body.size();
    body.push_back(it);
    if(it == loop.last)
      break;
  }
  for(const instructiont &instruction : program.instructions)
    if(position.count(&instruction) == 0)
      for(const targett &t : instruction.targets)
        if(t != loop.head && position.count(&*t) != 0)
          return false;
  return true;
}

// Copies round after round, starting from the constants in first, into a separate program. The
// real program is changed only once the outcome is UNROLLED or PEELED, so a conflict or an
// exceeded budget leaves its instructions as they were.
outcomet loop_copiest::unroll_rounds(
  const loopt &loop, const std::vector<targett> &body,
  const std::map<const instructiont *, std::size_t> &position, const program_factst &values,
  const constantst &first,
  const std::function<constantst(unsigned, const constantst &)> &next_round, bool repeat,
  irep_idt &conflict, bool peel)
{
  goto_programt copies;
  std::vector<std::pair<targett, targett *>> back;
  std::vector<targett> heads;
  std::set<constantst> seen;
  const std::vector<irep_idt> origins = origins_of(body);
  std::set<irep_idt> counters;
  for(const auto &counter : first)
    counters.insert(counter.first);
  std::size_t back_before = 0;
  outcomet outcome = outcomet::UNROLLED;
  std::optional<constantst> state = first;
  for(unsigned number = 0; state; number++)
  {
    // A state seen before would lead to the same rounds again without end, so the loop is left
    // open.
    if(repeat && !seen.insert(*state).second)
    {
      outcome = outcomet::OPEN;
      break;
    }
    const roundt round = run_round(body, position, *state, values, counters);
    if(!round.conflict.empty())
    {
      conflict = round.conflict;
      outcome = outcomet::CONFLICT;
      break;
    }
    // the first round beyond the arrays is copied too where its reads
    // there are 0: a scan over a buffer ends there
    const bool beyond = peel && beyond_arrays(body, round);
    if(beyond && (number == 0 || !limits.beyond_arrays_zero))
    {
      outcome = number == 0 ? outcomet::OPEN : outcomet::PEELED;
      break;
    }
    heads.push_back(emit(body, position, round, origins, copies, back));
    // the jumps back of the previous round go to this round's head
    for(std::size_t b = 0; b < back_before; b++)
      *back[b].second = heads.back();
    back.erase(back.begin(), back.begin() + back_before);
    back_before = back.size();
    // Full unrolling removes the original body, so its size is credited: with budget 100 and a
    // body of 10, up to 110 copied instructions are accepted.
    if(copies.instructions.size() > budget + body.size())
    {
      outcome = outcomet::OPEN;
      break;
    }
    if(beyond)
    {
      outcome = outcomet::PEELED;
      break;
    }
    if(round.next)
      state = next_round(number, *round.next);
    else
      state.reset();
  }
  // Peeling keeps the original loop, so the credit for the body does not apply and the copies
  // alone must fit the budget.
  if(outcome == outcomet::PEELED && copies.instructions.size() > budget)
    outcome = outcomet::OPEN;
  if(outcome != outcomet::UNROLLED && outcome != outcomet::PEELED)
  {
    // These addresses die with copies and could be reused by later instructions, which would then
    // be mistaken for made ones.
    for(const instructiont &copy : copies.instructions)
      made.erase(&copy);
    return outcome;
  }

  // a peeled loop keeps its instructions
  const std::size_t added = copies.instructions.size() -
    (outcome == outcomet::PEELED ? 0 : std::min(copies.instructions.size(), body.size()));
  budget -= unsigned(added);
  // Entries into the loop now go to the first copy. This must come before the splice: afterwards
  // the walk would also meet the last peeled copy's jumps back and send them to the first copy
  // again.
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(position.count(&*it) == 0)
      for(targett &t : it->targets)
        if(t == loop.head)
          t = heads.front();
  // the copies of the loops inside that stay loops are tried again: the
  // counters of this loop are constants in them
  const targett after = std::next(loop.last);
  // Splicing moves the list nodes without copying them, so the iterators in heads and the
  // addresses in made stay valid.
  program.instructions.splice(loop.head, copies.instructions);
  if(outcome == outcomet::PEELED)
  {
    // the last copy's jumps back still go to the loop's head
    peels.push_back(peelt{heads.front(), loop.head, loop.last, unsigned(added)});
    return outcome;
  }
  for(const targett &it : body)
  {
    // Both sets hold addresses, so the entries must go before the instructions are erased.
    kept.erase(&*it);
    made.erase(&*it);
  }
  program.instructions.erase(loop.head, after);
  return outcomet::UNROLLED;
}

// Removes made instructions without effect: skips, and jumps whose targets all amount to the next
// instruction. forward maps each to the first instruction after it that stays.
void loop_copiest::remove_idle()
{
  std::map<const instructiont *, targett> forward;
  const auto onward = [&](targett t)
  {
    const auto found = forward.find(&*t);
    return found == forward.end() ? t : found->second;
  };
  // Going backwards, the successor's entry is already final, so chains collapse in one pass: in a
  // jump over a skip to L, the skip forwards to L, which makes the jump idle as well.
  for(targett it = program.instructions.end(); it != program.instructions.begin();)
  {
    --it;
    const targett next = std::next(it);
    // The program's last instruction has nothing to forward to and therefore stays.
    if(made.count(&*it) == 0 || next == program.instructions.end())
      continue;
    const bool idle = it->is_skip() ||
      (it->is_goto() &&
       std::all_of(it->targets.begin(), it->targets.end(),
                   [&](targett t) { return onward(t) == onward(next); }));
    if(idle)
      forward[&*it] = onward(next);
  }
  // All targets must be moved before anything is erased, or a jump to an idle instruction would be
  // left with a dangling iterator.
  for(instructiont &instruction : program.instructions)
    for(targett &t : instruction.targets)
      t = onward(t);
  for(targett it = program.instructions.begin(); it != program.instructions.end();)
  {
    if(forward.count(&*it) != 0)
    {
      made.erase(&*it);
      it = program.instructions.erase(it);
    }
    else
      ++it;
  }
}

} // namespace unrolling

namespace
{
// the comment of an instruction's location that holds its origin
const char *const origin_name = "#unrolled_from";
}

// Empty for an instruction that was given no origin, which origins_of takes as the sign to draw a
// new number.
const irep_idt &unrolled_origin(const goto_programt::instructiont &instruction)
{
  return instruction.location.get(origin_name);
}

void set_unrolled_origin(goto_programt::instructiont &instruction, const irep_idt &origin)
{
  instruction.location.set(origin_name, origin);
}
