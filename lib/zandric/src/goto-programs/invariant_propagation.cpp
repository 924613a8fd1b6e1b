/*******************************************************************\
 Invariant propagation.
\*******************************************************************/
#include "invariant_propagation.h"

#include <cassert>
#include <map>

#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_types.h>

// Runs a forward analysis that keeps one invariant set per instruction, then uses the sets to
// discharge assertions. initialize() makes the first instruction of a body unconstrained and the
// others unreachable, and registers the trackable variables in one object store that the sets
// share. transform() updates a set along the edge to the next instruction, from the guard,
// assignment or call at the source. After the fixpoint, simplify() turns implied assertion guards
// into true. Registration has to come before the fixpoint, because a variable absent from the
// store is ignored.
void invariant_set_domaint::transform(const namespacet &, locationt from, locationt to)
{
  switch(from->type)
  {
  case GOTO:
  {
    // The guard is asked for the edge and not for the instruction, since both successors of a
    // branch come through here.
    exprt guard = get_guard(from, to);
    simplify(guard);
    invariant_set.strengthen(guard);
    break;
  }

  case ASSUME:
  case ASSERT:
  {
    // after an assertion its condition holds
    exprt guard = from->guard;
    simplify(guard);
    invariant_set.strengthen(guard);
    break;
  }

  case OTHER:
    if(from->code.is_not_nil())
      invariant_set.apply_code(from->code);
    break;

  case START_THREAD: invariant_set.mark_threaded(); break;

  case ASSIGN:
  {
    assert(from->code.get_statement() == "assign");
    const code_assignt &assignment = to_code_assign(from->code);
    invariant_set.assignment(assignment.lhs(), assignment.rhs());
    break;
  }

  case FUNCTION_CALL: invariant_set.apply_code(from->code); break;

  default: break;
  }
}

void invariant_propagationt::initialize(const goto_programt &goto_program)
{
  static_analysis_baset::initialize(goto_program);

  for(locationt l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
  {
    invariant_set_domaint &state = location_states[l];
    state.visited = false;
    invariant_sett &s = state.invariant_set;

    // bounds of an earlier run do not hold for a program edited since
    s.bounds_map.clear();
    // False is the neutral start for merging: make_union() copies the first state that arrives
    // into a false set, whereas a true set could only lose facts.
    if(l == goto_program.instructions.begin())
      s.make_true();
    else
      s.make_false();

    // Facts are kept by object number, so two sets can be merged only because both number through
    // this one store.
    s.set_value_sets(value_sets);
    s.set_object_store(object_store);
    s.set_namespace(ns);
  }

  add_objects(goto_program);
}

void invariant_propagationt::initialize(const goto_functionst &goto_functions)
{
  static_analysis_baset::initialize(goto_functions);

  for(const auto &f : goto_functions.function_map)
    initialize(f.second.body);
}

void invariant_propagationt::simplify(goto_programt &goto_program)
{
  for(goto_programt::targett it = goto_program.instructions.begin();
      it != goto_program.instructions.end(); it++)
  {
    if(!it->is_assert() || !has_location(it))
      continue;

    const invariant_sett &s = (*this)[it].invariant_set;

    exprt guard = it->guard;
    // The set's own simplify() puts in known constants and the global one folds the result: with x
    // in [3,3], x < 5 becomes 3 < 5 and then true. Only this copy changes; the program keeps its
    // guard unless it is implied.
    s.simplify(guard);
    ::simplify(guard);

    // A set that is still false implies everything, so the guard of an assertion the analysis did
    // not reach becomes true as well.
    if(s.implies(guard).is_true())
      it->guard.make_true();
  }
}

void invariant_propagationt::simplify(goto_functionst &goto_functions)
{
  for(auto &f : goto_functions.function_map)
    simplify(f.second.body);
}

void invariant_propagationt::make_all_true()
{
  for(auto &state : location_states)
    state.second.invariant_set.make_true();
}

void invariant_propagationt::make_all_false()
{
  for(auto &state : location_states)
    state.second.invariant_set.make_false();
}

bool invariant_propagationt::check_type(const typet &type) const
{
  const irep_idt &id = type.id();
  if(id == "pointer" || id == "unsignedbv" || id == "signedbv" || id == "bool")
    return true;
  if(id == "symbol")
    return check_type(ns.follow(type));
  return false;
}

void invariant_propagationt::get_objects_rec(const exprt &expr, expr_listt &dest)
{
  const typet &type = ns.follow(expr.type());

  if(type.id() == "struct" || type.id() == "union")
  {
    for(const auto &component : to_struct_union_type(type).components())
    {
      // Built the same way as in forget() and strengthen_rec(), so that build_string() gives the
      // same key in each place. A struct s with an int a and a nested t holding a bool b yields
      // s.a and s.t.b, but not s itself.
      exprt member("member", component.type());
      member.set("component_name", component.get_name());
      member.copy_to_operands(expr);
      get_objects_rec(member, dest);
    }
  }
  else if(type.id() == "array")
  {
  }
  else if(check_type(type))
    dest.push_back(expr);
}

void invariant_propagationt::get_objects(const symbolt &symbol, object_listt &dest)
{
  expr_listt objects;
  get_objects_rec(symbol_expr(symbol), objects);
  for(const exprt &e : objects)
    dest.push_back(object_store.add(e));
}

void invariant_propagationt::get_globals(object_listt &dest)
{
  for(const auto &s : ns.get_context().symbols)
    if(s.second.lvalue && s.second.static_lifetime)
      get_objects(s.second, dest);
}

void invariant_propagationt::add_objects(const goto_programt &goto_program)
{
  {
    // The list is dropped; what counts is that get_objects() registers each global. For a later
    // body the same keys give the same numbers back.
    object_listt globals;
    get_globals(globals);
  }

  // the locals in the order a walk of every instruction's set meets them
  // first: each one is new where it enters a set, so only the names an
  // instruction adds to the set before it are looked at
  std::map<irep_idt, object_listt> locals;
  local_variable_changest changes;

  for(const goto_programt::instructiont &i : goto_program.instructions)
  {
    changes.next(i.local_variables);
    for(const irep_idt &name : changes.added())
    {
      if(locals.count(name) != 0)
        continue;
      const symbolt &symbol = ns.lookup(name);
      get_objects(symbol, locals[name]);
    }
  }
}

void invariant_propagationt::add_objects(const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    add_objects(f.second.body);
}
