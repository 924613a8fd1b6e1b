/*******************************************************************\
 The goto converter's translations of memory-model operations: an
 object allocated with new becomes the assignment of the allocation,
 the facts about the new object (not valid before, its size, valid
 after) and its initialisation.
\*******************************************************************/
#include <cassert>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"

void goto_convertt::cpp_new_initializer(const exprt &lhs, exprt &rhs, goto_programt &dest)
{
  exprt initializer=static_cast<const exprt &>(rhs.find("initializer"));
  rhs.add("initializer").make_nil();

  // the initialiser of an array new is dropped
  if(initializer.is_nil() || rhs.get("statement")=="cpp_new[]")
    return;

  exprt object("dereference", rhs.type().subtype());
  object.copy_to_operands(lhs);
  replace_new_object(object, initializer);

  convert(to_code(initializer), dest);
}

void goto_convertt::do_cpp_new(exprt &lhs, exprt &rhs, goto_programt &dest)
{
  assert(lhs.is_not_nil());

  goto_programt tmp_initializer;
  cpp_new_initializer(lhs, rhs, tmp_initializer);

  const locationt &location=rhs.find_location();

  code_assignt allocation(lhs, rhs);
  allocation.location()=location;
  copy(allocation, ASSIGN, dest);

  exprt valid("valid_object", bool_typet());
  valid.copy_to_operands(lhs);

  exprt not_valid=valid;
  not_valid.make_not();
  dest.add_instruction()->make_assumption(not_valid);

  exprt count;
  if(rhs.get("statement")=="cpp_new[]")
  {
    count=static_cast<const exprt &>(rhs.find("size"));
    if(count.type()!=uint_type())
      count.make_typecast(uint_type());
  }
  else
    count=from_integer(1, uint_type());

  exprt size("dynamic_size", uint_type());
  size.copy_to_operands(lhs);
  size.location()=location;
  copy(code_assignt(size, count), ASSIGN, dest);

  copy(code_assignt(valid, true_exprt()), ASSIGN, dest);

  dest.destructive_append(tmp_initializer);
}
