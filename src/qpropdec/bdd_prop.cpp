/*
 * Turns propositional gates, equalities and symbol bits into MTBDDs held by one CUDD manager.
 * Symbol bits and fresh variables enter through make_variable; a gate fetches its inputs with
 * operand, combines them and registers the result with new_expr, while set_equal conjoins straight
 * into the shared constraint. References follow one rule throughout: operand hands out a new one,
 * the DD_ operation uses it up, and the tables own what is stored until clear. The bit-vector
 * class at the end sits on this back end and reshapes array reads and constant divisions so that
 * their diagrams stay small.
 */
#include "bdd_prop.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <iostream>
#include <stdexcept>

#include <dd/dd_basics.h>
#include <solvers/flattening/boolbv_width.h>
#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/i2string.h>
#include <util/symbol_finders.h>

namespace velmira
{

namespace
{
const char *capacity_exceeded = "MTBDD variable capacity exceeded";

bool is_nondet_symbol(const std::string &name)
{
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: "symex::nondet7" passes, "x::symex::nondet" does not.
  return name.rfind("symex::nondet", 0) == 0;
}

bool is_prob_symbol(const std::string &name)
{
  return name.rfind("symex::prob", 0) == 0;
}
} // namespace

// The constraint starts as the constant 1, the neutral element of the conjunctions that set_equal
// adds.
bdd_propt::bdd_propt(DdManager *_manager, std::map<DdNode *, std::string> &naming_table):
    constraint(DD_Constant(_manager, 1)), manager(_manager), mtbdd_naming_table(naming_table),
    next_expr(0), next_fresh(1), cleared(false)
{
}

bdd_propt::~bdd_propt()
{
  // the limit is the manager's: it must not outlive this back end
  if(work_bounded)
    set_node_budget(0);
  clear();
}

// The flag makes a second call do nothing, so an explicit clear followed by the destructor
// releases each reference once.
void bdd_propt::clear()
{
  if(cleared)
    return;
  cleared = true;
  for(auto &entry : variables)
    Cudd_RecursiveDeref(manager, entry.second);
  for(auto &entry : expressions)
    Cudd_RecursiveDeref(manager, entry.second);
  Cudd_RecursiveDeref(manager, constraint);
}

DdNode *bdd_propt::get_constraint_mtbdd() const
{
  Cudd_Ref(constraint);
  return constraint;
}

// Both tables keep their own reference, so each hit is referenced again before it is returned;
// callers may then pass it to an operation that uses it up. Expression literals share one variable
// number and are told apart by aux alone.
DdNode *bdd_propt::get_mtbdd_expr(literalt l) const
{
  if(l.is_constant())
    return DD_Constant(manager, l.is_true() ? 1 : 0);

  std::map<literalt, DdNode *>::const_iterator v = variables.find(l);
  if(v != variables.end())
  {
    Cudd_Ref(v->second);
    return v->second;
  }

  if(l.var_no() == expression_var_no)
  {
    std::map<unsigned, DdNode *>::const_iterator e = expressions.find(l.aux);
    if(e == expressions.end())
      return nullptr;
    Cudd_Ref(e->second);
    return e->second;
  }

  return nullptr;
}

DdNode *bdd_propt::operand(literalt l) const
{
  DdNode *node = get_mtbdd_expr(l);
  // every negation the flattening needs is made by lnot
  assert(node != nullptr);
  return node;
}

// A limit counts from the nodes live at this call, so calling again restarts the allowance.
void bdd_propt::set_node_budget(long nodes)
{
  node_budget = nodes;
  nodes_at_start = Cudd_ReadNodeCount(manager);
  // Saved only when no budget is in force; otherwise a second budget would record the first one's
  // limit as the manager's original, and lifting the budget would restore the wrong value.
  if(nodes > 0 && !work_bounded)
    max_live_before = Cudd_ReadMaxLive(manager);
  // The sum is computed as a long and capped because the manager's limit is an unsigned.
  if(nodes > 0)
    Cudd_SetMaxLive(manager, unsigned(std::min<long>(nodes_at_start + nodes, UINT_MAX)));
  else if(work_bounded)
    Cudd_SetMaxLive(manager, max_live_before);
  work_bounded = nodes > 0;
  // A budget of 1000 nodes allows 64000 node requests; 0 lifts this limit along with the budget.
  Cudd_SetNodeRequestLimit(manager, work_bounded ? 64 * nodes : 0);
}

void bdd_propt::check_node_budget() const
{
  // With 5000 nodes live at the start and a budget of 1000, 6000 nodes still pass and 6001 throw.
  if(node_budget > 0 && Cudd_ReadNodeCount(manager) - nodes_at_start > node_budget)
    throw mtbdd_budget_exceededt();
}

// The node is stored before the budget is checked, so if the check throws, the table already owns
// the node and clear will release it.
literalt bdd_propt::new_expr(DdNode *node)
{
  const unsigned index = next_expr++;
  expressions[index] = node;
  check_node_budget();
  literalt l(expression_var_no, false);
  l.aux = index;
  return l;
}

literalt bdd_propt::land(literalt a, literalt b)
{
  return new_expr(DD_And(manager, operand(a), operand(b)));
}

literalt bdd_propt::lor(literalt a, literalt b)
{
  return new_expr(DD_Or(manager, operand(a), operand(b)));
}

literalt bdd_propt::lxor(literalt a, literalt b)
{
  return new_expr(DD_Xor(manager, operand(a), operand(b)));
}

literalt bdd_propt::lnot(literalt a)
{
  return new_expr(DD_Not(manager, operand(a)));
}

literalt bdd_propt::lnand(literalt a, literalt b)
{
  return new_expr(DD_Not(manager, DD_And(manager, operand(a), operand(b))));
}

literalt bdd_propt::lnor(literalt a, literalt b)
{
  return new_expr(DD_Not(manager, DD_Or(manager, operand(a), operand(b))));
}

literalt bdd_propt::lequal(literalt a, literalt b)
{
  return new_expr(DD_Not(manager, DD_Xor(manager, operand(a), operand(b))));
}

literalt bdd_propt::limplies(literalt a, literalt b)
{
  return new_expr(DD_Implies(manager, operand(a), operand(b)));
}

// Computes (a and b) or (not a and c), that is, b where a holds and c elsewhere.
literalt bdd_propt::lselect(literalt a, literalt b, literalt c)
{
  DdNode *A = operand(a);
  Cudd_Ref(A); // used twice
  DdNode *then_part = DD_And(manager, A, operand(b));
  DdNode *else_part = DD_And(manager, DD_Not(manager, A), operand(c));
  return new_expr(DD_Or(manager, then_part, else_part));
}

// An empty vector yields the start value itself: true for land, false for lor and lxor. Each step
// uses up the old accumulator's reference and brings a new one.
literalt bdd_propt::fold(const bvt &bv, double start,
                         DdNode *(*op)(DdManager *, DdNode *, DdNode *))
{
  DdNode *acc = DD_Constant(manager, start);
  for(const literalt &l : bv)
    acc = op(manager, operand(l), acc);
  return new_expr(acc);
}

literalt bdd_propt::land(const bvt &bv)
{
  return fold(bv, 1, DD_And);
}

literalt bdd_propt::lor(const bvt &bv)
{
  return fold(bv, 0, DD_Or);
}

literalt bdd_propt::lxor(const bvt &bv)
{
  return fold(bv, 0, DD_Xor);
}

// The equality diagram is 1 exactly where both operands agree. The new constraint is stored before
// the check, so a throw leaves the conjunction owned and already extended.
void bdd_propt::set_equal(literalt a, literalt b)
{
  DdNode *equal = DD_Apply(manager, APPLY_EQUALS, operand(a), operand(b));
  constraint = DD_And(manager, constraint, equal);
  check_node_budget();
}

void bdd_propt::lcnf(const bvt &)
{
  assert(false);
}

literalt bdd_propt::make_variable(unsigned index, const std::string &name)
{
  DdNode *node = DD_Var(manager, int(index));
  // Keyed by node, so when several choices share a variable, the name written last stays.
  mtbdd_naming_table[node] = name;
  literalt l(index, false);
  // the same variable again keeps one reference
  set_variable(l, node);
  all_lits.insert(l);
  return l;
}

literalt bdd_propt::new_symbol_variable(const irep_idt &identifier, unsigned bit, const typet &)
{
  const std::string name = identifier.as_string();
  unsigned index;

  if(is_prob_symbol(name))
    index = first_choice_index + bit;
  else
  {
    // Every non-deterministic choice shares one slot per chunk, beside the
    // program's bits of the same position: a word compared with, added to
    // or copied from the choice then has a diagram linear in its width.
    static const irep_idt nondet_slot = "symex::nondet";
    // Wide symbols take one slot per 32 bits: bits 0 to 31 of a 64-bit word use the pair with 0,
    // bits 32 to 63 the pair with 1.
    const std::pair<irep_idt, unsigned> pair(is_nondet_symbol(name) ? nondet_slot : identifier,
                                             bit / 32);
    std::size_t slot = 0;
    while(slot < slots.size() && slots[slot] != pair)
      slot++;
    if(slot == slots.size())
    {
      if(slots.size() >= slots_per_bit)
        throw std::runtime_error(capacity_exceeded);
      slots.push_back(pair);
    }
    // For bit 35 of a symbol whose second chunk has slot 3, this gives 3 * 255 + 3 = 768. The
    // largest result, 31 * 255 + 254 = 8159, stays below the expression literals' number.
    index = (bit % 32) * slots_per_bit + unsigned(slot);
  }

  literalt l = make_variable(index, name + "_" + i2string(bit));
  if(is_prob_symbol(name) || is_nondet_symbol(name))
  {
    quant_vars.insert(variables[l]);
    // The index keeps only the bit modulo 32 and the slot, so the true bit is recorded for
    // get_quant_vars_by_bit.
    choice_bit[index] = bit;
  }
  return l;
}

// Each choice variable gets its choice_bit entry when it is created, so the lookups succeed. Equal
// bits, such as bit 0 of both kinds of choice, keep the set's order.
std::vector<DdNode *> bdd_propt::get_quant_vars_by_bit() const
{
  std::vector<DdNode *> result(quant_vars.begin(), quant_vars.end());
  std::stable_sort(result.begin(), result.end(),
                   [this](DdNode *a, DdNode *b)
                   { return choice_bit.at(a->index) < choice_bit.at(b->index); });
  return result;
}

// The first variable gets 8192 and number 8191 gets 16382, the last one allowed; one more would
// collide with bit 0 of the probabilistic choices. A null name becomes "aux" and the number.
literalt bdd_propt::fresh_variable(const std::string *name)
{
  // past the last fresh index lie the choice bits
  if(first_fresh_index - 1 + next_fresh > last_fresh_index)
    throw std::runtime_error(capacity_exceeded);
  const unsigned n = next_fresh++;
  return make_variable(first_fresh_index - 1 + n, name != nullptr ? *name : "aux" + i2string(n));
}

literalt bdd_propt::new_variable()
{
  return fresh_variable(nullptr);
}

literalt bdd_propt::new_aux_variable(std::string &name)
{
  return fresh_variable(&name);
}

void bdd_propt::set_variable(literalt l, DdNode *node)
{
  std::map<literalt, DdNode *>::iterator v = variables.find(l);
  if(v != variables.end())
  {
    // When the incoming node is the stored one, its new reference keeps it alive through this
    // release, leaving exactly one.
    Cudd_RecursiveDeref(manager, v->second);
    v->second = node;
  }
  else
    variables[l] = node;
}

std::vector<literalt> bdd_propt::get_mtbdd_vars_within(const std::set<literalt> &lits) const
{
  std::vector<literalt> result;
  for(const auto &entry : variables)
    if(lits.count(entry.first) != 0)
      result.push_back(entry.first);
  return result;
}

std::vector<literalt> bdd_propt::get_mtbdd_vars_not_in(const std::set<literalt> &lits) const
{
  std::cout << "get_literals_not_in_set" << std::endl;
  std::vector<literalt> result;
  for(const auto &entry : variables)
    if(lits.count(entry.first) == 0)
      result.push_back(entry.first);
  return result;
}

unsigned bdd_propt::get_width(const bv_pointerst &, const exprt &expr)
{
  unsigned width;
  // boolbv_get_width returns true on failure, which becomes width 0.
  return boolbv_get_width(expr.type(), width) ? 0 : width;
}

void bdd_propt::set_variable_ordering(bv_pointerst &conv, const std::vector<exprt> &A,
                                      const std::vector<exprt> &B, const exprt &e1, const exprt &e2,
                                      const exprt &e3)
{
  const bool skip_e2 = e2.id() == "symbol" && e2.type() == e3.type();

  std::set<exprt> S{e1, e2, e3};
  for(const std::vector<exprt> *list : {&A, &B})
    for(const exprt &e : *list)
      find_any_nonconst_symbols(e, S);

  unsigned w = 0;
  for(const exprt &e : S)
    w = std::max(w, get_width(conv, e));

  // Counts from w - 1 down to 0 without wrapping, and does nothing when w is 0. With widths 32 and
  // 8, the narrower symbol joins from bit 7.
  for(unsigned i = w; i-- > 0;)
  {
    std::cout << i << std::endl;
    for(const exprt &e : S)
    {
      if(get_width(conv, e) <= i || (skip_e2 && e == e2))
        continue;
      known_symbol_lits.insert(conv.map.get_literal(e.get("identifier"), i, e.type()));
    }
  }
}

// to_integer returns true on failure, so the chain is built only when the index is not a constant
// and the array size is one.
void bdd_bv_pointerst::convert_index(const index_exprt &expr, bvt &bv)
{
  const exprt &array = expr.array();
  const exprt &index = expr.index();
  mp_integer index_value, size;
  unsigned width;
  // everything but a bounded array read at a variable index is the
  // flattening's own, and so are its errors
  if(expr.id() != "index" || expr.operands().size() != 2 || array.type().id() != "array" ||
     is_unbounded_array(array.type()) || !to_integer(index, index_value) ||
     to_integer(to_array_type(array.type()).size(), size) || boolbv_get_width(expr.type(), width))
    return bv_pointerst::convert_index(expr, bv);

  bvt array_bv;
  convert_bv(array, array_bv);
  // Four elements of 32 bits must give 128 literals, or the element offsets would not line up.
  if(size * width != mp_integer(static_cast<unsigned long>(array_bv.size())))
    throw "unexpected array size";

  bv = bvt(width, const_literal(false));
  select_element(index, array_bv, integer2long(size), width, bv);
}

// Returns false with both outputs untouched when the case does not apply, and the caller falls
// back to the base class. The divisor is converted first, so a variable divisor is turned down
// before the dividend is converted here.
bool bdd_bv_pointerst::constant_division(const exprt &expr, bvt &quotient, bvt &remainder)
{
  const typet &type = expr.type();
  if((type.id() != "signedbv" && type.id() != "unsignedbv") || expr.operands().size() != 2 ||
     expr.op0().type() != type || expr.op1().type() != type)
    return false;

  bvt dividend, divisor;
  convert_bv(expr.op1(), divisor);
  // by zero the divider's result is unconstrained, which it builds cheaply
  if(!bv_utilst::is_constant(divisor) ||
     std::all_of(divisor.begin(), divisor.end(), [](literalt l) { return l.is_false(); }))
    return false;
  convert_bv(expr.op0(), dividend);
  if(dividend.size() != divisor.size())
    return false;

  bv_utils.long_divider(dividend, divisor, quotient, remainder,
                        type.id() == "signedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED);
  return true;
}

void bdd_bv_pointerst::convert_div(const exprt &expr, bvt &bv)
{
  bvt remainder;
  if(!constant_division(expr, bv, remainder))
    bv_pointerst::convert_div(expr, bv);
}

void bdd_bv_pointerst::convert_mod(const exprt &expr, bvt &bv)
{
  bvt quotient;
  if(!constant_division(expr, quotient, bv))
    bv_pointerst::convert_mod(expr, bv);
}

// The set removes duplicates among the expressions only; symbols already in out are kept and may
// appear again.
void find_nonconst_symbols(const std::vector<exprt> &expressions, std::vector<exprt> &out)
{
  std::set<exprt> symbols;
  for(const exprt &e : expressions)
    find_any_nonconst_symbols(e, symbols);
  out.insert(out.end(), symbols.begin(), symbols.end());
}

} // namespace velmira
