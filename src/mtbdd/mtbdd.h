// Helpers for the variables of MTBDDs: the support of a diagram as a set of
// variables, ranges of a set, abstraction over every variable of a set, a
// precomputed variable substitution and dot output with named variables.
#ifndef VELMIRA_MTBDD_MTBDD_H
#define VELMIRA_MTBDD_MTBDD_H

#include <dd/mtbdd_var_set.h>

#include <cudd.h>

#include <map>
#include <string>

// Names of variables, keyed by projection node.
typedef std::map<DdNode *, std::string> mtbdd_namest;

// Inserts the projection node of every variable that `f` tests, each with one
// reference; a variable already in `vars` is not inserted again (and gets no
// further reference).  Iterative, so deep diagrams cannot exhaust the stack.
void get_mtbdd_vars(DdManager *ddman, DdNode *f, mtbdd_var_sett &vars);
// Inserts into `out` the elements of `vars` with from <= index < to, taking
// no references.
void get_mtbdd_vars_in_range(const mtbdd_var_sett &vars, mtbdd_var_sett &out, unsigned from,
                             unsigned to);
// Releases / takes one reference of every element; the set is unchanged.
void Deref(DdManager *ddman, const mtbdd_var_sett &vars);
void Ref(const mtbdd_var_sett &vars);

// Existential abstraction of `f` over every variable of `vars`, one variable
// at a time, from the greatest index down (reverse) or from the smallest up.
// `f` is consumed and the result referenced; an empty set gives `f` back.
DdNode *mtbdd_reverse_there_exists(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars);
DdNode *mtbdd_there_exists(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars);
// Universal abstraction, greatest index first, with the same rules.
DdNode *mtbdd_reverse_for_all(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars);
// The referenced projection node of the variable at the root of `f` (not a
// constant).
DdNode *get_root_mtbdd_var(DdManager *ddman, DdNode *f);

// Renames old variables to new ones through a permutation array built once
// and sized by the largest old index, not by the size of the manager.
class permutert
{
public:
  // The i-th old variable becomes the i-th new one, for i < n; every old
  // variable's index must be below max_index.
  permutert(DdManager *_ddman, DdNode **_oldvars, DdNode **_newvars, int _n, unsigned _max_index);
  ~permutert();
  permutert(const permutert &) = delete;
  permutert &operator=(const permutert &) = delete;

  // `f` (over variables with index below max_index only) with the variables
  // renamed; consumes `f`, returns a referenced result.
  DdNode *permute(DdNode *f);

private:
  DdManager *ddman;
  int *permutation;
  unsigned max_index;
};

// Writes `f` as a dot file whose variables are labelled "index: name", with
// "<undefined>" for a variable that `names` lacks.  `flag` is not read.
// True when the whole file was written.
bool export_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names,
                  const std::string &filename, bool flag);
// Writes `f` to `filename` as a safe output (the earlier file is kept when
// the write fails) and opens it in the viewer dotty, waiting for it to
// close when `wait` is true. A file not written ends with
// std::runtime_error "failed to write " and the name; a viewer that cannot
// be run (or, waited for, fails) with "failed to run " and the command.
void show_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names, const std::string &filename,
                bool wait);
// show_mtbdd on the next file "tmp<N>.dot" of the run. `flag` is not read.
void display_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names, bool flag, bool wait);

#endif
