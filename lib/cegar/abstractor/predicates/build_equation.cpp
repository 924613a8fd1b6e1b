#include "build_equation.h"

#include <cassert>
#include <iterator>
#include <set>

#include <goto-symex/precondition.h>
#include <pointer-analysis/distinct_objects.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/replace_expr.h>
#include <util/find_symbols.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "abstract_expression.h"

namespace
{
// Where the weakest preconditions read the value sets: the instruction
// after target when the analysis holds a state there, else target.
goto_programt::const_targett precondition_location(concrete_modelt &model,
                                                   goto_programt::const_targett target)
{
  goto_programt::const_targett next = std::next(target);
  // the end of "main" is no instruction
  goto_functionst::function_mapt::const_iterator main =
    model.goto_functions.function_map.find("main");
  if(main != model.goto_functions.function_map.end() &&
     next == main->second.body.instructions.end())
    return target;
  return model.value_set_analysis.has_location(next) ? next : target;
}

// The instruction's code, with the pointers it dereferences collected.
codet collected_code(goto_programt::const_targett target, abstract_dynamic_objectst &objects)
{
  codet code = to_code(target->code);
  objects.collect(code);
  return code;
}

void collect_predicates(const predicatest &predicates, abstract_dynamic_objectst &objects)
{
  for(unsigned i = 0; i < predicates.size(); i++)
    objects.collect(predicates[i]);
}

// from[i] and to[i] := predicate i with its dereferences replaced.
void replaced_copies(const predicatest &predicates, const abstract_dynamic_objectst &objects,
                     std::vector<exprt> &from, std::vector<exprt> &to)
{
  const std::size_t n = predicates.size();
  from.resize(n);
  to.resize(n);
  for(unsigned i = 0; i < n; i++)
  {
    from[i] = predicates[i];
    objects.replace(from[i]);
    to[i] = from[i];
  }
}

// The state reads the instruction and keeps its value set out of the
// assignments that are recorded.
void start_state(goto_symex_statet &state, goto_programt::const_targett target)
{
  state.source.pc = target;
  state.use_value_set = false;
}

// The symbols that the case splits compare for pointers read through a
// dereference take their values in the state as it is: expressions renamed
// after this read the values of this state.
void define_pointers(basic_symext &symex, goto_symex_statet &state,
                     const abstract_dynamic_objectst &objects)
{
  for(const auto &[symbol, value] : objects.definitions())
    symex.symex(state, code_assignt(symbol, value));
}

void define_pointers(const namespacet &ns, symex_targett &target, goto_symex_statet &state,
                     const abstract_dynamic_objectst &objects)
{
  contextt new_symbols;
  basic_symext symex(ns, new_symbols, target);
  define_pointers(symex, state, objects);
}

void rename_and_simplify(std::vector<exprt> &copies, std::size_t first, std::size_t last,
                         goto_symex_statet &state, const namespacet &ns)
{
  for(std::size_t i = first; i < last; i++)
  {
    state.rename(copies[i], ns);
    simplify(copies[i]);
  }
}

// the "statement" of the assigned side effect, type casts aside (empty
// for another right-hand side or another instruction)
irep_idt assigned_side_effect(goto_programt::const_targett target)
{
  if(!target->is_assign() || target->code.operands().size() != 2)
    return irep_idt();
  const exprt *rhs = &target->code.op1();
  while(rhs->id() == "typecast" && rhs->operands().size() == 1)
    rhs = &rhs->op0();
  return rhs->id() == "sideeffect" ? rhs->get("statement") : irep_idt();
}

// an assignment of a value that is no probabilistic or non-deterministic
// choice and no allocation (whose execution assumes that the new object
// is not allocated yet, over the object it makes)
bool is_deterministic_assignment(goto_programt::const_targett target)
{
  if(!target->is_assign() || target->code.operands().size() != 2)
    return false;
  const irep_idt statement = assigned_side_effect(target);
  return statement != "nondet" && statement != "prob" && statement != "malloc";
}

// a probabilistic or non-deterministic choice assigned
bool is_choice_assignment(goto_programt::const_targett target)
{
  const irep_idt statement = assigned_side_effect(target);
  return statement == "nondet" || statement == "prob";
}

// the name of the symbol that stands for the value a choice assigns (made
// where it is needed: a name made at start-up would renumber every name
// after it, and with them the order of sets of names)
const char *const choice_value_identifier = "tembix::choice_value";

// an allocation into a variable (not into a cell read through a pointer)
bool is_allocation_into_variable(goto_programt::const_targett target)
{
  return assigned_side_effect(target) == "malloc" && !has_dereference(target->code.op0());
}

// the assignment changes a variable of the pointer of a dereference that
// one of the predicates reads
bool moves_dereferenced_pointer(goto_programt::const_targett target, const predicatest &predicates)
{
  const exprt *lhs = &target->code.op0();
  while((lhs->id() == "member" || lhs->id() == "index" || lhs->id() == "typecast") &&
        lhs->has_operands())
    lhs = &lhs->op0();
  if(lhs->id() != "symbol")
    return false;

  abstract_dynamic_objectst objects;
  for(unsigned i = 0; i < predicates.size(); i++)
    objects.collect(predicates[i]);
  for(const exprt &pointer : objects.pointers)
  {
    find_symbols_sett symbols;
    find_symbols(pointer, symbols);
    if(symbols.count(lhs->get("identifier")) != 0)
      return true;
  }
  return false;
}

// Reads of an array through an update, in the decision procedure's
// meaning: an update at a position outside the array changes nothing, and
// a read there gives zero. The simplifier reads (a WITH [i:=v])[i] as v
// whatever i is, so a precondition simplified as it is would give a
// predicate over a[i] after a[i] = v a value that the next instruction's
// image (over a[i] as it is) rules out where i lies outside the array, and
// such a state would have no successor. A read e at a position j not known
// to lie inside the array of n elements becomes
// (j == i && j >= 0 && j < n) ? v : a[j] (a[j] alone for a constant j
// outside), which the simplifier keeps exact.
rewrite_stept bound_updated_read(exprt &e, const namespacet &ns)
{
  if(e.id() != "index" || e.operands().size() != 2 || e.op0().id() != "with" ||
     e.op0().operands().size() != 3)
    return rewrite_stept::DESCEND;
  const typet &array_type = ns.follow(e.op0().type());
  mp_integer size;
  if(array_type.id() != "array" || to_integer(to_array_type(array_type).size(), size))
    return rewrite_stept::DESCEND;

  const exprt &position = e.op1();
  mp_integer constant;
  const bool is_constant = !to_integer(position, constant);
  if(is_constant && constant >= 0 && constant < size)
    return rewrite_stept::DESCEND;

  exprt &with = e.op0();
  exprt old_read = index_exprt(with.op0(), position, e.type());
  if(is_constant)
  {
    e.swap(old_read);
    return rewrite_stept::DESCEND;
  }

  exprt updated = with.op1();
  if(updated.type() != position.type())
    updated.make_typecast(position.type());
  const exprt zero = from_integer(0, position.type());
  const exprt bound = from_integer(size, position.type());
  if(zero.is_nil() || bound.is_nil())
    return rewrite_stept::DESCEND;
  exprt inside =
    gen_and(equality_exprt(position, updated), binary_relation_exprt(position, ">=", zero),
            binary_relation_exprt(position, "<", bound));
  exprt read("if", e.type());
  read.move_to_operands(inside, with.op2(), old_read);
  e.swap(read);
  // the old array may be an update again
  return rewrite_stept::DESCEND;
}

void bound_updated_reads(exprt &expr, const namespacet &ns)
{
  rewrite_preorder(expr, [&ns](exprt &e) { return bound_updated_read(e, ns); });
}

// wp[i] := the simplified weakest precondition of exprs[i] over the
// steps, which end in state; with facts, what leaving out the writes that
// the value sets rule out relied on is appended to them.
void preconditions_over(const namespacet &ns, const std::vector<exprt> &exprs,
                        concrete_modelt &model, goto_programt::const_targett location,
                        const symex_target_equationt &steps, const goto_symex_statet &state,
                        std::vector<exprt> &wp, std::vector<exprt> *facts)
{
  wp.resize(exprs.size());
  for(std::size_t i = 0; i < exprs.size(); i++)
  {
    wp[i] = exprs[i];
    if(facts == nullptr)
      precondition(ns, model.value_set_analysis, location, steps, state, wp[i]);
    else
      precondition(ns, model.value_set_analysis, location, steps, state, wp[i], *facts);
    bound_updated_reads(wp[i], ns);
    simplify(wp[i]);
  }
}

// The same over code, the statement of target or one that stands for it,
// executed with the cells as they are on a state of its own.
void preconditions_of_code(const namespacet &ns, const std::vector<exprt> &exprs,
                           concrete_modelt &model, const codet &code,
                           goto_programt::const_targett target,
                           goto_programt::const_targett location, std::vector<exprt> &wp,
                           std::vector<exprt> *facts)
{
  symex_target_equationt heap_equation(ns);
  goto_symex_statet heap_state;
  start_state(heap_state, target);
  basic_symex(code, ns, heap_equation, heap_state);
  preconditions_over(ns, exprs, model, location, heap_equation, heap_state, wp, facts);
}

// wp[i] := the simplified weakest precondition of exprs[i] over the
// instruction (the expression as it is, dereferences included). The
// equation's abstract dynamic objects stand for heap cells in this
// instruction only, so code that reads or writes the heap is executed
// once more with its cells as they are, whose writes the preconditions
// see; other code takes the equation as it is. With facts, what leaving
// out the writes that the value sets rule out relied on is appended.
void weakest_preconditions(const namespacet &ns, const std::vector<exprt> &exprs,
                           concrete_modelt &model, goto_programt::const_targett target,
                           goto_programt::const_targett location,
                           const symex_target_equationt &equation, const goto_symex_statet &state,
                           std::vector<exprt> &wp, bool own_run = false,
                           std::vector<exprt> *facts = nullptr)
{
  const codet &code = to_code(target->code);
  if(own_run || has_dereference(code))
    preconditions_of_code(ns, exprs, model, code, target, location, wp, facts);
  else
    preconditions_over(ns, exprs, model, location, equation, state, wp, facts);
}

std::vector<exprt> predicate_list(const predicatest &predicates)
{
  std::vector<exprt> list;
  list.reserve(predicates.size());
  for(unsigned i = 0; i < predicates.size(); i++)
    list.push_back(predicates[i]);
  return list;
}

void weakest_preconditions(const namespacet &ns, const predicatest &predicates,
                           concrete_modelt &model, goto_programt::const_targett target,
                           goto_programt::const_targett location,
                           const symex_target_equationt &equation, const goto_symex_statet &state,
                           std::vector<exprt> &wp)
{
  weakest_preconditions(ns, predicate_list(predicates), model, target, location, equation, state,
                        wp);
}

// one of each, none that holds anyway
void distinct_facts(std::vector<exprt> &facts)
{
  std::set<exprt> distinct;
  for(exprt &fact : facts)
  {
    simplify(fact);
    if(!fact.is_true())
      distinct.insert(fact);
  }
  facts.assign(distinct.begin(), distinct.end());
}
} // namespace

