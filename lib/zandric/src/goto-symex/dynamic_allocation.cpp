/*******************************************************************\
 Dynamic-memory predicates by the allocation arrays.
\*******************************************************************/
#include "dynamic_allocation.h"

#include <cassert>

#include <ansi-c/c_types.h>
#include <util/expr_util.h>
#include <util/rewrite_preorder.h>

// the symbol expression of an allocation array
static exprt allocation_array(const namespacet &ns, const irep_idt &name)
{
  const symbolt *symbol;
  // lookup returns true on failure, so symbol is used only once this test has passed.
  if(ns.lookup(name, symbol))
    throw "identifier " + name.as_string() + " not found";
  return symbol_expr(*symbol);
}

// array[pointer_object(p)] for the predicate's pointer p
static void read_allocation_array(exprt &expr, const exprt &array, const typet &type)
{
  assert(expr.operands().size() == 1);
  assert(expr.op0().type().id() == "pointer");

  exprt object("pointer_object", uint_type());
  // The pointer is moved rather than copied, since the swap below replaces the predicate that held
  // it.
  object.move_to_operands(expr.op0());

  exprt index("index", type);
  // The order of operands matters: the array first, then the object number as its index.
  index.copy_to_operands(array);
  index.move_to_operands(object);
  expr.swap(index);
}

void replace_dynamic_allocation(const namespacet &ns, exprt &expr)
{
  auto replaced = [](const exprt &e)
  { return e.id() == "valid_object" || e.id() == "dynamic_size"; };
  // the walk below unshares what it passes, so it runs only where needed
  if(!has_subexpr(expr, replaced))
    return;

  // Operands are visited before their parent: in valid_object(p + dynamic_size(q)) the inner
  // predicate is already an array read when the outer one moves its pointer.
  visit_postorder(expr,
                  [&ns](exprt &e)
                  {
                    if(e.id() == "valid_object")
                    {
                      assert(e.operands().size() == 1);
                      assert(e.op0().type().id() == "pointer");
                      read_allocation_array(e, allocation_array(ns, "c::__ZANDRIC_alloc"),
                                            typet("bool"));
                    }
                    else if(e.id() == "dynamic_size")
                    {
                      assert(e.operands().size() == 1);
                      assert(e.op0().type().id() == "pointer");
                      const exprt sizes = allocation_array(ns, "c::__ZANDRIC_alloc_size");
                      // The array may have a named type, which must be followed to the array type
                      // before the element type can be taken.
                      const typet element_type = ns.follow(sizes.type()).subtype();
                      read_allocation_array(e, sizes, element_type);
                    }
                  });
}

irep_idt get_object(const exprt &expr)
{
  if(expr.id() == "symbol")
  {
    assert(expr.operands().empty());
    return expr.get("identifier");
  }

  if(expr.id() == "member")
  {
    assert(expr.operands().size() == 1);
    return get_object(expr.op0());
  }

  if(expr.id() == "index")
  {
    assert(expr.operands().size() == 2);
    // Only the array side is followed and the index is ignored: s.a[i] goes from index to member
    // to symbol and gives the identifier of s.
    return get_object(expr.op0());
  }

  // Any other node in the chain, such as a dereference, ends the search with the empty name.
  return irep_idt();
}
