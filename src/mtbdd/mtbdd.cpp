/*
 * Collects the variables a decision diagram tests, abstracts over such sets, renames variables and
 * draws diagrams. The sets are ordered by variable index, which range selection and both
 * abstraction directions rely on. get_mtbdd_vars takes a reference for each variable it adds, so a
 * set it filled must later go through Deref, as in export_mtbdd. Drawing runs in layers:
 * display_mtbdd picks a file name, show_mtbdd writes the file and starts the viewer, and
 * export_mtbdd produces the labelled dot output.
 */
#include "mtbdd.h"

#include <dd/dd_abstr.h>
#include <dd/dd_basics.h>
#include <dd/dd_check.h>
#include <dd/dd_export.h>
#include <dd/dd_vars.h>
#include <util/safe_output.h>
#include <util/shell_command.h>

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

void get_mtbdd_vars(DdManager *ddman, DdNode *f, mtbdd_var_sett &vars)
{
  // Depth first, then-child before else-child: (node, else-child next).
  std::vector<std::pair<DdNode *, bool>> stack;
  // Kept apart from `vars`, since several nodes can test one variable and the children of each
  // must still be walked. Nodes are marked when pushed, so a shared node is entered once.
  std::unordered_set<DdNode *> visited;
  auto visit = [&](DdNode *node)
  {
    visited.insert(node);
    // DD_Var returns a reference, so it is called only for a variable the set lacks; otherwise
    // nobody would own that reference.
    if(vars.find(node) == vars.end())
      vars.insert(DD_Var(ddman, int(node->index)));
    stack.emplace_back(node, false);
  };
  f = Cudd_Regular(f);
  if(!Cudd_IsConstant(f))
    visit(f);
  while(!stack.empty())
  {
    DdNode *node = stack.back().first;
    DdNode *child;
    if(stack.back().second)
    {
      child = Cudd_E(node);
      stack.pop_back();
    }
    else
    {
      child = Cudd_T(node);
      stack.back().second = true;
    }
    // Strips CUDD's complement mark, so that both forms of an edge match one visited entry.
    child = Cudd_Regular(child);
    if(!Cudd_IsConstant(child) && visited.find(child) == visited.end())
      visit(child);
  }
}

void get_mtbdd_vars_in_range(const mtbdd_var_sett &vars, mtbdd_var_sett &out, unsigned from,
                             unsigned to)
{
  for(DdNode *v : vars)
  {
    // Index order allows the early stop: for {1, 3, 4, 7} and the range 2 to 5, 1 is skipped, 3
    // and 4 are taken and 7 ends the loop.
    if(v->index >= to)
      break;
    if(v->index >= from)
      out.insert(v);
  }
}

void Deref(DdManager *ddman, const mtbdd_var_sett &vars)
{
  for(DdNode *v : vars)
    Cudd_RecursiveDeref(ddman, v);
}

void Ref(const mtbdd_var_sett &vars)
{
  for(DdNode *v : vars)
    Cudd_Ref(v);
}

namespace
{
typedef DdNode *(*abstractiont)(DdManager *, DdNode *, DdNode **, int);

// `f` abstracted by `op` over one variable after the other, in the order of
// [first, last).
template<class iteratort>
DdNode *abstract_each(DdManager *ddman, DdNode *f, iteratort first, iteratort last, abstractiont op)
{
  for(; first != last; ++first)
  {
    // `op` wants a mutable array of variables, while set elements are const, so a local copy
    // serves as an array of length one.
    DdNode *v = *first;
    f = op(ddman, f, &v, 1);
  }
  return f;
}
} // namespace

DdNode *mtbdd_reverse_there_exists(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars)
{
  return abstract_each(ddman, f, vars.rbegin(), vars.rend(), DD_ThereExists);
}

DdNode *mtbdd_there_exists(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars)
{
  return abstract_each(ddman, f, vars.begin(), vars.end(), DD_ThereExists);
}

DdNode *mtbdd_reverse_for_all(DdManager *ddman, DdNode *f, const mtbdd_var_sett &vars)
{
  return abstract_each(ddman, f, vars.rbegin(), vars.rend(), DD_ForAll);
}

DdNode *get_root_mtbdd_var(DdManager *ddman, DdNode *f)
{
  // A constant node tests no variable, so its index names none.
  assert(!Cudd_IsConstant(f));
  return DD_Var(ddman, int(Cudd_Regular(f)->index));
}

permutert::permutert(DdManager *_ddman, DdNode **_oldvars, DdNode **_newvars, int _n,
                     unsigned _max_index):
    ddman(_ddman),
    permutation(new int[_max_index > 0 ? _max_index : 1]), max_index(_max_index)
{
  // Variables that are not renamed keep their index.
  for(unsigned i = 0; i < _max_index; i++)
    permutation[i] = int(i);
  // Old {0, 2, 4}, new {1, 3, 5} and a bound of 5 turn 0 1 2 3 4 into 1 1 3 3 5.
  for(int i = 0; i < _n; i++)
  {
    assert(_oldvars[i]->index < _max_index);
    permutation[_oldvars[i]->index] = int(_newvars[i]->index);
  }
}

permutert::~permutert()
{
  delete[] permutation;
}

DdNode *permutert::permute(DdNode *f)
{
  return DD_PermuteIndices(ddman, f, permutation, max_index, "permutert::permute");
}

bool export_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names,
                  const std::string &filename, bool)
{
  mtbdd_var_sett support;
  get_mtbdd_vars(ddman, f, support);
  if(support.empty())
    return DD_ExportDDToDotFile(ddman, f, filename.c_str());
  // Labels indexed by variable index; only the support's entries are read.
  std::vector<std::string> labels((*support.rbegin())->index + 1);
  for(DdNode *v : support)
  {
    auto name = names.find(v);
    labels[v->index] =
      std::to_string(v->index) + ": " + (name == names.end() ? "<undefined>" : name->second);
  }
  // These pointers reach into `labels`, which must not be resized or destroyed before the export
  // returns.
  std::vector<char *> label_array;
  for(std::string &label : labels)
    label_array.push_back(label.data());
  const bool written = DD_ExportDDToDotFileLabelled(ddman, f, filename.c_str(), label_array.data());
  Deref(ddman, support);
  return written;
}

void show_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names, const std::string &filename,
                bool wait)
{
  // the temporary file is written through its own descriptor (its name
  // could be made to point elsewhere); a direct target by its name
  safe_output_targett target(filename);
  const std::string written = target.descriptor() >= 0
    ? "/proc/self/fd/" + std::to_string(target.descriptor())
    : target.path();
  // The order matters: commit runs only after a complete export, and the viewer below opens the
  // file by its final name.
  if(!target.ok() || !export_mtbdd(ddman, f, names, written, false) || !target.commit())
    throw std::runtime_error("failed to write " + filename);
  const std::string command = "dotty " + shell_quote(filename) + (wait ? "" : " &");
  // With "&" the shell returns at once, so a viewer that fails later goes unnoticed here.
  if(run_shell_command(command) != 0)
    throw std::runtime_error("failed to run \"" + command + "\"");
}

void display_mtbdd(DdManager *ddman, DdNode *f, const mtbdd_namest &names, bool, bool wait)
{
  // Advances even when show_mtbdd throws, so a failed number is not reused within the run.
  static unsigned counter = 0;
  show_mtbdd(ddman, f, names, "tmp" + std::to_string(counter++) + ".dot", wait);
}
