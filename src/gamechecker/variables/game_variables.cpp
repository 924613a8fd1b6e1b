/*
 * Keeps the decision-diagram variables of a game in nine owned arrays and moves diagrams from one
 * such set onto another. Construction and assignment all end in take_copies, which duplicates the
 * arrays and references their variables; release undoes exactly that and serves both assignment
 * and destruction. The two must stay mirror images, or reference counts drift.
 * permute_game_variables only reads the arrays of two objects, pairs their entries by kind and
 * hands the pairs to the diagram library.
 */
#include "game_variables.h"

#include <dd/dd_vars.h>

#include <cassert>
#include <cstdio>
#include <iostream>
#include <vector>

namespace
{
// A new array holding the n entries of `src` (also for n = 0).
DdNode **copy_array(DdNode *const *src, int n)
{
  // A count of zero still yields a real array that delete[] accepts, and src is not read, so it
  // may then be null.
  DdNode **out = new DdNode *[std::size_t(n > 0 ? n : 0)];
  for(int i = 0; i < n; i++)
    out[i] = src[i];
  return out;
}

void ref_all(DdNode **vars, int n)
{
  for(int i = 0; i < n; i++)
    Cudd_Ref(vars[i]);
}

void deref_all(DdManager *ddman, DdNode **vars, int n)
{
  for(int i = 0; i < n; i++)
    Cudd_RecursiveDeref(ddman, vars[i]);
}

std::vector<DdNode *> to_vector(const mtbdd_var_sett &set)
{
  return std::vector<DdNode *>(set.begin(), set.end());
}

// The order of the arguments is the order of the result: program-counter sets go first and
// predicate sets second to give the layout of rvars and cvars.
std::vector<DdNode *> concat(const mtbdd_var_sett &a, const mtbdd_var_sett &b)
{
  std::vector<DdNode *> out = to_vector(a);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}
} // namespace

// Zero counts make the null pointers harmless: take_copies builds nine empty arrays, so release
// needs no special case for an empty object.
game_variablest::game_variablest(DdManager *ddman):
    game_variablest(ddman, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                    0, nullptr, 0, nullptr, 0)
{
}

game_variablest::game_variablest(DdManager *ddman, DdNode **rvars, DdNode **cvars, int num_rvars,
                                 DdNode **pcrvars, DdNode **pccvars, int num_pcvars,
                                 DdNode **predrvars, DdNode **predcvars, int num_predvars,
                                 DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
                                 int num_ndvars2, DdNode **ndvars, int num_ndvars):
    ddman(ddman)
{
  take_copies(rvars, cvars, num_rvars, pcrvars, pccvars, num_pcvars, predrvars, predcvars,
              num_predvars, ndvars1, num_ndvars1, ndvars2, num_ndvars2, ndvars, num_ndvars);
}

game_variablest::game_variablest(DdManager *ddman, mtbdd_var_sett &_pcrvars,
                                 mtbdd_var_sett &_pccvars, mtbdd_var_sett &_predrvars,
                                 mtbdd_var_sett &_predcvars, mtbdd_var_sett &_ndvars1,
                                 mtbdd_var_sett &_ndvars2):
    ddman(ddman)
{
  // take_copies receives one count per row/column pair, taken from the row set, so a smaller
  // column set would be read past its end.
  assert(_pcrvars.size() == _pccvars.size());
  assert(_predrvars.size() == _predcvars.size());
  // These vectors need to live only until take_copies has copied them. With program-counter row 3
  // and predicate rows 5 and 7, r becomes 3 5 7.
  std::vector<DdNode *> pcr = to_vector(_pcrvars), pcc = to_vector(_pccvars),
                        predr = to_vector(_predrvars), predc = to_vector(_predcvars),
                        nd1 = to_vector(_ndvars1), nd2 = to_vector(_ndvars2),
                        r = concat(_pcrvars, _predrvars), c = concat(_pccvars, _predcvars),
                        nd = concat(_ndvars1, _ndvars2);
  take_copies(r.data(), c.data(), int(r.size()), pcr.data(), pcc.data(), int(pcr.size()),
              predr.data(), predc.data(), int(predr.size()), nd1.data(), int(nd1.size()),
              nd2.data(), int(nd2.size()), nd.data(), int(nd.size()));
}

