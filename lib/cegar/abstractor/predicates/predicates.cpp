#include "predicates.h"

#include <ostream>

#include <langapi/language_util.h>
#include <util/base_type.h>
#include <util/context.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>

namespace
{
// Identities of stored entries, unique over the process: the set of a
// copy compares equal to its source because it keeps them.
std::uint64_t next_identity = 0;
} // namespace

predicatest::predicatest(const predicatest &other): predicate_map(other.predicate_map)
{
  entries.reserve(other.entries.size());
  for(const entryt &e : other.entries)
    entries.push_back(entryt{predicate_map.find(e.it->first), e.identity});
}

predicatest &predicatest::operator=(const predicatest &other)
{
  if(this != &other)
  {
    predicatest tmp(other);
    predicate_map.swap(tmp.predicate_map);
    entries.swap(tmp.entries);
  }
  return *this;
}

unsigned predicatest::lookup(const exprt &expr)
{
  std::pair<predicate_mapt::iterator, bool> result =
    predicate_map.insert(predicate_mapt::value_type(expr, unsigned(entries.size())));
  if(result.second)
    entries.push_back(entryt{result.first, next_identity++});
  return result.first->second;
}

bool predicatest::find(const exprt &expr, unsigned &nr) const
{
  predicate_mapt::const_iterator it = predicate_map.find(expr);
  if(it == predicate_map.end())
    return false;
  nr = it->second;
  return true;
}

bool operator==(const predicatest &a, const predicatest &b)
{
  if(a.entries.size() != b.entries.size())
    return false;
  for(std::size_t i = 0; i < a.entries.size(); i++)
    if(a.entries[i].identity != b.entries[i].identity)
      return false;
  return true;
}

std::ostream &operator<<(std::ostream &out, const predicatest &predicates)
{
  contextt context;
  namespacet ns(context);
  for(unsigned i = 0; i < predicates.size(); i++)
    out << "b" << i << " <=> " << from_expr(ns, "", predicates[i]) << "\n";
  return out;
}

void canonicalize(exprt &expr, bool &negation, const namespacet &ns)
{
  if(expr.type().id() != "bool")
    throw "canonicalize expects expression of Boolean type";
  base_type(expr, ns);
  simplify(expr, ns);
  negation = false;
  canonicalize_rec(expr, negation);
}

void canonicalize(exprt &expr, const namespacet &ns)
{
  bool negation;
  canonicalize(expr, negation, ns);
  if(negation)
    expr.make_not();
}

void canonicalize_rec(exprt &expr, bool &negation)
{
  // a loop rather than a call per negation, so that deep ones are safe
  while(expr.id() == "not" && expr.operands().size() == 1)
  {
    negation = !negation;
    replace_by_part(expr, expr.op0());
  }
  if(expr.id() == "notequal" && expr.operands().size() == 2)
  {
    negation = !negation;
    expr.id("=");
  }
  // relations keep their operator and operand order; every other
  // expression is left as it is
}
