#include "qpredicate_image.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <langapi/language_util.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <satqe/satqe_satcheck.h>
#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// Whether some struct or union among the types of the expressions holds
// an array that the array theory would take (of more than 1000 elements)
// in a member, a member's member or an array of them. The flattening of
// a struct takes such an array whole, which the array theory cannot
// serve.
class large_array_scant
{
public:
  explicit large_array_scant(const namespacet &_ns): ns(_ns) { }

  bool found(const exprt &expr)
  {
    std::vector<const exprt *> stack{&expr};
    while(!stack.empty())
    {
      const exprt &e = *stack.back();
      stack.pop_back();
      if(holds(e.type(), false))
        return true;
      for(const exprt &op : e.operands())
        stack.push_back(&op);
    }
    return false;
  }

private:
  const namespacet &ns;
  // the types judged, by node (a type in progress counts as none, which
  // ends a cycle)
  std::unordered_map<const void *, bool> judged[2];

  // within tells whether the type is a part of a struct or union
  bool holds(const typet &type, bool within)
  {
    auto [entry, fresh] = judged[within].emplace(&type.read(), false);
    if(!fresh)
      return entry->second;
    const typet &t = type.id() == "symbol" ? ns.follow(type) : type;
    bool result = false;
    mp_integer size;
    if(t.id() == "struct" || t.id() == "union")
    {
      for(const auto &component : to_struct_union_type(t).components())
        if(holds(component.type(), true))
        {
          result = true;
          break;
        }
    }
    else if(t.id() == "array")
      result = (within && !to_integer(to_array_type(t).size(), size) && size > 1000) ||
        holds(t.subtype(), within);
    judged[within][&type.read()] = result;
    return result;
  }
};

// Large arrays go to the array theory, which costs per position the
// instruction reads or writes; flattened, an array costs its width in
// literals and a selection per cell for every write at a variable
// position. Where a struct holds a large array, all are flattened.
boolbvt::unbounded_arrayt array_mode(const std::vector<const exprt *> &exprs, const namespacet &ns)
{
  large_array_scant scan(ns);
  for(const exprt *e : exprs)
    if(scan.found(*e))
      return boolbvt::UNBOUNDED_NONE;
  return boolbvt::UNBOUNDED_AUTO;
}

// the parts of an equation that its conversion reads
void equation_parts(const symex_target_equationt &equation, std::vector<const exprt *> &parts)
{
  for(const auto &step : equation.SSA_steps)
  {
    parts.push_back(&step.guard_expr);
    parts.push_back(&step.cond_expr);
    for(const exprt &arg : step.io_args)
      parts.push_back(&arg);
  }
}

void add_parts(const std::vector<exprt> &exprs, std::vector<const exprt *> &parts)
{
  for(const exprt &e : exprs)
    parts.push_back(&e);
}

bool is_false_constant(const exprt &e)
{
  return e == false_exprt();
}

// Runs the enumeration into cubes; anything but the end of all models is
// an error.
void enumerate(satqe_satcheckt &satcheck, bv_pointerst &solver, cube_sett &cubes)
{
  satcheck.cube_set = &cubes;
  if(solver.dec_solve() != decision_proceduret::D_UNSATISFIABLE)
    throw "unexpected result from satqe.solve()";
}

// the reach over predicates, constrained to hold
void constrain_reach(bv_pointerst &solver, const exprt &reach, const std::vector<exprt> &predicates)
{
  std::map<exprt, literalt> cache;
  solver.prop.l_set_to(convert_curr_reach(solver, reach, predicates, cache), true);
}
} // namespace

