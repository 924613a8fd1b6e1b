/*******************************************************************\
 Which loops are unrolled.
\*******************************************************************/
#include "unroll_policy.h"

#include <functional>

#include <util/arith_tools.h>

#include "unroll_loops.h"
#include "written_objects.h"

namespace unrolling
{

bool unroll_policyt::only_counts_rounds(const std::vector<targett> &body,
                                        const std::map<const instructiont *, std::size_t> &position,
                                        const program_factst &values, const constantst &counters)
{
  // A body that holds a loop or the copies of one stays as it is: the
  // copies of its rounds give the analysis of the few values the inner
  // loops compute the constants of each round, which bound them.
  for(std::size_t k = 0; k < body.size(); k++)
  {
    if(made.count(&*body[k]) != 0 || !unrolled_origin(*body[k]).empty())
      return false;
    // each copy of an allocation is an object of its own, and a
    // pointer the rounds move reaches other cells in each
    if(has_subexpr(body[k]->code,
                   [](const exprt &x)
                   {
                     return x.id() == "dereference" ||
                       (x.id() == "sideeffect" && x.get("statement") == "malloc");
                   }) ||
       has_subexpr(body[k]->guard, [](const exprt &x) { return x.id() == "dereference"; }))
      return false;
    for(const targett &t : body[k]->targets)
    {
      const auto found = position.find(&*t);
      if(t != body.front() && found != position.end() && found->second <= k)
        return false;
    }
  }
  // the counters that keep one value in each round, and the rounds
  // they run through
  std::set<irep_idt> names;
  unsigned rounds = 0;
  for(const auto &counter : counters)
    names.insert(counter.first);
  for(bool again = true; again && !names.empty();)
  {
    again = false;
    constantst first;
    for(const auto &[name, value] : counters)
      if(names.count(name) != 0)
        first[name] = value;
    std::optional<constantst> state = first;
    for(rounds = 0; state; rounds++)
    {
      if(rounds >= limits.kept_loop_values)
        return false;
      const roundt round = run_round(body, position, *state, values, names);
      if(!round.conflict.empty())
      {
        names.erase(round.conflict);
        again = true;
        break;
      }
      state = round.next;
    }
  }
  // (one round of the body, a loop of r < 1, has nothing to share)
  if(names.empty() || rounds < 3)
    return false;
  for(const irep_idt &name : names)
  {
    const irep_idt &type = counters.at(name).type().id();
    if(type != "signedbv" && type != "unsignedbv")
      return false;
  }
  const auto reads_counter = [&](const exprt &e)
  {
    return has_subexpr(e,
                       [&](const exprt &x)
                       { return x.id() == "symbol" && names.count(x.get("identifier")) != 0; });
  };
  // a declaration names a variable, it does not read it
  const auto sets_counter = [&](const instructiont &i)
  {
    if(i.is_other() && (i.code.get("statement") == "decl" || i.code.get("statement") == "dead"))
      return true;
    return i.is_assign() && i.code.operands().size() == 2 && i.code.op0().id() == "symbol" &&
      names.count(i.code.op0().get("identifier")) != 0;
  };
  // a guard that compares counters with constants only (n < 12), as
  // the refiner's counters are compared
  const std::function<bool(const exprt &)> only_compares = [&](const exprt &e)
  {
    const irep_idt &id = e.id();
    if(e.operands().size() == 2 &&
       (id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">="))
    {
      const auto bare = [](const exprt &x)
      {
        const exprt *y = &x;
        while(y->id() == "typecast" && y->operands().size() == 1)
          y = &y->op0();
        return y;
      };
      const exprt *l = bare(e.op0()), *r = bare(e.op1());
      if((l->id() == "symbol" && r->is_constant()) || (r->id() == "symbol" && l->is_constant()))
        return true;
    }
    if(e.id() == "symbol")
      return names.count(e.get("identifier")) == 0;
    for(const exprt &op : e.operands())
      if(!only_compares(op))
        return false;
    return true;
  };
  // What else the body computes is Boolean or bounded by its tests (x <
  // 0 || x > 5 in a walk that leaves there): a value that no test bounds
  // and that each round steps by constants (a byte that grows by 1 or 3,
  // as a coin says) takes other constants in each round, which the copies
  // tell apart by themselves and the loop one value a pass. Where a round
  // computes such a value from other integers (a walk by the steps the
  // environment picks, the bits of a ring and its tokens), it is as open
  // in every copy as at the loop's head, and the copies multiply the
  // predicates over it without telling more apart than the loop.
  std::set<irep_idt> tested;
  const std::function<void(const exprt &)> find_tested = [&](const exprt &e)
  {
    const exprt *x = &e;
    if(e.id() == "typecast" && e.operands().size() == 1 && e.type().id() == "bool")
      x = &e.op0();
    else if(e.operands().size() == 2 && (e.op0().is_constant() || e.op1().is_constant()))
      x = e.op0().is_constant() ? &e.op1() : &e.op0();
    while(x->id() == "typecast" && x->operands().size() == 1)
      x = &x->op0();
    if(x->id() == "symbol")
      tested.insert(x->get("identifier"));
    for(const exprt &op : e.operands())
      find_tested(op);
  };
  for(const targett &it : body)
    find_tested(it->guard);
  bool stepped = false, computed = false;
  for(const targett &it : body)
  {
    if(sets_counter(*it))
      continue;
    if(reads_counter(it->code) || !only_compares(it->guard))
      return false;
    const exprt &code = it->code;
    if(!it->is_assign() || code.operands().size() != 2 || code.op0().id() != "symbol" ||
       code.op0().type().id() == "bool" || tested.count(code.op0().get("identifier")) != 0)
      continue;
    if(has_subexpr(code.op1(),
                   [&](const exprt &x)
                   {
                     return x.id() == "sideeffect" ||
                       (x.id() == "symbol" && x != code.op0() &&
                        ns.follow(x.type()).id() != "bool");
                   }))
      computed = true;
    else
      stepped = true;
  }
  if(stepped && !computed)
    return false;
  for(const instructiont &i : program.instructions)
    if(position.count(&i) == 0 &&
       (reads_counter(i.guard) ||
        (sets_counter(i) ? i.is_assign() && reads_counter(i.code.op1()) : reads_counter(i.code))))
      return false;
  return true;
}

bool unroll_policyt::unroll(const loopt &loop, const program_factst &values, bool peel)
{
  std::vector<targett> body;
  std::map<const instructiont *, std::size_t> position;
  if(!body_of(loop, body, position))
    return false;

  // what comes in at the head starts the counters with one value each
  program_factst::statet entry;
  goto_programt::targetst successors;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    if(position.count(&*it) != 0)
      continue;
    program.get_successors(it, successors);
    for(const targett &t : successors)
      if(t == loop.head)
        values.join(entry, values.edge(it, t));
  }
  if(!entry.reached())
    return false;

