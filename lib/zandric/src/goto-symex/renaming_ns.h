/*******************************************************************\
 A namespace that also knows SSA-renamed symbols: a level-1 or level-2
 name is mapped back to its program identifier through the state
 before it is looked up, so that the dereferencer and the value sets
 find the types of renamed symbols.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_RENAMING_NS_H
#define ZANDRIC_GOTO_SYMEX_RENAMING_NS_H

#include <util/namespace.h>

#include "goto_symex_state.h"

class renaming_nst: public namespacet
{
public:
  // over the same symbol tables as ns
  renaming_nst(const namespacet &ns, const goto_symex_statet &_state): namespacet(ns), state(_state)
  {
  }

  using namespacet::lookup;

  // false when found
  bool lookup(const irep_idt &name, const symbolt *&symbol) const override
  {
    return namespacet::lookup(state.get_original_name(name), symbol);
  }

protected:
  const goto_symex_statet &state;
};

#endif