std::vector<exprt> value_set_facts(concrete_modelt &model, goto_programt::const_targett location,
                                   const predicatest &predicates)
{
  std::set<exprt> pointers;
  for(unsigned i = 0; i < predicates.size(); i++)
    compared_pointers(predicates[i], pointers);
  std::vector<exprt> facts;
  distinct_object_facts(model.value_set_analysis, location, pointers, facts);
  return facts;
}

void qbuild_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                     goto_programt::const_targett target, std::list<exprt> &constraints,
                     symex_target_equationt &equation, std::vector<exprt> &from,
                     std::vector<exprt> &to, std::vector<exprt> &wp)
{
  contextt new_symbols;
  basic_symext symex(ns, new_symbols, equation);
  symex.executor_options.set_option("simplify", true);
  goto_symex_statet state;
  qbuild_equation(ns, predicates, model, target, constraints, equation, from, to, wp, symex, state);
}

void qbuild_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                     goto_programt::const_targett target, std::list<exprt> &constraints,
                     symex_target_equationt &equation, std::vector<exprt> &from,
                     std::vector<exprt> &to, std::vector<exprt> &wp, basic_symext &symex,
                     goto_symex_statet &state)
{
  exprt extra_before, extra_after;
  qbuild_equation(ns, predicates, exprt(), model, target, constraints, equation, from, to, wp,
                  extra_before, extra_after, symex, state);
}

