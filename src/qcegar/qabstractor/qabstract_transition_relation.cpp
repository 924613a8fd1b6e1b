/*
 * Manages the lifetime of an abstract transition's data, above all of the two raw pointers it
 * owns, the transition and the cache. Moves hand both pointers over and null the source, while
 * copies start with neither. Replacing or clearing a transition goes through a check of its method
 * and type that may throw; destruction and move assignment use release(), which deletes unchecked
 * because they must not throw. Since clear() keeps the value map, has_nondeterminism() gives the
 * same answer before and after it.
 */
#include "qabstract_transition_relation.h"

#include <cassert>
#include <stdexcept>

#include <util/std_expr.h>

#include "transitions.h"

qabstract_transition_relationt::qabstract_transition_relationt():
    transition_type(TRANSITION_NOT_SET), method(METHOD_NOT_SET), transition(nullptr),
    cache(nullptr), reach(true_exprt()), bias(0.5)
{
}

// The source must hold neither owned object. The type and method are copied all the same, although
// the new relation has no transition yet.
qabstract_transition_relationt::qabstract_transition_relationt(
  const qabstract_transition_relationt &other):
    transition_type(other.transition_type),
    method(other.method), values(other.values), local_predicates(other.local_predicates),
    transition(nullptr), cache(nullptr), reach(other.reach), guard(other.guard),
    neg_guard(other.neg_guard), guards(other.guards), neg_guards(other.neg_guards),
    updates(other.updates), neg_updates(other.neg_updates), quant_updates(other.quant_updates),
    concrete_choices(other.concrete_choices), bias(other.bias)
{
  // sharing owned objects between two relations would release them twice
  assert(other.transition == nullptr && other.cache == nullptr);
}

qabstract_transition_relationt::qabstract_transition_relationt(
  qabstract_transition_relationt &&other) noexcept:
    transition_type(other.transition_type),
    method(other.method), values(std::move(other.values)),
    local_predicates(std::move(other.local_predicates)), transition(other.transition),
    cache(other.cache), reach(std::move(other.reach)), guard(std::move(other.guard)),
    neg_guard(std::move(other.neg_guard)), guards(std::move(other.guards)),
    neg_guards(std::move(other.neg_guards)), updates(std::move(other.updates)),
    neg_updates(std::move(other.neg_updates)), quant_updates(std::move(other.quant_updates)),
    concrete_choices(std::move(other.concrete_choices)), bias(other.bias)
{
  // Without these resets the destructor of other would delete the objects that now belong to this
  // relation.
  other.transition = nullptr;
  other.cache = nullptr;
}

qabstract_transition_relationt &
qabstract_transition_relationt::operator=(const qabstract_transition_relationt &other)
{
  if(this != &other)
  {
    // The copy is finished before this relation changes, so an exception while copying leaves it
    // intact; the move then releases the old objects.
    qabstract_transition_relationt tmp(other);
    *this = std::move(tmp);
  }
  return *this;
}

qabstract_transition_relationt &
qabstract_transition_relationt::operator=(qabstract_transition_relationt &&other) noexcept
{
  // On self-assignment, release() would delete the very objects about to be taken over.
  if(this != &other)
  {
    release();
    transition_type = other.transition_type;
    method = other.method;
    values = std::move(other.values);
    local_predicates = std::move(other.local_predicates);
    transition = other.transition;
    cache = other.cache;
    other.transition = nullptr;
    other.cache = nullptr;
    reach = std::move(other.reach);
    guard = std::move(other.guard);
    neg_guard = std::move(other.neg_guard);
    guards = std::move(other.guards);
    neg_guards = std::move(other.neg_guards);
    updates = std::move(other.updates);
    neg_updates = std::move(other.neg_updates);
    quant_updates = std::move(other.quant_updates);
    concrete_choices = std::move(other.concrete_choices);
    bias = other.bias;
  }
  return *this;
}

qabstract_transition_relationt::~qabstract_transition_relationt()
{
  release();
}

void qabstract_transition_relationt::release() noexcept
{
  // virtual destructors release what each object holds
  delete transition;
  transition = nullptr;
  delete cache;
  cache = nullptr;
}

// If clear_transition() throws, t is not stored and stays with the caller. t must not be the
// transition already held, as that one is deleted first.
void qabstract_transition_relationt::set_transition(transitiont *t)
{
  clear_transition();
  transition = t;
}

void qabstract_transition_relationt::clear_transition()
{
  if(transition == nullptr)
    return;

  // The object's own type and method decide, not the fields of the relation. An explicit
  // NORMAL_ASSIGN is deleted, for instance, while a symbolic one throws.
  const transition_typet type = transition->type;
  switch(transition->method)
  {
  case EXPLICIT:
    if(type != NORMAL_ASSIGN && type != PROB_ASSIGN && type != NONDET_ASSIGN)
      throw std::runtime_error("failed to deallocate explicit_transition");
    break;
  case SYMBOLIC:
    if(type != PROB_ASSIGN && type != NONDET_ASSIGN)
      throw std::runtime_error("failed to deallocate symbolic_transition");
    break;
  default: throw std::runtime_error("unknown abstraction method");
  }

  delete transition;
  transition = nullptr;
}

void qabstract_transition_relationt::clear()
{
  // Runs first because it may throw; the cache, cubes and updates are then still unchanged.
  clear_transition();

  // the cache's destructor gives back its MTBDD and its variables
  delete cache;
  cache = nullptr;

  method = METHOD_NOT_SET;
  transition_type = TRANSITION_NOT_SET;
  guards.clear();
  neg_guards.clear();
  updates.clear();
  neg_updates.clear();
  quant_updates.clear();
  concrete_choices.clear();
}

// Only a nil entry counts: a predicate without an entry keeps its value, so an empty map gives
// false, while {0: true, 2: nil} gives true.
bool qabstract_transition_relationt::has_nondeterminism() const
{
  for(const auto &v : values)
    if(v.second.is_nil())
      return true;
  return false;
}
