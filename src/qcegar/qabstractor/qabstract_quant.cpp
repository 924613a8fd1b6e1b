// Explicit transitions of probabilistic and non-deterministic
// assignments: the concrete values of the choice, one SAT image over all
// of them, and the player-1 choices with one update per outcome.
#include <algorithm>
#include <cassert>
#include <iostream>
#include <list>

#include <goto-programs/prob_bias.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/context.h>
#include <util/cube_functions.h>
#include <util/std_expr.h>
#include <util/rewrite_preorder.h>
#include <util/symbol_finders.h>
#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include "qabstractor.h"
#include "qpredicate_image.h"

namespace velmira
{

namespace
{
// Builds explicit transitions for choices by listing outcomes. pred_abstract_assign_explicit_quant
// first tries a simple form, whose outcomes are valuations of the changed predicates; failing
// that, it lists concrete values, or one witness per distinguishable set of values, and takes a
// single image over one copy of the assignment per value. The resulting cubes are decoded into a
// guard and player-1 choices, each of which fixes the unknowns and holds the outcomes. Functions
// with a bool result return true when they decline, and the transition is set only once an image
// has succeeded, so the caller can go on to another method.
const codet &assignment_of(qabstract_programt::targett it)
{
  const goto_programt::const_targett c = it->code.concrete_pc;
  assert(c->is_assign());
  const codet &code = to_code(c->code);
  assert(code.operands().size() == 2);
  return code;
}

// the checks every form of this abstraction makes
void check_quant_assignment(qabstract_programt::targett it)
{
  assert(it->code.transition_relation.has_nondeterminism());
  const irep_idt &statement = assignment_of(it).op1().get("statement");
  assert(statement == "nondet" || statement == "prob");
  (void)statement;
}

transition_typet quant_type(qabstract_programt::targett it)
{
  return assignment_of(it).op1().get("statement") == "nondet"
    ? qabstract_transition_relationt::NONDET_ASSIGN
    : qabstract_transition_relationt::PROB_ASSIGN;
}

// the copies of the selected predicates, in increasing number
std::vector<exprt> selected(const std::vector<exprt> &copies,
                            const std::map<unsigned int, bool> &selection)
{
  std::vector<exprt> result;
  for(const auto &[nr, flag] : selection)
    if(flag)
      result.push_back(copies[nr]);
  return result;
}

std::set<exprt> nonconst_symbols(const std::vector<exprt> &expressions)
{
  std::set<exprt> symbols;
  for(const exprt &e : expressions)
    find_any_nonconst_symbols(e, symbols);
  return symbols;
}

// the left-hand sides the equation assigns
std::set<exprt> assigned_symbols(const symex_target_equationt &equation)
{
  std::set<exprt> result;
  // Ignored steps do not count, so a symbol assigned only there is not taken as decided by the
  // assignment.
  for(const auto &step : equation.SSA_steps)
    if(step.is_assignment() && !step.ignore)
      result.insert(step.lhs);
  return result;
}
} // namespace

// Lists every value of the left-hand side's type, or declines with choices empty if it is neither
// Boolean nor an integer of 1 to 8 bits. It also resets the relation's bias to 0.5, even when it
// declines.
bool qabstractort::compute_quant_choices(targett it, std::vector<exprt> &choices)
{
  choices.clear();
  it->code.transition_relation.bias = 0.5;

  const typet type = ns.follow(assignment_of(it).op0().type());

  if(type.id() == "bool")
  {
    choices.push_back(false_exprt());
    choices.push_back(true_exprt());
    return false;
  }

  if(type.id() != "unsignedbv" && type.id() != "signedbv")
    return true;

  const unsigned width = bv_width(type);
  // At most 256 values, since each one adds a full copy of the to predicates to the image.
  if(width == 0 || width > 8)
    return true;

  const bool is_signed = type.id() == "signedbv";
  // In increasing order from the smallest value: 3 signed bits give first = -4 and count = 8,
  // hence -4 to 3; 3 unsigned bits give 0 to 7.
  const long first = is_signed ? -(1l << (width - 1)) : 0;
  const long count = 1l << width;
  for(long v = first; v < first + count; v++)
    choices.push_back(from_integer(v, type));
  return false;
}

namespace
{
// the conditions of a Boolean expression: what its connectives combine
// (an "if" over Boolean values counts as one), each once
void collect_conditions(const exprt &expr, std::vector<exprt> &conditions)
{
  // An explicit stack replaces recursion. For (x < 3 and not y = 0) or x < 3 with integer x and y,
  // the result is x < 3 and y = 0: the integer equality is not a connective, because its last
  // operand is not Boolean. Constants are dropped, as they tell no values apart.
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    // The reference stays valid after the pop, as it names the expression and not the stack's
    // slot.
    stack.pop_back();
    const irep_idt &id = e.id();
    const bool connective = id == "not" || id == "and" || id == "or" || id == "=>" || id == "xor" ||
      ((id == "=" || id == "notequal" || id == "if") && e.type().id() == "bool" &&
       e.has_operands() && e.operands().back().type().id() == "bool");
    if(connective)
      for(const exprt &op : e.operands())
        stack.push_back(&op);
    else if(!e.is_constant() &&
            std::find(conditions.begin(), conditions.end(), e) == conditions.end())
      conditions.push_back(e);
  }
}
} // namespace