// Post-order with a stack of its own, so that a deep reach expression
// does not exhaust the machine stack: operands are converted first to
// last, each looked up in the cache when its turn comes (so that one
// converted earlier is found), and an "and" or "or" of more than two folds
// from the left.
literalt convert_curr_reach(bv_pointerst &solver, exprt reach, const std::vector<exprt> &predicates,
                            std::map<exprt, literalt> &cache)
{
  // each expression with whether its operands are converted already
  std::vector<std::pair<const exprt *, bool>> stack{{&reach, false}};
  // the literals of the operands converted so far
  bvt values;

  while(!stack.empty())
  {
    const exprt &e = *stack.back().first;
    const irep_idt &id = e.id();
    const exprt::operandst &ops = e.operands();
    const bool junction = (id == "and" || id == "or") && !ops.empty();

    if(!stack.back().second)
    {
      std::map<exprt, literalt>::const_iterator cached = cache.find(e);
      if(cached != cache.end())
      {
        values.push_back(cached->second);
        stack.pop_back();
        continue;
      }
      if(junction || id == "not")
      {
        if(!junction && ops.size() != 1)
          throw std::runtime_error("unexpected expression");
        stack.back().second = true;
        for(std::size_t i = ops.size(); i-- > 0;)
          stack.emplace_back(&ops[i], false);
        continue;
      }
    }
    stack.pop_back();

    literalt result;
    if(junction)
    {
      const std::size_t first = values.size() - ops.size();
      result = values[first];
      for(std::size_t i = first + 1; i < values.size(); i++)
        result =
          id == "and" ? solver.prop.land(result, values[i]) : solver.prop.lor(result, values[i]);
      values.resize(first);
      cache[e] = result;
    }
    else if(id == "not")
    {
      result = solver.prop.lnot(values.back());
      values.pop_back();
      cache[e] = result;
    }
    else if(id == "predicate_symbol")
    {
      const unsigned nr = unsigned(std::stoul(e.get_string("identifier")));
      assert(nr < predicates.size());
      // the solver remembers its own conversions
      result = solver.convert(predicates[nr]);
    }
    else if(e.is_true())
      result = const_literal(true);
    else if(e.is_false())
      result = const_literal(false);
    else
      throw std::runtime_error("unexpected expression");
    values.push_back(result);
  }

  assert(values.size() == 1);
  return values.back();
}

void qpredicate_image_satqe(message_handlert *handler, const std::vector<exprt> &from,
                            const std::vector<exprt> &to,
                            const std::map<unsigned int, bool> &from_predicates,
                            const std::map<unsigned int, bool> &to_predicates, const exprt &reach,
                            symex_target_equationt &equation, const namespacet &ns,
                            cube_sett &cubes)
{
  if(is_false_constant(reach))
    return;

  std::vector<const exprt *> parts{&reach};
  equation_parts(equation, parts);
  add_parts(from, parts);
  add_parts(to, parts);

  satqe_satcheckt satcheck;
  bv_pointerst solver(satcheck);
  solver.unbounded_array = array_mode(parts, ns);
  solver.set_namespace(ns);
  solver.set_message_handler(handler);

  equation.convert(solver);

  // what executing the instruction assumes holds in every model (a new
  // object is not allocated yet)
  for(const auto &step : equation.SSA_steps)
    if(step.is_assume())
      solver.prop.l_set_to(step.cond_literal, true);

  // Fresh positive variables equal to the predicates are marked, which
  // keeps negated and constant literals out of the enumeration.
  auto mark = [&](const std::vector<exprt> &copies, const std::map<unsigned int, bool> &selected)
  {
    for(const auto &[nr, enumerated] : selected)
      if(enumerated)
      {
        assert(nr < copies.size());
        literalt l = solver.convert(copies[nr]);
        literalt v = satcheck.new_variable();
        satcheck.set_equal(v, l);
        satcheck.quantify(v);
      }
  };
  mark(from, from_predicates);
  mark(to, to_predicates);

  constrain_reach(solver, reach, from);

  std::cout << "variables: " << satcheck.no_variables() << '\n';
  std::cout << "clauses: " << satcheck.no_clauses() << '\n';

  enumerate(satcheck, solver, cubes);
}

