/*******************************************************************\
 A developer's check of the MTBDD back end, called from nowhere: a
 predicate over a small symbol converted through the bit-vector
 flattening on the MTBDD back end, and a diagram built by hand, each
 written to tmp.dot in the working directory and shown with dotty.
\*******************************************************************/
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <dd/dd_basics.h>
#include <langapi/language_util.h>
#include <mtbdd/mtbdd.h>
#include <qpropdec/bdd_prop.h>
#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <velmira/base/velmira.h>

namespace velmira
{

void velmirat::mtbdd_test1()
{
  DdManager *dd = dd_manager;

  // x < 5 over a 3-bit unsigned x
  const unsignedbv_typet type(3);
  const symbol_exprt x("x", type);
  const binary_relation_exprt less(x, "<", from_integer(5, type));

  mtbdd_namest names;
  DdNode *f;
  {
    bdd_propt prop(dd, names);
    bdd_bv_pointerst conv(prop);
    conv.set_namespace(ns);
    conv.set_message_handler(&message_handler);

    std::cout << "converting: " << from_expr(ns, "", less) << std::endl;
    const literalt predicate = conv.convert(less);
    std::cout << "predicate_lit: " << predicate << std::endl;

    // the bits of the symbols are the variables kept
    std::vector<exprt> symbols;
    find_nonconst_symbols({less}, symbols);
    mtbdd_var_sett important;
    for(const exprt &symbol : symbols)
    {
      std::cout << "symbol " << from_expr(ns, "", symbol) << std::endl;
      for(unsigned bit = 0; bit < bdd_propt::get_width(conv, symbol); bit++)
      {
        const literalt l = conv.map.get_literal(symbol.get("identifier"), bit, symbol.type());
        DdNode *v = prop.get_mtbdd_expr(l);
        std::cout << "important literal: " << l << " " << names[v] << std::endl;
        if(!important.insert(v).second)
          Cudd_RecursiveDeref(dd, v);
      }
    }

    f = DD_And(dd, prop.get_constraint_mtbdd(), prop.get_mtbdd_expr(predicate));
    mtbdd_var_sett support, others;
    get_mtbdd_vars(dd, f, support);
    for(DdNode *v : support)
      if(important.count(v) == 0)
        others.insert(v);
    f = mtbdd_there_exists(dd, f, others);
    Deref(dd, support);
    Deref(dd, important);
  }
  show_mtbdd(dd, f, names, "tmp.dot", true);
  Cudd_RecursiveDeref(dd, f);

  // b_0 = b'_0
  mtbdd_namest pair_names;
  DdNode *b = DD_Var(dd, 0), *b_next = DD_Var(dd, 1);
  pair_names[b] = "b_0";
  pair_names[b_next] = "b'_0";
  Cudd_Ref(b);
  Cudd_Ref(b_next);
  DdNode *same = DD_Apply(dd, APPLY_EQUALS, b, b_next);
  std::cout << "displaying mtbdd" << std::endl;
  show_mtbdd(dd, same, pair_names, "tmp.dot", true);
  Cudd_RecursiveDeref(dd, same);
  Cudd_RecursiveDeref(dd, b);
  Cudd_RecursiveDeref(dd, b_next);
}

}