  constantst counters;
  for(const targett &it : body)
  {
    // the pointers of a constant address that the loop reads, as
    // counters of their own when it moves them (p++), otherwise as
    // the constants they are in every round
    for(const exprt *e :
        {static_cast<const exprt *>(&it->guard), static_cast<const exprt *>(&it->code)})
      visit_all(*e,
                [&](const exprt &x)
                {
                  if(x.id() != "symbol")
                    return;
                  const std::optional<exprt> address = values.address(x.get("identifier"), entry);
                  if(address)
                    counters.insert({x.get("identifier"), *address});
                });
    const exprt &code = it->code;
    if(!it->is_assign() || code.operands().size() != 2 || code.op0().id() != "symbol")
      continue;
    const irep_idt &assigned = code.op0().get("identifier");
    if(!values.is_followed(assigned))
      continue;
    const std::optional<std::vector<mp_integer>> found = values.integer_values(code.op0(), entry);
    if(found && found->size() == 1)
    {
      const exprt value = from_integer(found->front(), ns.follow(code.op0().type()));
      if(value.is_not_nil())
        counters[assigned] = value;
    }
  }

  if(!peel && only_counts_rounds(body, position, values, counters))
    return false;

  // A counter that takes more than one value in a round is no counter:
  // the rounds are worked out again without it.
  while(!counters.empty())
  {
    irep_idt conflict;
    const outcomet outcome = unroll_rounds(
      loop, body, position, values, counters, [](unsigned, const constantst &next) { return next; },
      true, conflict, peel);
    if(outcome != outcomet::CONFLICT)
      return outcome == outcomet::UNROLLED || outcome == outcomet::PEELED;
    counters.erase(conflict);
  }
  return false;
}

} // namespace unrolling
