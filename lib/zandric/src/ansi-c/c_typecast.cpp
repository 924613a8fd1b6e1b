/*******************************************************************\
 C's implicit conversions.
\*******************************************************************/
#include "c_typecast.h"

#include <algorithm>
#include <cassert>

#include <util/base_type.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/simplify_expr_class.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "c_qualifiers.h"
#include "c_types.h"

// Decides whether C converts a value implicitly and rewrites the expression to carry the
// conversion. The entry points that take a namespace each build a short-lived c_typecastt and turn
// its error list into a bool, where true means refused. A conversion to a given type first follows
// both types, then gives pointer targets their own rules and sends the rest through the permission
// table. Operands of arithmetic go another way: get_c_type ranks them, and the larger rank, at
// least INT, picks the common type. Both ways end in do_typecast where a conversion has to be
// inserted.
bool c_implicit_typecast(exprt &expr, const typet &type, const namespacet &ns)
{
  c_typecastt c_typecast(ns);
  c_typecast.implicit_typecast(expr, type);
  return !c_typecast.errors.empty();
}

bool c_implicit_typecast_arithmetic(exprt &expr1, exprt &expr2, const namespacet &ns)
{
  c_typecastt c_typecast(ns);
  c_typecast.implicit_typecast_arithmetic(expr1, expr2);
  return !c_typecast.errors.empty();
}

bool check_c_implicit_typecast(const typet &src, const typet &dest, const namespacet &ns)
{
  c_typecastt c_typecast(ns);
  // Only the types are judged: the scratch expression has an id and a type but no value, and its
  // converted form is dropped.
  exprt scratch("junk", src);
  c_typecast.implicit_typecast(scratch, dest);
  return !c_typecast.errors.empty();
}

static bool is_integer_like(const irep_idt &id)
{
  return id == "unsignedbv" || id == "signedbv" || id == "c_enum" || id == "incomplete_c_enum";
}

// Equal types pass, and otherwise the source's id selects the list of permitted destination ids.
// Pointer to pointer is handled in implicit_typecast_followed, which only warns about a lost
// const, so the refusal below reaches just the callers that ask this table directly.
bool check_c_implicit_typecast(const typet &src, const typet &dest)
{
  const irep_idt &src_id = src.id();
  const irep_idt &dest_id = dest.id();

  // a pointer to const may not lose its const
  if(src_id == "pointer" && dest_id == "pointer" && src.subtype().get_bool("#constant") &&
     !dest.subtype().get_bool("#constant"))
    return true;

  if(src == dest)
    return false;

  // Tests the destination's id against a list. The result is negated at the uses below, because
  // true means refused here.
  auto one_of = [&dest_id](std::initializer_list<const char *> ids)
  {
    for(const char *id : ids)
      if(dest_id == id)
        return true;
    return false;
  };

  // Pointers are not in this list, yet a constant zero of this type still converts to one:
  // implicit_typecast_followed turns it into NULL before it asks the table.
  if(src_id == "natural")
    return !one_of({"bool", "integer", "real", "complex", "unsignedbv", "signedbv", "floatbv"});

  if(src_id == "integer")
    return !one_of(
      {"bool", "real", "complex", "unsignedbv", "signedbv", "floatbv", "fixedbv", "pointer"});

  if(src_id == "real" || src_id == "rational")
    return !one_of({"bool", "complex", "floatbv", "fixedbv"});

  if(src_id == "bool")
    return !one_of(
      {"integer", "real", "unsignedbv", "signedbv", "pointer", "floatbv", "fixedbv", "c_enum"});

  if(is_integer_like(src_id))
    return !one_of({"unsignedbv", "bool", "integer", "real", "signedbv", "floatbv", "fixedbv",
                    "pointer", "c_enum", "incomplete_c_enum"});

  if(src_id == "floatbv" || src_id == "fixedbv")
    return !one_of({"bool", "integer", "real", "signedbv", "unsignedbv", "floatbv", "fixedbv"});

  if(src_id == "array" || src_id == "incomplete_array" || src_id == "pointer")
  {
    // The element types count for pointer and array destinations only; the lengths of two arrays
    // are not compared.
    bool same_subtype = src.subtype() == dest.subtype();

    if(dest_id == "pointer")
      return !(same_subtype || src.subtype().id() == "empty" || dest.subtype().id() == "empty");

    if(dest_id == "array" || dest_id == "incomplete_array")
      return !same_subtype;

    // A pointer or array may become a truth value or an integer, but no floating-point number.
    return !one_of({"bool", "unsignedbv", "signedbv"});
  }

  // structures, unions, functions and void: only an equal type
  return true;
}

exprt array_first_element_address(const exprt &expr, const typet &array_type)
{
  return gen_address_of(index_exprt(expr, gen_zero(index_type()), array_type.subtype()));
}

