/*******************************************************************\
 Bit-vector flattening: the conversion cache, the dispatch of terms
 and of Boolean terms, symbols, asserted equalities, single literals
 and the printing of the assignment.
\*******************************************************************/
#include "boolbv.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iostream>

#include <util/arith_tools.h>
#include <util/string2array.h>

namespace
{

// Searching backwards from position 0 can match only at the start, so the rest of the id is not
// scanned.
bool has_prefix(const irep_idt &id, const char *prefix)
{
  return id.as_string().rfind(prefix, 0) == 0;
}

// the vector of a single-bit conversion as its one literal
literalt one_literal(const bvt &bv, const char *message)
{
  if(bv.size() != 1)
    throw message;
  return bv[0];
}

bool is_float(const typet &type)
{
  return type.id() == "floatbv";
}

// the C-like name of a value read from a variable: y.f, a[], *p; empty
// for other terms
std::string value_name(const exprt &expr)
{
  const irep_idt &id = expr.id();
  if(id == "symbol")
  {
    const std::string &identifier = expr.get_string("identifier");
    // without the scope and the number of the value
    const std::size_t at = identifier.rfind("::");
    const std::string name = at == std::string::npos ? identifier : identifier.substr(at + 2);
    // For "f::1::x#3" the scope is cut at the last "::" and the number at "#", leaving "x".
    // Without a "#", find gives npos and substr keeps the whole name.
    return name.substr(0, name.find('#'));
  }
  if(id == "member" && expr.operands().size() == 1)
  {
    const std::string base = value_name(expr.op0());
    // An unnamed base makes the whole name empty, which tells value_names to look into the
    // operands instead.
    return base.empty() ? base : base + "." + expr.get_string("component_name");
  }
  if(id == "index" && expr.operands().size() == 2)
  {
    const std::string base = value_name(expr.op0());
    return base.empty() ? base : base + "[]";
  }
  if(id == "typecast" && expr.operands().size() == 1)
    return value_name(expr.op0());
  return std::string();
}

// the names of the variables that a term reads, in order, once each
void value_names(const exprt &expr, std::vector<std::string> &names)
{
  const std::string name = value_name(expr);
  if(!name.empty())
  {
    if(std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
    // A named term is not searched further, so y.f is listed once as "y.f" and not again as "y".
    return;
  }
  for(const exprt &op : expr.operands())
    value_names(op, names);
}

} // namespace

void boolbvt::refuse_float(const exprt &expr)
{
  // Only the term and its direct operands are tested. A comparison of two floats has a Boolean
  // type and is caught through its operands.
  bool involves_float = is_float(expr.type());
  for(const exprt &op : expr.operands())
    involves_float = involves_float || is_float(op.type());
  if(!involves_float)
    return;

  // a floating-point result that the flattening cannot compute would be
  // a free value, and bounds that depend on it would not be the
  // program's: the run stops instead
  std::vector<std::string> names;
  value_names(expr, names);
  std::string text = "floating-point operation " + expr.id_string() + " is not modelled";
  for(std::size_t i = 0; i < names.size(); i++)
    text += (i == 0 ? " (on " : ", ") + names[i];
  if(!names.empty())
    text += ")";
  // This throws a std::string, unlike the string literals thrown elsewhere in these methods, so a
  // handler for const char * does not catch it.
  throw text;
}

// The cache gives a term the same literals each time it is converted. This matters most for terms
// that conversion_failed fills with new variables: a second conversion would otherwise yield an
// unrelated value.
void boolbvt::convert_bv(const exprt &expr, bvt &bv)
{
  bv_cachet::const_iterator it = bv_cache.find(expr);
  if(it != bv_cache.end())
  {
    bv = it->second;
    return;
  }

  convert_bitvector(expr, bv);

  // a recursive conversion may have stored a vector for expr already;
  // the first one stays
  bv_cache.emplace(expr, bv);
}

// Stands in for a term without a conversion: the result is a vector of new, unconstrained
// variables, or an empty one if the type has no width. Floating-point terms never get that far, as
// refuse_float throws first.
void boolbvt::conversion_failed(const exprt &expr, bvt &bv)
{
  refuse_float(expr);
  ignoring(expr);

  unsigned width;
  if(boolbv_get_width(expr.type(), width))
  {
    bv.clear();
    return;
  }

  bv = prop.new_variables(width);
}

void boolbvt::convert_bitvector(const exprt &expr, bvt &bv)
{
  // Boolean terms belong to convert, and their literal becomes a vector of one bit. convert_rest
  // covers the opposite direction.
  if(expr.type().id() == "bool")
  {
    bv.resize(1);
    bv[0] = convert(expr);
    return;
  }

  const irep_idt &id = expr.id();

  if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";
    return convert_index(to_index_expr(expr), bv);
  }
  if(id == "constraint_select_one")
    return convert_constraint_select_one(expr, bv);
  if(id == "member")
    return convert_member(expr, bv);
  if(id == "with")
    return convert_with(expr, bv);