// Delegating first gives the object valid empty arrays; the assignment in the body starts with
// release, which would otherwise free uninitialised pointers.
game_variablest::game_variablest(const game_variablest &other): game_variablest(other.ddman)
{
  *this = other;
}

game_variablest &game_variablest::operator=(const game_variablest &other)
{
  // Without this test release would delete the very arrays that take_copies reads next.
  if(this == &other)
    return *this;
  // Giving up the old references first is harmless even if both objects share variables, because
  // other holds its own reference on each. The old references are returned to this object's ddman,
  // and so are the new ones later, so both objects must use the same manager.
  release();
  take_copies(other.rvars, other.cvars, other.num_rvars, other.pcrvars, other.pccvars,
              other.num_pcvars, other.predrvars, other.predcvars, other.num_predvars, other.ndvars1,
              other.num_ndvars1, other.ndvars2, other.num_ndvars2, other.ndvars, other.num_ndvars);
  return *this;
}

game_variablest::~game_variablest()
{
  release();
}

void game_variablest::take_copies(DdNode **_rvars, DdNode **_cvars, int _num_rvars,
                                  DdNode **_pcrvars, DdNode **_pccvars, int _num_pcvars,
                                  DdNode **_predrvars, DdNode **_predcvars, int _num_predvars,
                                  DdNode **_ndvars1, int _num_ndvars1, DdNode **_ndvars2,
                                  int _num_ndvars2, DdNode **_ndvars, int _num_ndvars)
{
  // The counts come first because the copies and references below are sized by the members.
  num_rvars = _num_rvars;
  num_pcvars = _num_pcvars;
  num_predvars = _num_predvars;
  num_ndvars1 = _num_ndvars1;
  num_ndvars2 = _num_ndvars2;
  num_ndvars = _num_ndvars;
  rvars = copy_array(_rvars, num_rvars);
  cvars = copy_array(_cvars, num_rvars);
  pcrvars = copy_array(_pcrvars, num_pcvars);
  pccvars = copy_array(_pccvars, num_pcvars);
  predrvars = copy_array(_predrvars, num_predvars);
  predcvars = copy_array(_predcvars, num_predvars);
  ndvars1 = copy_array(_ndvars1, num_ndvars1);
  ndvars2 = copy_array(_ndvars2, num_ndvars2);
  ndvars = copy_array(_ndvars, num_ndvars);
  // Only four arrays are referenced. rvars and cvars already contain the program-counter and
  // predicate variables, and ndvars repeats the choice bits, so referencing those too would count
  // a variable twice.
  ref_all(ndvars1, num_ndvars1);
  ref_all(ndvars2, num_ndvars2);
  ref_all(rvars, num_rvars);
  ref_all(cvars, num_rvars);
}

// Pointers and counts keep their old values afterwards, so a call must be followed by take_copies
// or by the end of the object; a second call in a row would free everything twice.
void game_variablest::release()
{
  // The references go before the arrays, since the nodes are found through them.
  deref_all(ddman, ndvars1, num_ndvars1);
  deref_all(ddman, ndvars2, num_ndvars2);
  deref_all(ddman, rvars, num_rvars);
  deref_all(ddman, cvars, num_rvars);
  for(DdNode **array :
      {rvars, cvars, pcrvars, pccvars, predrvars, predcvars, ndvars1, ndvars2, ndvars})
    delete[] array;
}

