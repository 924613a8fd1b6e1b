// A propositional back end that builds 0/1 MTBDDs instead of clauses, on the
// run's decision-diagram manager. Every gate becomes a new MTBDD registered
// as an expression literal, every constraint is conjoined into one
// constraint MTBDD, and every bit of every symbol is an MTBDD variable of a
// fixed numbering:
//
//   0 .. 8159       bit b of a program symbol: (b mod 32) * 255 + s, where s
//                   is the slot of the pair (identifier, b / 32), at most 255
//                   pairs per back end; bit b of a non-deterministic choice
//                   (an identifier beginning with "symex::nondet") likewise,
//                   all of them sharing the slots of ("symex::nondet", b / 32)
//   8191            no variable: the variable number of expression literals
//   8192 .. 16382   the n-th fresh variable (n from 1): 8191 + n
//   16383 + b       bit b of a probabilistic choice (an identifier beginning
//                   with "symex::prob"); all of them share these variables
//
// The bits of a non-deterministic choice lie among the program bits of the
// same position, so that relating a word to the choice (x < n, a + n == 7,
// y == n) is linear in the width rather than exponential; a probabilistic
// choice, at most a few bits wide, stays below every program bit, where the
// player-1 compression of the image expects it.
//
// A variable literal has the code 2 * index; an expression literal the code
// of variable 8191 and, in aux, its index in the expression table. The back
// end cannot solve and holds no model. Running out of slots or fresh
// variables throws std::runtime_error "MTBDD variable capacity exceeded".
#ifndef VELMIRA_QPROPDEC_BDD_PROP_H
#define VELMIRA_QPROPDEC_BDD_PROP_H

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <cudd.h>
#include <dd/mtbdd_var_set.h>
#include <solvers/flattening/bv_pointers.h>
#include <solvers/prop/prop.h>

namespace velmira
{

// Thrown by a back end whose diagrams outgrow the budget it was given.
class mtbdd_budget_exceededt: public std::runtime_error
{
public:
  mtbdd_budget_exceededt(): std::runtime_error("decision diagrams beyond their budget") { }
};

class bdd_propt: public virtual propt
{
public:
  static constexpr unsigned expression_var_no = 8191;
  static constexpr unsigned first_fresh_index = 8192;
  static constexpr unsigned last_fresh_index = 16382;
  static constexpr unsigned first_choice_index = 16383;
  static constexpr unsigned slots_per_bit = 255;

  // The variables' names go into naming_table, which outlives the back end.
  bdd_propt(DdManager *manager, std::map<DdNode *, std::string> &naming_table);
  ~bdd_propt() override;

  bdd_propt(const bdd_propt &) = delete;
  bdd_propt &operator=(const bdd_propt &) = delete;

  // Gates: each makes a new expression literal, without folding.
  literalt land(literalt a, literalt b) override;
  literalt lor(literalt a, literalt b) override;
  literalt land(const bvt &bv) override;
  literalt lor(const bvt &bv) override;
  literalt lnot(literalt a) override;
  literalt lxor(literalt a, literalt b) override;
  literalt lxor(const bvt &bv) override;
  literalt lnand(literalt a, literalt b) override;
  literalt lnor(literalt a, literalt b) override;
  literalt lequal(literalt a, literalt b) override;
  literalt limplies(literalt a, literalt b) override;
  literalt lselect(literalt a, literalt b, literalt c) override;

  // constraint := constraint and (a = b)
  void set_equal(literalt a, literalt b) override;
  // clauses are not supported: an internal error
  void lcnf(const bvt &bv) override;

  literalt new_variable() override;
  literalt new_symbol_variable(const irep_idt &identifier, unsigned bit,
                               const typet &type) override;
  literalt new_aux_variable(std::string &name) override;
  // above every variable index the package gives
  unsigned no_variables() const override { return CUDD_MAXINDEX; }

  const std::string solver_text() override { return "mtbdd_qe"; }
  resultt prop_solve() override { return P_ERROR; }
  tvt l_get(literalt) const override { return tvt::unknown(); }

  // registers a node (its reference is taken over) as an expression literal
  literalt new_expr(DdNode *node);

  // From now on, more than `nodes` live nodes in the manager beyond those
  // live now (0: no limit) make the next gate or constraint throw
  // mtbdd_budget_exceededt; every diagram made stays owned by the back end.
  // Inside an operation the package refuses a node beyond the budget, and
  // one once it has been asked for 64 times as many nodes (found or made:
  // an operation may run for minutes over few live nodes); that operation
  // then fails as if memory had run out.
  void set_node_budget(long nodes);

