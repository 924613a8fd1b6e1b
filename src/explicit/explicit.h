// Explicit games: a game read back from a .tra transition list (one line
// "source p1-choice p2-choice target probability" per transition, see
// dd/sparse.h), with the counts of the game once equal choices are merged,
// and the Graphviz picture of a game with its two optimal strategies, one
// cluster per program location.
#ifndef VELMIRA_EXPLICIT_EXPLICIT_H
#define VELMIRA_EXPLICIT_EXPLICIT_H

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <qcegar/qabstractor/qabstract_model.h>

class explicit_gamet
{
public:
  typedef std::int64_t numbert;
  // a move: target state and probability
  typedef std::pair<numbert, double> transitiont;
  // a player-2 choice
  typedef std::set<transitiont> distributiont;
  // a player-1 choice: the set of its player-2 choices
  typedef std::set<distributiont> p1_choicet;
  // per state its player-1 choices; equal choices are one, the choice
  // numbers are gone
  typedef std::map<numbert, std::set<p1_choicet>> gamet;
  // the direct image of a .tra list: source -> player-1 number ->
  // player-2 number -> distribution
  typedef std::map<numbert, std::map<numbert, std::map<numbert, distributiont>>> indexed_gamet;

  // per state index, as the game checker gives them to the picture
  typedef std::map<numbert, qabstract_programt::const_targett> pc_of_statet;
  typedef std::map<numbert, std::map<unsigned, bool>> preds_of_statet;
  typedef std::map<numbert, double> bound_of_statet;

  // number of (target, probability) pairs of the last import: the
  // transitions of the MTBDD game
  numbert mtbdd_minterms = 0;
  // every state that is a source or a target in the imported lists
  std::set<numbert> states;
  gamet game;

  // Reads the list at `file_name` into `indexed` and its states into
  // `states` (both added to). Fields may be separated by any white space.
  // Returns true, having read what came before, when the file cannot be
  // opened or holds anything but groups of five numbers (integers, and a
  // double last).
  static bool read_tra_file(indexed_gamet &indexed, std::set<numbert> &states,
                            const std::string &file_name);
  // the same from a stream that holds the list
  static bool read_tra(indexed_gamet &indexed, std::set<numbert> &states, std::istream &in);

  // the game of the indexed form, equal player-2 choices of one player-1
  // number and equal player-1 choices of one state merged
  static void convert_indexed_tft(const indexed_gamet &indexed, gamet &game);

  // Reads the list into g: its states are added to those of earlier
  // imports, its game and mtbdd_minterms replace the former ones. True on
  // failure (see read_tra_file), the game then left alone.
  static bool import_tra_file(explicit_gamet &g, const std::string &file_name);
  static bool import_tra(explicit_gamet &g, std::istream &in);

  numbert num_mtbdd_minterms() const { return mtbdd_minterms; }
  numbert num_states() const { return numbert(states.size()); }
  // player-1 choices over all states
  numbert num_p1_transitions() const;
  // player-2 choices over all player-1 choices
  numbert num_transitions() const;
  // (target, probability) pairs over all distributions
  numbert num_minterms() const;

  // The game on standard output, one line per state:
  //   3 --> {{0.5:4 + 0.5:5 | 1:3}, {1:6}}
  // (player-1 choices separated by ", ", their player-2 choices by " | ").
  void print() const;

  // The dot picture of `game` (indexed form) with the choices of the two
  // strategies (indexed forms of their sub-games, possibly empty) coloured:
  // magenta for both, blue for the lower only, red for the upper only.
  // Every player-1 state is filled by the gap between its bounds (green
  // for none, red for 1 or more) and labelled with its location, the
  // values of the predicates its location tracks and its bounds. The
  // states of a location are drawn in its cluster; states without a
  // location instruction (the failed-assertion locations) after the
  // clusters, their location shown as "fail". Instructions and
  // predicates are printed over the program's namespace `ns`.
  static void output_dot(const qabstract_modelt &model, const indexed_gamet &game,
                         const indexed_gamet &lb_strategy, const indexed_gamet &ub_strategy,
                         const pc_of_statet &pc_of_state, const preds_of_statet &preds_of_state,
                         const bound_of_statet &lb_of_state, const bound_of_statet &ub_of_state,
                         std::ostream &out, const namespacet &ns);
};

// the decimal text of n
std::string stringify(std::int64_t n);

#endif
