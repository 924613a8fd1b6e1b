/*******************************************************************\
 Bit and byte access: single bits, bit ranges, concatenation,
 replication, and the extraction and update of chunks.

 A byte extraction or update treats its value as a sequence of chunks
 of the width of the extracted type or of the new chunk; the offset
 counts chunks. Little-endian chunk k lies at bit k*c, big-endian chunk
 k counts from the most significant end, at constant and at variable
 offsets alike.
\*******************************************************************/
#include "boolbv.h"

#include <algorithm>
#include <utility>

#include <util/arith_tools.h>

namespace
{

bool is_little_endian(const irep_idt &id, const char *little, const char *big)
{
  if(id == little)
    return true;
  if(id == big)
    return false;
  throw "unexpected byte order: " + id.as_string();
}

// the first bit of chunk k of c bits in a value of n bits; negative or
// past the end when the chunk does not fit
mp_integer chunk_offset(const mp_integer &k, std::size_t c, std::size_t n, bool little_endian)
{
  const mp_integer width(static_cast<unsigned long>(c));
  if(little_endian)
    return k * width;
  const mp_integer chunks(static_cast<unsigned long>(c == 0 ? 0 : n / c));
  return (chunks - k - 1) * width;
}

bool chunk_fits(const mp_integer &offset, std::size_t c, std::size_t n)
{
  return offset >= 0 &&
    offset + mp_integer(static_cast<unsigned long>(c)) <= mp_integer(static_cast<unsigned long>(n));
}

// the offset and a type in which every chunk number 0 to chunks-1 is a
// constant: a bit-vector offset too narrow for them is widened (signed
// offsets stay signed, so a negative offset selects no chunk), any other
// offset keeps its type
std::pair<exprt, typet> chunk_number_form(const exprt &offset, std::size_t chunks)
{
  const typet &type = offset.type();
  const bool is_signed = type.id() == "signedbv";
  if(!is_signed && type.id() != "unsignedbv")
    return {offset, type};

  const unsigned width = to_bitvector_type(type).get_width();
  const unsigned needed = static_cast<unsigned>(integer2long(
                            address_bits(mp_integer(static_cast<unsigned long>(chunks))))) +
    (is_signed ? 1 : 0);
  if(width >= needed)
    return {offset, type};

  const typet wide = is_signed ? typet(signedbv_typet(needed)) : typet(unsignedbv_typet(needed));
  exprt widened = offset;
  widened.make_typecast(wide);
  return {widened, wide};
}

} // namespace

literalt boolbvt::convert_extractbit(const exprt &expr)
{
  if(expr.operands().size() != 2)
    throw "extractbit takes two operands";

  const exprt &value = expr.op0();
  const exprt &position = expr.op1();

  bvt v;
  convert_bv(value, v);
  const std::size_t n = v.size();

  mp_integer p;
  if(!to_integer(position, p))
  {
    if(p >= 0 && p < mp_integer(static_cast<unsigned long>(n)))
      return v[integer2long(p)];
    return prop.new_variable();
  }

  // a non-constant position into a four-valued value is not modelled
  if(value.type().id() == "verilogbv")
    return base_fallback(expr);

  unsigned value_width, position_width;
  if(boolbv_get_width(value.type(), value_width) ||
     boolbv_get_width(position.type(), position_width))
    return base_fallback(expr);

  // the position compared as an unsigned number wide enough for every bit
  const unsigned compare_width = std::max(
    static_cast<unsigned>(integer2long(address_bits(mp_integer(static_cast<unsigned long>(n))))),
    position_width);
  const unsignedbv_typet compare_type(compare_width);

  exprt compared = position;
  if(compared.type() != compare_type)
    compared.make_typecast(compare_type);

  const auto at = [&](std::size_t i)
  {
    return convert(equality_exprt(
      compared, from_integer(mp_integer(static_cast<unsigned long>(i)), compare_type)));
  };

  if(prop.has_set_to())
  {
    const literalt result = prop.new_variable();
    for(std::size_t i = 0; i < n; i++)
      prop.l_set_to(prop.limplies(at(i), prop.lequal(result, v[i])), true);
    return result;
  }

  literalt result = prop.new_variable();
  for(std::size_t i = 0; i < n; i++)
    result = prop.lselect(at(i), v[i], result);
  return result;
}

