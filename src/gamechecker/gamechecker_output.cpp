// The game checker's outputs: the game of a pass and the games of its two
// strategies as .tra transition lists beside the input file, their dot
// pictures, the count of the game's transitions (--count-transitions) and
// the timer totals of the closing report.
#include "gamechecker.h"

#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include <dd/sparse.h>
#include <explicit/explicit.h>
#include <util/i2string.h>
#include <util/safe_output.h>

namespace velmira
{

namespace
{

// The value of each of `vectors` at every member of the set of `odd`, by
// the member's index: the diagram is walked along the row variables with
// the vectors beside it.
struct state_values_walkt
{
  // The walk's level k tests rvars[k], so these must be the variables the ODD was built over, in
  // the same order.
  DdNode **rvars;
  int num_rvars;
  DdNode *zero;
  // out[k] receives the values of the k-th vector given to walk, so both lists need the same order
  // and length.
  std::vector<gamecheckert::bound_of_statet *> out;

  // index is the number of set members that come before the current subtree. The nodes in `at` are
  // borrowed: the walk only follows children and takes no references.
  void walk(ODDNode *odd, const std::vector<DdNode *> &at, int level, std::int64_t index)
  {
    // An empty subtree has no member to number, so states outside the set get no entry in the
    // maps, not even a 0.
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
      // A reduced diagram leaves out a variable its value does not depend on. Such a vector stays
      // at its node for both branches while the ODD moves on one level.
      const bool tests = !Cudd_IsConstant(at[k]) && at[k]->index == rvars[level]->index;
      e[k] = tests ? Cudd_E(at[k]) : at[k];
      t[k] = tests ? Cudd_T(at[k]) : at[k];
    }
    walk(odd->else_node, e, level + 1, index);
    // Members with this bit 0 are numbered first. With index 4 and else_count 3, the else branch
    // covers 4 to 6 and the then branch starts at 7.
    walk(odd->then_node, t, level + 1, index + odd->else_count);
  }
};

}

// For a first input a.c in iteration 2, the suffix ".lb.tra" gives a.c.2.lb.tra. Further inputs
// play no part in the name.
std::string gamecheckert::pass_file_name(const std::string &suffix) const
{
  if(driver.options.inputs.empty())
    throw std::logic_error("game checker: no input file to name the game files after");
  return driver.options.inputs.front() + "." + i2string(driver.iteration) + suffix;
}

int gamecheckert::list_tra(DdNode *matrix, std::string &listing)
{
  const game_variablest &v = game_ptr->vars;
  const char *const too_much = "error: failed to output game (too much non-determinism)";
  // The limit is on the choice variables of both players together, and is tested before any matrix
  // is built.
  if(v.num_ndvars1 + v.num_ndvars2 > 64)
  {
    print(2, too_much);
    return 1;
  }
  try
  {
    std::ostringstream out;
    // The matrix is held only so that it is freed; the wanted result is the text its construction
    // writes to `out`. Passing the game's ODD makes the list use the same state indices as the
    // maps that label the picture.
    std::unique_ptr<NDSparseMatrix> m(build_nd_sparse_matrix(
      ddman, matrix, v.rvars, v.cvars, v.num_rvars, v.ndvars, v.num_ndvars1 + v.num_ndvars2,
      game_ptr->odd, v.num_ndvars1, v.num_ndvars2, out));
    // Assigned only after the build has succeeded, so a failure leaves the caller's string as it
    // was.
    listing = std::move(out).str();
  }
  catch(const std::bad_alloc &)
  {
    // More choice combinations or transitions than the list can hold (a
    // non-deterministic int alone has 2^32): the game cannot be listed.
    print(2, too_much);
    return 1;
  }
  return 0;
}

bool gamecheckert::save_tra(const std::string &listing, const std::string &file_name)
{
  // an earlier file of the name is kept when this one cannot be written
  safe_ofstreamt out(file_name);
  out << listing;
  if(out.commit())
    return false;
  driver.failed_output("failed to write transition file " + file_name);
  return true;
}