  if(id == "width")
  {
    unsigned width;
    if(boolbv_get_width(expr.type(), width) || expr.operands().size() != 1)
      return conversion_failed(expr, bv);

    // The operand is never converted, only its type is measured: a 32-bit operand gives the
    // constant 4.
    unsigned op_width;
    if(boolbv_get_width(expr.op0().type(), op_width))
      return conversion_failed(expr, bv);

    bv.resize(width);

    const irep_idt &type_id = expr.type().id();
    if(type_id != "unsignedbv" && type_id != "signedbv")
      return conversion_failed(expr, bv);

    // the byte size of the operand's type
    bv = bv_utils.build_constant(mp_integer(op_width / 8), width);
    return;
  }

  if(id == "case")
    return convert_case(expr, bv);
  if(id == "cond")
    return convert_cond(expr, bv);
  if(id == "if")
    return convert_if(expr, bv);
  if(id == "constant")
    return convert_constant(expr, bv);
  if(id == "typecast")
    return convert_typecast(expr, bv);
  if(id == "symbol")
    return convert_symbol(expr, bv);
  if(id == "bv_literals")
    return convert_bv_literals(expr, bv);
  // The no-overflow forms share a converter with the plain operators and are passed on whole, so
  // the converter can still tell them apart by id. The same holds for multiplication and unary
  // minus.
  if(id == "+" || id == "-" || id == "no-overflow-plus" || id == "no-overflow-minus")
    return convert_add_sub(expr, bv);
  if(id == "*" || id == "no-overflow-mult")
    return convert_mult(expr, bv);
  if(id == "/")
    return convert_div(expr, bv);
  if(id == "mod")
    return convert_mod(expr, bv);
  if(id == "shl" || id == "ashr" || id == "lshr")
    return convert_shift(expr, bv);
  if(id == "concatenation")
    return convert_concatenation(expr, bv);
  if(id == "replication")
    return convert_replication(expr, bv);
  if(id == "extractbits")
    return convert_extractbits(expr, bv);
  if(id == "bitnot" || id == "bitand" || id == "bitor" || id == "bitxor")
    return convert_bitwise(expr, bv);
  if(id == "unary-" || id == "no-overflow-unary-minus")
    return convert_unary_minus(expr, bv);
  if(id == "abs")
    return convert_abs(expr, bv);
  // The prefix covers the little-endian and big-endian forms alike; the converter gets the whole
  // term and with it the byte order.
  if(has_prefix(id, "byte_extract"))
    return convert_byte_extract(expr, bv);
  if(has_prefix(id, "byte_update"))
    return convert_byte_update(expr, bv);
  // Like plain symbols, these are looked up by identifier, so two occurrences with one identifier
  // share their bits.
  if(id == "nondet_symbol" || id == "prob_symbol")
    return convert_symbol(expr, bv);
  if(id == "struct")
    return convert_struct(expr, bv);
  if(id == "union")
    return convert_union(expr, bv);

  if(id == "string-constant")
  {
    exprt array;
    string2array(expr, array);
    return convert_bitvector(array, bv);
  }

