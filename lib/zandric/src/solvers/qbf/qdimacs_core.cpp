/*******************************************************************\
 Quantified Boolean formulas for outside solvers with certificates.
\*******************************************************************/
#include "qdimacs_core.h"

#include <set>
#include <vector>

#include <util/arith_tools.h>
#include <util/std_expr.h>

#include <solvers/flattening/boolbv_width.h>

namespace
{

// the term and the bit of extractbit(x, i) with a constant index, or of
// its negation; false for any other operand
bool bit_constraint(const exprt &operand, exprt &x, mp_integer &bit, bool &value)
{
  const exprt *e = &operand;
  value = true;
  if(e->id() == "not" && e->operands().size() == 1)
  {
    e = &e->op0();
    value = false;
  }

  if(e->id() != "extractbit" || e->operands().size() != 2 || !e->op1().is_constant())
    return false;

  if(to_integer(e->op1(), bit))
    return false;

  x = e->op0();
  return true;
}

} // namespace

void qdimacs_coret::simplify_extractbits(exprt &expr) const
{
  if(expr.id() != "and")
    return;

  // the bit indices of each term, in the order of the operands
  std::map<exprt, std::vector<mp_integer>> bits;
  for(const exprt &operand : expr.operands())
  {
    exprt x;
    mp_integer bit;
    bool value;
    if(bit_constraint(operand, x, bit, value))
      bits[x].push_back(bit);
  }

  for(const auto &[x, indices] : bits)
  {
    unsigned width;
    if(boolbv_get_width(x.type(), width) || indices.size() != width)
      continue;

    // each bit exactly once
    const std::set<mp_integer> distinct(indices.begin(), indices.end());
    if(distinct.size() != width || *distinct.begin() < 0 || *distinct.rbegin() >= width)
      continue;

    // the value text puts the most significant bit first: bit i is
    // character width-1-i
    std::string text(width, '0');
    exprt::operandst kept;
    for(const exprt &operand : expr.operands())
    {
      exprt y;
      mp_integer bit;
      bool value;
      if(bit_constraint(operand, y, bit, value) && y == x)
      {
        if(value)
          text[width - 1 - integer2long(bit)] = '1';
      }
      else
        kept.push_back(operand);
    }

    kept.push_back(equality_exprt(x, constant_exprt(text, x.type())));
    expr.operands().swap(kept);
  }
}
