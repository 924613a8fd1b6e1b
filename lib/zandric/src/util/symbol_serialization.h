/*******************************************************************\
 Symbols in the binary tree form: each symbol is one tree reference
 to its tree form.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SYMBOL_SERIALIZATION_H
#define ZANDRIC_UTIL_SYMBOL_SERIALIZATION_H

#include <list>

#include "irep_serialization.h"
#include "symbol.h"

class symbol_serializationt
{
public:
  explicit symbol_serializationt(irep_serializationt::ireps_containert &ireps_container):
      irepconverter(ireps_container)
  {
  }

  // reads one symbol's tree; turn it into a symbol with symbolt::from_irep
  void convert(std::istream &in, irept &symbol_irep)
  {
    irepconverter.reference_convert(in, symbol_irep);
  }

  void convert(const symbolt &symbol, std::ostream &out)
  {
    kept_trees.push_back(irept());
    symbol.to_irep(kept_trees.back());
    irepconverter.reference_convert(kept_trees.back(), out);
  }

protected:
  irep_serializationt irepconverter;
  // the written trees, kept alive while the symbol serialiser lives
  std::list<irept> kept_trees;
};

#endif
