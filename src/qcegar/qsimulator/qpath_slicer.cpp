/*
 * Adapts path_slicert, the backward path slicer it shares with the other mode, to the programs and
 * paths of the probabilistic loop. The free function at the end builds a slicer and applies it;
 * the call operator hands the whole path to path_slicert::slice, which calls back into do_step for
 * single steps. The remaining methods forward their arguments to path_slicert, through a temporary
 * object where the namespace is needed.
 */
#include "qpath_slicer.h"

// The walk, the steps, the access paths and the merge test are those of
// the slicer of the non-probabilistic mode, which knows no printf.

void qpath_slicert::operator()(const qabstract_programt &program,
                               qabstract_counterexamplet &abstract_counterexample)
{
  // The set of relevant locations arrives by reference, so what do_step changes in it is seen by
  // slice; this object keeps no slicing state of its own.
  path_slicert::slice(program, abstract_counterexample,
                      [&](pathst &relevant_paths, qabstract_stept &step)
                      { do_step(program, relevant_paths, step); });
}

void qpath_slicert::do_step(const qabstract_programt &program, pathst &relevant_paths,
                            qabstract_stept &step)
{
  path_slicert(ns).step_back(program, relevant_paths, step, "qpath_slicert", false);
}

bool qpath_slicert::all_merge_to(const qabstract_programt &program, const pathst &relevant_paths,
                                 qabstract_programt::const_targett from,
                                 qabstract_programt::const_targett to)
{
  return path_slicert(ns).merges_to(program, relevant_paths, from, to);
}

bool qpath_slicert::depends_lhs(const exprt &lhs, pathst &relevant_paths)
{
  return path_slicert(ns).depends_lhs(lhs, relevant_paths);
}

bool qpath_slicert::depends_lhs_rec(const exprt &expr, const suffixest &test, const suffixest &kill,
                                    pathst &relevant_paths, pathst &new_symbols)
{
  return path_slicert::depends_lhs_rec(expr, test, kill, relevant_paths, new_symbols);
}

void qpath_slicert::get_suffixes(const std::string &prefix, const typet &type, suffixest &suffixes)
{
  path_slicert(ns).get_suffixes(prefix, type, suffixes);
}

void qpath_slicert::get_symbols(const exprt &expr, pathst &symbols)
{
  path_slicert::get_symbols(expr, symbols);
}

void qpath_slicer(const namespacet &ns, const qabstract_programt &program,
                  qabstract_counterexamplet &abstract_counterexample)
{
  qpath_slicert slicer(ns);
  slicer(program, abstract_counterexample);
}
