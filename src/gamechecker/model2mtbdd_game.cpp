// The assembly of the game: every instruction's command (from the cache
// where it is still valid), the self-loops of the absorbing locations,
// the initial states and the costs, the reachable part, the targets, and
// the reachable predicate valuations written back into the model.
#include "model2mtbdd.h"

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dd/dd.h>
#include <mtbdd/traverse.h>
#include <qcegar/qabstractor/transitions.h>
#include <util/i2string.h>

#include "gamechecker.h"

namespace velmira
{

namespace
{

// the "_minterms", "_nodes" and "_terminals" lines of dd; the node and
// terminal counts as doubles too when asked
void print_size(messaget &m, const std::string &key, DdManager *ddman, DdNode *dd, int num_vars,
                bool counts_as_doubles)
{
  m.print(8, key + "_minterms: " + stringify(DD_GetNumMinterms(ddman, dd, num_vars)));
  const int nodes = DD_GetNumNodes(ddman, dd), terminals = DD_GetNumTerminals(ddman, dd);
  m.print(8, key + "_nodes: " + (counts_as_doubles ? stringify(nodes) : i2string(nodes)));
  m.print(8,
          key + "_terminals: " + (counts_as_doubles ? stringify(terminals) : i2string(terminals)));
}

// What the expression of a set over predicate variables (get_exprt)
// depends on: the set's diagram, children before parents, each inner node
// as its variable's predicate position times 2 plus whether `used` marks
// that predicate, and the numbers of its then and else child (0 the zero
// leaf, 1 any other leaf, then the inner nodes in order), the root's
// number last.  Equal keys give equal expressions.  Empty when a variable
// is no predicate's.
std::vector<unsigned> expression_key(DdNode *f, DdNode *zero,
                                     const std::unordered_map<unsigned, unsigned> &position,
                                     const std::map<unsigned, bool> &used)
{
  std::unordered_map<DdNode *, unsigned> number;
  std::vector<unsigned> key;
  // (node, children numbered)
  std::vector<std::pair<DdNode *, bool>> stack{{f, false}};
  while(!stack.empty())
  {
    const auto [node, ready] = stack.back();
    if(number.find(node) != number.end())
      stack.pop_back();
    else if(Cudd_IsConstant(node))
    {
      stack.pop_back();
      number.emplace(node, node == zero ? 0 : 1);
    }
    else if(!ready)
    {
      stack.back().second = true;
      stack.emplace_back(Cudd_E(node), false);
      stack.emplace_back(Cudd_T(node), false);
    }
    else
    {
      stack.pop_back();
      const auto at = position.find(node->index);
      if(at == position.end())
        return {};
      const auto mark = used.find(at->second);
      key.push_back(2 * at->second + (mark != used.end() && mark->second ? 1 : 0));
      key.push_back(number.at(Cudd_T(node)));
      key.push_back(number.at(Cudd_E(node)));
      number.emplace(node, unsigned(1 + key.size() / 3));
    }
  }
  key.push_back(number.at(f));
  return key;
}

// Copies the data of an explicit transition object into the relation's
// vectors.
void copy_explicit_transition(qabstract_transition_relationt &rel)
{
  if(rel.transition == nullptr)
    return;
  if(auto *normal = dynamic_cast<explicit_normal_transitiont *>(rel.transition))
  {
    rel.guards = normal->guards;
    rel.updates = normal->updates;
  }
  else if(auto *quant = dynamic_cast<explicit_quant_transitiont *>(rel.transition))
  {
    rel.guards = quant->guards;
    rel.quant_updates = quant->quant_updates;
    rel.concrete_choices = quant->concrete_choices;
    rel.bias = quant->bias;
  }
}

// Releases the diagram unless the construction gets to hand it over.
class held_ddt
{
public:
  held_ddt(DdManager *_ddman, DdNode *_dd): ddman(_ddman), dd(_dd) { }
  ~held_ddt()
  {
    if(dd != nullptr)
      Cudd_RecursiveDeref(ddman, dd);
  }
  held_ddt(const held_ddt &) = delete;
  held_ddt &operator=(const held_ddt &) = delete;

  DdNode *release()
  {
    DdNode *d = dd;
    dd = nullptr;
    return d;
  }