void game_variablest::print() const
{
  // The r/c figure is the number of row variables, which equals the number of column variables.
  printf("nd1=%d, nd2=%d, r/c=%d (pc=%d, pred=%d)\n", num_ndvars1, num_ndvars2, num_rvars,
         num_pcvars, num_predvars);
  auto line = [](const char *name, DdNode *const *vars, int n)
  {
    printf("%s", name);
    for(int i = 0; i < n; i++)
      printf(" %d", int(vars[i]->index));
    printf("\n");
  };
  line("nd1:", ndvars1, num_ndvars1);
  line("nd2:", ndvars2, num_ndvars2);
  line("r:", rvars, num_rvars);
  line("c:", cvars, num_rvars);
}

void game_variablest::print_ptrs() const
{
  printf("nd1=%d, nd2=%d, r/c=%d (pc=%d, pred=%d)\n", num_ndvars1, num_ndvars2, num_rvars,
         num_pcvars, num_predvars);
  // No newline follows this label, so the first address line continues it, as in
  // "nd1:ndvars1[0]=...". Output here mixes printf and std::cout, and its order relies on the two
  // streams being synchronised, which is the default.
  printf("nd1:");
  auto lines = [](const char *name, DdNode *const *vars, int n)
  {
    for(int i = 0; i < n; i++)
      std::cout << name << "[" << i << "]=" << static_cast<const void *>(vars[i]) << std::endl;
  };
  lines("ndvars1", ndvars1, num_ndvars1);
  lines("ndvars2", ndvars2, num_ndvars2);
  lines("pcrvars", pcrvars, num_pcvars);
  lines("predrvars", predrvars, num_predvars);
  lines("pccvars", pccvars, num_pcvars);
  lines("predcvars", predcvars, num_predvars);
}

DdNode *permute_game_variables(DdManager *ddman, DdNode *dd, const game_variablest &current_vars,
                               const game_variablest &new_vars)
{
  // Each variable of the current set needs a partner in the new one; a smaller new set would make
  // the loops below read past its arrays.
  assert(new_vars.num_ndvars1 >= current_vars.num_ndvars1);
  assert(new_vars.num_ndvars2 >= current_vars.num_ndvars2);
  assert(new_vars.num_pcvars >= current_vars.num_pcvars);
  assert(new_vars.num_predvars >= current_vars.num_predvars);

  std::vector<DdNode *> from, to;
  auto pair = [&](DdNode *f, DdNode *t)
  {
    from.push_back(f);
    to.push_back(t);
  };
  // Choice bits onto the last (least significant) bits of the new set, so
  // that a choice number keeps its value.
  int d1 = new_vars.num_ndvars1 - current_vars.num_ndvars1;
  // With one current bit and three new ones d1 is 2, so entry 0 goes to entry 2, the lowest bit:
  // choice 1 stays 1, read as 001.
  for(int i = 0; i < current_vars.num_ndvars1; i++)
    pair(current_vars.ndvars1[i], new_vars.ndvars1[i + d1]);
  int d2 = new_vars.num_ndvars2 - current_vars.num_ndvars2;
  for(int i = 0; i < current_vars.num_ndvars2; i++)
    pair(current_vars.ndvars2[i], new_vars.ndvars2[i + d2]);
  // Rows and columns move together, so a transition keeps its current and successor sides.
  for(int j = 0; j < current_vars.num_pcvars; j++)
  {
    pair(current_vars.pcrvars[j], new_vars.pcrvars[j]);
    pair(current_vars.pccvars[j], new_vars.pccvars[j]);
  }
  for(int j = 0; j < current_vars.num_predvars; j++)
  {
    pair(current_vars.predrvars[j], new_vars.predrvars[j]);
    pair(current_vars.predcvars[j], new_vars.predcvars[j]);
  }
  unsigned counter = unsigned(from.size());
  // Each state bit gave a row pair and a column pair, each choice bit one pair. The check fails if
  // num_rvars or num_ndvars disagrees with the separate counts.
  assert(counter == (unsigned)(2 * current_vars.num_rvars + current_vars.num_ndvars));
  (void)counter;

  return DD_PermuteVariables(ddman, dd, from.data(), to.data(), int(counter));
}
