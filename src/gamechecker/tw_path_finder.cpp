#include "tw_engines.h"

#include <dd/dd.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>

#include <cassert>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The values of `vars` in the single state `state` walks along, one after
// the other: a variable whose else-branch is empty is 1.
class state_readert
{
public:
  state_readert(DdManager *ddman, DdNode *state): zero(Cudd_ReadZero(ddman)), node(state) { }

  bool next(DdNode *var)
  {
    if(Cudd_IsConstant(node) || node->index != var->index)
      return false;
    if(Cudd_E(node) == zero)
    {
      node = Cudd_T(node);
      return true;
    }
    node = Cudd_E(node);
    return false;
  }

private:
  DdNode *zero;
  DdNode *node;
};

// The smallest state of `set` over columns (consumes set).
DdNode *first_state(DdManager *ddman, DdNode *set, DdNode **cvars, int num_cvars)
{
  return DD_RestrictToFirst(ddman, set, cvars, num_cvars);
}
} // namespace

TW_PathLayers::TW_PathLayers(DdManager *_ddman, DdNode *trans_rel, DdNode *init, DdNode **_rvars,
                             DdNode **_cvars, int _num_vars):
    ddman(_ddman),
    relation(trans_rel), initial(init), rvars(_rvars), cvars(_cvars), num_vars(_num_vars)
{
  Cudd_Ref(relation);
  Cudd_Ref(initial);
  Cudd_Ref(init);
  layers.push_back(DD_SwapVariables(ddman, init, rvars, cvars, num_vars));
  seen = layers.back();
  Cudd_Ref(seen);
}

TW_PathLayers::~TW_PathLayers()
{
  for(DdNode *layer : layers)
    Cudd_RecursiveDeref(ddman, layer);
  Cudd_RecursiveDeref(ddman, seen);
  Cudd_RecursiveDeref(ddman, relation);
  Cudd_RecursiveDeref(ddman, initial);
}

DdNode *TW_PathLayers::layer(std::size_t k)
{
  // Each step takes the image of the last layer alone: the states of the
  // layers before had their successors taken already.
  while(layers.size() <= k && !complete)
  {
    Cudd_Ref(layers.back());
    Cudd_Ref(relation);
    DdNode *rows = DD_SwapVariables(ddman, layers.back(), rvars, cvars, num_vars);
    DdNode *image = DD_AndExists(ddman, rows, relation, rvars, num_vars);
    Cudd_Ref(seen);
    DdNode *next = DD_AndNot(ddman, image, seen);
    if(next == Cudd_ReadZero(ddman))
    {
      Cudd_RecursiveDeref(ddman, next);
      complete = true;
      break;
    }
    layers.push_back(next);
    Cudd_Ref(next);
    seen = DD_Or(ddman, seen, next);
  }
  return k < layers.size() ? layers[k] : nullptr;
}

void TW_PathFinder(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode *init, DdNode *target, int max_steps,
                   int num_pc_bits, qabstract_modelt &model,
                   qabstract_counterexamplet &counterexample, DdNode *&chosen, TW_PathLayers *cache)
{
  DdNode *zero = Cudd_ReadZero(ddman);
  auto swap = [&](DdNode *dd) { return DD_SwapVariables(ddman, dd, rvars, cvars, num_rvars); };
  std::unique_ptr<TW_PathLayers> own;
  if(cache == nullptr || !cache->of(trans_rel, init))
  {
    own = std::make_unique<TW_PathLayers>(ddman, trans_rel, init, rvars, cvars, num_rvars);
    cache = own.get();
  }
  Cudd_Ref(target);
  DdNode *targets = swap(target);

  // The first layer (states first reached after that many steps, over
  // columns) that holds a target; breadth-first, the search also ends when
  // nothing new is reached (no target is reachable, which the callers rule
  // out). The path's layers are copies, narrowed below to one state each.
  std::vector<DdNode *> layers;
  layers.reserve(std::size_t(max_steps > 0 ? max_steps : 0) + 1);
  bool found = false;
  for(std::size_t k = 0;; k++)
  {
    DdNode *layer = cache->layer(k);
    if(layer == nullptr)
      break;
    Cudd_Ref(layer);
    Cudd_Ref(targets);
    DdNode *hits = DD_And(ddman, layer, targets);
    if(k == 0)
      DD_PrintInfo(ddman, hits, num_cvars);
    if(hits != zero)
    {
      found = true;
      layers.push_back(first_state(ddman, hits, cvars, num_cvars));
      std::printf("Path to target found in %d steps\n", int(k));
      break;
    }
    Cudd_RecursiveDeref(ddman, hits);
    Cudd_Ref(layer);
    layers.push_back(layer);
  }
  Cudd_RecursiveDeref(ddman, targets);
  if(!found)
  {
    for(DdNode *layer : layers)
      Cudd_RecursiveDeref(ddman, layer);
    chosen = DD_Constant(ddman, 0);
    return;
  }

  // Backwards: the smallest predecessor within each layer.
  for(std::size_t i = layers.size() - 1; i > 0; i--)
  {
    Cudd_Ref(trans_rel);
    Cudd_Ref(layers[i]);
    DdNode *pre = swap(DD_AndExists(ddman, trans_rel, layers[i], cvars, num_cvars));
    layers[i - 1] = first_state(ddman, DD_And(ddman, layers[i - 1], pre), cvars, num_cvars);
  }
  Cudd_Ref(layers.back());
  chosen = swap(layers.back());

  // The instruction of every location number (the later of equal ones).
  std::map<unsigned, qabstract_programt::targett> pc_map;
  for(auto it = model.goto_program.instructions.begin();
      it != model.goto_program.instructions.end(); ++it)
    pc_map[it->location_number] = it;

  for(DdNode *layer : layers)
  {
    state_readert read(ddman, layer);
    unsigned location = 0;
    for(int k = 0; k < num_pc_bits; k++)
      location = location * 2 + (read.next(cvars[k]) ? 1 : 0);
    auto pc_it = pc_map.find(location);
    assert(pc_it != pc_map.end());

    if(!counterexample.steps.empty())
    {
      qabstract_stept &previous = counterexample.steps.back();
      auto after = std::next(previous.pc);
      bool to_next =
        after != model.goto_program.instructions.end() && after->location_number == location;
      if(previous.pc->is_goto())
        previous.guard = !to_next;
      else if(previous.pc->is_assume() || previous.pc->is_assert())
        previous.guard = to_next;
    }

    qabstract_stept step;
    step.step_type = qabstract_stept::STATE;
    step.thread_nr = 0;
    step.pc = pc_it->second;
    step.has_pc = true;
    for(int k = num_pc_bits; k < num_cvars; k++)
      step.predicate_values.push_back(read.next(cvars[k]));
    step.guard = true;
    step.relevant = true;
    counterexample.steps.push_back(step);
    Cudd_RecursiveDeref(ddman, layer);
  }
}