typet c_typecastt::follow_with_qualifiers(const typet &src) const
{
  if(src.id() != "symbol")
    return src;

  c_qualifierst qualifiers;
  qualifiers.read(src);

  // This is a copy, so the qualifiers written on one use of a type name do not reach the type that
  // its other uses share.
  typet result = ns.follow(src);
  qualifiers.write(result);
  return result;
}

// The callers compare the result with std::max, so the order of the enumerators is part of the
// rules. VOIDPTR lies below PTR so that a typed pointer wins over a void one, and OTHER lies on
// top so that an operand without arithmetic rank leaves both sides unconverted.
c_typecastt::c_typet c_typecastt::get_c_type(const typet &type) const
{
  const irep_idt &id = type.id();
  unsigned width = bv_width(type);
  const configt::ansi_ct &c = config.ansi_c;

  // The tests run from narrow to wide and the first fit wins, so a long as wide as int ranks as
  // INT. With a 32-bit int, an unsigned 16-bit type gives INT and an unsigned 32-bit type gives
  // INT + 1, which is UINT.
  if(id == "signedbv" || id == "unsignedbv")
  {
    // each unsigned rank follows the signed rank of the same width
    auto rank = [&id](c_typet signed_rank)
    { return id == "unsignedbv" ? c_typet(signed_rank + 1) : signed_rank; };
    if(width <= c.char_width)
      return rank(CHAR);
    // an integer type narrower than int, signed or unsigned, promotes to int;
    // only one as wide as int (unsigned short under 16 bits) stays unsigned
    if(width < c.int_width)
      return INT;
    if(width <= c.int_width)
      return rank(INT);
    if(width <= c.long_int_width)
      return rank(LONG);
    if(width <= c.long_long_int_width)
      return rank(LONGLONG);
    return OTHER;
  }

  if(id == "bool")
    return BOOL;

  if(id == "floatbv" || id == "fixedbv")
  {
    if(width <= c.single_width)
      return SINGLE;
    if(width <= c.double_width)
      return DOUBLE;
    if(width <= c.long_double_width)
      return LONGDOUBLE;
    return OTHER;
  }

  if(id == "pointer")
    return type.subtype().id() == "empty" ? VOIDPTR : PTR;

  // An array operand decays, so it ranks with the pointers; the conversion to PTR then takes the
  // address of its first element.
  if(id == "array" || id == "incomplete_array")
    return PTR;

  if(id == "c_enum" || id == "incomplete_c_enum")
    return INT;

  if(id == "symbol")
    return get_c_type(ns.follow(type));

  return OTHER;
}

void c_typecastt::implicit_typecast_arithmetic(exprt &expr, c_typet c_type)
{
  typet new_type;
  // This may refer into expr itself, so it must not be read once expr has been swapped or wrapped.
  const typet &expr_type = ns.follow(expr.type());

  switch(c_type)
  {
  case BOOL: new_type = typet("bool"); break;
  case CHAR:
  // The promoting overloads raise the rank to at least INT, so a character rank can come only from
  // a direct caller that breaks this rule.
  case UCHAR: assert(false); break;
  case INT: new_type = int_type(); break;
  case UINT: new_type = uint_type(); break;
  case LONG: new_type = long_int_type(); break;
  case ULONG: new_type = long_uint_type(); break;
  case LONGLONG: new_type = long_long_int_type(); break;
  case ULONGLONG: new_type = long_long_uint_type(); break;
  case SINGLE: new_type = float_type(); break;
  case DOUBLE: new_type = double_type(); break;
  case LONGDOUBLE: new_type = long_double_type(); break;
  case PTR:
    // Only arrays change at this rank. In p + 1 the common rank is PTR, and the integer 1 must
    // stay an integer for pointer arithmetic.
    if(expr_type.id() == "array" || expr_type.id() == "incomplete_array")
      new_type = pointer_typet(expr_type.subtype());
    else
      return;
    break;
  case VOIDPTR:
  case OTHER: return;
  }

  // (an enumeration's value still becomes one of the plain integer type)
  if(new_type == expr_type && !expr_type.get_bool("#c_enum"))
    return;

  if(expr_type.id() == "array" || expr_type.id() == "incomplete_array")
  {
    exprt address = array_first_element_address(expr, expr_type);
    address.type() = new_type;
    expr.swap(address);
  }
  else
    do_typecast(expr, new_type);
}

void c_typecastt::implicit_typecast_arithmetic(exprt &expr)
{
  // Taking the maximum with INT is the integer promotion: CHAR and BOOL become INT, while UINT or
  // DOUBLE stay as they are.
  c_typet c_type = std::max(get_c_type(expr.type()), INT);
  implicit_typecast_arithmetic(expr, c_type);
}

