/*******************************************************************\
 Questions about cube sets that the explicit abstraction of
 probabilistic and non-deterministic assignments asks, and the
 predicate resolver: the dense positions 0, 1, ... of the predicates a
 selection flags, mapped to their numbers in increasing order.

 A valuation gives bit i to position i; a cube contains it when every
 unstarred position below the valuation's length holds the
 valuation's bit there.
\*******************************************************************/
#ifndef VELMIRA_UTIL_CUBE_FUNCTIONS_H
#define VELMIRA_UTIL_CUBE_FUNCTIONS_H

#include <map>
#include <vector>

#include <satqe/cube_set.h>
#include <util/exprmap.h>

// dense position -> predicate number
typedef std::map<unsigned, unsigned> predicate_resolvert;

// The entry's mask is at least as long as the valuation and one of its
// value vectors matches it.
bool contains_cube(const cubest::star_mapt::value_type &entry, const std::vector<bool> &valuation);

// Writes the valuation's bits and a blank on standard output (no end of
// line), then: some entry of the set contains the valuation.
bool contains_cube(const cubest &cubes, const std::vector<bool> &valuation);

// Every position i of the valuation whose predicate (resolver[i]) has a
// value in the map agrees with it: the constant true exactly where bit i
// is set. Positions without a value are free.
bool contains_cube(const exprmapt &values, const predicate_resolvert &predicate_resolver,
                   const std::vector<bool> &valuation);

// Adds the flagged predicates of the selection at the next dense
// positions (the resolver is not cleared first).
void construct_predicate_resolver(predicate_resolvert &predicate_resolver,
                                  const std::map<unsigned, bool> &selection);

// Copies every entry of input that contains the valuation, with all its
// value vectors, into output.
void filter_cubes(const cubest &input, cubest &output, const std::vector<bool> &valuation);

#endif
