/*******************************************************************\
 The array theory for arrays that are not flattened element by
 element.

 An array term is only known at the indices at which it is read: the
 flattening gives each read fresh literals and reports it here, and
 equalities between arrays become equality literals. Before solving,
 the array terms that must agree (through an equality, an update or a
 choice) are grouped into classes, every index read from a class is
 collected, and the reads are made consistent: the meaning of "with",
 "if" and "array_of", extensionality of the recorded equalities over
 the collected indices, and functional consistency of each array
 (equal indices give equal elements).

 A solve adds only the constraints that earlier solves did not: those
 of new terms, of new indices of a class, and of new equalities. The
 first solve adds them in the order of one whole pass, so a decision
 procedure used once is constrained as if nothing were remembered.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_ARRAYS_H
#define ZANDRIC_FLATTENING_ARRAYS_H

#include <map>
#include <set>
#include <vector>

#include <util/std_expr.h>
#include <util/union_find.h>

#include "equality.h"

class arrayst: public equalityt
{
public:
  explicit arrayst(propt &_prop): equalityt(_prop) { }

  virtual void post_process() override
  {
    post_process_arrays();
    add_equality_constraints();
    prop_convt::post_process();
  }

  // the literal of an "=" between two arrays
  literalt record_array_equality(const exprt &equality);

  // a read of an array at an index
  void record_array_index(const index_exprt &index);

protected:
  virtual void post_process_arrays() { add_array_constraints(); }

  struct array_equalityt
  {
    literalt equal_literal;
    exprt lhs, rhs;
  };

  typedef std::vector<array_equalityt> array_equalitiest;
  array_equalitiest array_equalities;

  // the array terms and the classes of those that must be related
  union_find<exprt> arrays;

  // per array number: the indices at which it is read; after
  // build_index_map a class root holds the indices of its whole class
  typedef std::set<exprt> index_sett;
  typedef std::vector<index_sett> index_mapt;
  index_mapt index_map;

  void collect_arrays(const exprt &a);
  void build_index_map();
  void add_array_constraints();
  void add_array_constraints_round();
  // the constraints of expr at the indices of index_set (its class's
  // indices that earlier solves did not constrain it at); first is set
  // the first time the term is constrained
  void add_array_constraints(const index_sett &index_set, const exprt &expr, bool first);
  void add_array_constraints_with(const index_sett &index_set, const exprt &expr, bool first);
  void add_array_constraints_if(const index_sett &index_set, const exprt &expr);
  void add_array_constraints_array_of(const index_sett &index_set, const exprt &expr);
  // the reads of expr, an array constant whose elements are those of
  // `elements` (expr itself, or a string's characters)
  void add_array_constraints_table(const index_sett &index_set, const exprt &expr,
                                   const exprt &elements);
  void add_array_constraints(const index_sett &index_set, const array_equalityt &array_equality);
  void add_array_Ackermann_constraints();

  // an update of the bytes of an array (byte_update of an array term)
  // as updates of the elements it covers, over the same array; nil when
  // it cannot be written so (an offset that is not constant, elements
  // that are no whole bytes)
  virtual exprt element_updates(const exprt &)
  {
    exprt nil;
    nil.make_nil();
    return nil;
  }

private:
  // the element updates of each byte update met, once each
  std::map<exprt, exprt> lowered_byte_updates;
  const exprt &lowered_byte_update(const exprt &byte_update);

  // what earlier solves constrained: per array term, the indices of its
  // update, choice or constant-array constraints and those of its
  // Ackermann constraints; per recorded equality, its indices. Terms
  // below constrained_terms have had their first constraints.
  index_mapt term_constrained, ackermann_constrained, equality_constrained;
  unsigned constrained_terms = 0;

  // the indices of set that done does not hold
  static index_sett new_indices(const index_sett &set, const index_sett &done);

  unsigned number_array(const exprt &a);
  void unite(const exprt &a, const exprt &b);
  // the indices of the class of a; empty when nothing reads it
  const index_sett &class_indices(unsigned number);
};

#endif
