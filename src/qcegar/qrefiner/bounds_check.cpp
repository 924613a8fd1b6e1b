// The bounds condition of an array access, and the greedy choice of
// predicates that tell one valuation apart from others.
#include <cassert>
#include <iostream>
#include <map>
#include <string>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include "strategy_refiner.h"

namespace velmira
{

namespace
{

// the index is never negative: of an unsigned type, a cast of an
// unsigned value, or a constant at least 0
bool non_negative(const exprt &i)
{
  if(i.type().id() == "unsignedbv")
    return true;
  if(i.id() == "typecast" && i.operands().size() == 1 && i.op0().type().id() == "unsignedbv")
    return true;
  mp_integer value;
  // to_integer returns true on failure, so an index that is not a constant ends up as false here;
  // 3 gives true and -1 gives false.
  return !to_integer(i, value) && value >= 0;
}

} // namespace

void strategy_refinert::bounds_check(const exprt &access, exprt &out)
{
  // True means that nothing has to be checked; the early returns below rely on it being set first.
  out = true_exprt();

  if(access.id() != "index")
    return;
  // An access opts out only by carrying the attribute with a false value; without the attribute it
  // is checked.
  if(access.find("bounds_check").is_not_nil() && !access.get_bool("bounds_check"))
    return;
  if(access.operands().size() != 2)
    return;

  const typet &t = ns.follow(access.op0().type());
  if(t.id() == "pointer")
    return;
  if(t.id() == "incomplete_array")
  {
    std::cerr << access.pretty() << std::endl;
    throw "index got incomplete array";
  }
  if(t.id() != "array")
    throw "bounds check expected array type, got " + t.id_string();

  const exprt &i = access.op1();
  const bool lower_needed = !non_negative(i);

  exprt lower;
  if(lower_needed)
  {
    const exprt zero = gen_zero(i.type());
    if(zero.is_nil())
      throw "no zero constant of index type " + i.type().to_string();
    lower = exprt(">=", bool_typet());
    lower.copy_to_operands(i, zero);
    out = lower;
  }

  const exprt &size = static_cast<const exprt &>(t.find("size"));
  if(size.is_nil())
    throw "index array operand of wrong type";
  // An infinite array has no upper bound, so out keeps what it has: the lower bound if one was
  // needed, otherwise true.
  if(size.id() == "infinity")
    return;

  exprt upper("<", bool_typet());
  upper.copy_to_operands(i, size);
  // The size is cast to the index's type, so that both sides of the comparison have the same type.
  if(size.type() != i.type())
    upper.op1().make_typecast(i.type());
  // For size 10, a signed variable i gives i >= 0 and i < 10, an unsigned one just i < 10.
  out = lower_needed ? gen_and(lower, upper) : upper;
}

// Greedy set cover: adds predicates to result, without clearing it, until every other valuation
// differs from this one in a chosen predicate. Each other valuation must have all its keys and
// differ somewhere, or an assertion fails. With 0, 1, 2 all true here, and others that differ in
// {0, 1} and in {1, 2}, predicate 1 alone suffices.
void minimalise_predicates(const exprmapt &valuation, const std::set<exprmapt> &others,
                           std::set<unsigned> &result)
{
  typedef std::set<const exprmapt *> coveredt;
  std::map<unsigned, coveredt> covers;
  std::map<const exprmapt *, bool> is_covered;

  for(const auto &entry : valuation)
    covers[entry.first];

  // The addresses of the set's elements serve as keys, which holds as long as others is not
  // changed.
  for(const exprmapt &other : others)
  {
    is_covered[&other] = false;
    for(const auto &[k, v] : valuation)
    {
      auto o_it = other.find(k);
      assert(o_it != other.end());
      if(o_it->second == v)
        continue;
      auto in = covers.find(k);
      assert(in != covers.end());
      in->second.insert(&other);
    }
  }

  std::size_t n = 0;
  while(n < others.size())
  {
    long max = -1;
    std::size_t max_nr = 0;
    for(const auto &[k, set] : covers)
    {
      std::size_t uncovered = 0;
      for(const exprmapt *o : set)
      {
        auto is_covered_it = is_covered.find(o);
        assert(is_covered_it != is_covered.end());
        uncovered += is_covered_it->second ? 0 : 1;
      }
      // The strict comparison leaves a tie with the lowest predicate number, as the map is walked
      // in ascending order.
      if(uncovered > max_nr)
      {
        max = long(k);
        max_nr = uncovered;
      }
    }
    // Each round must cover something new; this is what makes the loop end.
    assert(max != -1 && max_nr > 0);

    result.insert(unsigned(max));
    auto cover_it = covers.find(unsigned(max));
    assert(cover_it != covers.end());
    for(const exprmapt *o : cover_it->second)
    {
      bool &covered = is_covered[o];
      // Counts only valuations not covered before, so n reaches others.size() exactly when all are
      // covered.
      n += covered ? 0 : 1;
      covered = true;
    }
  }
}

}