  if(id == "array")
    return convert_array(expr, bv);
  if(id == "lambda")
    return convert_lambda(expr, bv);
  if(id == "array_of")
    return convert_array_of(expr, bv);

  // An unknown id ends here and does not stop the run unless floating point is involved.
  conversion_failed(expr, bv);
}

// Turns a Boolean term into one literal, by its id. What no case handles goes to base_fallback,
// including a "reduction_" id that is not among the six listed.
literalt boolbvt::convert_rest(const exprt &expr)
{
  if(expr.type().id() != "bool")
  {
    std::cerr << expr << '\n';
    throw "boolbvt::convert_rest got non-boolean operand";
  }

  const irep_idt &id = expr.id();
  const exprt::operandst &op = expr.operands();

  if(id == "typecast")
    return convert_typecast(expr);

  if(id == "=")
  {
    assert(op.size() == 2);
    return convert_equality(expr);
  }

  if(id == "notequal")
  {
    if(op.size() != 2)
      throw "notequal expects two operands";
    // Negating the equality's literal keeps the two operators exact opposites, as both go through
    // convert_equality.
    return prop.lnot(convert_equality(equality_exprt(op[0], op[1])));
  }

  if(id == "ieee_float_equal" || id == "ieee_float_notequal")
    return convert_ieee_float_rel(expr);

  if(id == "<=" || id == ">=" || id == "<" || id == ">")
    return convert_bv_rel(expr);

  if(id == "extractbit")
    return convert_extractbit(expr);

  if(id == "forall" || id == "exists")
    return convert_quantifier(expr);

  if(id == "index" && op.size() == 2)
  {
    bvt bv;
    // The converter is called directly because convert_bv would reach convert_bitvector, which
    // hands a Boolean term back to convert. The same applies to "member", "case" and "cond" below.
    convert_index(to_index_expr(expr), bv);
    return one_literal(bv, "convert_index returned non-bool bitvector");
  }

  if(id == "member")
  {
    bvt bv;
    convert_member(expr, bv);
    return one_literal(bv, "convert_member returned non-bool bitvector");
  }

  if(id == "case")
  {
    bvt bv;
    convert_case(expr, bv);
    return one_literal(bv, "convert_case returned non-bool bitvector");
  }

  if(id == "cond")
  {
    bvt bv;
    convert_cond(expr, bv);
    return one_literal(bv, "convert_cond returned non-bool bitvector");
  }

  if(id == "sign")
  {
    if(op.size() != 1)
      throw "sign expects one operand";

    bvt bv;
    convert_bv(op[0], bv);
    if(bv.empty())
      throw "sign operator takes one non-empty operand";

    const irep_idt &type_id = op[0].type().id();
    // Bits are stored lowest first, so the last one is the sign bit of these types. The test for
    // an empty vector above is what makes back() valid.
    if(type_id == "signedbv" || type_id == "fixedbv" || type_id == "floatbv")
      return bv.back();
    if(type_id == "unsignedbv")
      return const_literal(false);
    return base_fallback(expr);
  }

  if(has_prefix(id, "reduction_"))
  {
    if(id == "reduction_or" || id == "reduction_and" || id == "reduction_nor" ||
       id == "reduction_nand" || id == "reduction_xor" || id == "reduction_xnor")
      return convert_reduction(expr);
  }

  if(has_prefix(id, "overflow-"))
    return convert_overflow(expr);

  if(id == "isnan" || id == "isfinite" || id == "isinf" || id == "isnormal")
  {
    if(op.size() != 1)
    {
      if(id == "isnan")
        throw "isnan expects one operand";
      if(id == "isfinite")
        throw "isfinite expects one operand";
      if(id == "isinf")
        throw "isinf expects one operand";
      throw "isnormal expects one operand";
    }

    // the operand's constraints exist even when the result does not use
    // them
    bvt bv;
    convert_bv(op[0], bv);

    // Fixed-point values have no infinities or NaN, so the answer is constant: true for isfinite
    // and isnormal, false for the other two.
    if(op[0].type().id() == "fixedbv")
      return const_literal(id == "isfinite" || id == "isnormal");

    if(op[0].type().id() == "floatbv")
    {
      // classified by the biased exponent: all ones is infinite (fraction
      // zero) or NaN, zero is zero or subnormal, anything else normal
      const unsigned f = to_floatbv_type(op[0].type()).get_f();
      // The layout is f fraction bits, then the exponent, then one sign bit. This test ensures at
      // least one fraction and one exponent bit. With 32 bits and f = 23, the exponent is bits 23
      // to 30 and the sign is bit 31.
      if(f == 0 || f + 1 >= bv.size())
        return base_fallback(expr);
      const bvt exponent(bv.begin() + f, bv.end() - 1);
      const literalt all_ones = prop.land(exponent);
      const literalt fraction_zero = prop.lnot(prop.lor(bvt(bv.begin(), bv.begin() + f)));
      if(id == "isnan")
        return prop.land(all_ones, prop.lnot(fraction_zero));
      if(id == "isinf")
        return prop.land(all_ones, fraction_zero);
      if(id == "isfinite")
        return prop.lnot(all_ones);
      // Normal means that the exponent is neither all ones nor all zeros, so zero itself is not
      // normal.
      return prop.land(prop.lnot(all_ones), prop.lor(exponent));
    }

    return base_fallback(expr);
  }

  return base_fallback(expr);
}