void boolbvt::convert_extractbits(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  unsigned width;
  if(boolbv_get_width(type, width) ||
     (type_id != "signedbv" && type_id != "unsignedbv" && type_id != "bv"))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 3)
    throw "extractbits takes three operands";

  bvt v;
  convert_bv(expr.op0(), v);
  const mp_integer n(static_cast<unsigned long>(v.size()));

  mp_integer first, second;
  if(to_integer(expr.op1(), first) || to_integer(expr.op2(), second))
    return conversion_failed(expr, bv);

  if(first < 0 || first >= n)
    throw "extractbits: second operand out of range: " + expr.to_string();
  if(second < 0 || second >= n)
    throw "extractbits: third operand out of range: " + expr.to_string();

  const mp_integer upper = first < second ? second : first;
  const mp_integer lower = first < second ? first : second;

  const mp_integer range = upper - lower + 1;
  if(range != mp_integer(width))
    throw "extractbits: wrong width (expected " + integer2string(range) + " but got " +
      std::to_string(width) + "): " + expr.to_string();

  const std::size_t l = integer2long(lower);
  bv.assign(v.begin() + l, v.begin() + l + width);
}

void boolbvt::convert_concatenation(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  if(expr.operands().empty())
    throw "concatenation takes at least one operand";

  bv.resize(width);

  // the first operand lands at the most significant end
  std::size_t remaining = width;
  for(const exprt &operand : expr.operands())
  {
    bvt op;
    convert_bv(operand, op);
    if(op.size() > remaining)
      throw "concatenation operand width too big";

    remaining -= op.size();
    for(std::size_t i = 0; i < op.size(); i++)
      bv[remaining + i] = op[i];
  }

  if(remaining != 0)
    throw "concatenation operand width too small";
}

void boolbvt::convert_replication(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 2)
    throw "replication takes two operands";

  mp_integer count;
  if(to_integer(expr.op0(), count))
    throw "replication takes constant as first parameter";

  bvt op;
  convert_bv(expr.op1(), op);

  // the total decides before any copy is made, so any count ends
  const mp_integer total = count * mp_integer(static_cast<unsigned long>(op.size()));
  if(total > mp_integer(width))
    throw "replication operand width too big";
  if(total < mp_integer(width))
    throw "replication operand width too small";

  bv.clear();
  bv.reserve(width);
  while(bv.size() < width)
    bv.insert(bv.end(), op.begin(), op.end());
}

void boolbvt::convert_byte_extract(const exprt &expr, bvt &bv)
{
  if(expr.operands().size() != 2)
    throw "byte_extract takes two operands";

  unsigned c;
  if(boolbv_get_width(expr.type(), c) || c == 0)
    throw "byte_extract without width";

  const bool little_endian =
    is_little_endian(expr.id(), "byte_extract_little_endian", "byte_extract_big_endian");

  const exprt &value = expr.op0();
  const exprt &offset = expr.op1();

  mp_integer k;
  if(!to_integer(offset, k))
    return convert_byte_extract(c, value, k, bv, little_endian);

  bvt v;
  convert_bv(value, v);
  const std::size_t n = v.size();
  const std::size_t chunks = n / c;

  // the equality of the offset with chunk number j, compared wide enough
  // that no chunk number wraps onto another
  const auto [compared, number_type] = chunk_number_form(offset, chunks);
  std::vector<literalt> selected(chunks);
  for(std::size_t j = 0; j < chunks; j++)
  {
    const exprt constant = from_integer(mp_integer(static_cast<unsigned long>(j)), number_type);
    if(constant.is_nil())
      return conversion_failed(expr, bv);
    selected[j] = convert(equality_exprt(compared, constant));
  }

  const auto chunk_bit = [&](std::size_t j, unsigned i)
  {
    const mp_integer first =
      chunk_offset(mp_integer(static_cast<unsigned long>(j)), c, n, little_endian);
    return v[integer2long(first) + i];
  };

  if(prop.has_set_to())
  {
    bv = prop.new_variables(c);
    for(std::size_t j = 0; j < chunks; j++)
    {
      bvt equal_bits(c);
      for(unsigned i = 0; i < c; i++)
        equal_bits[i] = prop.lequal(bv[i], chunk_bit(j, i));
      prop.l_set_to(prop.limplies(selected[j], prop.land(equal_bits)), true);
    }
    return;
  }

  // chunk 0 unless another chunk is selected
  bv.resize(c);
  for(unsigned i = 0; i < c; i++)
    bv[i] = chunks == 0 ? prop.new_variable() : chunk_bit(0, i);
  for(std::size_t j = 1; j < chunks; j++)
    for(unsigned i = 0; i < c; i++)
      bv[i] = prop.lselect(selected[j], chunk_bit(j, i), bv[i]);
}

