// The transition objects of abstracted assignments, and the game
// construction's cache of an instruction's MTBDD.
//
// Explicit transitions list guard cubes with their updates; symbolic ones
// hold an MTBDD over a set of game variables. Each tells how many Boolean
// choice variables of player 1 (the abstraction's non-determinism) and of
// player 2 (the program's) the game needs for it.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_TRANSITIONS_H
#define VELMIRA_QCEGAR_QABSTRACTOR_TRANSITIONS_H

#include <vector>

#include <cudd.h>
#include <gamechecker/variables/game_variables.h>
#include <util/exprmap.h>

#include "qabstract_transition_relation.h"

// Player-1 codes of an assignment's choices. The choices of guard i (its
// updates, or its player-1 choices) take the codes first[i], first[i] + 1,
// ... in their order. Guards that share no state may share codes: a guard's
// codes follow those of every earlier guard it overlaps and start at 0
// otherwise. At every state the choices of the guards that hold there so
// keep their order and have codes of their own, and N disjoint guards of
// one update each need one code, not N. `sizes` are the numbers of choices
// per guard (missing ones count 0); a guard's literal is true unless its
// value is false, as the game reads it.
struct p1_codest
{
  std::vector<unsigned> first;
  // the number of codes: one past the largest code, 0 without choices
  unsigned count = 0;
};
p1_codest p1_codes(const std::vector<exprmapt> &guards, const std::vector<std::size_t> &sizes);

// the same for the sizes of the groups of a relation's choices
template<typename T>
p1_codest p1_codes(const std::vector<exprmapt> &guards, const std::vector<std::vector<T>> &choices)
{
  std::vector<std::size_t> sizes;
  for(const auto &group : choices)
    sizes.push_back(group.size());
  return p1_codes(guards, sizes);
}

class transitiont
{
public:
  typedef qabstract_transition_relationt::transition_typet transition_typet;
  typedef qabstract_transition_relationt::abstraction_methodt abstraction_methodt;

  transitiont(transition_typet _type, abstraction_methodt _method):
      type(_type), method(_method), values(nullptr)
  {
  }

  transitiont(const transitiont &) = delete;
  transitiont &operator=(const transitiont &) = delete;

  virtual ~transitiont() { }

  virtual unsigned num_ndvars1_required() const = 0;
  virtual unsigned num_ndvars2_required() const = 0;

  transition_typet type;
  abstraction_methodt method;
  // the relation's value map; set by the symbolic transitions only
  const exprmapt *values;
};

class explicit_transitiont: public transitiont
{
public:
  explicit explicit_transitiont(transition_typet _type):
      transitiont(_type, qabstract_transition_relationt::EXPLICIT)
  {
  }
};

class explicit_normal_transitiont: public explicit_transitiont
{
public:
  explicit explicit_normal_transitiont(const exprmapt &values);

  // ceil(log2 n), n the number of player-1 codes of the updates over all
  // guards (p1_codes); 0 for n < 2
  unsigned num_ndvars1_required() const override;
  unsigned num_ndvars2_required() const override { return 0; }

  std::vector<exprmapt> guards;
  qabstract_transition_relationt::updatest updates;
};

class explicit_quant_transitiont: public explicit_transitiont
{
public:
  explicit_quant_transitiont(transition_typet _type, const exprmapt &values);

  // ceil(log2 n), n the number of player-1 codes of the choices over all
  // guards (p1_codes); 0 for n < 2
  unsigned num_ndvars1_required() const override;
  // for NONDET_ASSIGN ceil(log2 m), m the largest number of outcomes of
  // one choice; 0 for PROB_ASSIGN
  unsigned num_ndvars2_required() const override;

  std::vector<exprmapt> guards;
  qabstract_transition_relationt::quant_updatest quant_updates;
  std::vector<exprt> concrete_choices;
  double bias;
};

class symbolic_transitiont: public transitiont
{
public:
  symbolic_transitiont(DdManager *_manager, transition_typet _type, const exprmapt &_values):
      transitiont(_type, qabstract_transition_relationt::SYMBOLIC), manager(_manager)
  {
    values = &_values;
  }

  DdManager *manager;
};

class symbolic_normal_and_nondet_transitiont: public symbolic_transitiont
{
public:
  symbolic_normal_and_nondet_transitiont(DdManager *_manager, transition_typet _type,
                                         const exprmapt &_values);
  ~symbolic_normal_and_nondet_transitiont() override;

  // The counts of vars; each query also writes
  // "symbolic_normal_and_nondet_transitiont::num_ndvarsN_required=" and
  // the count as one line on standard output.
  unsigned num_ndvars1_required() const override;
  unsigned num_ndvars2_required() const override;

  // referenced, or null until set
  DdNode *dd;
  game_variablest vars;
};

class symbolic_prob_transitiont: public symbolic_normal_and_nondet_transitiont
{
public:
  symbolic_prob_transitiont(DdManager *_manager, const exprmapt &_values);
  ~symbolic_prob_transitiont() override;

  // the larger of the counts of vars and prob_vars
  unsigned num_ndvars1_required() const override;
  unsigned num_ndvars2_required() const override;

  // dd holds the transition probabilities; prob_dd (referenced, or null
  // until set) the 0/1 relation over the choice bits, over prob_vars
  DdNode *prob_dd;
  game_variablest prob_vars;
};

// The MTBDD of an instruction as the game construction built it, over the
// variables of that game, with the choice-bit counts its transition needs.
class cached_transitiont
{
public:
  explicit cached_transitiont(DdManager *_manager):
      manager(_manager), dd(nullptr), vars(_manager), num_ndvars1(0), num_ndvars2(0)
  {
  }

  cached_transitiont(const cached_transitiont &) = delete;
  cached_transitiont &operator=(const cached_transitiont &) = delete;

  // releases dd when set; vars releases its variables
  ~cached_transitiont();

  DdManager *manager;
  // referenced, or null when empty
  DdNode *dd;
  game_variablest vars;
  unsigned num_ndvars1, num_ndvars2;
};

#endif
