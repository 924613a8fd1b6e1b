/*******************************************************************\
 What the boolean-program parser read: one untyped tree per top-level
 declaration ("variable" or "function"), in the order of the file.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_BP_PARSE_TREE_H
#define ZANDRIC_BPLANG_BP_PARSE_TREE_H

#include <list>

#include <util/expr.h>

class bp_parse_treet
{
public:
  typedef std::list<exprt> declarationst;
  declarationst declarations;

  void clear() { declarations.clear(); }
  void swap(bp_parse_treet &other) { declarations.swap(other.declarations); }
};

#endif