  DdManager *ddman;
  DdNode *dd;
};

}

std::string stringify(double x)
{
  std::ostringstream s;
  s << x;
  return s.str();
}

game *model2mtbdd::build_game(qabstract_modelt &model, std::ostream &out)
{
  get_variable_names(model);
  gamechecker->mtbdd_construction_time.start();

  unsigned last_pc = 1, num_asserts = 0;
  std::vector<unsigned> cost_pcs, end_pcs;
  vars = initialise_game(model, last_pc, num_asserts, cost_pcs, end_pcs, out);

  const bool use_cache = !driver.options.no_opt2;
  const bool use_reach = !driver.options.no_opt4;

  held_ddt trans(ddman, DD_Constant(ddman, 0));
  unsigned k = 0;
  for(targett it = model.goto_program.instructions.begin();
      it != model.goto_program.instructions.end(); it++)
  {
    if(it->is_end_function())
      continue;
    qabstract_transition_relationt &rel = it->code.transition_relation;
    if(use_reach && rel.reach.is_false())
      continue;

    DdNode *command = nullptr;
    if(use_cache && rel.cache != nullptr)
      command = build_cached_command(it);
    else if(rel.method == qabstract_transition_relationt::EXPLICIT)
    {
      copy_explicit_transition(rel);
      switch(rel.transition_type)
      {
      case qabstract_transition_relationt::NORMAL_ASSIGN:
      case qabstract_transition_relationt::PROB_ASSIGN:
      case qabstract_transition_relationt::NONDET_ASSIGN:
        assert(it->guard.is_true());
        build_assignment(model, it, out, command);
        break;
      case qabstract_transition_relationt::ASSUME_TRANSITION:
        build_assume(model, it, last_pc, out, command);
        break;
      case qabstract_transition_relationt::ASSERT_TRANSITION:
        build_assert(model, it, last_pc + 1 + k, out, command);
        k++;
        break;
      case qabstract_transition_relationt::GOTO_TRANSITION:
        build_goto(model, it, out, command);
        break;
      case qabstract_transition_relationt::TRANSITION_NOT_SET:
        throw std::runtime_error("transition type not set");
      default: throw std::runtime_error("unknown transition type");
      }
    }
    else if(rel.method == qabstract_transition_relationt::SYMBOLIC)
    {
      if(rel.transition == nullptr)
        throw std::runtime_error("no symbolic transition set");
      switch(rel.transition_type)
      {
      case qabstract_transition_relationt::NONDET_ASSIGN:
      case qabstract_transition_relationt::PROB_ASSIGN: command = build_symbolic_command(it); break;
      case qabstract_transition_relationt::TRANSITION_NOT_SET:
        throw std::runtime_error("transition type not set");
      default:
        throw std::runtime_error("symbolic transitions of this type have not yet been implemented");
      }
    }
    else if(rel.method == qabstract_transition_relationt::METHOD_NOT_SET)
      throw std::runtime_error("abstraction method not set");
    else
      throw std::runtime_error("unknown abstraction method");

    if(use_cache && rel.transition != nullptr && rel.cache == nullptr)
    {
      auto cache = std::make_unique<cached_transitiont>(ddman);
      Cudd_Ref(command);
      cache->dd = command;
      cache->vars = vars;
      cache->num_ndvars1 = rel.transition->num_ndvars1_required();
      cache->num_ndvars2 = rel.transition->num_ndvars2_required();
      rel.cache = cache.release();
    }
    trans.dd = DD_Apply(ddman, APPLY_PLUS, trans.dd, command);
  }

  // the end location and every failure location are absorbing
  for(unsigned pc = last_pc; pc <= last_pc + num_asserts; pc++)
  {
    DdNode *loop;
    build_selfloop(model, pc, out, loop);
    trans.dd = DD_Apply(ddman, APPLY_PLUS, trans.dd, loop);
  }

  // the first location with its initial valuations, the predicates it
  // does not track false
  held_ddt init(ddman, predicate_expr(model.initial_state));
  if(!model.goto_program.instructions.empty())
  {
    const auto &first = model.goto_program.instructions.front();
    init.dd = DD_And(ddman, init.dd, pc_is(first.location_number));
    DdNode *untracked = DD_Constant(ddman, 1);
    for(const auto &[nr, tracked] : first.code.transition_relation.local_predicates)
      if(!tracked && int(nr) < vars.num_predvars)
        untracked = DD_And(ddman, untracked, row_bit(nr, false));
    init.dd = DD_And(ddman, init.dd, untracked);
  }

  // each cost location costs 1 per visit
  held_ddt rewards(ddman, DD_Constant(ddman, 0));
  for(unsigned pc : cost_pcs)
    rewards.dd = DD_SetVectorElement(ddman, rewards.dd, vars.pcrvars, vars.num_pcvars, pc, 1);

  auto g = std::make_unique<game>(ddman);
  g->vars = vars;
  g->trans = trans.release();
  g->init = init.release();
  g->state_rewards = rewards.release();

  gamechecker->mtbdd_construction_time.stop();
  print(8, gamechecker->mtbdd_construction_time.output_latest_time());

  const int all_vars = 2 * vars.num_rvars + vars.num_ndvars1 + vars.num_ndvars2;
  print_size(*this, "mtbdd_initial_states", ddman, g->init, vars.num_rvars, true);
  print_size(*this, "mtbdd_transitions", ddman, g->trans, all_vars, true);

  // A state that an over-approximating image gave but no concrete state
  // has takes the value that the program's player likes least, so that
  // the bounds stay bounds: no failure at most (it stays), failure at
  // least; no further cost at most (an end where the cost counts to
  // one), cost without end at least (it stays).
  const bool least = driver.options.bound == velmirat::MIN;
  const bool cost = driver.options.cost;
  if(cost ? least : !least)
    g->deadlock_move = game::deadlock_self_loop;
  else if(cost && driver.options.add_end_states)
    g->deadlock_move = last_pc;
  else if(num_asserts > 0)
    g->deadlock_move = last_pc + 1;
  else
    g->deadlock_move = game::deadlock_self_loop;

  gamechecker->mtbdd_reachability_time.start();
  const int iterations = g->do_reachability();
  gamechecker->mtbdd_reachability_time.stop();
  print(8, gamechecker->mtbdd_reachability_time.output_latest_time());
  print(8, "mtbdd_reachability_iterations: " + i2string(iterations));

  print_size(*this, "mtbdd_reachable_states", ddman, g->reach, vars.num_rvars, false);
  print_size(*this, "mtbdd_reachable_transitions", ddman, g->trans, all_vars, false);

  // the failure locations, and with them the end location
  DdNode *failed = DD_Constant(ddman, 0);
  for(unsigned j = 0; j < num_asserts; j++)
    failed = DD_Or(ddman, failed, pc_is(last_pc + 1 + j));
  Cudd_Ref(failed);
  DdNode *ended = DD_Or(ddman, failed, pc_is(last_pc));
  Cudd_Ref(g->reach);
  g->target = DD_And(ddman, failed, g->reach);
  Cudd_Ref(g->reach);
  g->end = DD_And(ddman, ended, g->reach);

  if(use_reach)
  {
    print(6, "\"storing reachable\"");
    // Most locations keep their reachable states from one pass to the
    // next: their expression is the one kept from before when what it
    // depends on is the same.
    std::unordered_map<unsigned, unsigned> position;
    for(int i = 0; i < vars.num_predvars; i++)
      position.emplace(vars.predrvars[i]->index, unsigned(i));
    for(auto &instruction : model.goto_program.instructions)
    {
      qabstract_transition_relationt &rel = instruction.code.transition_relation;
      if(rel.reach.is_false())
        continue;
      Cudd_Ref(g->reach);
      DdNode *here = DD_And(ddman, g->reach, pc_is(instruction.location_number));
      here = DD_ThereExists(ddman, here, vars.pcrvars, vars.num_pcvars);
      std::vector<unsigned> key =
        expression_key(here, Cudd_ReadZero(ddman), position, rel.local_predicates);
      auto &kept = gamechecker->reach_expressions[instruction.location_number];
      if(key.empty() || key != kept.first)
      {
        std::map<unsigned, bool> used = rel.local_predicates;
        get_exprt get_expr(ddman, vars.predrvars, unsigned(vars.num_predvars), used);
        rel.reach = get_expr.get_expression(here);
        kept = {std::move(key), rel.reach};
      }
      else
        rel.reach = kept.second;
      Cudd_RecursiveDeref(ddman, here);
    }
  }

  DdNode *target = driver.options.add_end_states ? g->end : g->target;
  print_size(*this, "mtbdd_reachable_target_states", ddman, target, vars.num_rvars, false);
  return g.release();
}

}
