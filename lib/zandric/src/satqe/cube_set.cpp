/*
 * Builds packed bit vectors one position at a time and keeps cubes grouped under their star masks.
 * Writing a cube, or turning it into a clause, walks the mask and takes one bit per unstarred
 * position, so mask and bits must agree in number. Inserting removes a neighbour of the same mask,
 * if there is one, and inserts the wider cube again under a mask with one more star.
 */
#include "cube_set.h"

#include <cassert>
#include <ostream>

cube_bitst::cube_bitst(std::size_t size, bool value): cube_bitst()
{
  for(std::size_t i = 0; i < size; i++)
    push_back(value);
}

cube_bitst::cube_bitst(const std::vector<bool> &bits): cube_bitst()
{
  for(bool b : bits)
    push_back(b);
}

void cube_bitst::push_back(bool value)
{
  // The first 64 positions need no extra word; one is added when n is 64, 128 and so on. It starts
  // at zero, so unused positions stay zero, which comparing whole words relies on.
  if(n >= 64 && n % 64 == 0)
    rest.push_back(0);
  n++;
  set(n - 1, value);
}

cube_bitst cube_bitst::without(std::size_t i) const
{
  cube_bitst result;
  for(std::size_t k = 0; k < n; k++)
    if(k != i)
      result.push_back((*this)[k]);
  return result;
}

unsigned cubest::count_cubes() const
{
  unsigned n = 0;
  for(const auto &entry : star_map)
    n += unsigned(entry.second.size());
  return n;
}

void cubest::write_cube(std::ostream &out, const bitvt &stars, const bitvt &bits)
{
  std::size_t bit = 0;
  for(std::size_t i = 0; i < stars.size(); i++)
  {
    if(stars[i])
      out << '*';
    else
    {
      assert(bit < bits.size());
      out << (bits[bit++] ? '1' : '0');
    }
  }
  assert(bit == bits.size());
}

void cubest::write_as_dimacs_comment(std::ostream &out) const
{
  for(const auto &entry : star_map)
    for(const bitvt &bits : entry.second)
    {
      out << "c ";
      write_cube(out, entry.first, bits);
      out << '\n';
    }
}

std::ostream &operator<<(std::ostream &out, const cubest &cubes)
{
  for(const auto &entry : cubes.star_map)
    for(const cubest::bitvt &bits : entry.second)
    {
      cubest::write_cube(out, entry.first, bits);
      out << '\n';
    }
  return out;
}

void cubest::make_vector(const bitvt &stars, const bitvt &, std::set<unsigned> &dest)
{
  for(unsigned i = 0; i < stars.size(); i++)
    if(!stars[i])
      dest.insert(i);
}

void cubest::make_vector(const std::vector<unsigned> &vars, const bitvt &stars, const bitvt &bits,
                         bvt &dest)
{
  dest.resize(bits.size());
  std::size_t bit = 0;
  for(std::size_t i = 0; i < stars.size(); i++)
  {
    if(stars[i])
      continue;
    assert(bit < bits.size());
    // A literal's code is twice its variable plus its sign: variables 5 and 7 with bits 10 give
    // codes 11 and 14, that is, not 5 or 7.
    dest[bit].set_code(vars[i] * 2 + (bits[bit] ? 1 : 0));
    bit++;
  }
  assert(bit == bits.size());
}

void cube_sett::_insert(const bitvt &stars, const bitvt &bits)
{
  bitssett &same_mask = star_map[stars];

  if(bits.empty())
  {
    all_stars = true;
    same_mask.insert(bits);
    return;
  }

  // Without this exit a repeat would raise cube_count although the set does not grow.
  if(same_mask.count(bits) != 0)
    return;

  // the neighbour at position i differs from the new cube in its i-th
  // unstarred position only; the lowest one present is merged
  bitvt neighbour = bits;
  for(std::size_t i = 0; i < bits.size(); i++)
  {
    neighbour.flip(i);
    bitssett::iterator found = same_mask.find(neighbour);
    neighbour.flip(i);
    if(found == same_mask.end())
      continue;

    same_mask.erase(found);
    // The recursive call counts the merged cube itself, unless that is a repeat or the all-stars
    // cube.
    cube_count--;

    // star the i-th unstarred position
    bitvt tmp_stars = stars;
    // Bit index i has to become a position in the mask: with mask 010 and i = 1, position 1 is
    // skipped and j stops at 2, giving 011.
    std::size_t j = 0;
    for(std::size_t unstarred = 0;; j++)
    {
      assert(j < tmp_stars.size());
      if(!tmp_stars[j] && unstarred++ == i)
        break;
    }
    tmp_stars.set(j, true);

    _insert(tmp_stars, bits.without(i));
    return;
  }

  same_mask.insert(bits);
  cube_count++;
}
