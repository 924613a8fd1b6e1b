/*
 * Counts the Boolean choice variables a game needs for an abstracted assignment, and releases the
 * decision diagrams that transition objects hold. Explicit transitions work their counts out anew
 * on each query from their guard and update lists, through p1_codes and bits_for, so the lists
 * must be filled first. Symbolic ones report the counts of their variable sets. The destructors
 * give back one reference per non-null diagram, so the manager must outlive these objects.
 */
#include "transitions.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace
{
// The number of Boolean variables that encode n choices: ceil(log2 n),
// 0 for fewer than two.
unsigned bits_for(std::size_t n)
{
  unsigned bits = 0;
  // The bound on bits is tested first, as shifting a 64-bit value by 64 is undefined. For n = 5
  // the powers 1, 2 and 4 are too small and 8 ends the loop with 3 bits.
  while(bits < 64 && (std::size_t(1) << bits) < n)
    bits++;
  return bits;
}

unsigned count(int n)
{
  // A negative count becomes 0 instead of wrapping to a huge unsigned number.
  return n > 0 ? unsigned(n) : 0;
}
} // namespace

explicit_normal_transitiont::explicit_normal_transitiont(const exprmapt &):
    explicit_transitiont(qabstract_transition_relationt::NORMAL_ASSIGN)
{
}

p1_codest p1_codes(const std::vector<exprmapt> &guards, const std::vector<std::size_t> &sizes)
{
  // each guard as two bit sets over the predicate numbers, its true and
  // its false literals: two guards overlap unless one has a literal true
  // that the other has false
  std::size_t words = 1;
  // The last key of the ordered map is the guard's highest predicate number: 64 needs a second
  // word. An empty guard has no last key.
  for(const exprmapt &guard : guards)
    if(!guard.empty())
      words = std::max(words, std::size_t(guard.rbegin()->first) / 64 + 1);
  const std::size_t n = guards.size();
  std::vector<std::uint64_t> pos(n * words, 0), neg(n * words, 0);
  for(std::size_t i = 0; i < n; i++)
    for(const auto &[k, value] : guards[i])
      (value.is_false() ? neg : pos)[i * words + k / 64] |= std::uint64_t(1) << (k % 64);
  auto overlap = [&](std::size_t a, std::size_t b)
  {
    const std::uint64_t *pa = &pos[a * words], *na = &neg[a * words];
    const std::uint64_t *pb = &pos[b * words], *nb = &neg[b * words];
    for(std::size_t w = 0; w < words; w++)
      if(((pa[w] & nb[w]) | (na[w] & pb[w])) != 0)
        return false;
    return true;
  };

  p1_codest codes;
  codes.first.resize(n, 0);
  std::vector<unsigned> end(n, 0);
  // Guards {0: true}, {0: false} and {} with sizes 2, 1, 1 start at 0, 0 and 2: the first two
  // exclude each other, the empty one overlaps both. The count is 3.
  for(std::size_t i = 0; i < n; i++)
  {
    unsigned first = 0;
    // Testing j before the decrement lets the unsigned index stop at 0.
    for(std::size_t j = i; j-- > 0;)
      if(end[j] > first && overlap(i, j))
        first = end[j];
    codes.first[i] = first;
    end[i] = first + unsigned(i < sizes.size() ? sizes[i] : 0);
    codes.count = std::max(codes.count, end[i]);
  }
  return codes;
}

unsigned explicit_normal_transitiont::num_ndvars1_required() const
{
  // the codes of all guards together, not the most of one guard
  return bits_for(p1_codes(guards, updates).count);
}

explicit_quant_transitiont::explicit_quant_transitiont(transition_typet _type, const exprmapt &):
    explicit_transitiont(_type), bias(0.5)
{
}

unsigned explicit_quant_transitiont::num_ndvars1_required() const
{
  return bits_for(p1_codes(guards, quant_updates).count);
}

unsigned explicit_quant_transitiont::num_ndvars2_required() const
{
  if(type != qabstract_transition_relationt::NONDET_ASSIGN)
    return 0;
  std::size_t m = 0;
  // Choices with 3 and 5 outcomes need bits for 5, not 8.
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
  // Only prob_dd is released here; the base destructor runs afterwards and releases dd.
  if(prob_dd != nullptr)
    Cudd_RecursiveDeref(manager, prob_dd);
}

unsigned symbolic_prob_transitiont::num_ndvars1_required() const
{
  // Reads the fields directly, so unlike the base version it prints nothing.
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
