#include "transitions.h"

#include <algorithm>
#include <iostream>

namespace
{
// The number of Boolean variables that encode n choices: ceil(log2 n),
// 0 for fewer than two.
unsigned bits_for(std::size_t n)
{
  unsigned bits = 0;
  while(bits < 64 && (std::size_t(1) << bits) < n)
    bits++;
  return bits;
}

unsigned count(int n)
{
  return n > 0 ? unsigned(n) : 0;
}
} // namespace

explicit_normal_transitiont::explicit_normal_transitiont(const exprmapt &):
    explicit_transitiont(qabstract_transition_relationt::NORMAL_ASSIGN)
{
}

unsigned explicit_normal_transitiont::num_ndvars1_required() const
{
  // the choices of all guards together, not the most of one guard
  std::size_t n = 0;
  for(std::size_t i = 0; i < guards.size() && i < updates.size(); i++)
    n += updates[i].size();
  return bits_for(n);
}

explicit_quant_transitiont::explicit_quant_transitiont(transition_typet _type, const exprmapt &):
    explicit_transitiont(_type), bias(0.5)
{
}

unsigned explicit_quant_transitiont::num_ndvars1_required() const
{
  std::size_t n = 0;
  for(std::size_t i = 0; i < guards.size() && i < quant_updates.size(); i++)
    n += quant_updates[i].size();
  return bits_for(n);
}

unsigned explicit_quant_transitiont::num_ndvars2_required() const
{
  if(type != qabstract_transition_relationt::NONDET_ASSIGN)
    return 0;
  std::size_t m = 0;
  for(const auto &choices : quant_updates)
    for(const auto &outcomes : choices)
      m = std::max(m, outcomes.size());
  return bits_for(m);
}

symbolic_normal_and_nondet_transitiont::symbolic_normal_and_nondet_transitiont(
  DdManager *_manager, transition_typet _type, const exprmapt &_values):
    symbolic_transitiont(_manager, _type, _values),
    dd(nullptr), vars(_manager)
{
}

symbolic_normal_and_nondet_transitiont::~symbolic_normal_and_nondet_transitiont()
{
  if(dd != nullptr)
    Cudd_RecursiveDeref(manager, dd);
}

unsigned symbolic_normal_and_nondet_transitiont::num_ndvars1_required() const
{
  unsigned n = count(vars.num_ndvars1);
  std::cout << "symbolic_normal_and_nondet_transitiont::num_ndvars1_required=" << n << std::endl;
  return n;
}

unsigned symbolic_normal_and_nondet_transitiont::num_ndvars2_required() const
{
  unsigned n = count(vars.num_ndvars2);
  std::cout << "symbolic_normal_and_nondet_transitiont::num_ndvars2_required=" << n << std::endl;
  return n;
}

symbolic_prob_transitiont::symbolic_prob_transitiont(DdManager *_manager, const exprmapt &_values):
    symbolic_normal_and_nondet_transitiont(_manager, qabstract_transition_relationt::PROB_ASSIGN,
                                           _values),
    prob_dd(nullptr), prob_vars(_manager)
{
}

symbolic_prob_transitiont::~symbolic_prob_transitiont()
{
  if(prob_dd != nullptr)
    Cudd_RecursiveDeref(manager, prob_dd);
}

unsigned symbolic_prob_transitiont::num_ndvars1_required() const
{
  return std::max(count(vars.num_ndvars1), count(prob_vars.num_ndvars1));
}

unsigned symbolic_prob_transitiont::num_ndvars2_required() const
{
  return std::max(count(vars.num_ndvars2), count(prob_vars.num_ndvars2));
}

cached_transitiont::~cached_transitiont()
{
  if(dd != nullptr)
    Cudd_RecursiveDeref(manager, dd);
}