void qbuild_equation(const namespacet &ns, const predicatest &predicates, const exprt &extra,
                     concrete_modelt &model, goto_programt::const_targett target,
                     std::list<exprt> &, symex_target_equationt &equation, std::vector<exprt> &from,
                     std::vector<exprt> &to, std::vector<exprt> &wp, exprt &extra_before,
                     exprt &extra_after, basic_symext &symex, goto_symex_statet &state)
{
  const goto_programt::const_targett location = precondition_location(model, target);

  // The abstract objects of pointers of different types are different
  // objects, so a write into the heap through one pointer type would not
  // reach a cell read through another (an int * into a heap struct, a
  // char * into a heap int); and an object stands for the cell its
  // pointer expression names, which is another cell after an assignment
  // that changes the pointer (u = u + 4 under *(int *)(u - 4)). After
  // such an instruction each predicate holds where its weakest
  // precondition, which reads the cells as they are, held before: that is
  // its value after the instruction.
  //
  // An allocation moves its pointer onto an object that no pointer named
  // before, and the cells read through the other pointers stay where they
  // were: the preconditions say so (they decide every comparison of the
  // new address with a pointer of the state before), while the images of
  // the predicates after it, read through the case splits over the new
  // pointer, would let an old pointer name the new object and a cell
  // read through an old pointer change. Its predicates are taken over by
  // precondition too, and the image executes the allocation of the object
  // that the preconditions name.
  const bool allocation = is_allocation_into_variable(target);
  const bool by_precondition = allocation ||
    (is_deterministic_assignment(target) &&
     (has_dereference(target->code.op0()) || moves_dereferenced_pointer(target, predicates)));
  const unsigned first_object = basic_symext::dynamic_counter;

  // The decision procedure reads pointers as values: what the value sets
  // know of the pointers that the predicates compare or dereference
  // (which of them name different objects, before and after the
  // instruction) it assumes, as it assumes what the preconditions rely on
  // where they leave out a heap write that the value sets rule out. So the
  // predicates after the instruction agree with one another, and with what
  // the next instruction's abstraction assumes of them.
  std::vector<exprt> before = value_set_facts(model, target, predicates);
  std::vector<exprt> after;
  if(location != target)
    after = value_set_facts(model, location, predicates);
  if(by_precondition)
  {
    // the facts after, moved before the instruction with the predicates
    std::vector<exprt> exprs = predicate_list(predicates);
    const std::size_t n = exprs.size();
    exprs.insert(exprs.end(), after.begin(), after.end());
    weakest_preconditions(ns, exprs, model, target, location, equation, state, wp, true, &before);
    before.insert(before.end(), wp.begin() + std::ptrdiff_t(n), wp.end());
    wp.resize(n);
    after.clear();
  }

  // A choice that goes into a pointer a predicate reads through (*(a + k)
  // after k = nondet) moves that pointer onto another cell, which the
  // abstract object of the same pointer expression before does not stand
  // for. The predicates after it, and the facts after it, are then taken
  // over by precondition through an assignment of a symbol that names the
  // left-hand side after the choice once the code has run.
  const bool choice_moves = !by_precondition && is_choice_assignment(target) &&
    moves_dereferenced_pointer(target, predicates);
  const symbol_exprt chosen = choice_moves
    ? symbol_exprt(choice_value_identifier, target->code.op0().type())
    : symbol_exprt();
  std::vector<exprt> over_choice;
  if(choice_moves)
  {
    std::vector<exprt> exprs = predicate_list(predicates);
    const std::size_t n = exprs.size();
    exprs.insert(exprs.end(), after.begin(), after.end());
    preconditions_of_code(ns, exprs, model, code_assignt(target->code.op0(), chosen), target,
                          location, over_choice, &before);
    after.assign(over_choice.begin() + std::ptrdiff_t(n), over_choice.end());
    over_choice.resize(n);
  }
  distinct_facts(before);
  distinct_facts(after);

  abstract_dynamic_objectst objects;
  codet code = collected_code(target, objects);
  collect_predicates(predicates, objects);
  if(by_precondition)
    for(const exprt &w : wp)
      objects.collect(w);
  for(const exprt &w : over_choice)
    objects.collect(w);
  for(const std::vector<exprt> *facts : {&before, &after})
    for(const exprt &fact : *facts)
      objects.collect(fact);
  objects.collect(extra);
  replaced_copies(predicates, objects, from, to);
  extra_before = extra;
  objects.replace(extra_before);
  extra_after = extra_before;
  objects.replace(code);
  for(std::vector<exprt> *facts : {&before, &after})
    for(exprt &fact : *facts)
      objects.replace(fact);

  start_state(state, target);
  define_pointers(symex, state, objects);
  rename_and_simplify(from, 0, from.size(), state, ns);
  rename_and_simplify(before, 0, before.size(), state, ns);
  state.rename(extra_before, ns);
  if(by_precondition)
  {
    for(std::size_t i = 0; i < to.size(); i++)
    {
      to[i] = wp[i];
      objects.replace(to[i]);
    }
    rename_and_simplify(to, 0, to.size(), state, ns);
  }
  exprt chosen_before = chosen;
  if(choice_moves)
  {
    to = over_choice;
    for(exprt &copy : to)
      objects.replace(copy);
    rename_and_simplify(to, 0, to.size(), state, ns);
    // renamed now, they keep their names when renamed after the code
    rename_and_simplify(after, 0, after.size(), state, ns);
    state.rename(chosen_before, ns);
  }

  // the preconditions' own run of the allocation made the object of the
  // next number: the image allocates that one again
  if(allocation)
    basic_symext::dynamic_counter = first_object;
  symex.symex(state, code);
  define_pointers(symex, state, objects);
  exprt chosen_after = target->code.op0();
  if(choice_moves)
  {
    // the case splits before compare the pointers with the one over the
    // chosen value too
    state.rename(chosen_after, ns);
    for(std::vector<exprt> *copies : {&from, &to, &before, &after})
      for(exprt &copy : *copies)
      {
        replace_expr(chosen_before, chosen_after, copy);
        simplify(copy);
      }
    replace_expr(chosen_before, chosen_after, extra_before);
  }
  rename_and_simplify(after, 0, after.size(), state, ns);
  for(const std::vector<exprt> *facts : {&before, &after})
    for(const exprt &fact : *facts)
      equation.assumption(guardt(), fact, state.source);

  if(!by_precondition)
  {
    if(!choice_moves)
      rename_and_simplify(to, 0, to.size(), state, ns);
    weakest_preconditions(ns, predicates, model, target, location, equation, state, wp);
  }
  state.rename(extra_after, ns);
  if(choice_moves)
    replace_expr(chosen_before, chosen_after, extra_after);
}

