/*******************************************************************\
 The array theory.
\*******************************************************************/
#include "arrays.h"

#include <cassert>
#include <iostream>
#include <tuple>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/string2array.h>

namespace
{

// These ids end the walk of collect_arrays: such a term is united with no other term there. An
// update, a choice and a byte update are missing because they are built from other arrays. Some
// leaves, such as "array" or "index", still get constraints of their own in add_array_constraints,
// which tests for them before it asks this function.
bool is_leaf_array(const irep_idt &id)
{
  // an element of an array of arrays (a row of int m[n][k]) is an array
  // term of its own, which the constraints of the outer array relate
  return id == "symbol" || id == "nondet_symbol" || id == "prob_symbol" || id == "constant" ||
    id == "array" || id == "index" || id == "string-constant";
}

// the read of array at index, typed by the array's element type
index_exprt array_read(const exprt &array, const exprt &index)
{
  return index_exprt(array, index, array.type().subtype());
}

} // namespace

// The number is the term's position in index_map, term_constrained and ackermann_constrained.
// Asking for an unseen term enlarges arrays, so loops over arrays.size() must read the size
// afresh.
unsigned arrayst::number_array(const exprt &a)
{
  return arrays.number(a);
}

void arrayst::unite(const exprt &a, const exprt &b)
{
  const unsigned na = number_array(a);
  const unsigned nb = number_array(b);
  arrays.uuf.make_union(na, nb);
}

literalt arrayst::record_array_equality(const exprt &equality)
{
  assert(equality.operands().size() == 2);
  const exprt &op0 = equality.op0();
  const exprt &op1 = equality.op1();

  // Both sides are read at the same indices later and those reads are equated, which needs one
  // common element type.
  if(op0.type() != op1.type())
  {
    std::cout << equality.pretty() << '\n';
    throw "record_array_equality got equality without matching types";
  }

  const literalt l = equalityt::equality(op0, op1);
  array_equalities.push_back(array_equalityt{l, op0, op1});

  // The classes are joined whatever value the literal takes later. If a is read at i, the index
  // then also reaches b, and the clause "not l, or a[i] = b[i]" can be written.
  unite(op0, op1);
  collect_arrays(op0);
  collect_arrays(op1);

  return l;
}

// Recursion follows the arrays that a term is built from and joins each to the term's class, down
// to a leaf. Indices and conditions inside the term are not visited.
void arrayst::collect_arrays(const exprt &a)
{
  const irep_idt &id = a.id();

  if(id == "with")
  {
    if(a.operands().size() != 3)
      throw "with expected to have three operands";

    const exprt &old = a.op0();
    if(old.type() != a.type())
    {
      std::cout << a.pretty() << '\n';
      throw "collect_arrays got with without matching types";
    }

    unite(a, old);
    collect_arrays(old);
    // The written position counts as a read of the old array, so the whole class gets it as an
    // index. For b = (a with [3 := v]), b is thereby related to v at 3 even if nothing reads b[3].
    record_array_index(index_exprt(old, a.op1(), a.type().subtype()));
  }
  else if(id == "if")
  {
    if(a.operands().size() != 3)
      throw "if expected to have three operands";

    const exprt &t = a.op1();
    const exprt &f = a.op2();
    if(t.type() != a.type() || f.type() != a.type())
    {
      std::cout << a.pretty() << '\n';
      throw "collect_arrays got if without matching types";
    }

    // Either branch may be chosen, so both join the class without regard to the condition;
    // add_array_constraints_if makes the distinction.
    unite(a, t);
    unite(a, f);
    collect_arrays(t);
    collect_arrays(f);
  }
  else if(id == "byte_update_little_endian" || id == "byte_update_big_endian")
  {
    // the same array as its element updates
    const exprt &lowered = lowered_byte_update(a);
    unite(a, lowered);
    collect_arrays(lowered);
  }
  else if(is_leaf_array(id) || id == "array_of")
  {
  }
  else
    throw "unexpected array expression: " + id.as_string();
}

const exprt &arrayst::lowered_byte_update(const exprt &byte_update)
{
  auto it = lowered_byte_updates.find(byte_update);
  if(it == lowered_byte_updates.end())
  {
    exprt lowered = element_updates(byte_update);
    // The default element_updates returns nil, so a byte update is refused here unless a derived
    // class overrides it.
    if(lowered.is_nil())
      throw "unexpected array expression: " + byte_update.id_string();
    assert(lowered.type() == byte_update.type());
    // Entries of a std::map do not move, so a reference handed out earlier survives when a nested
    // byte update adds its own entry during collect_arrays.
    it = lowered_byte_updates.emplace(byte_update, lowered).first;
  }
  return it->second;
}

