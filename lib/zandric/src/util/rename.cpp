/*******************************************************************\
 Renaming of identifiers and fresh names for auxiliary symbols.
\*******************************************************************/
#include "rename.h"

#include "i2string.h"
#include "namespace.h"
#include "rewrite_preorder.h"

// Renames matching symbols in an expression tree, and separately makes a taken name unique by a
// numeric suffix. The namespace is only read, so a caller must add the new symbol before asking
// again, or the same name comes back.
bool rename(exprt &expr, const irep_idt &old_name, const irep_idt &new_name)
{
  return rewrite_preorder(expr,
                          [&old_name, &new_name](exprt &e)
                          {
                            const irep_idt &id = e.id();

                            if(id == "symbol")
                            {
                              if(e.get("identifier") != old_name)
                                return rewrite_stept::SKIP;
                              e.set("identifier", new_name);
                              return rewrite_stept::REWRITTEN;
                            }

                            // In x + &x only the first x is renamed.
                            if(id == "address_of" || id == "implicit_address_of")
                              return rewrite_stept::SKIP;

                            return rewrite_stept::DESCEND;
                          });
}

void get_new_name(irep_idt &new_name, const namespacet &ns)
{
  const symbolt *symbol;
  if(ns.lookup(new_name, symbol))
    return; // free

  std::string prefix = new_name.as_string() + "_";
  // With tmp, tmp_1 and tmp_4 present, tmp gives the prefix "tmp_", a maximum of 4 and so tmp_5;
  // gaps are not refilled.
  new_name = prefix + i2string(ns.get_max(prefix) + 1);
}

void get_new_name(symbolt &symbol, const namespacet &ns)
{
  get_new_name(symbol.name, ns);
}
