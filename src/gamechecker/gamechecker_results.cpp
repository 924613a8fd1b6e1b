// The results interface on the chosen refinable state: choosing it by -C
// with a shortest abstract path to it, its location and predicate values,
// and the same questions on a state given by its number.
#include "gamechecker.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include <dd/dd.h>

#include "tw_engines.h"

namespace velmira
{

namespace
{

// Walks a single state over the first `count` variables of `vars`: a node
// that tests the variable and whose else child is 0 has the bit 1 and is
// left through its then child; otherwise the bit is 0 (through the else
// child, or staying where the node does not test the variable). Returns
// the bits read, the first most significant, and leaves `node` where the
// walk ended.
unsigned walk_state(DdManager *ddman, DdNode *&node, DdNode **vars, int count)
{
  unsigned bits = 0;
  for(int k = 0; k < count; k++)
  {
    const bool tests = !Cudd_IsConstant(node) && node->index == vars[k]->index;
    const bool one = tests && Cudd_E(node) == Cudd_ReadZero(ddman);
    bits = bits * 2 + (one ? 1 : 0);
    if(tests)
      node = one ? Cudd_T(node) : Cudd_E(node);
  }
  return bits;
}

}

int gamecheckert::choose_refinement_state()
{
  switch(driver.options.refined_state)
  {
  case velmira_optionst::refined_statet::any: return choose_refinement_state(any);
  case velmira_optionst::refined_statet::coarsest: return choose_refinement_state(coarsest);
  case velmira_optionst::refined_statet::nearest: break;
  }
  return choose_refinement_state(nearest);
}

int gamecheckert::choose_refinement_state(choice_methodt method)
{
  if(refinable_states != nullptr && refinable_states == Cudd_ReadZero(ddman))
    return -1;

  if(abtract_model_ptr == nullptr || game_ptr == nullptr || refinable_states == nullptr)
    throw std::logic_error("choose_refinement_state: no model-checking pass to choose from");
  const game_variablest &v = game_ptr->vars;

  DdNode *candidates;
  if(method == any)
  {
    print(10, "\"choosing any refinable state\"");
    Cudd_Ref(refinable_states);
    candidates = DD_RestrictToFirst(ddman, refinable_states, v.rvars, v.num_rvars);
  }
  else if(method == coarsest)
  {
    print(10, "\"choosing coarsest refinable state\"");
    Cudd_Ref(bounds_diff);
    Cudd_Ref(refinable_states);
    DdNode *d = DD_Apply(ddman, APPLY_TIMES, bounds_diff, refinable_states);
    const double largest = DD_FindMax(ddman, d);
    candidates = DD_RestrictToFirst(ddman, DD_Equals(ddman, d, largest), v.rvars, v.num_rvars);
  }
  else
  {
    print(10, "\"choosing nearest refinable state\"");
    Cudd_Ref(refinable_states);
    candidates = refinable_states;
  }

  counterexample_ptr = std::make_unique<qabstract_counterexamplet>();
  DdNode *chosen = nullptr;
  try
  {
    if(path_layers == nullptr || !path_layers->of(game_ptr->trans_rel, game_ptr->init))
      path_layers = std::make_unique<TW_PathLayers>(ddman, game_ptr->trans_rel, game_ptr->init,
                                                    v.rvars, v.cvars, v.num_rvars);
    TW_PathFinder(ddman, game_ptr->trans_rel, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                  game_ptr->init, candidates, game_ptr->reach_iters, v.num_pcvars,
                  *abtract_model_ptr, *counterexample_ptr, chosen, path_layers.get());
  }
  catch(...)
  {
    Cudd_RecursiveDeref(ddman, candidates);
    throw;
  }

  if(get_verbosity() >= 10)
  {
    std::cout << "\nShortest-path refinable states:" << std::endl;
    game::print_state_list_sym(ddman, chosen, v.rvars, v.num_rvars, v.num_predvars);
  }

  if(refinable_state != nullptr)
    Cudd_RecursiveDeref(ddman, refinable_state);
  refinable_state = chosen;
  Cudd_Ref(refinable_state);
  refinable_states = DD_And(ddman, refinable_states, DD_Not(ddman, refinable_state));

  Cudd_RecursiveDeref(ddman, candidates);
  return 0;
}

unsigned gamecheckert::get_instruction()
{
  const game_variablest &v = game_ptr->vars;
  DdNode *node = refinable_state;
  return walk_state(ddman, node, v.rvars, v.num_pcvars);
}

bool gamecheckert::get_refinable_state_value(const unsigned &pred)
{
  const game_variablest &v = game_ptr->vars;
  DdNode *node = refinable_state;
  walk_state(ddman, node, v.rvars, v.num_pcvars + int(pred));
  return walk_state(ddman, node, v.rvars + v.num_pcvars + pred, 1) == 1;
}

std::unique_ptr<qabstract_counterexamplet> gamecheckert::get_counterexample()
{
  return std::move(counterexample_ptr);
}

game_variablest &gamecheckert::get_variables()
{
  return game_ptr->vars;
}

void gamecheckert::get_refinable_state(DdNode *&state)
{
  state = refinable_state;
  Cudd_Ref(state);
}

unsigned gamecheckert::get_instruction(const unsigned &state)
{
  return state >> game_ptr->vars.num_predvars;
}

bool gamecheckert::get_refinable_state_value(const unsigned &state, const unsigned &pred)
{
  const unsigned bit = unsigned(game_ptr->vars.num_predvars) - pred - 1;
  return ((state >> bit) & 1) != 0;
}

}