void c_typecastt::implicit_typecast_arithmetic(exprt &expr1, exprt &expr2)
{
  c_typet c_type1 = get_c_type(ns.follow(expr1.type()));
  c_typet c_type2 = get_c_type(ns.follow(expr2.type()));
  // For a char and an unsigned int this is max(CHAR, UINT, INT) = UINT, so both operands become
  // unsigned int.
  c_typet max_type = std::max({c_type1, c_type2, INT});

  implicit_typecast_arithmetic(expr1, max_type);
  implicit_typecast_arithmetic(expr2, max_type);

  // a void pointer meets another pointer: it takes the other's type
  if(max_type == PTR)
  {
    // Both operands have been converted by now, so an array on the other side has already decayed
    // and its type is a pointer. Two void pointers give VOIDPTR as the maximum and do not get
    // here.
    if(c_type1 == VOIDPTR)
      do_typecast(expr1, expr2.type());
    if(c_type2 == VOIDPTR)
      do_typecast(expr2, expr1.type());
  }
}

void c_typecastt::implicit_typecast(exprt &expr, const typet &type)
{
  typet src_type = follow_with_qualifiers(expr.type());
  typet dest_type = follow_with_qualifiers(type);
  implicit_typecast_followed(expr, src_type, dest_type);
}

void c_typecastt::implicit_typecast_followed(exprt &expr, const typet &src_type,
                                             const typet &dest_type)
{
  if(dest_type.id() == "pointer")
  {
    const irep_idt &src_id = src_type.id();

    // the null pointer constant
    if(expr.is_zero() &&
       (src_id == "unsignedbv" || src_id == "signedbv" || src_id == "natural" ||
        src_id == "integer"))
    {
      // The whole expression is replaced by a constant of the pointer type instead of being
      // wrapped in a conversion. This has to come before the table, which refuses some of these
      // sources.
      exprt null_pointer("constant", dest_type);
      null_pointer.set("value", "NULL");
      expr.swap(null_pointer);
      return;
    }

    if(src_id == "pointer" || src_id == "array" || src_id == "incomplete_array")
    {
      const typet &src_sub = ns.follow(src_type.subtype());
      const typet &dest_sub = ns.follow(dest_type.subtype());

      // A mismatch only warns. It is silent when either side points to void, when both point to
      // functions, or when both point to numbers, as with int and unsigned int.
      if(src_sub.id() != "empty" && dest_sub.id() != "empty" &&
         !base_type_eq(src_type.subtype(), dest_type.subtype(), ns) &&
         !(src_sub.id() == "code" && dest_sub.id() == "code") &&
         !(is_number(src_sub) && is_number(dest_sub)))
        warnings.push_back("incompatible pointer types");

      if(src_type.subtype().get_bool("#constant") && !dest_type.subtype().get_bool("#constant"))
        warnings.push_back("disregarding const");

      if(src_type.subtype().get_bool("#volatile") && !dest_type.subtype().get_bool("#volatile"))
        warnings.push_back("disregarding volatile");

      // No conversion is needed, but the expression takes the followed type in place of a type
      // name.
      if(src_type == dest_type)
        expr.type() = src_type;
      else
        do_typecast(expr, dest_type);

      return;
    }
  }

  // This comes before any change to expr, so a refused conversion leaves it as it was.
  if(check_c_implicit_typecast(src_type, dest_type))
  {
    errors.push_back("implicit conversion not permitted");
    return;
  }

  if(src_type != dest_type)
    do_typecast(expr, dest_type);
}

void c_typecastt::do_typecast(exprt &expr, const typet &type)
{
  const typet &expr_type = ns.follow(expr.type());

  if(expr_type.id() == "array" || expr_type.id() == "incomplete_array")
  {
    exprt address = array_first_element_address(expr, expr_type);
    // For int a[3], a conversion to int * needs nothing beyond &a[0], while one to void * is put
    // on top of that address.
    bool cast = ns.follow(address.type()) != ns.follow(type);
    expr.swap(address);
    if(cast)
      expr.make_typecast(type);
    return;
  }

  if(expr_type == type)
  {
    // an enumeration's value becomes one of the integer type that holds it
    if(expr_type.get_bool("#c_enum") && expr.type() != type)
      expr.make_typecast(type);
    return;
  }

  expr.make_typecast(type);

  if(expr.op0().is_constant())
  {
    // A copy, taken before folding, because the simplifier may replace expr together with the
    // operand that carries the annotation; it is put back on the result below.
    const irept c_sizeof_type = expr.op0().find("#c_sizeof_type");
    simplify_exprt simplifier;
    simplifier.simplify_typecast(expr, simplify_exprt::VALUE_MODE);
    if(c_sizeof_type.is_not_nil())
      expr.set("#c_sizeof_type", c_sizeof_type);
  }
}