// Replaces all values of a wide choice by one value per valuation of the conditions that read it.
// If the new values test choice < 10 and choice = 5, three valuations are possible, so 5, some
// other value below 10 and one from 10 up suffice. Only "nondet" qualifies: for "prob" the number
// of values behind each valuation would matter, and a witness does not carry it.
bool qabstractort::compute_quant_witnesses(targett it, const std::vector<exprt> &wp,
                                           const predicate_flagst &to_predicates,
                                           std::vector<exprt> &choices)
{
  choices.clear();
  const codet &code = assignment_of(it);
  const typet type = ns.follow(code.op0().type());
  if(code.op1().get("statement") != "nondet" ||
     (type.id() != "unsignedbv" && type.id() != "signedbv"))
    return true;

  // the conditions over the choice in the new values of the to predicates
  std::vector<exprt> conditions;
  for(const auto &[nr, flag] : to_predicates)
    if(flag)
      collect_conditions(wp[nr], conditions);
  exprt choice;
  choice.make_nil();
  std::vector<exprt> over_choice;
  for(const exprt &c : conditions)
  {
    bool reads_choice = false, reads_state = false;
    // The callback returns false throughout, so that the search visits every subexpression; its
    // own result is not needed.
    has_subexpr(c,
                [&](const exprt &e)
                {
                  if(e.id() == "nondet_symbol")
                  {
                    if(choice.is_nil())
                      choice = e;
                    // A second, different "nondet_symbol" counts as state, since a witness fixes
                    // only the first one. The variable choice lives across the conditions, so they
                    // must all read the same symbol.
                    reads_state = reads_state || e != choice;
                    reads_choice = true;
                  }
                  else
                    reads_state = reads_state || e.id() == "symbol" || e.id() == "next_symbol" ||
                      e.id() == "predicate_symbol" || e.id() == "address_of";
                  return false;
                });
    // A condition that does not read the choice has the same truth whichever value is picked, so
    // it needs no witness.
    if(!reads_choice)
      continue;
    // For a condition such as choice < y, which values behave alike depends on the state, so no
    // fixed list of witnesses would do.
    if(reads_state)
      return true;
    over_choice.push_back(c);
  }
  // Eight conditions bound the search below at 256 valuations, the same limit as for listing all
  // values.
  if(over_choice.size() > 8 || (choice.is_not_nil() && ns.follow(choice.type()) != type))
    return true;
  if(choice.is_nil())
  {
    // no to predicate reads the choice: any value stands for all
    choices.push_back(from_integer(0, type));
    return false;
  }

  // all valuations of the conditions that some value has, each with one
  // of its values: the conditions over a symbol for the choice, and each
  // valuation found blocked
  const symbol_exprt value("velmira::choice_witness", choice.type());
  // The variant without simplification, because clauses over existing literals are added between
  // the calls, and preprocessing might have eliminated their variables.
  satcheck_no_simplifiert satcheck;
  bv_pointerst solver(satcheck);
  solver.set_namespace(ns);
  bvt literals;
  for(exprt c : over_choice)
  {
    // Works on the loop's own copy of the condition. Replacing the choice by one named symbol
    // links all conditions to the same value and lets it be read back from the model.
    rewrite_preorder(c,
                     [&](exprt &e)
                     {
                       if(e != choice)
                         return rewrite_stept::DESCEND;
                       e = value;
                       return rewrite_stept::REWRITTEN;
                     });
    literals.push_back(solver.convert(c));
  }
  // Each round finds a valuation not seen before, so there are at most as many rounds as
  // valuations.
  while(solver.dec_solve() == decision_proceduret::D_SATISFIABLE)
  {
    exprt v = solver.get(value);
    if(!v.is_constant())
      return true;
    // The choices carry the type of the left-hand side, like those of compute_quant_choices.
    v.type() = type;
    choices.push_back(v);
    bvt blocking;
    // The clause asks that at least one condition turn out differently: after a true and b false
    // it is (not a or b). The model is read in full before the clause is added.
    for(literalt l : literals)
      blocking.push_back(satcheck.l_get(l).is_true() ? !l : l);
    if(blocking.empty())
      break;
    satcheck.lcnf(blocking);
  }
  return choices.empty();
}