void arrayst::record_array_index(const index_exprt &index)
{
  // Numbering comes before the size check because it may hand out a number beyond the end of
  // index_map.
  const unsigned n = number_array(index.array());
  if(index_map.size() <= n)
    index_map.resize(n + 1);
  index_map[n].insert(index.index());
}

// Copies the indices of each term into the root of its class; other members keep their own sets.
// With terms 0 and 1 in one class, root 0 and sets {i} and {j}, entry 0 becomes {i, j}. Inserting
// into sets makes a repeated call harmless, and each round needs one because classes may have been
// joined since.
void arrayst::build_index_map()
{
  if(index_map.size() < arrays.size())
    index_map.resize(arrays.size());

  for(unsigned i = 0; i < arrays.size(); i++)
  {
    const unsigned r = arrays.uuf.find(i);
    if(r == i)
      continue;
    assert(r < index_map.size());
    // copied first: inserting into index_map[r] leaves index_map[i] alone,
    // but both are elements of one vector
    const index_sett indices = index_map[i];
    index_map[r].insert(indices.begin(), indices.end());
  }
}

// The result refers into index_map, which record_array_index may resize. A caller that converts
// anything while using the indices has to copy them first.
const arrayst::index_sett &arrayst::class_indices(unsigned number)
{
  static const index_sett empty;
  const unsigned root = arrays.uuf.find(number);
  if(root >= index_map.size())
    return empty;
  return index_map[root];
}

arrayst::index_sett arrayst::new_indices(const index_sett &set, const index_sett &done)
{
  if(done.empty())
    return set;
  index_sett result;
  // The set is walked in sorted order, so every index kept belongs at the end of result, and the
  // hint makes the insertion cheap.
  for(const exprt &index : set)
    if(done.find(index) == done.end())
      result.insert(result.end(), index);
  return result;
}

void arrayst::add_array_constraints()
{
  // the constraints of an array of arrays are equalities of its
  // elements, which record new array terms, equalities and reads: the
  // rounds go on until there is nothing new
  const auto extent = [this]
  {
    // Index sets only gain members, so an unchanged sum means that no set grew. Copies made into a
    // class root count too, so joining classes leads to another round.
    std::size_t indices = 0;
    for(const index_sett &set : index_map)
      indices += set.size();
    return std::make_tuple(arrays.size(), array_equalities.size(), indices);
  };
  for(auto before = extent();;)
  {
    add_array_constraints_round();
    const auto after = extent();
    if(after == before)
      break;
    before = after;
  }
}

void arrayst::add_array_constraints_round()
{
  build_index_map();

  // terms numbered meanwhile are included, with the indices known so far
  for(unsigned i = 0; i < arrays.size(); i++)
  {
    if(term_constrained.size() <= i)
      term_constrained.resize(i + 1);
    // copies: the conversions below may number terms and record reads,
    // which can move the storage of both containers
    const index_sett index_set = class_indices(i);
    const index_sett fresh = new_indices(index_set, term_constrained[i]);
    // Terms are visited by rising number, so one counter suffices to tell which have had their
    // first visit.
    const bool first = i >= constrained_terms;
    if(first)
      constrained_terms = i + 1;
    // A new term is visited even without indices: an update must still fix its written element,
    // and a row must still be reported to the array around it.
    if(fresh.empty() && !first)
      continue;
    const exprt expr = arrays[i];
    add_array_constraints(fresh, expr, first);
    // Only the indices just handled are marked. Those recorded during the conversion stay unmarked
    // and are picked up by a later round.
    term_constrained[i].insert(fresh.begin(), fresh.end());
  }

  // the equalities of elements that are arrays are recorded meanwhile
  for(std::size_t i = 0; i < array_equalities.size(); i++)
  {
    if(equality_constrained.size() < array_equalities.size())
      equality_constrained.resize(array_equalities.size());
    // A copy, since converting equalities of rows can append to array_equalities and move its
    // storage.
    const array_equalityt array_equality = array_equalities[i];
    const index_sett index_set = class_indices(number_array(array_equality.lhs));
    const index_sett fresh = new_indices(index_set, equality_constrained[i]);
    add_array_constraints(fresh, array_equality);
    equality_constrained[i].insert(fresh.begin(), fresh.end());
  }

  add_array_Ackermann_constraints();
}