void qbuild_explicit_quant_equation(const namespacet &ns, const predicatest &predicates,
                                    concrete_modelt &model, goto_programt::const_targett target,
                                    const std::vector<exprt> &choices, std::list<exprt> &,
                                    symex_target_equationt &equation, std::vector<exprt> &from,
                                    std::vector<exprt> &to, basic_symext &symex,
                                    goto_symex_statet &state)
{
  // What the value sets know of the pointers holds before the choice and
  // after each of its values, as in the image of any other assignment: a
  // predicate tracked from the next location on (c == a for two cells of
  // different mallocs) gets only the values the next instructions'
  // images assume, and no state is left without a successor there.
  const goto_programt::const_targett location = precondition_location(model, target);
  std::vector<exprt> facts_before = value_set_facts(model, target, predicates), facts_after;
  if(location != target)
    facts_after = value_set_facts(model, location, predicates);

  // An abstract object stands for the cell its pointer expression names
  // in one state: where the choice goes into a pointer that a predicate
  // reads through (*(a + k) after k = prob), the cells read through the
  // same expression before and after each value differ, and the objects
  // would not relate them (*(a + k) after k = 0 with *a before). Each
  // value's predicates, and the facts after it, are then taken over by
  // precondition, as the state before reads them.
  const std::size_t n = predicates.size();
  assert(target->code.operands().size() == 2);
  const bool by_precondition = moves_dereferenced_pointer(target, predicates);
  std::vector<std::vector<exprt>> preconditions(by_precondition ? choices.size() : 0);
  for(std::size_t j = 0; j < preconditions.size(); j++)
  {
    std::vector<exprt> exprs = predicate_list(predicates);
    exprs.insert(exprs.end(), facts_after.begin(), facts_after.end());
    std::vector<exprt> &wp = preconditions[j];
    preconditions_of_code(ns, exprs, model, code_assignt(target->code.op0(), choices[j]), target,
                          location, wp, &facts_before);
    facts_before.insert(facts_before.end(), wp.begin() + std::ptrdiff_t(n), wp.end());
    wp.resize(n);
  }
  if(by_precondition)
    facts_after.clear();
  distinct_facts(facts_before);
  distinct_facts(facts_after);

  abstract_dynamic_objectst objects;
  codet code = collected_code(target, objects);
  collect_predicates(predicates, objects);
  for(const std::vector<exprt> &wp : preconditions)
    for(const exprt &w : wp)
      objects.collect(w);
  for(const std::vector<exprt> *facts : {&facts_before, &facts_after})
    for(const exprt &fact : *facts)
      objects.collect(fact);
  std::vector<exprt> after;
  replaced_copies(predicates, objects, from, after);
  objects.replace(code);
  for(std::vector<exprt> *facts : {&facts_before, &facts_after})
    for(exprt &fact : *facts)
      objects.replace(fact);

  // one block of copies per choice
  to.resize(n * choices.size());
  for(std::size_t j = 0; j < choices.size(); j++)
    if(by_precondition)
      for(std::size_t i = 0; i < n; i++)
      {
        to[j * n + i] = preconditions[j][i];
        objects.replace(to[j * n + i]);
      }
    else
      std::copy(after.begin(), after.end(), to.begin() + std::ptrdiff_t(j * n));

  start_state(state, target);
  define_pointers(symex, state, objects);
  rename_and_simplify(from, 0, n, state, ns);
  rename_and_simplify(facts_before, 0, facts_before.size(), state, ns);
  if(by_precondition)
    rename_and_simplify(to, 0, to.size(), state, ns);
  for(const exprt &fact : facts_before)
    equation.assumption(guardt(), fact, state.source);

  for(std::size_t j = 0; j < choices.size(); j++)
  {
    code_assignt assignment(code.op0(), choices[j]);
    symex.symex(state, assignment);
    define_pointers(symex, state, objects);
    if(!by_precondition)
      rename_and_simplify(to, j * n, j * n + n, state, ns);
    std::vector<exprt> facts = facts_after;
    rename_and_simplify(facts, 0, facts.size(), state, ns);
    for(const exprt &fact : facts)
      equation.assumption(guardt(), fact, state.source);
  }
}