// The bias stays 0.5 unless a Boolean "prob" has an operand whose value bias_value can read.
void qabstractort::compute_quant_bias(targett it, double &bias)
{
  bias = 0.5;
  const codet &code = assignment_of(it);
  const exprt &rhs = code.op1();
  if(ns.follow(code.op0().type()).id() != "bool" || rhs.get("statement") != "prob" ||
     rhs.operands().empty())
    return;

  // from the constant's value, exactly: its printed text may be rounded
  // (a float constant prints with six decimals); the reader has refused
  // binaries with a bias that is not a probability
  double value;
  if(bias_value(rhs.op0(), value))
    bias = value;
}

// Returns false once the transition is set. A null wp restricts it to types whose values can all
// be listed; given wp, a wide choice may fall back to witnesses.
bool qabstractort::pred_abstract_assign_explicit_quant(targett it, symex_target_equationt &equation,
                                                       const std::vector<exprt> &from,
                                                       const std::vector<exprt> &to,
                                                       const predicate_flagst &from_predicates,
                                                       const predicate_flagst &to_predicates,
                                                       const std::vector<exprt> *wp)
{
  check_quant_assignment(it);

  if(!pred_abstract_assign_explicit_quant_simple(it, equation, from, to, from_predicates,
                                                 to_predicates))
    return false;

  std::vector<exprt> choices;
  // The full list is tried first and witnesses only where it declines. compute_quant_witnesses
  // clears choices before filling it.
  if(compute_quant_choices(it, choices) &&
     (wp == nullptr || compute_quant_witnesses(it, *wp, to_predicates, choices)))
    return true;

  // one assignment of each choice after another, on one state
  symex_target_equationt choice_equation(ns);
  contextt new_symbols;
  basic_symext symex(ns, new_symbols, choice_equation);
  symex.executor_options.set_option("simplify", true);
  goto_symex_statet state;
  std::list<exprt> constraints;
  std::vector<exprt> choice_from, choice_to;
  qbuild_explicit_quant_equation(ns, abstract_model.predicates, concrete_model,
                                 it->code.concrete_pc, choices, constraints, choice_equation,
                                 choice_from, choice_to, symex, state);
  assert(constraints.empty());

  // the to selection once per choice
  const unsigned n = unsigned(abstract_model.predicates.size());
  // Copy j of predicate i has number j * n + i: with 3 predicates, predicate 1 under choice 2 is
  // number 7. Increasing numbers thus run through all predicates of one choice before the next,
  // the order in which the cubes are decoded.
  predicate_flagst replicated;
  for(unsigned j = 0; j < choices.size(); j++)
    for(const auto &[i, flag] : to_predicates)
      replicated[j * n + i] = flag;

  qabstract_transition_relationt &relation = it->code.transition_relation;
  cube_sett cubes;
  // Declines when not even the image without the reach has a cube; the relation then keeps its
  // earlier transition.
  if(image_under_reach(it->location_number, relation, choice_from, choice_to, from_predicates,
                       replicated, choice_equation, cubes))
    return true;

  const transition_typet type = quant_type(it);
  explicit_quant_transitiont *t = make_explicit_quant_transitions_sat(
    type, from_predicates, to_predicates, relation.values, choices, cubes);
  relation.transition_type = type;
  relation.method = qabstract_transition_relationt::EXPLICIT;
  // The bias goes into the transition before the relation receives it.
  compute_quant_bias(it, t->bias);
  relation.set_transition(t);
  number_sat_abstractions++;
  number_sat_quant_abstractions++;
  return false;
}

