/*******************************************************************\
 The unrolling of walks of a pointer along a field.
\*******************************************************************/
#include "pointer_walks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <goto-programs/written_objects.h>
#include <util/pointer_offset_size.h>
#include <util/std_types.h>

#include "value_set_analysis.h"

namespace
{

typedef goto_programt::targett targett;

// The step of a walk in the loop [head, last]: the one assignment p =
// p->f of a pointer variable p whose address nothing takes and that no
// other instruction of the loop writes.
std::optional<targett> walk_step(targett head, targett last,
                                 const std::set<irep_idt> &address_taken)
{
  std::map<irep_idt, unsigned> writes;
  std::optional<targett> step;
  for(targett it = head;; ++it)
  {
    std::set<irep_idt> written;
    bool unknown = false;
    written_objects(*it, written, unknown);
    for(const irep_idt &w : written)
      writes[w]++;
    const exprt &code = it->code;
    if(it->is_assign() && code.operands().size() == 2 && code.op0().id() == "symbol" &&
       code.op0().type().id() == "pointer" && code.op1().id() == "member" &&
       code.op1().operands().size() == 1 && code.op1().op0().id() == "dereference" &&
       code.op1().op0().operands().size() == 1 && code.op1().op0().op0() == code.op0() &&
       address_taken.count(code.op0().get("identifier")) == 0)
      step = it;
    if(it == last)
      break;
  }
  if(!step || writes[(*step)->code.op0().get("identifier")] != 1)
    return std::nullopt;
  return step;
}

// Whether from head every path back to the head passes the step once:
// the head's jumps back are not reached from the head without the step,
// and the step is not reached again from itself without the head.
bool once_a_round(goto_programt &program, targett head, targett last, targett step)
{
  const auto reaches = [&](targett from, targett avoid, auto goal)
  {
    std::set<const goto_programt::instructiont *> seen;
    std::vector<targett> work{from};
    goto_programt::targetst successors;
    while(!work.empty())
    {
      const targett t = work.back();
      work.pop_back();
      program.get_successors(t, successors);
      for(const targett &s : successors)
      {
        if(goal(t, s))
          return true;
        if(s == avoid || s->location_number < head->location_number ||
           s->location_number > last->location_number || !seen.insert(&*s).second)
          continue;
        work.push_back(s);
      }
    }
    return false;
  };
  if(reaches(head, step, [&](targett, targett s) { return s == head; }))
    return false;
  return !reaches(step, head, [&](targett, targett s) { return s == step; });
}

// The objects the walker may point to as the loop is entered: what the
// instructions before the loop that go on to its head leave in it (the
// value of an assignment to it, else what it held there). The head's own
// value set also holds what a step from null would read.
value_setst::valuest entry_objects(goto_programt &program, value_set_analysist &values,
                                   targett head, targett last, const exprt &walker)
{
  value_setst::valuest objects;
  goto_programt::targetst successors;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    if(it->location_number >= head->location_number && it->location_number <= last->location_number)
      continue;
    program.get_successors(it, successors);
    if(std::find(successors.begin(), successors.end(), head) == successors.end())
      continue;
    const exprt &code = it->code;
    value_setst::valuest these;
    if(it->is_assign() && code.operands().size() == 2 && code.op0() == walker)
      values.get_values(it, code.op1(), these);
    else
    {
      std::set<irep_idt> written;
      bool unknown = false;
      written_objects(*it, written, unknown);
      if(written.count(walker.get("identifier")) != 0)
        return {exprt("unknown")};
      values.get_values(it, walker, these);
    }
    objects.splice(objects.end(), these);
  }
  return objects;
}

// The objects that a write of a single byte through a pointer may reach
// (the unrolled loop of memcpy or memset over a node): the pointer
// analysis does not read a link out of such bytes, so a walk through
// these objects is not bounded by the links it knows. Unknown where such
// a write may reach anything.
std::optional<std::set<exprt>> byte_written_objects(const namespacet &ns, goto_programt &program,
                                                    value_set_analysist &values)
{
  std::set<exprt> objects;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    const exprt &code = it->code;
    if(!it->is_assign() || code.operands().size() != 2 || code.op0().id() != "dereference" ||
       code.op0().operands().size() != 1 || pointer_offset_size(code.op0().type(), ns) != 1)
      continue;
    value_setst::valuest targets;
    values.get_values(it, code.op0().op0(), targets);
    for(const exprt &t : targets)
    {
      if(t.id() != "object_descriptor" || t.operands().size() != 2)
        return std::nullopt;
      if(t.op0().id() == "unknown")
        return std::nullopt;
      objects.insert(t.op0());
    }
  }
  return objects;
}

