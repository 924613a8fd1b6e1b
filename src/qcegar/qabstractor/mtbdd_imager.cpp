#include "mtbdd_imager.h"

#include <algorithm>
#include <cassert>
#include <vector>
#include <stdexcept>
#include <string>
#include <utility>

#include <dd/dd_abstr.h>
#include <dd/dd_basics.h>
#include <goto-programs/prob_bias.h>
#include <goto-symex/slice.h>
#include <mtbdd/mtbdd.h>
#include <mtbdd/traverse.h>
#include <qpropdec/bdd_prop.h>
#include <solvers/flattening/bv_pointers.h>
#include <util/find_symbols.h>
#include <util/i2string.h>
#include <velmira/base/velmira.h>

namespace velmira
{

DdManager *mtbdd_imagert::manager() const
{
  return driver.dd_manager;
}

// Post-order with a stack of its own, so that a deep reach expression
// does not exhaust the machine stack: the first operand is converted
// before the second, each before the operation over them.
DdNode *convert_curr_reach(DdManager *manager, const exprt &expr)
{
  // each expression with whether its operands are converted already
  std::vector<std::pair<const exprt *, bool>> stack{{&expr, false}};
  // the diagrams of the operands converted so far, each owned here
  std::vector<DdNode *> values;
  try
  {
    while(!stack.empty())
    {
      const exprt &e = *stack.back().first;
      const irep_idt &id = e.id();
      const exprt::operandst &ops = e.operands();
      const bool binary = (id == "and" || id == "or") && ops.size() == 2;
      if((binary || (id == "not" && ops.size() == 1)) && !stack.back().second)
      {
        stack.back().second = true;
        for(std::size_t i = ops.size(); i-- > 0;)
          stack.emplace_back(&ops[i], false);
        continue;
      }
      stack.pop_back();

      DdNode *result;
      if(binary)
      {
        // the operation consumes both, also when it fails
        DdNode *b = values.back();
        values.pop_back();
        DdNode *a = values.back();
        values.pop_back();
        result = id == "and" ? DD_And(manager, a, b) : DD_Or(manager, a, b);
      }
      else if(id == "not" && ops.size() == 1)
      {
        DdNode *a = values.back();
        values.pop_back();
        result = DD_Not(manager, a);
      }
      else if(id == "predicate_symbol")
        result = DD_Var(manager,
                        current_predicate_index(unsigned(std::stoul(e.get_string("identifier")))));
      else if(e.is_true())
        result = DD_Constant(manager, 1);
      else if(e.is_false())
        result = DD_Constant(manager, 0);
      else
        throw std::runtime_error("unexpected expression");
      // two were taken off at most, so this does not allocate
      values.push_back(result);
    }
  }
  catch(...)
  {
    for(DdNode *d : values)
      Cudd_RecursiveDeref(manager, d);
    throw;
  }
  assert(values.size() == 1);
  return values.back();
}

void mtbdd_imagert::compute_nondet_predicate_image(
  symex_target_equationt &equation, const std::vector<exprt> &from, const std::vector<exprt> &to,
  const selectiont &from_sel, const selectiont &to_sel, const exprt &reach, DdNode *&result,
  game_variablest &vars, namingt &naming, bool optimise)
{
  DdManager *dd = manager();
  DdNode *R = convert_curr_reach(dd, reach);

  bdd_propt prop(dd, naming);
  bdd_bv_pointerst conv(prop);
  conv.set_namespace(ns);
  conv.set_message_handler(get_message_handler());

  // the caller's equation keeps its literals. The image needs only the
  // assignments that the selected copies depend on: the others (the
  // pointers and facts that the equation holds for predicates not
  // selected) define fresh symbols, and over wide pointers their diagrams
  // can be huge. Of the equation's assumptions (what the value sets know
  // of the pointers) it takes those over what the slice reads.
  symex_target_equationt copy(equation);
  std::vector<exprt> needed;
  for(const auto &[copies, selection] : {std::pair{&from, &from_sel}, std::pair{&to, &to_sel}})
    for(const auto &[i, flag] : *selection)
      if(flag)
        needed.push_back((*copies)[i]);
  for(auto &step : copy.SSA_steps)
    if(step.is_assume())
      step.ignore = true;
  slice(copy, needed);
  keep_facts_over_slice(copy, needed);

  // each selected copy tied to its predicate variable; the conjuncts are
  // kept (one reference each) for the player-1 compression below
  std::vector<DdNode *> parts, conjuncts;
  auto tie = [&](const std::vector<exprt> &copies, const selectiont &selection, bool next)
  {
    for(const auto &[i, flag] : selection)
    {
      if(!flag)
        continue;
      literalt l = conv.convert(copies[i]);
      DdNode *M = prop.get_mtbdd_expr(l);
      assert(M != nullptr);
      DdNode *v = DD_Var(dd, next ? next_predicate_index(i) : current_predicate_index(i));
      naming[v] = "b" + i2string(i) + (next ? "[to]" : "[from]");
      DdNode *part = DD_Apply(dd, APPLY_EQUALS, v, M);
      Cudd_Ref(part);
      parts.push_back(part);
      conjuncts.push_back(part);
    }
  };
  if(node_budget > 0 && splits_over_split_pointers(copy, needed))
  {
    Cudd_RecursiveDeref(dd, R);
    throw mtbdd_budget_exceededt();
  }
  prop.set_node_budget(node_budget);
  try
  {
    copy.convert(conv);
    tie(from, from_sel, false);
    tie(to, to_sel, true);
  }
  catch(const std::runtime_error &error)
  {
    // An operation that the package stopped at the budget (or for its
    // work) fails as one that runs out of memory: either way the diagrams
    // do not fit, and their references are released here, so that the
    // memory is free again for what is built instead.
    const bool over_budget = node_budget > 0 &&
      (dynamic_cast<const mtbdd_budget_exceededt *>(&error) != nullptr ||
       std::string(error.what()).rfind("out of decision-diagram memory", 0) == 0);
    prop.set_node_budget(0);
    for(DdNode *part : parts)
      Cudd_RecursiveDeref(dd, part);
    Cudd_RecursiveDeref(dd, R);
    if(over_budget)
      throw mtbdd_budget_exceededt();
    throw;
  }
  prop.set_node_budget(0);

  // the constraint with the kept facts
  DdNode *constraint = prop.get_constraint_mtbdd();
  for(const auto &step : copy.SSA_steps)
    if(step.is_assume() && !step.ignore)
      constraint = DD_And(dd, constraint, prop.get_mtbdd_expr(step.cond_literal));
  Cudd_Ref(constraint);
  Cudd_Ref(R);
  parts.push_back(constraint);
  parts.push_back(R);

  DdNode *T;
  if(guard_before(parts, prop.get_quant_vars()))
  {
    for(DdNode *part : conjuncts)
      Cudd_RecursiveDeref(dd, part);
    for(DdNode *part : parts)
      Cudd_Ref(part);
    T = DD_AndAll(dd, parts);
  }
  else
  {
    // the predicates before the assignment and those after it each come
    // together first: their product is much larger than either
    DdNode *cube = DD_AndAll(dd, conjuncts);
    T = DD_And(dd, DD_And(dd, cube, constraint), R);
  }

  // the back end's fresh variables are abstracted away
  mtbdd_var_sett support, aux_vars;
  get_mtbdd_vars(dd, T, support);
  get_mtbdd_vars_in_range(support, aux_vars, bdd_propt::expression_var_no,
                          bdd_propt::first_choice_index);
  T = mtbdd_reverse_there_exists(dd, T, aux_vars);
  Deref(dd, support);

  // player 1: the program bits left (the non-deterministic choice's bits
  // lie among them)
  mtbdd_var_sett player2 = prop.get_quant_vars();
  mtbdd_var_sett left, program, player1;
  get_mtbdd_vars(dd, T, left);
  get_mtbdd_vars_in_range(left, program, 0, bdd_propt::expression_var_no);
  for(DdNode *v : program)
    if(player2.find(v) == player2.end())
      player1.insert(v);
  mtbdd_var_sett remaining_aux;
  get_mtbdd_vars_in_range(left, remaining_aux, bdd_propt::expression_var_no,
                          bdd_propt::first_choice_index);
  assert(remaining_aux.size() == 0);

  mtbdd_var_sett none, current, next;
  for(unsigned i = 0; i < from_sel.size(); i++)
  {
    current.insert(DD_Var(dd, current_predicate_index(i)));
    next.insert(DD_Var(dd, next_predicate_index(i)));
  }
  vars = game_variablest(dd, none, none, current, next, player1, player2);
  // player 2's bits in the order of the choice's bits, which the refiner
  // reads as its value
  const std::vector<DdNode *> by_bit = prop.get_quant_vars_by_bit();
  std::copy(by_bit.begin(), by_bit.end(), vars.ndvars2);
  std::copy(by_bit.begin(), by_bit.end(), vars.ndvars + vars.num_ndvars1);
  Deref(dd, current);
  Deref(dd, next);
  Deref(dd, left);

  result = T;
  if(optimise && vars.num_ndvars1 > 1)
  {
    ndvar1_optimisert optimiser(dd, vars.ndvars1, unsigned(vars.num_ndvars1));
    // Player 1 above player 2 (a probabilistic choice) is compressed by its
    // exact behaviours. A non-deterministic choice lies among player 1's
    // bits, where a player-1 word related to it (x < n) has as many exact
    // behaviours as values; its choices are then told apart by what they
    // offer player 2.
    bool interleaved = false;
    for(DdNode *v : player2)
      interleaved = interleaved || v->index < (*player1.rbegin())->index;
    if(interleaved)
      optimiser.optimise_by_outcomes(result, offers(parts, vars), vars);
    else
      optimiser.optimise(result, vars);
  }
  for(DdNode *part : parts)
    Cudd_RecursiveDeref(dd, part);
}

bool splits_over_split_pointers(const symex_target_equationt &equation,
                                const std::vector<exprt> &needed)
{
  auto pointer_split = [](const exprt &e, const find_symbols_sett *defined)
  {
    if(e.id() != "if" || e.operands().size() != 3)
      return false;
    const exprt &c = e.op0();
    if(c.id() != "=" || c.operands().size() != 2 || c.op0().type().id() != "pointer")
      return false;
    if(defined == nullptr)
      return true;
    for(const exprt &side : c.operands())
      if(side.id() == "symbol" && defined->count(side.get("identifier")) != 0)
        return true;
    return false;
  };

  // the pointers whose values the slice takes from a case split
  find_symbols_sett split;
  for(const auto &step : equation.SSA_steps)
    if(step.is_assignment() && !step.ignore && step.lhs.type().id() == "pointer" &&
       has_subexpr(step.rhs, [&](const exprt &e) { return pointer_split(e, nullptr); }))
      split.insert(step.lhs.get("identifier"));
  if(split.empty())
    return false;

  auto over_split = [&](const exprt &e) { return pointer_split(e, &split); };
  for(const auto &step : equation.SSA_steps)
    if(step.is_assignment() && !step.ignore && has_subexpr(step.rhs, over_split))
      return true;
  return std::any_of(needed.begin(), needed.end(),
                     [&](const exprt &e) { return has_subexpr(e, over_split); });
}

void keep_facts_over_slice(symex_target_equationt &equation, const std::vector<exprt> &needed)
{
  // What the sliced image reads: the expressions and the assignments kept.
  find_symbols_sett read;
  for(const exprt &expr : needed)
    find_symbols(expr, read);
  // What the choice decides: the symbols assigned from it, directly or
  // through other assignments. A fact over them would rule out values of
  // the choice at states it does not fix (bits that the slice leaves to
  // player 1), and a probabilistic choice would lose weight there.
  find_symbols_sett decided;
  auto is_choice = [](const exprt &e)
  { return e.id() == "nondet_symbol" || e.id() == "prob_symbol"; };
  for(const auto &step : equation.SSA_steps)
  {
    if(!step.is_assignment())
      continue;
    if(!step.ignore)
    {
      find_symbols(step.lhs, read);
      find_symbols(step.rhs, read);
      find_symbols(step.guard_expr, read);
    }
    if(has_subexpr(step.rhs, is_choice) || has_symbol(step.rhs, decided) ||
       has_symbol(step.guard_expr, decided))
      decided.insert(step.lhs.get("identifier"));
  }

  // a pointer held in a variable (or a constant), not one read through a
  // dereference, whose case split over the objects makes large diagrams
  auto plain = [](const exprt &pointer)
  {
    const exprt *e = &pointer;
    while(e->id() == "typecast" && e->operands().size() == 1)
      e = &e->op0();
    return e->id() == "symbol" || e->is_constant();
  };
  auto over_variables = [&](const exprt &fact)
  {
    if(fact.id() != "not" || fact.operands().size() != 1)
      return false;
    const exprt &same = fact.op0();
    return same.id() == "same-object" && same.operands().size() == 2 && plain(same.op0()) &&
      plain(same.op1());
  };

  for(auto &step : equation.SSA_steps)
  {
    if(!step.is_assume())
      continue;
    if(!over_variables(step.cond_expr))
    {
      step.ignore = true;
      continue;
    }
    find_symbols_sett symbols;
    find_symbols(step.cond_expr, symbols);
    step.ignore = has_subexpr(step.cond_expr, is_choice) || has_symbol(step.cond_expr, decided) ||
      !std::all_of(symbols.begin(), symbols.end(),
                   [&](const irep_idt &id) { return read.count(id) != 0; });
  }
}

bool mtbdd_imagert::guard_before(std::vector<DdNode *> &parts, const mtbdd_var_sett &choice)
{
  // A program bit that only the conjuncts over the state before the
  // assignment read (a word the assignment overwrites, tied to the
  // predicates before it) leaves player 1 nothing to choose: at every
  // abstract state each of its values either allows the choices of the
  // other bits or none of them. Abstracting it keeps, at every state, the
  // same choices with the same successors; kept, it multiplies the image
  // by the number of its classes before the assignment (with x == i over
  // an overwritten x, cubic in the number of predicates).
  DdManager *dd = manager();
  auto speaks_before = [&](DdNode *v)
  {
    const unsigned index = v->index;
    if(index < bdd_propt::expression_var_no)
      return choice.find(v) == choice.end();
    return index >= unsigned(current_predicate_index(0)) &&
      (index - unsigned(current_predicate_index(0))) % 2 == 0;
  };

  std::vector<mtbdd_var_sett> supports(parts.size());
  std::vector<bool> before(parts.size());
  mtbdd_var_sett after_reads;
  for(std::size_t k = 0; k < parts.size(); k++)
  {
    get_mtbdd_vars(dd, parts[k], supports[k]);
    before[k] = std::all_of(supports[k].begin(), supports[k].end(), speaks_before);
    if(!before[k])
      after_reads.insert(supports[k].begin(), supports[k].end());
  }
  std::vector<DdNode *> unread;
  {
    mtbdd_var_sett bits;
    for(std::size_t k = 0; k < parts.size(); k++)
      if(before[k])
        for(DdNode *v : supports[k])
          if(v->index < bdd_propt::expression_var_no && after_reads.find(v) == after_reads.end())
            bits.insert(v);
    unread.assign(bits.begin(), bits.end());
  }

  bool changed = !unread.empty();
  if(changed)
  {
    std::vector<DdNode *> guard, kept;
    for(std::size_t k = 0; k < parts.size(); k++)
      (before[k] ? guard : kept).push_back(parts[k]);
    DdNode *g = DD_AndAll(dd, guard);
    g = DD_ThereExists(dd, g, unread.data(), int(unread.size()));
    parts.assign(1, g);
    parts.insert(parts.end(), kept.begin(), kept.end());
  }
  for(const mtbdd_var_sett &support : supports)
    Deref(dd, support);
  return changed;
}

DdNode *mtbdd_imagert::offers(const std::vector<DdNode *> &parts, const game_variablest &vars)
{
  // T is the conjunction of the parts with the back end's fresh variables
  // abstracted. Parts that share a fresh variable are joined and the fresh
  // variables abstracted from each join; player 2 is then abstracted from
  // the conjunction of the joins that mention it, and the others conjoined
  // afterwards. That gives T with player 2 abstracted, without building the
  // product of both kinds, which interleaved player-1 and player-2 bits
  // make large (a word's predicates before the assignment beside the
  // choice's after it).
  DdManager *dd = manager();
  std::vector<DdNode *> joins;
  std::vector<mtbdd_var_sett> supports;
  for(DdNode *part : parts)
  {
    Cudd_Ref(part);
    DdNode *join = part;
    mtbdd_var_sett support;
    get_mtbdd_vars(dd, part, support);
    for(std::size_t k = 0; k < joins.size();)
    {
      bool shares = false;
      for(DdNode *v : support)
        shares = shares ||
          (v->index >= bdd_propt::expression_var_no && v->index < bdd_propt::first_choice_index &&
           supports[k].find(v) != supports[k].end());
      if(!shares)
      {
        k++;
        continue;
      }
      join = DD_And(dd, join, joins[k]);
      for(DdNode *v : supports[k])
        if(!support.insert(v).second)
          Cudd_RecursiveDeref(dd, v);
      joins.erase(joins.begin() + std::ptrdiff_t(k));
      supports.erase(supports.begin() + std::ptrdiff_t(k));
    }
    joins.push_back(join);
    supports.push_back(support);
  }

  mtbdd_var_sett choice(vars.ndvars2, vars.ndvars2 + vars.num_ndvars2);
  DdNode *with = DD_Constant(dd, 1), *without = DD_Constant(dd, 1);
  for(std::size_t k = 0; k < joins.size(); k++)
  {
    mtbdd_var_sett fresh;
    get_mtbdd_vars_in_range(supports[k], fresh, bdd_propt::expression_var_no,
                            bdd_propt::first_choice_index);
    DdNode *join = mtbdd_reverse_there_exists(dd, joins[k], fresh);
    bool mentions = false;
    for(DdNode *v : supports[k])
      mentions = mentions || choice.find(v) != choice.end();
    Deref(dd, supports[k]);
    if(mentions)
      with = DD_And(dd, with, join);
    else
      without = DD_And(dd, without, join);
  }
  return DD_And(dd, without, DD_ThereExists(dd, with, vars.ndvars2, vars.num_ndvars2));
}

bool mtbdd_imagert::compute_prob_predicate_image(
  symex_target_equationt &equation, const std::vector<exprt> &from, const std::vector<exprt> &to,
  const selectiont &from_sel, const selectiont &to_sel, const exprt &reach, double bias,
  DdNode *&prob, DdNode *&relation, game_variablest &vars, game_variablest &vars_for_refinement,
  namingt &naming, bool optimise)
{
  DdManager *dd = manager();
  compute_nondet_predicate_image(equation, from, to, from_sel, to_sel, reach, relation,
                                 vars_for_refinement, naming, optimise);

  const int n = vars_for_refinement.num_ndvars2;
  DdNode **choice = vars_for_refinement.ndvars2;
  if(n < 1)
  {
    Cudd_RecursiveDeref(dd, relation);
    relation = nullptr;
    return true;
  }

  Cudd_Ref(relation);
  if(n == 1)
  {
    // choice bit 1 with the bias, 0 with the rest
    Cudd_Ref(relation);
    Cudd_Ref(choice[0]);
    Cudd_Ref(choice[0]);
    DdNode *one = DD_Apply(dd, APPLY_TIMES, relation, choice[0]);
    DdNode *zero = DD_Apply(dd, APPLY_TIMES, relation, DD_Not(dd, choice[0]));
    prob = DD_Apply(dd, APPLY_PLUS, DD_Apply(dd, APPLY_TIMES, DD_ExactConstant(dd, bias), one),
                    DD_Apply(dd, APPLY_TIMES, DD_ExactConstant(dd, complement_bias(bias)), zero));
    prob = DD_SumAbstract(dd, prob, choice, 1);
  }
  else
  {
    // Uniform over the 2^n valuations, halved while summing out one bit
    // after the other: no leaf is ever smaller than a final probability,
    // so a wide choice keeps its mass under the package's leaf tolerance
    // (1/2^n itself would be the zero leaf for large n).
    prob = relation;
    for(int i = n - 1; i >= 0; i--)
    {
      prob = DD_SumAbstract(dd, prob, choice + i, 1);
      prob = DD_Apply(dd, APPLY_TIMES, prob, DD_Constant(dd, 0.5));
    }
  }

  // the probabilities stand where every choice bit is 0
  for(int i = 0; i < n; i++)
  {
    Cudd_Ref(choice[i]);
    prob = DD_Apply(dd, APPLY_TIMES, prob, DD_Not(dd, choice[i]));
  }

  vars = vars_for_refinement;
  return false;
}

} // namespace velmira