void arrayst::add_array_constraints(const index_sett &index_set, const exprt &expr, bool first)
{
  const irep_idt &id = expr.id();

  if(id == "with")
    add_array_constraints_with(index_set, expr, first);
  else if(id == "if")
    add_array_constraints_if(index_set, expr);
  else if(id == "array_of")
    add_array_constraints_array_of(index_set, expr);
  else if(id == "index")
  {
    // a row: a read of the array of arrays around it, whose constraints
    // then relate the row to the updates and choices of that array
    if(first)
    {
      if(expr.operands().size() != 2)
        throw "index expected to have two operands";
      // For a row m[i], this enters m as an array term and i as one of its indices. If m is an
      // update or a choice, its own constraints at i then determine the row.
      collect_arrays(expr.op0());
      record_array_index(to_index_expr(expr));
    }
  }
  else if(id == "byte_update_little_endian" || id == "byte_update_big_endian")
  {
    // read as its element updates, which are in its class
    const exprt lowered = lowered_byte_update(expr);
    if(first)
    {
      unite(expr, lowered);
      collect_arrays(lowered);
    }
    for(const exprt &index : index_set)
      set_to(equality_exprt(array_read(expr, index), array_read(lowered, index)), true);
  }
  else if(id == "array" || id == "constant")
    add_array_constraints_table(index_set, expr, expr);
  else if(id == "string-constant")
  {
    exprt characters;
    string2array(expr, characters);
    // The reads are made on the string term itself, while the values come from its characters, so
    // the two are passed separately.
    add_array_constraints_table(index_set, expr, characters);
  }
  else if(!is_leaf_array(id))
    throw "unexpected array expression: " + id.as_string();
}

void arrayst::add_array_constraints_table(const index_sett &index_set, const exprt &expr,
                                          const exprt &elements)
{
  // an array constant written out element by element; another form
  // (a "constant" of no operands) stays unconstrained
  mp_integer size;
  // to_integer returns true on failure. Past this test there are exactly size operands, so a
  // position from 0 to size - 1 is a valid operand number.
  if(to_integer(to_array_type(elements.type()).size(), size) ||
     size != mp_integer(static_cast<unsigned long>(elements.operands().size())))
    return;

  const typet &element_type = expr.type().subtype();
  // a read outside the array is zero, as in the flattening (every bit
  // false); for elements of no plain zero that read stays free
  const exprt zero = gen_zero(element_type);

  for(const exprt &index : index_set)
  {
    const index_exprt read = array_read(expr, index);
    auto element = [&](std::size_t k)
    {
      exprt e = elements.operands()[k];
      if(e.type() != element_type)
        e.make_typecast(element_type);
      return e;
    };

    mp_integer position;
    // A constant index needs no case split. For {5, 6, 7}, index 1 sets the read to 6 and index 3
    // sets it to zero.
    if(!to_integer(index, position))
    {
      if(position >= 0 && position < size)
        set_to(equality_exprt(read, element(integer2long(position))), true);
      else if(zero.is_not_nil())
        set_to(equality_exprt(read, zero), true);
      continue;
    }

    // index k selects element k; no k at all selects zero
    bvt some_position;
    some_position.reserve(elements.operands().size() + 1);
    // For {5, 6} read at i, the clauses are: i != 0 or read = 5; i != 1 or read = 6; and last, i =
    // 0 or i = 1 or read = 0.
    for(std::size_t k = 0; k < elements.operands().size(); k++)
    {
      const exprt k_expr = from_integer(mp_integer(static_cast<unsigned long>(k)), index.type());
      if(k_expr.is_nil())
        throw "number conversion failed (table index)";
      const literalt selected = convert(equality_exprt(index, k_expr));
      if(selected.is_false())
        continue;
      some_position.push_back(selected);
      bvt clause(2);
      clause[0] = prop.lnot(selected);
      clause[1] = convert(equality_exprt(read, element(k)));
      prop.lcnf(clause);
    }
    if(zero.is_not_nil())
    {
      some_position.push_back(convert(equality_exprt(read, zero)));
      prop.lcnf(some_position);
    }
  }
}