class walk_deptht
{
public:
  walk_deptht(const namespacet &_ns, value_set_analysist &_values, targett _step,
              const irep_idt &_field, const typet &_type, const std::set<exprt> &_bytes,
              unsigned _max_rounds):
      ns(_ns),
      values(_values), step(_step), field(_field), type(_type), bytes(_bytes),
      max_rounds(_max_rounds)
  {
  }

  // the most steps from an object of the list to null; none for an
  // object not known, a cycle or a path longer than the limit
  std::optional<unsigned> of(const value_setst::valuest &objects)
  {
    unsigned most = 0;
    for(const exprt &o : objects)
    {
      const std::optional<unsigned> d = of(o);
      if(!d)
        return std::nullopt;
      most = std::max(most, *d);
    }
    return most;
  }

private:
  const namespacet &ns;
  value_set_analysist &values;
  const targett step;
  const irep_idt field;
  const typet type;
  // the objects written byte by byte
  const std::set<exprt> &bytes;
  const unsigned max_rounds;
  std::map<exprt, std::optional<unsigned>> known;
  std::set<exprt> open;

  std::optional<unsigned> of(const exprt &descriptor)
  {
    if(descriptor.id() != "object_descriptor" || descriptor.operands().size() != 2)
      return std::nullopt;
    const exprt &object = descriptor.op0();
    if(object.id() == "NULL-object")
      return 0u;
    if(!descriptor.op1().is_zero() || !open.insert(object).second)
      return std::nullopt;
    // an object of another type than a structure with the field (the
    // bytes of an allocation of no type, malloc(8)) has no link to follow,
    // and one written byte by byte none that the analysis knows
    const typet &object_type = ns.follow(object.type());
    if((object_type.id() != "struct" && object_type.id() != "union") ||
       !to_struct_union_type(object_type).has_component(field) || bytes.count(object) != 0)
    {
      open.erase(object);
      return std::nullopt;
    }
    auto found = known.find(object);
    if(found == known.end())
    {
      exprt next("member", type);
      next.set("component_name", field);
      next.copy_to_operands(object);
      value_setst::valuest successors;
      values.get_values(step, next, successors);
      std::optional<unsigned> d = successors.empty() ? std::nullopt : of(successors);
      if(d && *d + 1 <= max_rounds)
        d = *d + 1;
      else
        d.reset();
      found = known.emplace(object, d).first;
    }
    open.erase(object);
    return found->second;
  }
};

} // namespace

unsigned unroll_pointer_walks(const namespacet &ns, goto_programt &program,
                              const unroll_limitst &limits)
{
  unsigned walks = 0;
  unsigned budget = limits.added_instructions;
  if(starts_threads(program))
    return 0;
  std::set<unsigned> given_up;
  for(bool changed = true; changed;)
  {
    changed = false;
    const auto loops = program_loops(program);
    const std::set<irep_idt> address_taken = address_taken_objects(program);
    std::optional<value_set_analysist> values;
    std::optional<std::set<exprt>> bytes;
    for(const auto &[head, last] : loops)
    {
      if(given_up.count(head->location_number) != 0)
        continue;
      given_up.insert(head->location_number);
      const std::optional<targett> step = walk_step(head, last, address_taken);
      if(!step || !once_a_round(program, head, last, *step))
        continue;
      if(!values)
      {
        values.emplace(ns);
        (*values)(program);
        bytes = byte_written_objects(ns, program, *values);
      }
      if(!bytes)
        break;
      const exprt &walker = (*step)->code.op0();
      const value_setst::valuest start = entry_objects(program, *values, head, last, walker);
      const std::optional<unsigned> rounds =
        walk_deptht(ns, *values, *step, (*step)->code.op1().get("component_name"), walker.type(),
                    *bytes, limits.walk_rounds)
          .of(start);
      if(!rounds || *rounds == 0 ||
         !unroll_walk(ns, program, head, *rounds, walker, budget, limits))
        continue;
      walks++;
      given_up.clear();
      changed = true;
      break;
    }
  }
  program.update();
  return walks;
}
