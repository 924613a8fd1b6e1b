#include "tw_engines.h"

#include <dd/dd.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>

#include <cassert>
#include <cstdio>
#include <iterator>
#include <map>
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

void TW_PathFinder(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode *init, DdNode *target, int max_steps,
                   int num_pc_bits, qabstract_modelt &model,
                   qabstract_counterexamplet &counterexample, DdNode *&chosen)
{
  DdNode *zero = Cudd_ReadZero(ddman);
  auto swap = [&](DdNode *dd) { return DD_SwapVariables(ddman, dd, rvars, cvars, num_rvars); };
  Cudd_Ref(init);
  DdNode *initial = swap(init);
  Cudd_Ref(target);
  DdNode *targets = swap(target);

  // Layer i holds the states first reached after i steps, over columns.
  std::vector<DdNode *> layers;
  layers.reserve(std::size_t(max_steps > 0 ? max_steps : 0) + 1);
  Cudd_Ref(initial);
  Cudd_Ref(targets);
  DdNode *hits = DD_And(ddman, initial, targets);
  DD_PrintInfo(ddman, hits, num_cvars);
  bool found = hits != zero;
  if(found)
  {
    layers.push_back(first_state(ddman, hits, cvars, num_cvars));
    std::printf("Path to target found in %d steps\n", 0);
  }
  else
  {
    Cudd_RecursiveDeref(ddman, hits);
    Cudd_Ref(initial);
    layers.push_back(initial);
    // Breadth-first; the search also ends when nothing new is reached (no
    // target is reachable, which the callers rule out). Each step takes the
    // image of the last layer alone: the states of the layers before had
    // their successors taken already.
    DdNode *seen = initial;
    Cudd_Ref(seen);
    while(true)
    {
      Cudd_Ref(layers.back());
      Cudd_Ref(trans_rel);
      DdNode *image =
        DD_ThereExists(ddman, DD_And(ddman, swap(layers.back()), trans_rel), rvars, num_rvars);
      Cudd_Ref(seen);
      DdNode *layer = DD_And(ddman, image, DD_Not(ddman, seen));
      layers.push_back(layer);
      Cudd_Ref(layer);
      Cudd_Ref(targets);
      hits = DD_And(ddman, layer, targets);
      if(hits != zero)
      {
        found = true;
        break;
      }
      Cudd_RecursiveDeref(ddman, hits);
      if(layer == zero)
        break;
      Cudd_Ref(layer);
      seen = DD_Or(ddman, seen, layer);
    }
    Cudd_RecursiveDeref(ddman, seen);
    if(found)
    {
      std::printf("Path to target found in %d steps\n", int(layers.size()) - 1);
      Cudd_RecursiveDeref(ddman, layers.back());
      layers.back() = first_state(ddman, hits, cvars, num_cvars);
    }
  }
  Cudd_RecursiveDeref(ddman, initial);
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
    DdNode *pre =
      swap(DD_ThereExists(ddman, DD_And(ddman, trans_rel, layers[i]), cvars, num_cvars));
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