  // the constraint, with a reference the caller owns
  DdNode *get_constraint_mtbdd() const;
  // the MTBDD of a literal, with a reference the caller owns; null for a
  // literal the back end does not know
  DdNode *get_mtbdd_expr(literalt l) const;

  // the choice variables created so far, non-deterministic or
  // probabilistic (no references of their own)
  const mtbdd_var_sett &get_quant_vars() const { return quant_vars; }
  // the same in the order of their bits, bit 0 first (a choice wider than
  // 32 bits has its chunks' bits interleaved in the index order)
  std::vector<DdNode *> get_quant_vars_by_bit() const;
  // every variable literal created
  const std::set<literalt> &get_all_lits() const { return all_lits; }
  // the literals allocated by set_variable_ordering
  const std::set<literalt> &get_known_symbol_lits() const { return known_symbol_lits; }
  std::map<DdNode *, std::string> &get_mtbdd_naming_table() { return mtbdd_naming_table; }

  // stores node (its reference is taken over) for the literal's variable
  void set_variable(literalt l, DdNode *node);

  // releases every MTBDD held; the back end is unusable afterwards
  void clear();

  // Developer helpers: the variable literals whose codes occur, or do not
  // occur, in lits; the flattening's width of expr (0 without one); and
  // the bits of the symbols of A, B and e1, e2, e3 allocated most
  // significant first, interleaved across the symbols (e2 skipped when it
  // is a symbol of e3's type).
  std::vector<literalt> get_mtbdd_vars_within(const std::set<literalt> &lits) const;
  std::vector<literalt> get_mtbdd_vars_not_in(const std::set<literalt> &lits) const;
  static unsigned get_width(const bv_pointerst &conv, const exprt &expr);
  void set_variable_ordering(bv_pointerst &conv, const std::vector<exprt> &A,
                             const std::vector<exprt> &B, const exprt &e1, const exprt &e2,
                             const exprt &e3);

protected:
  // literal (ordered by code) -> projection node, one reference each
  std::map<literalt, DdNode *> variables;
  // expression index -> node, one reference each
  std::map<unsigned, DdNode *> expressions;
  std::set<literalt> known_symbol_lits;
  std::set<literalt> all_lits;
  mtbdd_var_sett quant_vars;
  // the bit of each choice variable
  std::map<unsigned, unsigned> choice_bit;
  DdNode *constraint;
  DdManager *manager;
  std::map<DdNode *, std::string> &mtbdd_naming_table;
  unsigned next_expr;
  unsigned next_fresh;
  // (identifier, bit / 32) in the order first seen; the position is the slot
  std::vector<std::pair<irep_idt, unsigned>> slots;
  bool cleared;
  long node_budget = 0;
  long nodes_at_start = 0;
  bool work_bounded = false;
  unsigned max_live_before = 0;

  void check_node_budget() const;

  // the operand's MTBDD; an internal error when there is none
  DdNode *operand(literalt l) const;
  // the variable of index, named name, as a variable literal
  literalt make_variable(unsigned index, const std::string &name);
  literalt fresh_variable(const std::string *name);
  // acc := op(element, acc) over bv, from start
  literalt fold(const bvt &bv, double start, DdNode *(*op)(DdManager *, DdNode *, DdNode *));
};

// The bit-vector flattening on the MTBDD back end. An array read at an
// index that is not constant is a chain of selections over the elements,
// from all-false bits for an index out of range: the same value as the
// flattening's fresh bits tied to every element by an implication, but
// without the fresh variables, which lie after every program bit in the
// variable order, so that their MTBDD would have to carry all bits of all
// elements down to them (2^32 nodes for four ints read at a random index).
class bdd_bv_pointerst: public bv_pointerst
{
public:
  explicit bdd_bv_pointerst(bdd_propt &prop): bv_pointerst(prop) { }

protected:
  using bv_pointerst::convert_index;
  void convert_index(const index_exprt &expr, bvt &bv) override;

  // An integer division by a constant is a long division: the divider's
  // fresh quotient would lie past all other variables in the order,
  // and its diagram relating them to the dividend grows exponentially.
  void convert_div(const exprt &expr, bvt &bv) override;
  void convert_mod(const exprt &expr, bvt &bv) override;
  bool constant_division(const exprt &expr, bvt &quotient, bvt &remainder);
};

// Appends the non-constant symbols of the expressions to out, in the order
// of an ordered set of all of them.
void find_nonconst_symbols(const std::vector<exprt> &expressions, std::vector<exprt> &out);

} // namespace velmira

#endif