void qbuild_wp(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
               goto_programt::const_targett target, std::vector<exprt> &wp)
{
  const goto_programt::const_targett location = precondition_location(model, target);

  abstract_dynamic_objectst objects;
  codet code = collected_code(target, objects);
  objects.replace(code);

  symex_target_equationt equation(ns);
  contextt new_symbols;
  basic_symext symex(ns, new_symbols, equation);
  symex.executor_options.set_option("simplify", true);
  goto_symex_statet state;
  start_state(state, target);
  define_pointers(symex, state, objects);
  symex.symex(state, code);

  weakest_preconditions(ns, predicates, model, target, location, equation, state, wp);
}

void build_equation(const namespacet &ns, const predicatest &predicates, concrete_modelt &model,
                    goto_programt::const_targett target, std::list<exprt> &,
                    symex_target_equationt &equation, std::vector<exprt> &from,
                    std::vector<exprt> &to, std::vector<exprt> &wp)
{
  const goto_programt::const_targett location = precondition_location(model, target);

  abstract_dynamic_objectst objects;
  codet code = collected_code(target, objects);
  collect_predicates(predicates, objects);
  replaced_copies(predicates, objects, from, to);
  objects.replace(code);

  goto_symex_statet state;
  start_state(state, target);
  define_pointers(ns, equation, state, objects);
  rename_and_simplify(from, 0, from.size(), state, ns);

  basic_symex(code, ns, equation, state);
  define_pointers(ns, equation, state, objects);

  rename_and_simplify(to, 0, to.size(), state, ns);

  weakest_preconditions(ns, predicates, model, target, location, equation, state, wp);
}

