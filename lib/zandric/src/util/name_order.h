/*******************************************************************\
 The order of names in trees. Without ranks, two names compare by their
 texts. A program's names can be given ranks (their order of first
 occurrence in the program): a name with a rank, or one that extends a
 ranked name after a character that cannot continue an identifier
 (k#3, a$object, x::1), then compares by that rank first and by the rest
 of its text after it, and sorts before every name without one. So the
 order of the program's variables follows where the program uses them,
 not their spelling, the file's name that local names carry, or the
 order in which names were first interned; names without a rank keep
 their text order.

 Ranks are set once before the analyses that keep ordered containers
 of trees, and cleared (or replaced) only when no such container lives.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_NAME_ORDER_H
#define ZANDRIC_UTIL_NAME_ORDER_H

#include <vector>

#include "dstring.h"

// Gives the names ranks 1, 2, ... in the order given (a name listed twice
// keeps its first rank); replaces every earlier rank.
void set_name_ranks(const std::vector<irep_idt> &names);

// Forgets every rank: names compare by their texts again.
void clear_name_ranks();

// Three-way comparison of two names (negative: a sorts first); 0 exactly
// when they are the same name.
int compare_names(const irep_idt &a, const irep_idt &b);

// The order of names for ordered containers whose iteration decides
// something: the order of compare_names, not that of the intern numbers.
struct name_lesst
{
  bool operator()(const irep_idt &a, const irep_idt &b) const { return compare_names(a, b) < 0; }
};

// Sets ranks for the life of the object and clears them at its end.
class scoped_name_rankst
{
public:
  explicit scoped_name_rankst(const std::vector<irep_idt> &names) { set_name_ranks(names); }
  ~scoped_name_rankst() { clear_name_ranks(); }
  scoped_name_rankst(const scoped_name_rankst &) = delete;
  scoped_name_rankst &operator=(const scoped_name_rankst &) = delete;
};

#endif
