/*******************************************************************\
 Sets of cubes: partial assignments over a numbered list of Boolean
 positions.

 A cube is a star mask, one entry per position (true: the position is
 unconstrained, written "*"), and the bits, the values of the positions
 whose mask entry is false, in position order. The cubes are grouped by
 mask; masks and bits are ordered lexicographically, position 0 first,
 false before true, a proper prefix first, and every walk over the
 cubes follows that order (it decides the order of the abstract choices
 built from them).

 A cube set merges a new cube with a cube of the same mask that differs
 from it in exactly one unstarred position, at the lowest such
 position, and then merges the result in turn. The union of the cubes
 is always the union of the inserted ones; cubes may overlap.
\*******************************************************************/
#ifndef ZANDRIC_SATQE_CUBE_SET_H
#define ZANDRIC_SATQE_CUBE_SET_H

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <set>
#include <vector>

#include <solvers/prop/literal.h>

// A packed bit vector, position 0 first: the first 64 positions in one
// word held in place (position 0 its most significant bit), further ones
// in words of their own. Comparing the words as unsigned numbers, then
// the lengths, is the lexicographic order of the positions (false before
// true, a proper prefix before the longer vector), at a word per step.
class cube_bitst
{
public:
  cube_bitst(): first(0), n(0) { }
  cube_bitst(std::size_t size, bool value);
  cube_bitst(const std::vector<bool> &bits);
  cube_bitst(std::initializer_list<bool> bits): cube_bitst(std::vector<bool>(bits)) { }

  std::size_t size() const { return n; }
  bool empty() const { return n == 0; }

  bool operator[](std::size_t i) const { return (word(i) >> shift(i)) & 1u; }
  void set(std::size_t i, bool value)
  {
    std::uint64_t &w = word(i);
    const std::uint64_t m = std::uint64_t(1) << shift(i);
    w = value ? (w | m) : (w & ~m);
  }
  void flip(std::size_t i) { word(i) ^= std::uint64_t(1) << shift(i); }
  void push_back(bool value);

  // the same vector without position i
  cube_bitst without(std::size_t i) const;

  friend bool operator<(const cube_bitst &a, const cube_bitst &b)
  {
    if(a.first != b.first)
      return a.first < b.first;
    if(a.rest != b.rest)
      return a.rest < b.rest;
    return a.n < b.n;
  }
  friend bool operator==(const cube_bitst &a, const cube_bitst &b)
  {
    return a.first == b.first && a.n == b.n && a.rest == b.rest;
  }
  friend bool operator!=(const cube_bitst &a, const cube_bitst &b) { return !(a == b); }

private:
  std::uint64_t first;
  std::vector<std::uint64_t> rest;
  std::size_t n;

  static unsigned shift(std::size_t i) { return 63u - unsigned(i % 64); }
  std::uint64_t word(std::size_t i) const { return i < 64 ? first : rest[i / 64 - 1]; }
  std::uint64_t &word(std::size_t i) { return i < 64 ? first : rest[i / 64 - 1]; }
};

class cubest
{
public:
  typedef cube_bitst bitvt;
  typedef std::set<bitvt> bitssett;
  // star mask -> the bits of the cubes with that mask (maybe none)
  typedef std::map<bitvt, bitssett> star_mapt;

  star_mapt star_map;

  // the number of cubes, the all-stars cube included
  unsigned count_cubes() const;

  // every cube as "c " and its cube text, one per line
  void write_as_dimacs_comment(std::ostream &out) const;

  // adds the index of every unstarred position
  static void make_vector(const bitvt &stars, const bitvt &bits, std::set<unsigned> &dest);

  // the clause that excludes the cube: one literal per unstarred
  // position i, of variable vars[i], negated where the cube's bit is true
  static void make_vector(const std::vector<unsigned> &vars, const bitvt &stars, const bitvt &bits,
                          bvt &dest);

  // one character per position: "*", or "0"/"1" for the next bit
  static void write_cube(std::ostream &out, const bitvt &stars, const bitvt &bits);
};

// every cube as its cube text, one per line
std::ostream &operator<<(std::ostream &out, const cubest &cubes);

class cube_sett: public cubest
{
public:
  cube_sett(): cube_count(0), all_stars(false), insertions(0) { }

  // counts the insertion, then adds the cube
  void insert(const bitvt &stars, const bitvt &bits)
  {
    insertions++;
    _insert(stars, bits);
  }

  // adds the cube, merging it with its neighbours
  void _insert(const bitvt &stars, const bitvt &bits);

  // the insertions asked for, repeats counted
  unsigned no_insertions() const { return insertions; }

  // cubes held with at least one unstarred position
  unsigned cube_count;
  // set once the all-stars cube was inserted
  bool all_stars;

protected:
  unsigned insertions;
};

#endif
