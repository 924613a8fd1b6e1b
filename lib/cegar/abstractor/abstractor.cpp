// The abstraction passes of the CEGAR mode.
#include "abstractor.h"

#include <langapi/language_util.h>
#include <cegar/abstractor/predicates/abstract_expression.h>

// Brings the abstract model up to date with a set of predicates. build_abstraction notes whether
// the predicates changed, renews the variables, then walks every function body and the separate
// program beside its abstract counterpart. Guards are abstracted here, while assignments go to the
// variant's pred_abstract_block. The walk pairs instructions by position and creates none, so the
// abstract lists must already mirror the concrete ones.
abstractort::abstractort(const argst &args): loop_componentt(args), predicates_changed(false)
{
}

void abstractort::build_abstraction(const predicatest &predicates)
{
  // The comparison must come before last_predicates is overwritten, and both before the walk,
  // which reads the flag.
  predicates_changed = !(predicates == last_predicates);
  last_predicates = predicates;

  print(6, "Computing Predicate Abstraction for Program");

  abstract_variables(predicates, abstract_model.variables);

  for(const auto &function : concrete_model.goto_functions.function_map)
  {
    // A function without an entry gets an empty one here, and the walk over its empty body ends at
    // once.
    abstract_functionst::goto_functiont &abstract_function =
      abstract_model.goto_functions.function_map[function.first];
    if(function.second.body_available)
      build_abstraction(predicates, function.second.body, abstract_function.body);
  }

  build_abstraction(predicates, concrete_model.goto_program, abstract_model.goto_program);
}

void abstractort::build_abstraction(const predicatest &predicates, const goto_programt &concrete,
                                    abstract_programt &abstract)
{
  abstract_programt::targett a_it = abstract.instructions.begin();

  for(goto_programt::const_targett c_it = concrete.instructions.begin();
      c_it != concrete.instructions.end() && a_it != abstract.instructions.end(); c_it++, a_it++)
  {
    if(!predicates_changed && !a_it->code.re_abstract)
      continue;

    a_it->code.re_abstract = false;
    print(9, "Abstracting " + c_it->location.as_string());

    abstract_transition_relationt &relation = a_it->code.transition_relation;

    switch(c_it->type)
    {
    case GOTO:
    case ASSUME:
    case ASSERT:
      // The guard is copied afresh each time because abstract_expression works on it in place; a
      // second pass would otherwise start from an already abstract guard.
      a_it->guard = c_it->guard;
      abstract_expression(predicates, a_it->guard, ns);
      break;

    case OTHER:
      // Code that is nil has no effect to describe, so values and constraints from an earlier pass
      // are dropped.
      if(c_it->code.is_nil())
      {
        relation.constraints.clear();
        relation.values.clear();
      }
      else
        pred_abstract_block(c_it, predicates, relation);
      break;

    case ASSIGN: pred_abstract_block(c_it, predicates, relation); break;

    case SYNC:
    case SKIP:
    case START_THREAD:
    case END_THREAD:
    case LOCATION:
    case END_FUNCTION:
    case ATOMIC_BEGIN:
    case ATOMIC_END:
    case RETURN:
    case FUNCTION_CALL: break;

    default: throw "unexpected instruction";
    }
  }
}

void abstractort::abstract_variables(const predicatest &predicates,
                                     std::vector<abstract_modelt::variablet> &variables)
{
  variables.resize(predicates.size());

  for(unsigned i = 0; i < predicates.size(); i++)
  {
    std::string description = from_expr(ns, irep_idt(), predicates[i]);
    // Each line-break character becomes one blank, so a carriage return with a line feed gives
    // two.
    for(char &c : description)
      if(c == '\n' || c == '\r')
        c = ' ';
    variables[i].description = description;
    variables[i].var_class = get_var_class(predicates[i]);
  }
}

int abstractort::get_var_class(const exprt &)
{
  return 1;
}

exprt abstractort::get_value(unsigned, const predicatest &predicates, const exprt &value)
{
  // Constants are tested first, so one that is also a predicate stays a constant.
  if(value.is_constant())
    return value;

  unsigned nr;
  if(predicates.find(value, nr))
    return predicate_leaf(nr);

  // Nil marks a value that is neither: with the sole predicate x > 0, the value x + 1 > 0 ends
  // here.
  return static_cast<const exprt &>(get_nil_irep());
}