// Abstracts the choice independently of the state, so that one transition with an open guard
// suffices. This needs to predicates over at most one symbol, which the assignment itself writes.
bool qabstractort::pred_abstract_assign_explicit_quant_simple(
  targett it, symex_target_equationt &equation, const std::vector<exprt> &from,
  const std::vector<exprt> &to, const predicate_flagst &from_predicates,
  const predicate_flagst &to_predicates)
{
  check_quant_assignment(it);

  const std::vector<exprt> F = selected(from, from_predicates), T = selected(to, to_predicates);
  const std::set<exprt> from_symbols = nonconst_symbols(F), to_symbols = nonconst_symbols(T);
  if(from_symbols.size() > 1 || to_symbols.size() > 1)
    return true;

  // The outcomes of the simple form are valuations of the to predicates.
  // They stand for the choice only when nothing but the new left-hand
  // side decides them, and are weighted as the concrete choices only when
  // they are those choices: a Boolean "prob" whose one to predicate is the
  // left-hand side itself.
  const std::set<exprt> assigned = assigned_symbols(equation);
  for(const exprt &s : to_symbols)
    if(assigned.count(s) == 0)
      return true;

  std::vector<exprt> choices;
  if(compute_quant_choices(it, choices))
    return true;

  const codet &code = assignment_of(it);
  const transition_typet type = quant_type(it);
  if(type == qabstract_transition_relationt::PROB_ASSIGN)
  {
    // Several integer values may share one valuation, and a single outcome for them would lose
    // their combined weight.
    if(ns.follow(code.op0().type()).id() != "bool")
      return true;
    exprt lhs = code.op0();
    // Types are resolved first, as the comparison with the predicate below includes them.
    base_type(lhs, ns);
    unsigned count = 0;
    bool is_lhs = false;
    for(const auto &[nr, flag] : to_predicates)
      if(flag)
      {
        count++;
        is_lhs = abstract_model.predicates[nr] == lhs;
      }
    // With exactly one flagged predicate, is_lhs speaks for that one, although the loop overwrites
    // it.
    if(count != 1 || !is_lhs)
      return true;
  }

  predicate_flagst no_from;
  // With no from predicate flagged and true as the reach, the image consists of valuations of the
  // to predicates alone.
  for(const auto &entry : from_predicates)
    no_from[entry.first] = false;
  cube_sett sat_cubes;
  qpredicate_image_satqe(get_message_handler(), from, to, no_from, to_predicates, true_exprt(),
                         equation, ns, sat_cubes);
  // nothing the choice can do
  if(sat_cubes.no_insertions() == 0)
    return true;

  // the from part all stars, then one position per valuation of the to
  // predicates: whether the choice can produce it
  const std::size_t m = T.size();
  // For m = 2 the cube has F.size() stars and then four plain positions. Position v stands for the
  // valuation whose b-th to predicate is bit b of v, so v = 2 means first false, second true.
  // cube_to_explicit_quant_updates reads the positions back by the same rule. With m = 0 there is
  // one position, for the empty valuation.
  cubest::bitvt mask(F.size(), true), bits;
  for(std::size_t v = 0; v < (std::size_t(1) << m); v++)
  {
    std::vector<bool> valuation(m);
    for(std::size_t b = 0; b < m; b++)
      valuation[b] = ((v >> b) & 1) != 0;
    mask.push_back(false);
    bits.push_back(contains_cube(sat_cubes, valuation));
  }
  cube_sett cubes;
  cubes.insert(mask, bits);

  qabstract_transition_relationt &relation = it->code.transition_relation;
  explicit_quant_transitiont *t = make_explicit_quant_transitions_qbf(
    type, from_predicates, to_predicates, relation.values, cubes);
  relation.transition_type = type;
  relation.method = qabstract_transition_relationt::EXPLICIT;
  compute_quant_bias(it, t->bias);
  // The result needs no check, as the same call has already succeeded above.
  compute_quant_choices(it, t->concrete_choices);
  relation.set_transition(t);
  number_sat_abstractions++;
  number_sat_quant_abstractions++;
  number_sat_quant_simple_abstractions++;
  return false;
}