void qpredicate_weaken_satqe(message_handlert *handler, const std::vector<exprt> &predicates,
                             const std::map<unsigned int, bool> &enum_predicates,
                             const exprt &reach, const exprt &expression, const namespacet &ns,
                             cube_sett &cubes)
{
  if(is_false_constant(reach) || is_false_constant(expression))
    return;

  assert(expression.type().id() == "bool");

  std::vector<const exprt *> parts{&reach, &expression};
  add_parts(predicates, parts);

  satqe_satcheckt satcheck;
  bv_pointerst solver(satcheck);
  solver.unbounded_array = array_mode(parts, ns);
  solver.set_namespace(ns);
  solver.set_message_handler(handler);

  solver.set_to(expression, true);

  std::cout << "expression=" << from_expr(ns, "", expression) << '\n';
  std::cout << "reach=" << from_expr(ns, "", reach) << '\n';

  for(const auto &[nr, enumerated] : enum_predicates)
    if(enumerated)
    {
      assert(nr < predicates.size());
      satcheck.quantify(make_pos(ns, solver, predicates[nr]));
    }

  constrain_reach(solver, reach, predicates);

  enumerate(satcheck, solver, cubes);

  std::cout << "CUBES (" << cubes.no_insertions() << ") " << '\n' << cubes << '\n';
}

qpredicate_kept_solvert::qpredicate_kept_solvert(message_handlert *_handler, const namespacet &_ns):
    handler(_handler), ns(_ns)
{
}

qpredicate_kept_solvert::~qpredicate_kept_solvert()
{
  // the decision procedure refers to the checker
  solver.reset();
  satcheck.reset();
}

void qpredicate_kept_solvert::start(boolbvt::unbounded_arrayt arrays)
{
  solver.reset();
  reach_cache.clear();
  positive.clear();
  satcheck = std::make_unique<satqe_satcheckt>();
  solver = std::make_unique<bv_pointerst>(*satcheck);
  solver->unbounded_array = arrays;
  solver->set_namespace(ns);
  solver->set_message_handler(handler);
}

literalt qpredicate_kept_solvert::positive_literal(const exprt &predicate, bool base_types)
{
  auto known = positive.find(predicate);
  if(known != positive.end())
    return known->second;
  literalt v;
  if(base_types)
    v = make_pos(ns, *solver, predicate);
  else
  {
    const literalt l = solver->convert(predicate);
    v = satcheck->new_variable();
    satcheck->set_equal(v, l);
  }
  satcheck->freeze(v);
  positive.emplace(predicate, v);
  return v;
}

void qpredicate_kept_solvert::enumerate(const std::vector<literalt> &marked, const bvt &conditions,
                                        cube_sett &cubes)
{
  std::vector<cubest::bitvt> models;
  if(std::any_of(conditions.begin(), conditions.end(), [](literalt l) { return l.is_false(); }))
    std::cout << '\n';
  else
  {
    const literalt active = satcheck->new_variable();
    bvt assumptions{active};
    for(literalt l : conditions)
      if(!l.is_true())
      {
        satcheck->freeze(l);
        assumptions.push_back(l);
      }

    satcheck->restart();
    for(literalt v : marked)
      satcheck->quantify(v);
    satcheck->activation = active;
    satcheck->models = &models;
    satcheck->set_assumptions(assumptions);
    const bool exhausted = solver->dec_solve() == decision_proceduret::D_UNSATISFIABLE;

    // the blocking clauses of this call hold no more
    satcheck->set_assumptions(bvt());
    satcheck->restart();
    satcheck->lcnf({!active});
    if(!exhausted)
    {
      // a solver without a verdict is not used again
      solver.reset();
      satcheck.reset();
      throw "unexpected result from satqe.solve()";
    }
  }

  std::sort(models.begin(), models.end());
  const cubest::bitvt stars(marked.size(), false);
  for(const cubest::bitvt &bits : models)
    cubes.insert(stars, bits);
}

qpredicate_weakenert::qpredicate_weakenert(message_handlert *_handler, const namespacet &_ns):
    qpredicate_kept_solvert(_handler, _ns)
{
}

