/*******************************************************************\
 A decision procedure that writes its formula as text in an outside
 tool's input language instead of flattening it: the Boolean skeleton
 goes through prop_convt to a text_propt (variables, gates, clauses),
 and every other expression is written as a term of the language and
 tied to a literal or asserted. Symbols are declared once, just before
 their first use; pointers are records of an object number and a byte
 offset.

 The CVC Lite and nudex converters share this code; a dialect gives
 the spellings in which their languages differ.
\*******************************************************************/
#ifndef ZANDRIC_CVC_TEXT_CONV_H
#define ZANDRIC_CVC_TEXT_CONV_H

#include <iosfwd>
#include <string>
#include <unordered_map>

#include <util/std_types.h>

#include <solvers/flattening/pointer_logic.h>
#include <solvers/prop/prop_conv.h>

#include "text_prop.h"

struct text_conv_dialectt
{
  // the translation's name, in the error for an expression it cannot write
  const char *expr_operation; // "convert_cvc_expr"
  const char *comment;        // "%% "
  const char *assertion;      // the keyword of a fact: "ASSERT "
  const char *negation;       // opens a false fact: "NOT ("
  const char *boolean;        // "BOOLEAN"
  const char *integer;        // "INT"
  // bit-vector types: the prefix by signedness, then the width, then the close
  const char *signed_bv, *unsigned_bv, *other_bv, *bv_close;
  const char *array_index_type; // "BITVECTOR(32)"
  bool hex_constants;           // 8, 16, 32 and 64 digits written as "0hex"
  bool short_bool_bits;         // the Boolean constants as bits are "0bin1", "0bin0"
  bool prob_symbols;            // "prob_symbol" is declared and written as "prob$" id
  bool extractbit_index;        // a bit is written x[3], not (x[3:3]=0bin1)
};

class text_convt: public prop_convt
{
public:
  text_convt(text_propt &_text_prop, const text_conv_dialectt &_dialect);
  ~text_convt() override { }

  void set_to(const exprt &expr, bool value) override;
  // a fresh literal tied to the term of expr
  literalt convert_rest(const exprt &expr) override;

  // the index type of arrays in expressions: 32-bit signed
  static typet gen_array_index_type();
  // the index type in array types
  std::string array_index_type() const { return dialect.array_index_type; }
  // "0bin" and i in the configured width of int
  static std::string array_index(unsigned i);
  // "0bin" and bits zeros
  static std::string bin_zero(unsigned bits);
  // the record of a pointer: "[# object: INT, offset: BITVECTOR(32) #]"
  static std::string pointer_type_text();

  void convert_identifier(const std::string &identifier);
  // declares the symbols that expr or type mentions and that are new
  void find_symbols(const exprt &expr);
  void find_symbols(const typet &type);

  virtual void convert_expr(const exprt &expr);
  virtual void convert_type(const typet &type);
  // the pointer record of the address of an lvalue
  virtual void convert_address_of_rec(const exprt &expr);
  void convert_array_index(const exprt &expr);
  void convert_as_bv(const exprt &expr);
  void convert_array_value(const exprt &expr) { convert_as_bv(expr); }

  struct identifiert
  {
    typet type; // as declared; nil until the declaration is written
    exprt value;
    identifiert()
    {
      type.make_nil();
      value.make_nil();
    }
  };

  typedef std::unordered_map<irep_idt, identifiert, dstring_hash> identifier_mapt;

  pointer_logict pointer_logic;
  identifier_mapt identifier_map;

protected:
  // a Boolean symbol's literal, tied to the symbol's term when new, so
  // the literal and the declared symbol are one variable of the query
  literalt convert_bool(const exprt &expr) override;

  // writes that l is equivalent to the term of expr
  virtual void tie(literalt l, const exprt &expr);

  text_propt &text_prop;
  std::ostream &out;
  const text_conv_dialectt &dialect;

  void line_end();
  void convert_constant(const exprt &expr);
  void convert_typecast(const exprt &expr);
  void convert_with(const exprt &expr);
  void convert_pointer_arithmetic(const exprt &expr);
  // "(LET P: <pointer record> = " before the term of a pointer, and
  // " IN P WITH .offset:=BVPLUS(w, P.offset, <distance>))" after it
  void open_pointer_let();
  void close_pointer_let(const exprt &distance);
  // a distance in bytes at the pointer width: count elements of the type
  exprt byte_distance(const exprt &count, const typet &element) const;
};

#endif