// Decodes cubes laid out as the guard's positions followed by one block of to predicates per
// choice. Each star in the blocks doubles the number of player-1 choices for that guard.
explicit_quant_transitiont *qabstractort::make_explicit_quant_transitions_sat(
  transition_typet type, const predicate_flagst &from_predicates,
  const predicate_flagst &to_predicates, const exprmapt &values, const std::vector<exprt> &choices,
  const cube_sett &cubes)
{
  explicit_quant_transitiont *t = new explicit_quant_transitiont(type, values);
  assert(choices.size() > 0);

  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      unsigned position = 0, bit = 0;
      exprmapt guard;
      cube_to_explicit_guard(from_predicates, mask, bits, guard, position, bit);
      t->guards.push_back(guard);

      // per concrete choice, its deterministic updates
      std::vector<std::vector<exprmapt>> det_to_maps(choices.size());
      for(std::size_t j = 0; j < choices.size(); j++)
      {
        // position and bit are not reset between choices: each call consumes the block of choice j
        // and leaves them at the start of the next.
        exprmapt update;
        cube_to_explicit_normal_updates(to_predicates, mask, bits, values, update, position, bit);
        resolve_nondet(update, det_to_maps[j]);
      }

      // every combination of one update per choice, the first choice
      // varying fastest
      std::vector<std::vector<exprmapt>> player1;
      // One digit per choice, counting through its alternatives. With 2 and 3 alternatives the
      // order is 00, 10, 20 only if the first had three; here it is 00, 10, 01, 11, 02, 12. Every
      // digit starts valid, since resolve_nondet yields at least one map.
      std::vector<std::size_t> odometer(choices.size(), 0);
      while(true)
      {
        std::vector<exprmapt> outcomes;
        // Outcome j belongs to concrete choice j, so the outcomes line up with concrete_choices.
        for(std::size_t j = 0; j < choices.size(); j++)
          outcomes.push_back(det_to_maps[j][odometer[j]]);
        player1.push_back(outcomes);

        std::size_t j = 0;
        // Finds the first digit that can still rise; if there is none, all combinations have been
        // produced.
        while(j < choices.size() && odometer[j] + 1 >= det_to_maps[j].size())
          j++;
        if(j == choices.size())
          break;
        odometer[j]++;
        // The digits below the raised one start over, as in a carry.
        for(std::size_t k = 0; k < j; k++)
          odometer[k] = 0;
      }
      t->quant_updates.push_back(player1);
    }

  t->concrete_choices = choices;
  return t;
}

// Decodes the simple form's cubes. The guard must be read before the updates, because its
// positions come first.
explicit_quant_transitiont *qabstractort::make_explicit_quant_transitions_qbf(
  transition_typet type, const predicate_flagst &from_predicates,
  const predicate_flagst &to_predicates, const exprmapt &values, const cube_sett &cubes)
{
  explicit_quant_transitiont *t = new explicit_quant_transitiont(type, values);
  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      unsigned position = 0, bit = 0;
      exprmapt guard;
      cube_to_explicit_guard(from_predicates, mask, bits, guard, position, bit);
      std::vector<std::vector<exprmapt>> choices;
      cube_to_explicit_quant_updates(to_predicates, mask, bits, values, choices, position, bit);
      t->guards.push_back(guard);
      t->quant_updates.push_back(choices);
    }
  return t;
}

// Here a position stands for a whole valuation of the to predicates, not for one predicate. Plain
// 1 means the valuation is possible, plain 0 that it is not, and a star that it is unknown. With
// one to predicate p, mask 0,1 and bits 1 give two player-1 choices: the outcome p = false alone,
// and the outcomes p = false and p = true.
void qabstractort::cube_to_explicit_quant_updates(const predicate_flagst &to_predicates,
                                                  const cubest::bitvt &mask,
                                                  const cubest::bitvt &bits, const exprmapt &values,
                                                  std::vector<std::vector<exprmapt>> &choices,
                                                  unsigned &position, unsigned &bit)
{
  predicate_resolvert resolver;
  construct_predicate_resolver(resolver, to_predicates);
  const std::size_t m = resolver.size();

  // candidate k: possible (true) or unknown, with its valuation
  std::map<unsigned int, exprt> candidates;
  std::vector<std::size_t> valuation_of;
  unsigned k = 0;
  for(std::size_t v = 0; v < (std::size_t(1) << m); v++)
  {
    if(!mask[position])
    {
      if(bits[bit])
      {
        // Candidates are numbered without gaps, as impossible valuations are left out;
        // valuation_of leads from a candidate back to its valuation.
        candidates[k++] = true_exprt();
        valuation_of.push_back(v);
      }
      // The bit is consumed for an impossible valuation as well, or the following positions would
      // read the wrong one.
      bit++;
    }
    else
    {
      candidates[k++] = exprt("nondet_symbol", bool_typet());
      valuation_of.push_back(v);
    }
    position++;
  }

  std::vector<std::map<unsigned int, exprt>> resolved;
  // Each way of settling the unknown candidates becomes one player-1 choice.
  resolve_nondet(candidates, resolved);

  for(const auto &candidate_map : resolved)
  {
    std::vector<exprmapt> outcomes;
    for(const auto &[c, possible] : candidate_map)
    {
      // A candidate settled as false offers no outcome in this choice.
      if(!possible.is_true())
        continue;
      exprmapt update;
      // Known values are the same in each outcome; the nil ones belong to the to predicates and
      // are filled from the valuation's bits next.
      for(const auto &[i, value] : values)
        if(i < to_predicates.size() && value.is_not_nil())
          update[i] = value;
      for(const auto &[b, nr] : resolver)
        update[nr].make_bool(((valuation_of[c] >> b) & 1) != 0);
      outcomes.push_back(update);
    }
    choices.push_back(outcomes);
  }
}

} // namespace velmira
