/*******************************************************************\
 Equalities between terms whose structure is not flattened.
\*******************************************************************/
#include "equality.h"

#include "bv_utils.h"

// Hands out one literal per unordered pair of same-typed terms and gives it its meaning later.
// Asking for an equality only numbers the two terms and stores a free variable;
// add_equality_constraints then gives each numbered term a bit-vector code and ties the pair's
// literal to equality of the two codes. Until that has run, the literal is unconstrained.
literalt equalityt::equality(const exprt &e1, const exprt &e2)
{
  // one literal per unordered pair
  if(e1 < e2)
    return equality2(e1, e2);
  return equality2(e2, e1);
}

literalt equalityt::equality2(const exprt &e1, const exprt &e2)
{
  const typet &type = e1.type();

  if(type != e2.type())
    throw "equality got different types";

  if(e1 == e2)
    return const_literal(true);

  if(type.id() == "bool")
    throw "equalityt got boolean equality";

  typestructt &typestruct = type_structs[type];
  typestructt::element_numberst &numbers = typestruct.element_numbers;

  // A known term keeps its number; a new one takes the current map size, so numbers run densely
  // from 0 and can index codes.
  const unsigned n1 = numbers.emplace(e1, numbers.size()).first->second;
  const unsigned n2 = numbers.emplace(e2, numbers.size()).first->second;

  const auto result = typestruct.pair_literals.emplace(std::make_pair(n1, n2), literalt());
  if(result.second)
    result.first->second = prop.new_variable();
  return result.first->second;
}

void equalityt::add_equality_constraints()
{
  for(auto &entry : type_structs)
    add_equality_constraints(entry.second);
}

void equalityt::add_equality_constraints(typestructt &typestruct)
{
  // b is the bit length of n itself, not of n-1
  const std::size_t n = typestruct.element_numbers.size();
  unsigned bits = 0;
  // Three terms give 2 bits and four give 3, so there are enough distinct codes for all terms.
  for(std::size_t x = n; x != 0; x >>= 1)
    bits++;

  std::vector<bvt> &codes = typestruct.codes;
  if(codes.empty() || codes.front().size() < bits)
  {
    // new codes for all terms, to which every literal is tied again
    codes.clear();
    // The old ties refer to the discarded codes; keeping them would make the loop below skip those
    // pairs.
    typestruct.tied.clear();
  }
  else
    bits = unsigned(codes.front().size());
  codes.reserve(n);
  while(codes.size() < n)
    codes.push_back(prop.new_variables(bits));

  bv_utilst bv_utils(prop);
  for(const auto &entry : typestruct.pair_literals)
  {
    if(!typestruct.tied.insert(entry.first).second)
      continue;
    const literalt codes_equal =
      bv_utils.equal(codes[entry.first.first], codes[entry.first.second]);
    prop.set_equal(codes_equal, entry.second);
  }
}
