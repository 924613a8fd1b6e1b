// The game checker's outputs: the game of a pass and the games of its two
// strategies as .tra transition lists beside the input file, their dot
// pictures, the count of the game's transitions (--count-transitions) and
// the timer totals of the closing report.
#include "gamechecker.h"

#include <new>
#include <stdexcept>

#include <dd/sparse.h>
#include <explicit/explicit.h>
#include <util/i2string.h>

namespace velmira
{

namespace
{

// The value of each of `vectors` at every member of the set of `odd`, by
// the member's index: the diagram is walked along the row variables with
// the vectors beside it.
struct state_values_walkt
{
  DdNode **rvars;
  int num_rvars;
  DdNode *zero;
  std::vector<gamecheckert::bound_of_statet *> out;

  void walk(ODDNode *odd, const std::vector<DdNode *> &at, int level, std::int64_t index)
  {
    if(odd == nullptr || odd->mtbdd == zero)
      return;
    if(level == num_rvars)
    {
      for(std::size_t k = 0; k < at.size(); k++)
        (*out[k])[index] = Cudd_V(at[k]);
      return;
    }
    std::vector<DdNode *> e(at.size()), t(at.size());
    for(std::size_t k = 0; k < at.size(); k++)
    {
      const bool tests = !Cudd_IsConstant(at[k]) && at[k]->index == rvars[level]->index;
      e[k] = tests ? Cudd_E(at[k]) : at[k];
      t[k] = tests ? Cudd_T(at[k]) : at[k];
    }
    walk(odd->else_node, e, level + 1, index);
    walk(odd->then_node, t, level + 1, index + odd->else_count);
  }
};

}

std::string gamecheckert::pass_file_name(const std::string &suffix) const
{
  if(driver.cmdline.args.empty())
    throw std::logic_error("game checker: no input file to name the game files after");
  return driver.cmdline.args.front() + "." + i2string(driver.iteration) + suffix;
}

int gamecheckert::export_tra_file(DdNode *matrix, const char *file_name)
{
  const game_variablest &v = game_ptr->vars;
  const char *const too_much = "error: failed to output game (too much non-determinism)";
  if(v.num_ndvars1 + v.num_ndvars2 > 64)
  {
    print(2, too_much);
    return 1;
  }
  NDSparseMatrix *m;
  try
  {
    m = build_nd_sparse_matrix(ddman, matrix, v.rvars, v.cvars, v.num_rvars, v.ndvars,
                               v.num_ndvars1 + v.num_ndvars2, game_ptr->odd, v.num_ndvars1,
                               v.num_ndvars2, file_name);
  }
  catch(const std::bad_alloc &)
  {
    // More choice combinations or transitions than the list can hold (a
    // non-deterministic int alone has 2^32): the game cannot be listed,
    // and the run goes on without the file (an earlier one is kept).
    print(2, too_much);
    return 1;
  }
  if(m == nullptr)
  {
    print(1, std::string("error: failed to write transition file ") + file_name);
    return 2;
  }
  delete m;
  return 0;
}

void gamecheckert::count_transitions(game *g)
{
  const game_variablest &v = g->vars;
  if(v.num_ndvars1 + v.num_ndvars2 > 64)
  {
    print(2,
          "error: failed to compute the number of transitions in mtbdd (too much "
          "non-determinism)");
    return;
  }
  print(6, "\"computing number of transitions in mtbdd\"");
  const std::string file_name = pass_file_name(".tra");
  if(export_tra_file(g->trans, file_name.c_str()) != 0)
    return;
  explicit_gamet sparse;
  if(explicit_gamet::import_tra_file(sparse, file_name))
  {
    print(1, "error: failed to construct sparse game");
    return;
  }
  print(8, "sparse_states: " + std::to_string(sparse.num_states()));
  print(8, "sparse_transitions: " + std::to_string(sparse.num_transitions()));
  print(8, "sparse_p1_transitions: " + std::to_string(sparse.num_p1_transitions()));
  print(8, "sparse_minterms: " + std::to_string(sparse.num_minterms()));
  print(8,
        "sparse_reachable_transitions_minterms: " + std::to_string(sparse.num_mtbdd_minterms()) +
          " (sanity check: should equal mtbdd_reachable_transitions_minterms)");
}

void gamecheckert::fail_picture(int export_result, std::ostream &out)
{
  if(export_result == 2)
    out.setstate(std::ios::badbit);
}

void gamecheckert::output_dot(std::ostream &out)
{
  const std::string game_file = pass_file_name(".tra");
  int result = export_tra_file(game_ptr->trans, game_file.c_str());
  if(result != 0)
  {
    fail_picture(result, out);
    return;
  }
  if(!driver.cmdline.isset("full"))
  {
    output_simple_dot(out, game_file.c_str());
    return;
  }
  const std::string lb_file = pass_file_name(".lb.tra"), ub_file = pass_file_name(".ub.tra");
  result = export_strategy_game(lb_strat_trans, lb_file);
  if(result == 0)
    result = export_strategy_game(ub_strat_trans, ub_file);
  if(result == 0)
    output_simple_dot(out, game_file.c_str(), lb_file.c_str(), ub_file.c_str());
  fail_picture(result, out);
}

void gamecheckert::output_lb_dot(std::ostream &out)
{
  const std::string file = pass_file_name(".lb.tra");
  const int result = export_strategy_game(lb_strat_trans, file);
  if(result == 0)
    output_simple_dot(out, file.c_str());
  fail_picture(result, out);
}

void gamecheckert::output_ub_dot(std::ostream &out)
{
  const std::string file = pass_file_name(".ub.tra");
  const int result = export_strategy_game(ub_strat_trans, file);
  if(result == 0)
    output_simple_dot(out, file.c_str());
  fail_picture(result, out);
}

int gamecheckert::export_strategy_game(DdNode *&strategy_trans, const std::string &file)
{
  DdNode *reached = nullptr;
  game_ptr->restrict_to_reach(strategy_trans, reached);
  Cudd_RecursiveDeref(ddman, reached);
  return export_tra_file(strategy_trans, file.c_str());
}

void gamecheckert::output_simple_dot(std::ostream &out, const char *game_file, const char *lb_file,
                                     const char *ub_file)
{
  explicit_gamet::indexed_gamet games[3];
  std::set<std::int64_t> states[3];
  const char *files[3] = {game_file, lb_file, ub_file};
  for(int k = 0; k < 3; k++)
    if(files[k] != nullptr && explicit_gamet::read_tra_file(games[k], states[k], files[k]))
    {
      print(1, "error: failed to construct sparse game");
      return;
    }

  pc_of_statet pc_of_state;
  preds_of_statet preds_of_state;
  bound_of_statet lb_of_state, ub_of_state;
  get_state_info(pc_of_state, preds_of_state, lb_of_state, ub_of_state);

  // The bounds of every reachable state by its index: the vectors read
  // at the state's encoding, the upper one the certified upper end.
  const game_variablest &v = game_ptr->vars;
  state_values_walkt walk{v.rvars, v.num_rvars, Cudd_ReadZero(ddman), {&lb_of_state, &ub_of_state}};
  walk.walk(game_ptr->odd, {lb, ub_upper}, 0, 0);

  explicit_gamet::output_dot(*abtract_model_ptr, games[0], games[1], games[2], pc_of_state,
                             preds_of_state, lb_of_state, ub_of_state, out);
}

void gamecheckert::print_statistics(std::ostream &out)
{
  const bool pre = !driver.cmdline.isset("no-pre") || driver.cmdline.isset("cost");
  for(const qtimert *timer : {&mtbdd_construction_time, &mtbdd_reachability_time,
                              &mtbdd_lb_precomputation_time, &mtbdd_lb_value_iteration_time,
                              &mtbdd_lb_strategy_generation_time, &mtbdd_ub_precomputation_time,
                              &mtbdd_ub_value_iteration_time, &mtbdd_ub_strategy_generation_time})
  {
    const bool precomputation =
      timer == &mtbdd_lb_precomputation_time || timer == &mtbdd_ub_precomputation_time;
    if(pre || !precomputation)
      out << "[end] " << timer->output_total_time() << "\n";
  }
}

}
