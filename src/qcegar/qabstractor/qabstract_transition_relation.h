// The abstract transition of one instruction of the abstract program: its
// kind and method, the new predicate values of an assignment, the
// predicates tracked at the location, the transition object of an
// assignment, the game construction's cached MTBDD, the abstract states
// found reachable there, and the guard cubes and updates of conditions and
// skips.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACT_TRANSITION_RELATION_H
#define VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACT_TRANSITION_RELATION_H

#include <map>
#include <vector>

#include <util/exprmap.h>
#include <util/expr.h>

class transitiont;
class cached_transitiont;

class qabstract_transition_relationt
{
public:
  enum transition_typet : unsigned
  {
    TRANSITION_NOT_SET = 0,
    NORMAL_ASSIGN = 1, // skips and ordinary assignments too
    PROB_ASSIGN = 2,
    NONDET_ASSIGN = 3,
    ASSUME_TRANSITION = 4,
    ASSERT_TRANSITION = 5,
    GOTO_TRANSITION = 6
  };

  enum abstraction_methodt : unsigned
  {
    METHOD_NOT_SET = 0,
    EXPLICIT = 1, // enumerated by SAT
    SYMBOLIC = 2  // built as an MTBDD
  };

  // predicate number -> tracked at this location
  typedef std::map<unsigned, bool> local_predicatest;
  // per guard cube, the alternative updates (player 1 chooses among them)
  typedef std::vector<std::vector<exprmapt>> updatest;
  // per guard cube, per choice of player 1, one update per outcome of the
  // probabilistic or non-deterministic choice
  typedef std::vector<std::vector<std::vector<exprmapt>>> quant_updatest;

  transition_typet transition_type;
  abstraction_methodt method;
  // For the predicates tracked after an assignment: a Boolean constant, a
  // predicate symbol (the old value of that predicate) or nil (to be
  // computed by an image). Predicates the assignment leaves alone have no
  // entry.
  exprmapt values;
  // an entry for every predicate of the model
  local_predicatest local_predicates;
  // owned; set for abstracted assignments only
  transitiont *transition;
  // owned; made and filled by the game construction
  cached_transitiont *cache;
  // the abstract states the last game found reachable here; true until
  // the game construction stores one
  exprt reach;
  // the abstract conditions of the first and the second branch
  exprt guard, neg_guard;
  // guard cubes: partial valuations, the empty cube being true
  std::vector<exprmapt> guards, neg_guards;
  updatest updates, neg_updates;
  quant_updatest quant_updates;
  // the values of the probabilistic or non-deterministic right-hand side,
  // one per outcome
  std::vector<exprt> concrete_choices;
  double bias;

  qabstract_transition_relationt();
  // Copies are made of relations that hold neither a transition nor a
  // cache (a new instruction of the abstract program); moves take both.
  qabstract_transition_relationt(const qabstract_transition_relationt &other);
  qabstract_transition_relationt(qabstract_transition_relationt &&other) noexcept;
  qabstract_transition_relationt &operator=(const qabstract_transition_relationt &other);
  qabstract_transition_relationt &operator=(qabstract_transition_relationt &&other) noexcept;
  // Releases the transition and the cache whatever they hold; never
  // throws.
  ~qabstract_transition_relationt();

  // clear_transition(), then t is the transition (and owned)
  void set_transition(transitiont *t);

  // Deletes the transition. Throws std::runtime_error, leaving it in
  // place, when its method and type do not fit: "failed to deallocate
  // explicit_transition", "failed to deallocate symbolic_transition" or
  // "unknown abstraction method".
  void clear_transition();

  // Prepares re-abstraction: the transition (as clear_transition) and the
  // cache released, type and method unset, the cubes, updates and choices
  // emptied. values, local_predicates, reach, guard, neg_guard and bias
  // stay.
  void clear();

  // some new value is not known syntactically
  bool has_nondeterminism() const;

private:
  // deletes transition and cache without any check
  void release() noexcept;
};

typedef qabstract_transition_relationt::transition_typet transition_typet;
typedef qabstract_transition_relationt::abstraction_methodt abstraction_methodt;

#endif