int gamecheckert::export_tra_file(DdNode *matrix, const char *file_name, std::string *listing)
{
  std::string text;
  // Nothing has been written at this point, so a game that cannot be listed leaves its file
  // untouched.
  if(list_tra(matrix, text) != 0)
    return 1;
  const bool unsaved = save_tra(text, file_name);
  // The text is handed over even when saving failed (result 2), which lets the picture functions
  // go on without the file. It is moved only after save_tra has read it.
  if(listing)
    *listing = std::move(text);
  return unsaved ? 2 : 0;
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
  std::string listing;
  // Unlike the picture functions, the count also gives up on result 2, when the list exists but
  // its file could not be written.
  if(export_tra_file(g->trans, file_name.c_str(), &listing) != 0)
    return;
  explicit_gamet sparse;
  std::istringstream in(listing);
  if(explicit_gamet::import_tra(sparse, in))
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

bool gamecheckert::output_dot(std::ostream &out)
{
  std::string game_list;
  // Only result 1 ends the output; after 2 the list is filled and the picture can still be drawn.
  if(export_tra_file(game_ptr->trans, pass_file_name(".tra").c_str(), &game_list) == 1)
    return true;
  if(!driver.options.full)
    return output_simple_dot(out, game_list);
  std::string lb_list, ub_list;
  if(export_strategy_game(lb_strat_both, pass_file_name(".lb.tra"), lb_list) == 1 ||
     export_strategy_game(ub_strat_both, pass_file_name(".ub.tra"), ub_list) == 1)
    return true;
  return output_simple_dot(out, game_list, &lb_list, &ub_list);
}

bool gamecheckert::output_lb_dot(std::ostream &out)
{
  std::string list;
  // Result 1 short-circuits to true before anything is drawn. Otherwise the strategy's list takes
  // the place of the main game, with no strategies coloured in it.
  return export_strategy_game(lb_strat_both, pass_file_name(".lb.tra"), list) == 1 ||
    output_simple_dot(out, list);
}

bool gamecheckert::output_ub_dot(std::ostream &out)
{
  std::string list;
  return export_strategy_game(ub_strat_both, pass_file_name(".ub.tra"), list) == 1 ||
    output_simple_dot(out, list);
}

int gamecheckert::export_strategy_game(DdNode *strategy, const std::string &file,
                                       std::string &listing)
{
  // DD_Apply consumes a reference to each operand, while the game and the checker keep theirs
  // until clean_up; hence the extra two.
  Cudd_Ref(game_ptr->trans);
  Cudd_Ref(strategy);
  DdNode *strategy_trans = DD_Apply(ddman, APPLY_TIMES, game_ptr->trans, strategy);
  DdNode *reached = nullptr;
  // The product still holds chosen transitions of states the strategy never enters; these are
  // dropped here. The set of reached states is a by-product and is released at once.
  game_ptr->restrict_to_reach(strategy_trans, reached);
  Cudd_RecursiveDeref(ddman, reached);
  const int result = export_tra_file(strategy_trans, file.c_str(), &listing);
  Cudd_RecursiveDeref(ddman, strategy_trans);
  return result;
}

bool gamecheckert::output_simple_dot(std::ostream &out, const std::string &game_list,
                                     const std::string *lb_list, const std::string *ub_list)
{
  // Slot 0 is the game, 1 the lower strategy and 2 the upper one; a slot without a list stays
  // empty.
  explicit_gamet::indexed_gamet games[3];
  std::set<std::int64_t> states[3];
  const std::string *lists[3] = {&game_list, lb_list, ub_list};
  for(int k = 0; k < 3; k++)
    if(lists[k] != nullptr)
    {
      std::istringstream in(*lists[k]);
      // A true result means failure. All lists are read before the first write to `out`, so a bad
      // list leaves no partial picture.
      if(explicit_gamet::read_tra(games[k], states[k], in))
      {
        print(1, "error: failed to construct sparse game");
        return true;
      }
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
                             preds_of_state, lb_of_state, ub_of_state, out, ns);
  return false;
}

void gamecheckert::print_statistics(std::ostream &out)
{
  // With --cost the precomputation runs even if no_pre is set, so its times are then reported too.
  const bool pre = !driver.options.no_pre || driver.options.cost;
  for(const qtimert *timer : {&mtbdd_construction_time, &mtbdd_reachability_time,
                              &mtbdd_lb_precomputation_time, &mtbdd_lb_value_iteration_time,
                              &mtbdd_lb_strategy_generation_time, &mtbdd_ub_precomputation_time,
                              &mtbdd_ub_value_iteration_time, &mtbdd_ub_strategy_generation_time})
  {
    // The timers are told apart by address. Without precomputation two of the eight lines are left
    // out.
    const bool precomputation =
      timer == &mtbdd_lb_precomputation_time || timer == &mtbdd_ub_precomputation_time;
    if(pre || !precomputation)
      out << "[end] " << timer->output_total_time() << "\n";
  }
}

}
