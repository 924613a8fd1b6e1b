/*******************************************************************\
 Equalities between terms whose structure is not flattened.

 Each equality between two distinct terms gets one free literal when
 it is first asked for. Before solving, every term of a type that
 occurs in an equality gets a symbolic binary code of fresh variables,
 and each equality literal is tied to the equality of the two codes.
 Equal codes are an equivalence relation, so the equality literals are
 reflexive, symmetric and transitive in every model without any
 transitivity clause.

 A later solve keeps the codes while they are wide enough for all the
 terms: new terms get codes of that width and only new equality
 literals are tied. Once the terms outgrow the width, all terms get
 new, wider codes and every literal is tied to them too.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_EQUALITY_H
#define ZANDRIC_FLATTENING_EQUALITY_H

#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <solvers/prop/prop_conv.h>

class equalityt: public prop_convt
{
public:
  explicit equalityt(propt &_prop): prop_convt(_prop) { }

  // a literal that holds exactly when e1 and e2 are equal, once the
  // post-processing of the next dec_solve has run; both must have one
  // non-Boolean type
  virtual literalt equality(const exprt &e1, const exprt &e2);

  virtual void post_process() override
  {
    add_equality_constraints();
    prop_convt::post_process();
  }

  // the numbering of the terms of one type
  struct typestructt
  {
    typedef std::unordered_map<exprt, unsigned, irep_hash> element_numberst;
    element_numberst element_numbers;

    typedef std::map<std::pair<unsigned, unsigned>, literalt> pair_literalst;
    pair_literalst pair_literals;

    // the codes of the numbered terms and the pairs tied to them
    std::vector<bvt> codes;
    std::set<std::pair<unsigned, unsigned>> tied;
  };

protected:
  // the same for a pair already in expression order
  virtual literalt equality2(const exprt &e1, const exprt &e2);

  virtual void add_equality_constraints();
  virtual void add_equality_constraints(typestructt &typestruct);

  typedef std::unordered_map<typet, typestructt, irep_hash> type_structst;
  type_structst type_structs;
};

#endif
