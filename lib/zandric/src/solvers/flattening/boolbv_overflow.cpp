/*******************************************************************\
 Overflow predicates: one literal that holds exactly when the guarded
 addition, subtraction, multiplication, negation or narrowing
 conversion overflows.
\*******************************************************************/
#include "boolbv.h"

#include <cstdint>

literalt boolbvt::convert_overflow(const exprt &expr)
{
  const irep_idt &id = expr.id();
  const exprt::operandst &operands = expr.operands();

  const auto representation = [&]()
  { return operands[0].type().id() == "signedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED; };

  if(id == "overflow-+" || id == "overflow--")
  {
    if(operands.size() != 2)
      throw "operand " + id.as_string() + " takes two operands";

    bvt bv0, bv1;
    convert_bv(operands[0], bv0);
    convert_bv(operands[1], bv1);
    // the circuits read the sign bit, so operands without width fall
    // back as well
    if(bv0.size() != bv1.size() || bv0.empty())
      return base_fallback(expr);

    return id == "overflow-+" ? bv_utils.overflow_add(bv0, bv1, representation())
                              : bv_utils.overflow_sub(bv0, bv1, representation());
  }

  if(id == "overflow-*")
  {
    if(operands.size() != 2)
      throw "operand " + id.as_string() + " takes two operands";

    const irep_idt &type_id = operands[0].type().id();
    if(type_id != "unsignedbv" && type_id != "signedbv")
      return base_fallback(expr);

    bvt bv0, bv1;
    convert_bv(operands[0], bv0);
    convert_bv(operands[1], bv1);
    if(bv0.size() != bv1.size())
      throw "operand size mismatch on overflow-*";
    if(operands[0].type() != operands[1].type())
      throw "operand type mismatch on overflow-*";
    if(bv0.empty())
      return base_fallback(expr);

    // the exact product at twice the width
    const std::size_t width = bv0.size();
    const bv_utilst::representationt rep = representation();
    const bvt product = bv_utils.multiplier(bv_utilst::extension(bv0, 2 * width, rep),
                                            bv_utilst::extension(bv1, 2 * width, rep), rep);

    bvt upper;
    upper.reserve(width);
    for(std::size_t i = width; i < 2 * width; i++)
    {
      if(rep == bv_utilst::UNSIGNED)
        upper.push_back(product[i]);
      else
        // the upper half must repeat the sign of the lower half
        upper.push_back(prop.lxor(product[width - 1], product[i]));
    }
    return prop.lor(upper);
  }

  if(id == "overflow-unary-")
  {
    if(operands.size() != 1)
      throw "operand " + id.as_string() + " takes one operand";

    bvt bv;
    convert_bv(operands[0], bv);
    if(bv.empty())
      return base_fallback(expr);
    return bv_utils.overflow_negate(bv);
  }

  const std::string &text = id.as_string();
  const std::string prefix = "overflow-typecast-";
  if(text.rfind(prefix, 0) == 0)
  {
    // the leading digits after the prefix; none read as 0
    unsigned long bits = 0;
    for(std::size_t i = prefix.size(); i < text.size(); i++)
    {
      if(text[i] < '0' || text[i] > '9')
        break;
      bits = bits * 10 + static_cast<unsigned long>(text[i] - '0');
      if(bits > UINT32_MAX)
        break;
    }

    if(operands.size() != 1)
      throw "operand " + id.as_string() + " takes one operand";

    bvt bv;
    convert_bv(operands[0], bv);
    if(bits == 0 || bits >= bv.size())
      throw "overflow-typecast got wrong number of bits";

    bvt discarded;
    discarded.reserve(bv.size() - bits);
    for(std::size_t i = bits; i < bv.size(); i++)
    {
      if(operands[0].type().id() == "signedbv")
        // a discarded bit differs from the kept sign bit
        discarded.push_back(prop.lxor(bv[bits - 1], bv[i]));
      else
        discarded.push_back(bv[i]);
    }
    return prop.lor(discarded);
  }

  return base_fallback(expr);
}
