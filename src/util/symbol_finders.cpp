/*
 * Symbol searches over expression trees all run through one traversal, collect, and differ in the
 * test that accepts a node and in what is stored from it. Results are added to the caller's set,
 * so several calls can accumulate into one. The overloads without flags ask for both current and
 * next-state symbols.
 */
#include "symbol_finders.h"

#include <iostream>
#include <vector>

namespace
{

// Visits expr and its operands in pre-order, first operand first; a node
// that `take` accepts is handed to `add` and not entered. A work list
// keeps deep expressions off the call stack.
template<typename taket, typename addt> void collect(const exprt &expr, taket take, addt add)
{
  // The list points into the expression itself, so neither callback may change the tree during the
  // walk.
  std::vector<const exprt *> work{&expr};

  while(!work.empty())
  {
    const exprt &e = *work.back();
    work.pop_back();

    if(take(e))
    {
      add(e);
      // Skipping the operands means that for a[b[i]] the array search reports the outer access and
      // not b[i].
      continue;
    }

    const exprt::operandst &ops = e.operands();
    // The last entry is popped first, so pushing in reverse makes the first operand come out
    // first.
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      work.push_back(&*it);
  }
}

bool is_current_symbol(const exprt &e)
{
  return e.id() == "symbol" || e.id() == "predicate_symbol";
}

bool is_next_symbol(const exprt &e)
{
  return e.id() == "next_symbol" || e.id() == "predicate_next_symbol";
}

}

void find_any_symbols(const exprt &expr, std::set<exprt> &dest)
{
  collect(
    expr, [](const exprt &e) { return is_current_symbol(e) || is_next_symbol(e); },
    [&dest](const exprt &e) { dest.insert(e); });
}

void find_any_nonconst_symbols(const exprt &expr, std::set<exprt> &dest)
{
  // No constant filter is applied: the result is the same as that of find_any_symbols.
  find_any_symbols(expr, dest);
}

void find_any_nonconst_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next)
{
  collect(
    expr,
    [current, next](const exprt &e)
    { return (current && is_current_symbol(e)) || (next && is_next_symbol(e)); },
    [&dest](const exprt &e) { dest.insert(e.get("identifier")); });
}

void find_any_nonconst_symbols(const exprt &expr, find_symbols_sett &dest)
{
  find_any_nonconst_symbols(expr, dest, true, true);
}

void find_any_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next)
{
  find_any_nonconst_symbols(expr, dest, current, next);
}

void find_any_symbols(const exprt &expr, find_symbols_sett &dest)
{
  find_any_nonconst_symbols(expr, dest, true, true);
}

void find_array_symbols(const exprt &expr, std::set<exprt> &dest)
{
  collect(
    expr, [](const exprt &e) { return e.id() == "index"; },
    [&dest](const exprt &e) { dest.insert(e); });
}

void find_array_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next)
{
  collect(
    expr,
    [current, next](const exprt &e)
    {
      // Index nodes are not accepted here, so the walk enters them: a[i] yields a, but not an
      // integer i. Predicate symbols are left out even when their type is an array.
      return e.type().id() == "array" &&
        ((current && e.id() == "symbol") || (next && e.id() == "next_symbol"));
    },
    [&dest](const exprt &e) { dest.insert(e.get("identifier")); });
}

void find_array_symbols(const exprt &expr, find_symbols_sett &dest)
{
  find_array_symbols(expr, dest, true, true);
}

void print_symbols(const find_symbols_sett &symbols)
{
  for(const irep_idt &id : symbols)
    std::cout << id << ", ";
  std::cout << '\n';
}