void boolbvt::convert_symbol(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  bv.resize(width);

  const irep_idt &identifier = expr.get("identifier");
  if(identifier.empty())
    throw "got empty identifier";

  for(unsigned i = 0; i < width; i++)
  {
    bv[i] = map.get_literal(identifier, i, type);

    // A literal whose variable the solver does not know means that map and solver have diverged.
    // The run aborts here instead of throwing, so no handler can carry on with it.
    if(!bv[i].is_constant() && bv[i].var_no() >= prop.no_variables())
    {
      std::cout << "unknown literal of symbol " << identifier << '\n';
      std::abort();
    }
  }
}

void boolbvt::set_to(const exprt &expr, bool value)
{
  if(expr.type().id() != "bool")
  {
    std::cerr << expr << '\n';
    throw "boolbvt::set_to got non-boolean operand";
  }

  // boolbv_set_equality_to_true returns false when it has dealt with the equality; true means that
  // it must still be asserted in the general way.
  if(value && expr.id() == "=" && !boolbv_set_equality_to_true(expr))
    return;

  prop_convt::set_to(expr, value);
}

// Binds a symbol to the right side by giving it the same literals, so x = y + 1 makes the bits of
// x those of the sum and needs no equality constraint.
bool boolbvt::boolbv_set_equality_to_true(const exprt &expr)
{
  if(!bind_symbol_equalities)
    return true;

  if(expr.operands().size() != 2)
    return true;

  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();

  if(op0.id() != "symbol")
    return true;

  const typet &type = op0.type();
  // Boolean symbols are not handled as vectors here, and an unbounded array is related through its
  // reads, not through a full set of bits. Both take the general way.
  if(type != op1.type() || type.id() == "bool" || is_unbounded_array(type))
    return true;

  bvt bv;
  convert_bv(op1, bv);

  const irep_idt &identifier = op0.get("identifier");
  for(unsigned i = 0; i < bv.size(); i++)
    map.set_literal(identifier, i, type, bv[i]);

  return false;
}

