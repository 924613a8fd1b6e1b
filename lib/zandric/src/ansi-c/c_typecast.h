/*******************************************************************\
 C's implicit conversions: the conversion of a value to a given type
 (assignments, arguments, returns, conditions) and the integer
 promotion and usual arithmetic conversions of operands. The rules
 collect the texts of refused and of suspicious conversions instead
 of reporting them; the type checker turns them into messages, other
 users only ask whether a conversion was permitted.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_TYPECAST_H
#define ZANDRIC_ANSI_C_C_TYPECAST_H

#include <list>
#include <string>

#include <util/expr.h>
#include <util/namespace.h>

// Converts expr to type; true when the conversion is not permitted, in
// which case expr is left as it was. Warnings are dropped.
bool c_implicit_typecast(exprt &expr, const typet &type, const namespacet &ns);

// The usual arithmetic conversions of two operands; true on a refused
// conversion.
bool c_implicit_typecast_arithmetic(exprt &expr1, exprt &expr2, const namespacet &ns);

// true when a value of type src may not be converted to dest
bool check_c_implicit_typecast(const typet &src, const typet &dest, const namespacet &ns);

// The permission table alone, on types already followed; true when
// not permitted.
bool check_c_implicit_typecast(const typet &src, const typet &dest);

// The address of the first element of an array expression whose
// followed type is array_type: &expr[0], of type pointer to the element.
exprt array_first_element_address(const exprt &expr, const typet &array_type);

class c_typecastt
{
public:
  explicit c_typecastt(const namespacet &_ns): ns(_ns) { }
  virtual ~c_typecastt() { }

  // the texts of refused and of suspicious conversions, in order found
  std::list<std::string> errors;
  std::list<std::string> warnings;

  virtual void implicit_typecast(exprt &expr, const typet &type);
  // integer promotion of one operand
  virtual void implicit_typecast_arithmetic(exprt &expr);
  // usual arithmetic conversions of two operands
  virtual void implicit_typecast_arithmetic(exprt &expr1, exprt &expr2);
  // the conversion rules on types that are already followed
  virtual void implicit_typecast_followed(exprt &expr, const typet &src_type,
                                          const typet &dest_type);

  // the arithmetic rank of a type; a larger rank wins
  enum c_typet
  {
    BOOL,
    CHAR,
    UCHAR,
    INT,
    UINT,
    LONG,
    ULONG,
    LONGLONG,
    ULONGLONG,
    SINGLE,
    DOUBLE,
    LONGDOUBLE,
    VOIDPTR,
    PTR,
    OTHER
  };

  c_typet get_c_type(const typet &type) const;

  // converts to the C type of a rank; CHAR and UCHAR are never asked for
  void implicit_typecast_arithmetic(exprt &expr, c_typet c_type);

  // wraps expr in a conversion to type; arrays decay to the address of
  // their first element, constants are folded
  void do_typecast(exprt &expr, const typet &type);

  // follows a symbolic type, keeping the qualifiers written on it
  typet follow_with_qualifiers(const typet &src) const;

protected:
  const namespacet &ns;
};

#endif