exprt code_precondition(const namespacet &ns, value_setst &value_sets,
                        goto_programt::const_targett target, const codet &code, const exprt &e)
{
  exprt dereferenced = code;
  dereference(target, dereferenced, ns, value_sets);

  goto_symex_statet state;
  symex_target_equationt equation(ns);
  basic_symex(to_code(dereferenced), ns, equation, state);

  exprt result = e;
  precondition(ns, value_sets, target, equation, state, result);
  return result;
}

literalt make_pos(const namespacet &ns, prop_convt &conv, const exprt &expr)
{
  exprt tmp = expr;
  base_type(tmp, ns);
  literalt l = conv.convert(tmp);
  literalt tmp_lit = conv.prop.new_variable();
  conv.prop.set_equal(tmp_lit, l);
  assert(!tmp_lit.sign());
  return tmp_lit;
}

bool uses_symbol(const exprt &expr, const std::set<irep_idt> &identifiers)
{
  return has_subexpr(expr,
                     [&](const exprt &e)
                     { return e.id() == "symbol" && identifiers.count(e.get("identifier")) != 0; });
}

void get_final_predicates(const std::vector<exprt> &predicates, goto_symex_statet &state,
                          std::vector<exprt> &out, const namespacet &ns)
{
  out = predicates;
  rename_and_simplify(out, 0, out.size(), state, ns);
}
