// The path slicer: thins out an abstract path that ends at an assertion
// before it is simulated. Walking the path backwards from the assertion it
// keeps the program locations whose values can still influence the
// assertion's condition, and clears the relevance flag of every step that
// cannot matter: assignments to locations outside that set, declarations
// of such variables, location markers, and branches whose two directions
// merge again without assigning anything in the set. Nothing else of the
// path changes.
//
// Locations are named by access paths: a symbol's identifier x for the
// whole variable, x.f for a component of a structure or union, x[] for
// every element of an array whatever the index (the suffixes repeat and
// mix, as in x.f[] and x[].g).
#ifndef VELMIRA_QCEGAR_QSIMULATOR_QPATH_SLICER_H
#define VELMIRA_QCEGAR_QSIMULATOR_QPATH_SLICER_H

#include <set>
#include <string>
#include <unordered_set>

#include <cegar/simulator/path_slicer.h>
#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>
#include <util/namespace.h>

class qpath_slicert
{
public:
  typedef path_slicert::name_sett pathst;
  typedef path_slicert::suffixest suffixest;

  explicit qpath_slicert(const namespacet &_ns): ns(_ns) { }

  // Slices the path in place; it ends at an assertion.
  void operator()(const qabstract_programt &program,
                  qabstract_counterexamplet &abstract_counterexample);

  // one step backwards
  void do_step(const qabstract_programt &program, pathst &relevant_paths, qabstract_stept &step);

  // Whether every path from the branch from that avoids its successor to
  // stays among instructions that assign nothing relevant (it reaches to,
  // or it loops), without running past the last instruction or ending a
  // thread.
  bool all_merge_to(const qabstract_programt &program, const pathst &relevant_paths,
                    qabstract_programt::const_targett from, qabstract_programt::const_targett to);

  // Whether an assignment to lhs writes a relevant location; the
  // locations it overwrites leave relevant_paths, those its address
  // reads join them.
  bool depends_lhs(const exprt &lhs, pathst &relevant_paths);

  // the recursion of depends_lhs: test holds the suffixes that make the
  // location written relevant, kill those that the write overwrites
  bool depends_lhs_rec(const exprt &expr, const suffixest &test, const suffixest &kill,
                       pathst &relevant_paths, pathst &new_symbols);

  // adds the suffixes of type, each behind prefix
  void get_suffixes(const std::string &prefix, const typet &type, suffixest &suffixes);

  // adds the access paths that expr reads
  static void get_symbols(const exprt &expr, pathst &symbols);

protected:
  const namespacet &ns;
};

// builds a slicer and applies it
void qpath_slicer(const namespacet &ns, const qabstract_programt &program,
                  qabstract_counterexamplet &abstract_counterexample);

#endif