void boolbvt::convert_byte_extract(unsigned width, const exprt &value, const mp_integer &offset,
                                   bvt &bv, bool little_endian)
{
  bvt v;
  convert_bv(value, v);

  const mp_integer first = chunk_offset(offset, width, v.size(), little_endian);
  if(!chunk_fits(first, width, v.size()))
  {
    bv = prop.new_variables(width);
    return;
  }

  const std::size_t b = integer2long(first);
  bv.assign(v.begin() + b, v.begin() + b + width);
}

void boolbvt::convert_byte_update(const exprt &expr, bvt &bv)
{
  if(expr.operands().size() != 3)
    throw "byte_update takes three operands";

  const bool little_endian =
    is_little_endian(expr.id(), "byte_update_little_endian", "byte_update_big_endian");

  const exprt &offset = expr.op1();

  convert_bv(expr.op0(), bv);
  bvt chunk;
  convert_bv(expr.op2(), chunk);

  const std::size_t n = bv.size();
  const std::size_t c = chunk.size();
  if(c == 0)
    return;

  mp_integer k;
  if(!to_integer(offset, k))
  {
    const mp_integer first = chunk_offset(k, c, n, little_endian);
    if(chunk_fits(first, c, n))
    {
      const std::size_t b = integer2long(first);
      for(std::size_t i = 0; i < c; i++)
        bv[b + i] = chunk[i];
    }
    return;
  }

  // every chunk that fits takes the new bits when the offset selects it;
  // an offset outside the value leaves it unchanged
  const bvt old = bv;
  const std::size_t chunks = n / c;
  const auto [compared, number_type] = chunk_number_form(offset, chunks);
  for(std::size_t j = 0; j < chunks; j++)
  {
    const exprt constant = from_integer(mp_integer(static_cast<unsigned long>(j)), number_type);
    if(constant.is_nil())
      return conversion_failed(expr, bv);

    const literalt selected = convert(equality_exprt(compared, constant));
    const std::size_t b =
      integer2long(chunk_offset(mp_integer(static_cast<unsigned long>(j)), c, n, little_endian));
    for(std::size_t i = 0; i < c; i++)
      bv[b + i] = prop.lselect(selected, chunk[i], old[b + i]);
  }
}

exprt boolbvt::element_updates(const exprt &byte_update)
{
  // byte_update(a, k, v) writes v as chunk k of a's elements laid end to
  // end (the offset counts chunks of v's width c): with elements of e
  // bits, c = e writes element k, r = e / c chunks to an element write
  // chunk k % r of element k / r, and a value of m = c / e elements
  // writes elements k*m to k*m + m - 1 with its chunks of e bits
  exprt nil;
  nil.make_nil();
  if(byte_update.operands().size() != 3 || byte_update.type().id() != "array")
    return nil;
  const exprt &array = byte_update.op0();
  const exprt &offset = byte_update.op1();
  const exprt &value = byte_update.op2();
  const typet &element_type = byte_update.type().subtype();
  const typet &offset_type = offset.type();
  if(offset_type.id() != "signedbv" && offset_type.id() != "unsignedbv")
    return nil;

  unsigned e, c;
  if(boolbv_get_width(element_type, e) || boolbv_get_width(value.type(), c) || e == 0 || c == 0)
    return nil;

  const bool little_endian = byte_update.id() == "byte_update_little_endian";
  const irep_idt extract_id =
    little_endian ? "byte_extract_little_endian" : "byte_extract_big_endian";
  const auto number = [&](unsigned n) { return from_integer(n, offset_type); };
  const auto binary = [&](const char *id, const exprt &a, const exprt &b)
  {
    exprt result(id, offset_type);
    result.copy_to_operands(a, b);
    return result;
  };
  const auto with = [&](const exprt &old, const exprt &position, const exprt &element)
  {
    exprt result("with", byte_update.type());
    result.copy_to_operands(old, position, element);
    return result;
  };
  // chunk j of v (of width e) as an element
  const auto piece = [&](unsigned j)
  {
    exprt result(extract_id, element_type);
    result.copy_to_operands(value, number(j));
    return result;
  };

  if(e % c == 0)
  {
    const unsigned r = e / c;
    const exprt position = r == 1 ? offset : binary("/", offset, number(r));
    if(r == 1)
      return with(array, position, piece(0));
    exprt updated(byte_update.id(), element_type);
    updated.copy_to_operands(index_exprt(array, position, element_type),
                             binary("mod", offset, number(r)), value);
    return with(array, position, updated);
  }

  if(c % e == 0)
  {
    const unsigned m = c / e;
    exprt result = array;
    for(unsigned j = 0; j < m; j++)
      result = with(result, binary("+", binary("*", offset, number(m)), number(j)), piece(j));
    return result;
  }

  // elements and chunks that do not tile (a pointer's literals are no
  // whole number of the value's chunks): the write is not made
  return array;
}
