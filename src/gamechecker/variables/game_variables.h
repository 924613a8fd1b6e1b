// The decision-diagram variables of one game: player-1 and player-2 choice
// bits, and the state bits (program counter, then one bit per predicate) as
// row (current state) and column (successor state) variables.
//
// Variable order of a game, indices from 0: the player-1 bits N0, N1, ...,
// the player-2 bits M0, M1, ..., then the program-counter bits as pairs
// pc<j>[from], pc<j>[to], then the predicate bits as pairs b<i>[from],
// b<i>[to].  Within pcrvars, pccvars, ndvars1 and ndvars2 entry 0 is the most
// significant bit of the number the bits encode, so a state read over rvars
// is its program-counter value times 2^num_predvars plus the predicate bits,
// predicate 0 most significant.
#ifndef VELMIRA_GAMECHECKER_VARIABLES_GAME_VARIABLES_H
#define VELMIRA_GAMECHECKER_VARIABLES_GAME_VARIABLES_H

#include <cudd.h>
#include <dd/mtbdd_var_set.h>

// Every object owns its nine arrays and one reference on each variable,
// held through ndvars1, ndvars2, rvars and cvars; pcrvars, pccvars,
// predrvars, predcvars and ndvars show the same nodes without references.
class game_variablest
{
public:
  DdManager *ddman;
  // rvars = pcrvars followed by predrvars; cvars likewise, entry i of cvars
  // being the partner of entry i of rvars.
  DdNode **rvars;
  DdNode **cvars;
  int num_rvars;
  DdNode **pcrvars;
  DdNode **pccvars;
  int num_pcvars;
  // Entry j belongs to predicate number j.
  DdNode **predrvars;
  DdNode **predcvars;
  int num_predvars;
  DdNode **ndvars1;
  int num_ndvars1;
  DdNode **ndvars2;
  int num_ndvars2;
  // ndvars1 followed by ndvars2.
  DdNode **ndvars;
  int num_ndvars;

  // No variables.
  explicit game_variablest(DdManager *ddman);
  // Copies of the arrays (consistent arrays are the caller's concern); the
  // caller keeps its own arrays and references.
  game_variablest(DdManager *ddman, DdNode **rvars, DdNode **cvars, int num_rvars, DdNode **pcrvars,
                  DdNode **pccvars, int num_pcvars, DdNode **predrvars, DdNode **predcvars,
                  int num_predvars, DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
                  int num_ndvars2, DdNode **ndvars, int num_ndvars);
  // From sets of variables, each array in index order; the program-counter
  // sets and the predicate sets must have equal sizes.
  game_variablest(DdManager *ddman, mtbdd_var_sett &_pcrvars, mtbdd_var_sett &_pccvars,
                  mtbdd_var_sett &_predrvars, mtbdd_var_sett &_predcvars, mtbdd_var_sett &_ndvars1,
                  mtbdd_var_sett &_ndvars2);
  game_variablest(const game_variablest &other);
  // Keeps this object's manager (the run has one).
  game_variablest &operator=(const game_variablest &other);
  ~game_variablest();

  // The counts and the variable indices of ndvars1, ndvars2, rvars, cvars.
  void print() const;
  // The counts and the node addresses of every array but rvars, cvars, ndvars.
  void print_ptrs() const;

private:
  // Sets the counts, copies the arrays and references the variables.
  void take_copies(DdNode **_rvars, DdNode **_cvars, int _num_rvars, DdNode **_pcrvars,
                   DdNode **_pccvars, int _num_pcvars, DdNode **_predrvars, DdNode **_predcvars,
                   int _num_predvars, DdNode **_ndvars1, int _num_ndvars1, DdNode **_ndvars2,
                   int _num_ndvars2, DdNode **_ndvars, int _num_ndvars);
  void release();
};

// `dd`, over the variables of `current_vars`, moved onto the corresponding
// variables of `new_vars`: choice bits aligned at the end (a choice number
// keeps its value; the new set's surplus leading bits stay unconstrained),
// program-counter bits at the start, predicate j onto predicate j.  Consumes
// `dd` and returns a referenced result.  `new_vars` must have at least as
// many variables of every kind.
DdNode *permute_game_variables(DdManager *ddman, DdNode *dd, const game_variablest &current_vars,
                               const game_variablest &new_vars);

#endif
