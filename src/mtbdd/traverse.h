// Memoised bottom-up evaluation of MTBDDs: every distinct node is evaluated
// once, a leaf by evaluate_leaf and an inner node by evaluate_node from the
// values of its two children.  Three evaluators are built on it: the
// expression of a 0/1 MTBDD over predicate variables, one satisfying
// assignment of a 0/1 MTBDD, and the re-encoding of player-1 choices with as
// few variables as the distinct choices need.
#ifndef VELMIRA_MTBDD_TRAVERSE_H
#define VELMIRA_MTBDD_TRAVERSE_H

#include <dd/mtbdd_var_set.h>

#include <cudd.h>
#include <util/expr.h>

#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class game_variablest;

template<class T> class mtbdd_bottom_up_evaluatort
{
public:
  virtual ~mtbdd_bottom_up_evaluatort() = default;
  // The value of `node` from those of its then-child and else-child (copies,
  // which the evaluator may change or move from).
  virtual T evaluate_node(DdNode *node, T &then_value, T &else_value) = 0;
  virtual T evaluate_leaf(DdNode *node) = 0;
};

// The value of `f` under `evaluator`, each distinct node evaluated once (then
// child before else child).  Iterative, so deep diagrams cannot exhaust the
// stack.
template<class T> T traverse_mtbdd(DdManager *, DdNode *f, mtbdd_bottom_up_evaluatort<T> &evaluator)
{
  std::unordered_map<DdNode *, T> memo;
  // (node, children evaluated)
  std::vector<std::pair<DdNode *, bool>> stack{{f, false}};
  while(!stack.empty())
  {
    auto [node, ready] = stack.back();
    if(memo.find(node) != memo.end())
    {
      stack.pop_back();
      continue;
    }
    if(Cudd_IsConstant(node))
    {
      stack.pop_back();
      memo.emplace(node, evaluator.evaluate_leaf(node));
    }
    else if(ready)
    {
      stack.pop_back();
      T then_value = memo.at(Cudd_T(node));
      T else_value = memo.at(Cudd_E(node));
      memo.emplace(node, evaluator.evaluate_node(node, then_value, else_value));
    }
    else
    {
      stack.back().second = true;
      stack.emplace_back(Cudd_E(node), false);
      stack.emplace_back(Cudd_T(node), false);
    }
  }
  return memo.at(f);
}

// The Boolean expression of a 0/1 MTBDD over predicate variables, in terms
// of "predicate_symbol"s.  Predicates that `used` does not mark true are
// abstracted away (existentially).
class get_exprt: public mtbdd_bottom_up_evaluatort<exprt>
{
public:
  // vars[i] is the variable of predicate i.  `used` belongs to the caller and
  // gains a false entry for every unmarked predicate met.
  get_exprt(DdManager *ddman, DdNode **vars, unsigned num_vars, std::map<unsigned, bool> &used);

  exprt evaluate_node(DdNode *node, exprt &then_value, exprt &else_value) override;
  exprt evaluate_leaf(DdNode *node) override;

  // Conjunction, disjunction and negation that fold the constants true and
  // false and double negations.
  virtual exprt make_and(const exprt &a, const exprt &b);
  virtual exprt make_or(const exprt &a, const exprt &b);
  virtual exprt make_not(const exprt &a);

  exprt get_expression(DdNode *f);

protected:
  DdManager *ddman;
  DdNode **vars;
  unsigned num_vars;
  std::map<unsigned, bool> &used;
  // The predicate number of each variable index of `vars`.
  std::unordered_map<unsigned, unsigned> position;
};

// One satisfying assignment of a 0/1 MTBDD: the then-branch preferred at
// every node; the variables of the evaluator's set off the chosen path true.
// Assignments are keyed by projection node in variable-index order, so entry
// i belongs to the i-th variable of the set.
class get_mintermt
    : public mtbdd_bottom_up_evaluatort<std::pair<std::map<DdNode *, bool, lt_mtbdd_vart>, bool>>
{
public:
  typedef std::map<DdNode *, bool, lt_mtbdd_vart> assignmentt;
  // An assignment and whether it satisfies the diagram.
  typedef std::pair<assignmentt, bool> resultt;

  get_mintermt(DdManager *ddman, DdNode **vars, unsigned n);
  get_mintermt(DdManager *ddman, const mtbdd_var_sett &var_set);
  ~get_mintermt() override;
  get_mintermt(const get_mintermt &) = delete;
  get_mintermt &operator=(const get_mintermt &) = delete;

  resultt evaluate_node(DdNode *node, resultt &then_value, resultt &else_value) override;
  resultt evaluate_leaf(DdNode *node) override;

  // An assignment of every variable of the set that satisfies `f` (which
  // must be satisfiable).
  virtual assignmentt get(DdNode *f);
  // Releases the references the evaluator has taken on projection nodes.
  void clear();

protected:
  DdManager *ddman;
  mtbdd_var_sett vars;
  // The projection nodes referenced so far, each once.
  mtbdd_var_sett referenced;
};

// Re-encodes the player-1 choices of an MTBDD (whose player-1 variables come
// first in the variable order) with ceil(log2 k) variables for its k distinct
// choices. The choices are numbered in the order a walk of the MTBDD meets
// them (then before else), which depends on the function alone: an order by
// node address would change from run to run, and with it the strategies
// the game's ties give.
class ndvar1_optimisert: public mtbdd_bottom_up_evaluatort<std::vector<DdNode *>>
{
public:
  ndvar1_optimisert(DdManager *ddman, DdNode **nd1vars, unsigned n);
  ndvar1_optimisert(DdManager *ddman, const mtbdd_var_sett &var_set);

  std::vector<DdNode *> evaluate_node(DdNode *node, std::vector<DdNode *> &then_value,
                                      std::vector<DdNode *> &else_value) override;
  std::vector<DdNode *> evaluate_leaf(DdNode *node) override;

  // Replaces `f` (consumed) by the re-encoded MTBDD and `vars`' player-1
  // variables by the first ones it still needs.
  void optimise(DdNode *&f, game_variablest &vars);

  // The same for a relation whose player-2 variables may lie among the
  // player-1 ones (`f` over player-1, player-2 and predicate variables, the
  // last below the others), given `offers` (consumed): `f` with player 2's
  // variables abstracted. Player-1 choices that offer player 2 the same
  // successors are one choice, represented by one of its player-1
  // valuations, so that `f` keeps its player-2 variables. The game's value
  // is the same: a choice's player-2 values reach the same successors as
  // those of any other choice it stands for.
  void optimise_by_outcomes(DdNode *&f, DdNode *offers, game_variablest &vars);

protected:
  DdManager *ddman;
  mtbdd_var_sett vars;

  // `f` := the choices, the i-th coded as i on the first player-1 variables
  void encode(const std::vector<DdNode *> &choices, DdNode *&f, game_variablest &vars);
};

#endif
