/*
 * Valuations are matched against cubes by position. The entry test does the matching; the
 * whole-set query stops at its first hit, and the filter copies each entry that passes. The
 * value-map form uses no cube set and looks up predicates through a resolver, which must cover the
 * valuation's length beforehand.
 */
#include "cube_functions.h"

#include <cassert>
#include <iostream>

bool contains_cube(const cubest::star_mapt::value_type &entry, const std::vector<bool> &valuation)
{
  const cubest::bitvt &mask = entry.first;
  if(mask.size() < valuation.size())
    return false;

  for(const cubest::bitvt &bits : entry.second)
  {
    bool match = true;
    // Value vectors store bits for unstarred positions only, so this index skips starred ones:
    // mask 010 with vector 10 accepts 110, comparing its second bit with position 2.
    std::size_t bit = 0;
    for(std::size_t i = 0; i < valuation.size() && match; i++)
      if(!mask[i])
        match = bits[bit++] == valuation[i];
    if(match)
      return true;
  }
  return false;
}

bool contains_cube(const cubest &cubes, const std::vector<bool> &valuation)
{
  for(bool b : valuation)
    std::cout << (b ? '1' : '0');
  std::cout << ' ';

  for(const auto &entry : cubes.star_map)
    if(contains_cube(entry, valuation))
      return true;
  return false;
}

bool contains_cube(const exprmapt &values, const predicate_resolvert &predicate_resolver,
                   const std::vector<bool> &valuation)
{
  for(std::size_t i = 0; i < valuation.size(); i++)
  {
    predicate_resolvert::const_iterator from_pred = predicate_resolver.find(unsigned(i));
    assert(from_pred != predicate_resolver.end());
    exprmapt::const_iterator value = values.find(from_pred->second);
    // Anything but the constant true counts as a 0 bit.
    if(value != values.end() && value->second.is_true() != valuation[i])
      return false;
  }
  return true;
}

void construct_predicate_resolver(predicate_resolvert &predicate_resolver,
                                  const std::map<unsigned, bool> &selection)
{
  // Starting at size() avoids overwriting only while the existing keys are exactly 0 to size()-1.
  unsigned position = unsigned(predicate_resolver.size());
  for(const auto &[nr, selected] : selection)
    if(selected)
      predicate_resolver[position++] = nr;
}

void filter_cubes(const cubest &input, cubest &output, const std::vector<bool> &valuation)
{
  for(const auto &entry : input.star_map)
    if(contains_cube(entry, valuation))
      output.star_map[entry.first] = entry.second;
}
