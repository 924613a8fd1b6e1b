/*
 * Walks down a pointer expression and sorts its parts into one base and a sum of terms. The
 * constructor clears both, read takes sums, differences and addresses apart, and what it cannot
 * split goes to make_pointer, where the first arrival becomes the base.
 */
#include "pointer_arithmetic.h"

#include <cassert>

#include <util/expr_util.h>

pointer_arithmetict::pointer_arithmetict(const exprt &src)
{
  pointer.make_nil();
  offset.make_nil();
  read(src);
}

void pointer_arithmetict::read(const exprt &src)
{
  if(src.id() == "+")
  {
    // nested sums of a pointer are read through, integer terms are kept
    for(const exprt &op : src.operands())
      if(op.type().id() == "pointer")
        read(op);
      else
        add_to_offset(op);
  }
  else if(src.id() == "-")
  {
    assert(src.operands().size() == 2);
    read(src.op0());
    add_to_offset(gen_unary("uminus", src.op1().type(), src.op1()));
  }
  else if(src.id() == "address_of")
  {
    assert(src.operands().size() == 1);
    const exprt &object = src.op0();
    if(object.id() == "index")
    {
      assert(object.operands().size() == 2);
      const exprt &index = object.op1();
      // For &a[i] the term i is added and the base becomes &a[0]; an index of zero adds no term.
      if(!index.is_zero())
      {
        add_to_offset(index);
        exprt start = src;
        start.op0().op1() = gen_zero(index.type());
        make_pointer(start);
        return;
      }
    }
    make_pointer(src);
  }
  else
    make_pointer(src);
}

void pointer_arithmetict::make_pointer(const exprt &src)
{
  if(pointer.is_nil())
    pointer = src;
  else
    add_to_offset(src);
}

void pointer_arithmetict::add_to_offset(const exprt &src)
{
  if(offset.is_nil())
    offset = src;
  else if(offset.id() == "+")
    offset.copy_to_operands(src);
  else
  {
    // The second term is converted to the type of the first, which gives the sum its type.
    exprt term = src;
    if(term.type() != offset.type())
      term.make_typecast(offset.type());
    exprt sum("+", offset.type());
    sum.move_to_operands(offset, term);
    offset.swap(sum);
  }
}
