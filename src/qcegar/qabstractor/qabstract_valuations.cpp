// Valuations as expressions: the cubes of an explicit transition and its
// value map turned back into one Boolean formula over "predicate_symbol"
// (before the instruction) and "predicate_next_symbol" (after it).
#include <cassert>
#include <map>
#include <utility>

#include <util/expr_util.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "qabstractor.h"

void replace_by_constant(exprt &expr, const std::set<exprt> &set, const exprt &constant)
{
  // pre-order with a stack of its own; a leaf is left as it is (asking it
  // for operands would add them)
  rewrite_preorder(expr,
                   [&](exprt &e)
                   {
                     if(set.count(e) == 0)
                       return rewrite_stept::DESCEND;
                     e = constant;
                     return rewrite_stept::REWRITTEN;
                   });
}

namespace velmira
{

void qabstractort::cubes_to_expr(const cube_sett &cubes, const predicate_flagst &from_predicates,
                                 const predicate_flagst &to_predicates, exprt &dest)
{
  exprt disjunction = false_exprt();
  bool no_cube = true;
  // Every literal tree is made once and shared by all cubes, as is the
  // type of every connective: the disjunction of k cubes of n literals
  // (the initial valuations of n predicates on one variable) then holds a
  // node per literal rather than five.
  const typet boolean = bool_typet();
  std::map<std::pair<bool, unsigned>, std::pair<exprt, exprt>> literals;

  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      exprt conjunction = true_exprt();
      bool no_literal = true;
      bool from_phase = true;
      unsigned i = 0, bit = 0;

      for(std::size_t p = 0; p < mask.size(); p++, i++)
      {
        // the predicate of position p
        while(true)
        {
          if(from_phase)
          {
            predicate_flagst::const_iterator from_it = from_predicates.find(i);
            if(from_it == from_predicates.end())
            {
              from_phase = false;
              i = 0;
              continue;
            }
            if(from_it->second)
              break;
          }
          else
          {
            predicate_flagst::const_iterator pred_it = to_predicates.find(i);
            assert(pred_it != to_predicates.end());
            if(pred_it->second)
              break;
          }
          i++;
        }

        if(mask[p])
          continue;
        auto known = literals.find({from_phase, i});
        if(known == literals.end())
        {
          exprt positive = from_phase ? predicate_symbol_expr(i) : predicate_next_symbol_expr(i);
          exprt negative = gen_unary("not", boolean, positive);
          known =
            literals.emplace(std::make_pair(from_phase, i), std::make_pair(positive, negative))
              .first;
        }
        const exprt &literal = bits[bit++] ? known->second.first : known->second.second;
        conjunction = no_literal ? literal : gen_binary("and", boolean, conjunction, literal);
        no_literal = false;
      }

      disjunction = no_cube ? conjunction : gen_binary("or", boolean, disjunction, conjunction);
      no_cube = false;
    }

  dest = disjunction;
}

void qabstractort::values_to_expr(const exprmapt &values, const predicate_flagst &relevant_from,
                                  const predicate_flagst &relevant_to, exprt &dest)
{
  exprt conjunction = true_exprt();
  bool none = true;

  for(unsigned i = 0; i < abstract_model.predicates.size(); i++)
  {
    predicate_flagst::const_iterator from_it = relevant_from.find(i);
    predicate_flagst::const_iterator to_it = relevant_to.find(i);
    assert(from_it != relevant_from.end());
    assert(to_it != relevant_to.end());
    if(!to_it->second)
      continue;

    exprmapt::const_iterator value = values.find(i);
    // no entry: the predicate keeps its value
    const exprt e = value == values.end() ? predicate_symbol_expr(i) : value->second;
    if(e.is_nil())
      continue;

    exprt equation("=", bool_typet());
    equation.copy_to_operands(predicate_next_symbol_expr(i), e);
    simplify(equation);
    conjunction = none ? equation : gen_and(conjunction, equation);
    none = false;
  }

  dest = conjunction;
  simplify(dest);
}

void qabstractort::precomputation_expr(const exprmapt &values, const cube_sett &cubes,
                                       const predicate_flagst &from_predicates,
                                       const predicate_flagst &to_predicates,
                                       const predicate_flagst &relevant_from,
                                       const predicate_flagst &relevant_to, exprt &dest)
{
  exprt v, c;
  values_to_expr(values, relevant_from, relevant_to, v);
  cubes_to_expr(cubes, from_predicates, to_predicates, c);

  if(v.is_true())
    dest = c;
  else if(c.is_true())
    dest = v;
  else if(v.is_false() || c.is_false())
    dest = false_exprt();
  else
    dest = gen_and(v, c);
}

} // namespace velmira
