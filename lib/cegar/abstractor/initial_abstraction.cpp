// The abstract control flow and the first predicates.
#include "initial_abstraction.h"

#include <iostream>
#include <map>
#include <set>

#include <cegar/abstractor/predicates/discover_predicates.h>

// Both programs are walked by the concrete function map alone, so an abstract function without a
// concrete counterpart stays as it is.
void initial_abstractiont::build_control_flow(const goto_functionst &concrete,
                                              abstract_functionst &abstract)
{
  for(const auto &function : concrete.function_map)
  {
    // An existing entry is reused and its body is not cleared, so a second run over the same
    // abstract functions appends the twins again after the first ones.
    abstract_functionst::goto_functiont &abstract_function = abstract.function_map[function.first];

    abstract_function.body_available = function.second.body_available;
    abstract_function.type = function.second.type;

    if(function.second.body_available)
    {
      build_control_flow(function.second.body, abstract_function.body);
      std::cout << "build_control_flow2 " << function.first << std::endl;
    }
    else
      std::cout << "no build_control_flow2 " << function.first << std::endl;
  }
}

void initial_abstractiont::build_control_flow(const goto_programt &concrete,
                                              abstract_programt &abstract)
{
  // Maps each concrete instruction to its abstract twin, so that a jump target can be translated
  // from one program to the other.
  typedef std::map<goto_programt::const_targett, abstract_programt::targett,
                   goto_programt::target_less>
    twinst;
  twinst twins;

  // All twins are made before any jump is linked, since a jump may go forward: when instruction 0
  // jumps to 2, the twin of 2 does not exist yet while 0 is copied.
  for(goto_programt::const_targett it = concrete.instructions.begin();
      it != concrete.instructions.end(); it++)
  {
    abstract_programt::targett twin = abstract.add_instruction();
    twin->location = it->location;
    // The twin keeps an iterator into the concrete program, which must therefore outlive the
    // abstract one. The guard is not copied, but can be reached through this iterator.
    twin->code.concrete_pc = it;
    twin->code.re_abstract = true;
    twin->type = it->type;
    twin->event = it->event;
    twins[it] = twin;
  }

  for(goto_programt::const_targett it = concrete.instructions.begin();
      it != concrete.instructions.end(); it++)
  {
    if(!it->is_goto() && !it->is_start_thread())
      continue;

    twinst::const_iterator twin = twins.find(it);
    if(twin == twins.end())
      throw "abstractor: abstract instruction not found";

    for(const goto_programt::targett &target : it->targets)
    {
      twinst::const_iterator target_twin = twins.find(target);
      if(target_twin == twins.end())
        throw "abstractor: abstract goto target not found";
      twin->second->targets.push_back(target_twin->second);
    }
  }

  // The incoming edges follow from the jump targets, so this has to wait until the loop above has
  // linked them.
  abstract.compute_incoming_edges();
  abstract.number_targets();
  abstract.number_locations();
}

void initial_abstractiont::init_preds(const namespacet &ns, predicatest &predicates,
                                      const goto_programt &program)
{
  for(const goto_programt::instructiont &instruction : program.instructions)
  {
    if(!instruction.is_assert())
      continue;

    // The set merges repeated atoms within one assertion, and the lookup those across assertions:
    // x > 0 && y == 1 followed by x > 0 adds two predicates, not three.
    std::set<exprt> atoms;
    discover_predicates(instruction.guard, atoms, ns);
    for(const exprt &atom : atoms)
      predicates.lookup(atom);
  }
}

void initial_abstractiont::init_preds(const namespacet &ns, predicatest &predicates,
                                      const goto_functionst &goto_functions)
{
  for(const auto &function : goto_functions.function_map)
    init_preds(ns, predicates, function.second.body);
}

void initial_abstractiont::init_preds(const namespacet &ns, predicatest &predicates,
                                      const concrete_modelt &model)
{
  print(6, "Calculating initial set of predicates");
  init_preds(ns, predicates, model.goto_functions);
}

void initial_abstractiont::init_preds(const namespacet &ns, predicatest &predicates,
                                      const std::vector<exprt> &initial_predicates)
{
  print(6, "Using provided set of initial predicates");
  for(const exprt &predicate : initial_predicates)
  {
    exprt canonical = predicate;
    bool negation;
    // make_it_a_predicate searches for the canonical form of an atom, so a predicate stored in
    // another form would not be found. The negation can be dropped, because a predicate and its
    // negation are tracked by the same value.
    canonicalize(canonical, negation, ns);
    predicates.lookup(canonical);
  }
}
