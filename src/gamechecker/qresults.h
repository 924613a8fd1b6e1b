// The results of one model-checking pass as the refiners read them: a
// refinable state to choose, the abstract path to it, its location and
// predicate values, the bounds there and the choices of the two optimal
// player-1 strategies. The game checker is the implementation.
//
// States are numbered over the game's row variables, location bits first,
// the first variable most significant (location * 2^predicates + predicate
// bits, predicate 0 most significant); player-1 choices over the player-1
// bits likewise.
#ifndef VELMIRA_GAMECHECKER_QRESULTS_H
#define VELMIRA_GAMECHECKER_QRESULTS_H

#include <memory>
#include <set>

#include <cudd.h>
#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>

class game_variablest;

namespace velmira
{

class qresultst
{
public:
  // lower selects the lower bound and its strategy; every other value the
  // upper one
  enum approximationt
  {
    lower = 0,
    upper = 1
  };

  // how a refinable state is chosen (-C): the one nearest to an initial
  // state, the first in variable order, or the first of the largest bound
  // difference
  enum choice_methodt
  {
    nearest,
    any,
    coarsest
  };

  typedef qabstract_programt::const_targett instructiont;

  virtual ~qresultst() { }

  // chooses a refinable state: 0 when one was chosen, -1 when none is left
  virtual int choose_refinement_state() = 0;
  // the same by the given method, whatever -C says
  virtual int choose_refinement_state(choice_methodt) { return choose_refinement_state(); }
  // the location number of the chosen state
  virtual unsigned get_instruction() = 0;
  // the value of predicate pred in the chosen state
  virtual bool get_refinable_state_value(const unsigned &pred) = 0;
  // the bound at the chosen state, 0 before a state is chosen
  virtual float get_bound(approximationt a) = 0;
  // a player-1 choice of the strategy at the chosen state, or -1
  virtual int get_adversary(approximationt a) = 0;
  // the abstract path to the chosen state; the caller takes it over, and
  // a second call before the next choice gives an empty pointer
  virtual std::unique_ptr<qabstract_counterexamplet> get_counterexample() = 0;
  // the largest difference of the bounds over the initial states
  virtual double get_max_init_diff() = 0;
  // the largest difference of the bounds at the instruction's location
  virtual double get_max_pc_diff(const instructiont &instruction) = 0;
  // the number of reachable states at the instruction's location
  virtual double get_num_pc_states(const instructiont &instruction) = 0;
  // the number of reachable states of the game, 0 when it is not known
  virtual double get_num_reachable_states() { return 0; }
  // the least lower bound over the initial states (+inf without one)
  virtual double get_min_init_lb() = 0;
  // the largest upper bound over the initial states (0 without one)
  virtual double get_max_init_ub() = 0;
  // the variables of the current game
  virtual game_variablest &get_variables() = 0;
  // one player-1 choice of the strategy at the chosen state, as a 0/1
  // MTBDD over the player-1 bits referenced for the caller
  virtual void get_adversary(approximationt a, DdNode *&choice) = 0;
  // the chosen state over the row variables, referenced for the caller
  virtual void get_refinable_state(DdNode *&state) = 0;
  // the bound at the states of location pc as an MTBDD over the column
  // predicate variables (the values of a transition's successors there),
  // referenced for the caller; nullptr where the bounds are not kept
  virtual DdNode *bounds_at(approximationt, unsigned) { return nullptr; }
  // the numbers of the refinable states
  virtual std::set<unsigned> states() = 0;
  // the location number and predicate values of a state by its number
  virtual unsigned get_instruction(const unsigned &state) = 0;
  virtual bool get_refinable_state_value(const unsigned &state, const unsigned &pred) = 0;
  // the bound and a strategy choice at a state by its number
  virtual float get_bound(const unsigned &state, approximationt a) = 0;
  virtual int get_adversary(const unsigned &state, approximationt a) = 0;
};

}

#endif