void qpredicate_weakenert::weaken(const std::vector<exprt> &predicates,
                                  const std::map<unsigned int, bool> &enum_predicates,
                                  const exprt &reach, const exprt &expression, cube_sett &cubes)
{
  if(is_false_constant(reach) || is_false_constant(expression))
    return;

  assert(expression.type().id() == "bool");

  std::vector<const exprt *> parts{&reach, &expression};
  add_parts(predicates, parts);
  const boolbvt::unbounded_arrayt arrays = array_mode(parts, ns);
  if(!solver || satcheck->no_variables() > variable_limit || solver->unbounded_array != arrays)
    start(arrays);

  std::cout << "expression=" << from_expr(ns, "", expression) << '\n';
  std::cout << "reach=" << from_expr(ns, "", reach) << '\n';

  const literalt holds = solver->convert(expression);
  std::vector<literalt> marked;
  for(const auto &[nr, enumerated] : enum_predicates)
    if(enumerated)
    {
      assert(nr < predicates.size());
      marked.push_back(positive_literal(predicates[nr], true));
    }
  const literalt reached = convert_curr_reach(*solver, reach, predicates, reach_cache);

  enumerate(marked, {holds, reached}, cubes);

  std::cout << "CUBES (" << cubes.no_insertions() << ") " << '\n' << cubes << '\n';
}

qpredicate_imagert::qpredicate_imagert(message_handlert *_handler, const namespacet &_ns,
                                       unsigned _keep_limit):
    qpredicate_kept_solvert(_handler, _ns),
    keep_limit(_keep_limit), image_variables(0)
{
}

std::vector<exprt> qpredicate_imagert::key_of(const symex_target_equationt &equation)
{
  // the conversion reads the guards of all steps, the conditions of the
  // assignments and assumptions and, for outputs, their arguments
  std::vector<exprt> key;
  for(const auto &step : equation.SSA_steps)
  {
    exprt entry(irep_idt(std::to_string(int(step.kind))));
    entry.set("ignore", step.ignore);
    entry.copy_to_operands(step.guard_expr, step.cond_expr);
    for(const exprt &arg : step.io_args)
      entry.copy_to_operands(arg);
    key.push_back(entry);
  }
  return key;
}

void qpredicate_imagert::image(const std::vector<exprt> &from, const std::vector<exprt> &to,
                               const std::map<unsigned int, bool> &from_predicates,
                               const std::map<unsigned int, bool> &to_predicates,
                               const exprt &reach, symex_target_equationt &equation,
                               cube_sett &cubes)
{
  if(is_false_constant(reach))
    return;

  std::vector<exprt> key = key_of(equation);
  std::vector<const exprt *> parts{&reach};
  equation_parts(equation, parts);
  add_parts(from, parts);
  add_parts(to, parts);
  const boolbvt::unbounded_arrayt arrays = array_mode(parts, ns);
  if(!solver || satcheck->no_variables() > variable_limit || key != equation_key ||
     image_variables < keep_limit || solver->unbounded_array != arrays)
  {
    start(arrays);
    equation_key.swap(key);
    reach_from.clear();
    equation.convert(*solver);
    // what executing the instruction assumes holds in every model (a new
    // object is not allocated yet)
    for(const auto &step : equation.SSA_steps)
      if(step.is_assume())
        satcheck->l_set_to(step.cond_literal, true);
  }

  std::vector<literalt> marked;
  auto mark = [&](const std::vector<exprt> &copies, const std::map<unsigned int, bool> &selected)
  {
    for(const auto &[nr, enumerated] : selected)
      if(enumerated)
      {
        assert(nr < copies.size());
        marked.push_back(positive_literal(copies[nr], false));
      }
  };
  mark(from, from_predicates);
  mark(to, to_predicates);

  // the reach reads the from copies: cached conversions hold only while
  // the copies it was converted over stay what they were
  if(!std::equal(reach_from.begin(), reach_from.end(), from.begin(),
                 from.begin() + std::ptrdiff_t(std::min(from.size(), reach_from.size()))))
    reach_cache.clear();
  reach_from = from;
  const literalt reached = convert_curr_reach(*solver, reach, from, reach_cache);

  image_variables = satcheck->no_variables();
  std::cout << "variables: " << image_variables << '\n';
  std::cout << "clauses: " << satcheck->no_clauses() << '\n';

  enumerate(marked, {reached}, cubes);
}
