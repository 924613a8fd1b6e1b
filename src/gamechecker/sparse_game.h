// A small game held explicitly: its states numbered by the offset-labelled
// diagram of the reachable states, each state's player-1 choices, each
// player-1 choice's player-2 choices, and each player-2 choice's
// distribution over successor states.  The sparse engines iterate on it
// where a step over the whole MTBDD would cost far more than the few
// hundred states it touches.
#ifndef VELMIRA_GAMECHECKER_SPARSE_GAME_H
#define VELMIRA_GAMECHECKER_SPARSE_GAME_H

#include <vector>

struct sparse_gamet
{
  int num_states = 0;
  // The player-1 choices of state s are state_p1[s] .. state_p1[s+1]-1
  // (num_states + 1 entries, the first 0).
  std::vector<int> state_p1;
  // The player-2 choices of player-1 choice a are p1_p2[a] .. p1_p2[a+1]-1.
  std::vector<int> p1_p2;
  // The entries of player-2 choice b are p2_entry[b] .. p2_entry[b+1]-1.
  std::vector<int> p2_entry;
  // Per entry: the successor state and its probability.
  std::vector<int> column;
  std::vector<double> value;

  int num_p1() const { return static_cast<int>(p1_p2.size()) - 1; }
  int num_p2() const { return static_cast<int>(p2_entry.size()) - 1; }
  int num_entries() const { return static_cast<int>(column.size()); }
};

#endif
