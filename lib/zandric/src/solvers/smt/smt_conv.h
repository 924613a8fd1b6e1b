/*******************************************************************\
 SMT-LIB 1.2 benchmarks of expressions.

 smt_convt flattens nothing to bits itself: it writes every formula it
 is given as QF_AUFBV text (fixed-width bit-vectors, arrays, free
 functions and predicates) into the benchmark stream of its literal
 layer, declaring every symbol before the first formula that uses it.

 Layout of values as bit-vectors (bit 0 least significant):
 - a pointer is 8 object bits (the number pointer_logic gives the
   object) above pointer-width offset bits (the offset in bytes);
 - a struct is its components, component 0 in the least significant
   bits; an array inside a struct is flat, element 0 lowest;
 - a union holds its member in the least significant bits;
 - any other array is an SMT array indexed by array_index_bits bits;
 - a bool that is stored is one bit, 1 for true; a bool symbol is a
   predicate.
\*******************************************************************/
#ifndef ZANDRIC_SMT_SMT_CONV_H
#define ZANDRIC_SMT_SMT_CONV_H

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>

#include <util/namespace.h>
#include <util/std_types.h>

#include <solvers/flattening/pointer_logic.h>
#include <solvers/prop/prop_conv.h>

#include "smt_prop.h"

// Holds the literal layer, so that it exists before prop_convt is built
// over it.
class smt_prop_wrappert
{
public:
  smt_prop_wrappert(const std::string &benchmark, const std::string &source,
                    const std::string &logic, std::ostream &out):
      smt_prop(benchmark, source, logic, out)
  {
  }

protected:
  smt_propt smt_prop;
};

class smt_convt: protected smt_prop_wrappert, public prop_convt
{
public:
  // the header goes to out at once; the stream is not owned
  smt_convt(const namespacet &_ns, const std::string &benchmark, const std::string &source,
            const std::string &logic, std::ostream &out, unsigned _array_index_bits = 32);
  virtual ~smt_convt() { }

  // the value a model gave a symbol; nil for anything else
  virtual exprt get(const exprt &expr) const override;

  // writes the assumption that the Boolean expr has the value
  virtual void set_to(const exprt &expr, bool value) override;

  // a fresh predicate equivalent to the Boolean expr
  virtual literalt convert(const exprt &expr) override;

  struct identifiert
  {
    typet type;  // as first declared; nil until then
    exprt value; // read back from a model; nil until then

    identifiert()
    {
      type.make_nil();
      value.make_nil();
    }
  };

  typedef std::unordered_map<irep_idt, identifiert, dstring_hash> identifier_mapt;

  // the SMT-LIB name of an identifier
  static std::string convert_identifier(const irep_idt &identifier);

  // stores a solver's value text (binary, most significant bit first);
  // a text that is not binary or has not the type's width stores nil
  void set_value(identifiert &identifier, const std::string &value) const;

  // a struct or union value from its bits; nil when the text does not
  // have the type's width
  exprt binary2struct(const struct_union_typet &type, const std::string &binary) const;

  // signedbv of array_index_bits
  typet array_index_type() const { return signedbv_typet(array_index_bits); }

  const namespacet &ns;
  pointer_logict pointer_logic;
  identifier_mapt identifier_map;
  unsigned array_index_bits;

  typedef std::map<exprt, irep_idt> expr_namest;
  expr_namest array_of_map;
  expr_namest array_init_map;
  std::map<exprt, exprt> string2array_map;

protected:
  std::ostream &out() { return smt_prop.out_stream; }

  // declarations that the expression or type needs, not yet written
  void find_symbols(const exprt &expr);
  void find_symbols(const typet &type);

  void convert_type(const typet &type);
  void flatten_array(const exprt &expr);

  // writes the parts, the most significant first, as one bit-vector.
  // SMT-LIB 1.2's concat takes exactly two operands (solvers such as
  // Boolector refuse more), so three or more parts are nested to the left,
  // (concat (concat a b) c), and a single part is written alone.
  void convert_concat(const std::vector<std::function<void()>> &parts);

  void from_bool_begin(const typet &type, bool bool_as_bv);
  void from_bool_end(const typet &type, bool bool_as_bv);
  void from_bv_begin(const typet &type, bool bool_as_bv);
  void from_bv_end(const typet &type, bool bool_as_bv);

  // bool_as_bv: a Boolean result is wanted as a BitVec[1] term
  void convert_expr(const exprt &expr, bool bool_as_bv);
  void convert_typecast(const exprt &expr, bool bool_as_bv);
  void convert_relation(const exprt &expr, bool bool_as_bv);
  void convert_constant(const exprt &expr, bool bool_as_bv);
  void convert_plus(const exprt &expr);
  void convert_minus(const exprt &expr);
  void convert_mul(const exprt &expr);
  void convert_div(const exprt &expr);
  void convert_mod(const exprt &expr);
  void convert_overflow(const exprt &expr, bool bool_as_bv);
  void convert_float_test(const exprt &expr, bool bool_as_bv);
  void convert_abs(const exprt &expr);

  void convert_index(const exprt &expr, bool bool_as_bv);
  void array_index(const exprt &index);
  void convert_with(const exprt &expr);
  void convert_struct(const exprt &expr);
  void convert_union(const exprt &expr);
  void convert_member(const exprt &expr, bool bool_as_bv);
  void convert_byte_extract(const exprt &expr);
  void convert_byte_update(const exprt &expr);
  void convert_address_of_rec(const exprt &expr);
  void convert_pointer_arithmetic(const exprt &expr);
  void flat_element_shift(const exprt &index, unsigned m, unsigned ew);
  void convert_is_dynamic_object(const exprt &expr, bool bool_as_bv);

  // boolbv_get_width, or the message thrown
  static unsigned width_of(const typet &type, const char *message);
  // the constant "bv<value>[<width>]"
  static std::string bv_constant(const mp_integer &value, unsigned width);
  // the object bits "(concat bv<object>[8] bv0[<pw>])" of an object's start
  void object_address(unsigned object);
};

#endif