// Looks up the literal of one bit without converting anything. It returns true if the symbol or
// the bit has none yet, and l is then left unchanged. Rows, elements and members are traced back
// to the symbol that contains them by adding offsets to bit.
bool boolbvt::literal(const exprt &expr, unsigned bit, literalt &l) const
{
  if(expr.type().id() == "bool")
  {
    assert(bit == 0);
    return prop_convt::literal(expr, l);
  }

  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "nondet_symbol" || id == "prob_symbol")
  {
    const auto it = map.mapping.find(expr.get("identifier"));
    if(it == map.mapping.end())
      return true;

    const boolbv_mapt::map_entryt &entry = it->second;
    assert(bit < entry.literal_map.size());
    if(!entry.literal_map[bit].is_set)
      return true;

    l = entry.literal_map[bit].l;
    return false;
  }

  if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";

    unsigned element_width;
    if(boolbv_get_width(expr.type(), element_width))
      throw "literal expects a bit-vector type";

    mp_integer index;
    if(to_integer(expr.op1(), index))
      throw "literal expects constant index";

    // With 8-bit elements, bit 2 of a[3] is bit 3 * 8 + 2 = 26 of a.
    const unsigned offset = static_cast<unsigned>(integer2long(index * element_width));
    return literal(expr.op0(), bit + offset, l);
  }

  if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member takes one operand";

    const irep_idt &component_name = expr.get("component_name");
    const exprt &struct_op = expr.op0();

    unsigned offset = 0;
    for(const auto &c : to_struct_type(struct_op.type()).components())
    {
      // The widths of the members before this one form the offset: behind a single 32-bit member,
      // bit 2 of the component is bit 34 of the struct.
      if(c.get_name() == component_name)
        return literal(struct_op, bit + offset, l);

      unsigned width;
      if(boolbv_get_width(c.type(), width))
        throw "literal expects a bit-vector type";
      offset += width;
    }

    throw "failed to find component";
  }

  throw "found no literal for expression";
}

// Decides whether an array is left to the array theory instead of being flattened. A size that is
// not constant always is. A constant size depends on the mode: under UNBOUNDED_AUTO, 1000 elements
// are still flattened and 1001 are not.
bool boolbvt::is_unbounded_array(const typet &type) const
{
  if(type.id() != "array")
    return false;

  if(unbounded_array == UNBOUNDED_ALL)
    return true;

  mp_integer size;
  if(to_integer(to_array_type(type).size(), size))
    return true;

  if(unbounded_array == UNBOUNDED_AUTO && size > 1000)
    return true;

  return false;
}

// Fills in the first bit of each component: widths 32, 8 and 16 give 0, 32 and 40. A component
// without a known width takes no room, as in find_component, so the two agree on offsets.
void boolbvt::build_offset_map(const struct_typet &type, std::vector<unsigned> &offsets)
{
  const struct_typet::componentst &components = type.components();
  offsets.resize(components.size());

  unsigned offset = 0;
  for(std::size_t i = 0; i < components.size(); i++)
  {
    offsets[i] = offset;
    unsigned width;
    if(!boolbv_get_width(components[i].type(), width))
      offset += width;
  }
}

// The pointer refers into type and is valid only as long as type is. If the name is not found, the
// result is null and offset holds the total width instead of a position.
const struct_typet::componentt *boolbvt::find_component(const struct_typet &type,
                                                        const irep_idt &name, unsigned &offset)
{
  offset = 0;
  for(const auto &c : type.components())
  {
    if(c.get_name() == name)
      return &c;

    unsigned width;
    if(!boolbv_get_width(c.type(), width))
      offset += width;
  }
  return nullptr;
}

// Array constraints convert further equalities, so add_equality_constraints has to follow
// post_process_arrays. The steps of arrayst::post_process are repeated here, not called, so a step
// added there is needed here too.
void boolbvt::post_process()
{
  post_process_quantifiers();
  post_process_arrays();
  add_equality_constraints();
  prop_convt::post_process();
}

// Both caches go together, since Boolean and bit-vector terms are cached separately. The symbol
// map is not touched here.
void boolbvt::clear_cache()
{
  prop_convt::clear_cache();
  bv_cache.clear();
}

// Bits are printed lowest first, so a 4-bit value of 1 appears as 1000. A "*" marks a bit that
// never got a literal, a "?" one whose literal has no value in the assignment.
void boolbvt::print_assignment(std::ostream &out) const
{
  for(const auto &entry : map.mapping)
  {
    out << entry.first << "=";
    for(const boolbv_mapt::map_bitt &mb : entry.second.literal_map)
    {
      if(!mb.is_set)
      {
        out << '*';
        continue;
      }

      const tvt value = prop.l_get(mb.l);
      out << (value.is_true() ? '1' : value.is_false() ? '0' : '?');
    }
    out << '\n';
  }
}