void arrayst::add_array_constraints(const index_sett &index_set,
                                    const array_equalityt &array_equality)
{
  // The clauses work in one direction: a true literal forces equal elements at these indices,
  // while a false one satisfies every clause and leaves the elements alone.
  for(const exprt &index : index_set)
  {
    const index_exprt lhs = array_read(array_equality.lhs, index);
    const index_exprt rhs = array_read(array_equality.rhs, index);
    assert(lhs.type() == rhs.type());

    bvt clause(2);
    clause[0] = prop.lnot(array_equality.equal_literal);
    clause[1] = convert(equality_exprt(lhs, rhs));
    prop.lcnf(clause);
  }
}

void arrayst::add_array_constraints_with(const index_sett &index_set, const exprt &expr, bool first)
{
  const exprt &old = expr.op0();
  const exprt &position = expr.op1();
  const exprt &value = expr.op2();

  // The written element does not depend on the indices read, so it is fixed once per term.
  if(first)
  {
    const index_exprt read = array_read(expr, position);
    assert(read.type() == value.type());
    set_to(equality_exprt(read, value), true);
  }

  for(const exprt &index : index_set)
  {
    if(index == position)
      continue;

    exprt other = index;
    if(other.type() != position.type())
      other.make_typecast(position.type());

    // For (a with [i := v]) read at j, the clause says that i = j or the two reads agree. When the
    // guard is already true the clause would hold anyway and is left out.
    const literalt guard = convert(equality_exprt(position, other));
    if(guard.is_true())
      continue;

    bvt clause(2);
    clause[0] = convert(equality_exprt(array_read(expr, other), array_read(old, other)));
    clause[1] = guard;
    prop.lcnf(clause);
  }
}

void arrayst::add_array_constraints_if(const index_sett &index_set, const exprt &expr)
{
  // With condition c, each index gets two clauses: "not c, or the read equals that of the first
  // array" here, and "c, or it equals that of the second" in the loop below.
  const literalt cond = convert(expr.op0());

  for(const exprt &index : index_set)
  {
    bvt clause(2);
    clause[0] = prop.lnot(cond);
    clause[1] = convert(equality_exprt(array_read(expr, index), array_read(expr.op1(), index)));
    prop.lcnf(clause);
  }

  for(const exprt &index : index_set)
  {
    bvt clause(2);
    clause[0] = cond;
    clause[1] = convert(equality_exprt(array_read(expr, index), array_read(expr.op2(), index)));
    prop.lcnf(clause);
  }
}

void arrayst::add_array_constraints_array_of(const index_sett &index_set, const exprt &expr)
{
  for(const exprt &index : index_set)
  {
    const index_exprt read = array_read(expr, index);
    assert(read.type() == expr.op0().type());
    set_to(equality_exprt(read, expr.op0()), true);
  }
}

// For each term, two indices with equal values must give equal elements. Pairs are visited in both
// orders, so n indices mean up to n * (n - 1) clauses per term.
void arrayst::add_array_Ackermann_constraints()
{
  for(unsigned i = 0; i < arrays.size(); i++)
  {
    if(ackermann_constrained.size() <= i)
      ackermann_constrained.resize(i + 1);
    const index_sett index_set = class_indices(i);
    // the pairs of two indices constrained before are in
    if(ackermann_constrained[i].size() == index_set.size())
      continue;
    const index_sett done = ackermann_constrained[i];
    const exprt array = arrays[i];

    for(auto i1 = index_set.begin(); i1 != index_set.end(); i1++)
    {
      const bool old1 = done.find(*i1) != done.end();
      for(auto i2 = index_set.begin(); i2 != index_set.end(); i2++)
      {
        if(i1 == i2)
          continue;
        if(old1 && done.find(*i2) != done.end())
          continue;
        // Pairs of constants get no clause, which matters for large sets: 100 constant indices and
        // one symbolic one leave 200 ordered pairs instead of 10100.
        if(i1->is_constant() && i2->is_constant())
          continue;

        exprt other = *i2;
        if(other.type() != i1->type())
          other.make_typecast(i1->type());

        const literalt guard = convert(equality_exprt(*i1, other));
        // An index pair known to differ would give a clause that already holds.
        if(guard.is_false())
          continue;

        bvt clause(2);
        clause[0] = prop.lnot(guard);
        clause[1] = convert(equality_exprt(array_read(array, *i1), array_read(array, *i2)));
        prop.lcnf(clause);
      }
    }
    ackermann_constrained[i] = index_set;
  }
}
