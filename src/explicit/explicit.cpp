/*
 * Loads a two-player probabilistic game from a text list of transitions, counts and prints it, and
 * draws it as a Graphviz graph. Loading first builds a form indexed by state, player-1 number and
 * player-2 number; converting that to the set-based game drops the choice numbers, so equal
 * player-1 choices of a state merge. Counting and printing work on the set-based game, while
 * drawing takes the indexed form because it must look up choice numbers in the two strategies. The
 * loading functions return true on failure.
 */
#include "explicit.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <langapi/language_util.h>
#include <util/string_helpers.h>

std::string stringify(std::int64_t n)
{
  std::ostringstream s;
  s << n;
  return s.str();
}

bool explicit_gamet::read_tra_file(indexed_gamet &indexed, std::set<numbert> &states,
                                   const std::string &file_name)
{
  std::ifstream in(file_name);
  if(!in)
    return true;
  return read_tra(indexed, states, in);
}

// Adds to both containers without clearing them. On failure the transitions read before the bad
// one stay in, so the caller has to discard them.
bool explicit_gamet::read_tra(indexed_gamet &indexed, std::set<numbert> &states, std::istream &in)
{
  while(true)
  {
    in >> std::ws;
    // Skipping white space first lets trailing blank lines end the list normally, and an empty
    // stream succeeds. A list cut short, such as "0 1 0", gets past this test and fails in the
    // extraction below.
    if(in.eof())
      return false;
    numbert source, p1, p2, target;
    double probability;
    if(!(in >> source >> p1 >> p2 >> target >> probability))
      return true;
    states.insert(source);
    states.insert(target);
    // The map levels are created on first use, so lines may come in any order; lines with the same
    // source, p1 and p2 build up one distribution.
    indexed[source][p1][p2].insert({target, probability});
  }
}

// Replaces the content of the game. A state that occurs just as a target has no key in the indexed
// form and so gets none here.
void explicit_gamet::convert_indexed_tft(const indexed_gamet &indexed, gamet &game)
{
  game.clear();
  for(const auto &[state, by_p1] : indexed)
  {
    std::set<p1_choicet> &choices = game[state];
    for(const auto &[p1, by_p2] : by_p1)
    {
      p1_choicet choice;
      for(const auto &[p2, distribution] : by_p2)
        choice.insert(distribution);
      // The set keeps one copy of equal choices: if player-1 numbers 0 and 1 of a state lead to
      // the same distributions, the state ends up with one choice.
      choices.insert(std::move(choice));
    }
  }
}

bool explicit_gamet::import_tra_file(explicit_gamet &g, const std::string &file_name)
{
  std::ifstream in(file_name);
  return !in || import_tra(g, in);
}

// Parses into local containers first, so a failed read leaves g as it was. On success the states
// are added to those g already has, whereas its game is replaced.
bool explicit_gamet::import_tra(explicit_gamet &g, std::istream &in)
{
  indexed_gamet indexed;
  std::set<numbert> read_states;
  if(read_tra(indexed, read_states, in))
    return true;
  g.states.insert(read_states.begin(), read_states.end());
  convert_indexed_tft(indexed, g.game);
  // Counted on the indexed form, before equal choices merge, so it can exceed num_minterms(). The
  // lines "0 0 0 1 1" and "0 1 0 1 1" give 2 here, but one merged choice and thus 1 there.
  g.mtbdd_minterms = 0;
  for(const auto &[state, by_p1] : indexed)
    for(const auto &[p1, by_p2] : by_p1)
      for(const auto &[p2, distribution] : by_p2)
        g.mtbdd_minterms += numbert(distribution.size());
  return false;
}

// Counts choices after merging, so the result can be smaller than the number of different player-1
// numbers read.
explicit_gamet::numbert explicit_gamet::num_p1_transitions() const
{
  numbert n = 0;
  for(const auto &[state, choices] : game)
    n += numbert(choices.size());
  return n;
}

explicit_gamet::numbert explicit_gamet::num_transitions() const
{
  numbert n = 0;
  for(const auto &[state, choices] : game)
    for(const p1_choicet &choice : choices)
      n += numbert(choice.size());
  return n;
}

explicit_gamet::numbert explicit_gamet::num_minterms() const
{
  numbert n = 0;
  for(const auto &[state, choices] : game)
    for(const p1_choicet &choice : choices)
      for(const distributiont &distribution : choice)
        n += numbert(distribution.size());
  return n;
}

// Writes one line per state, with choices separated by commas, distributions by bars and each pair
// as probability:target, for example 0 --> {{0.5:1 + 0.5:2}}.
void explicit_gamet::print() const
{
  for(const auto &[state, choices] : game)
  {
    std::cout << state << " --> {";
    const char *choice_separator = "";
    for(const p1_choicet &choice : choices)
    {
      std::cout << choice_separator << "{";
      const char *distribution_separator = "";
      for(const distributiont &distribution : choice)
      {
        std::cout << distribution_separator;
        const char *pair_separator = "";
        for(const transitiont &t : distribution)
        {
          std::cout << pair_separator << t.second << ":" << t.first;
          pair_separator = " + ";
        }
        distribution_separator = " | ";
      }
      std::cout << "}";
      choice_separator = ", ";
    }
    std::cout << "}\n";
  }
}

namespace
{
typedef explicit_gamet::numbert numbert;
typedef explicit_gamet::indexed_gamet indexed_gamet;

const char Q = '"';
// A backslash and the letter n, not a newline character: Graphviz turns the pair into a line break
// inside a label.
const char *const B = "\\n";

// A state without an entry counts as having bound 0.
double bound_of(const explicit_gamet::bound_of_statet &bounds, numbert s)
{
  auto found = bounds.find(s);
  return found == bounds.end() ? 0 : found->second;
}

// The fill of a player-1 state: light green without a gap, light red for a
// gap of 1 or more (cost bounds can differ by more than 1, or both be
// infinite, which is no gap).
std::string gap_colour(double lower, double upper)
{
  // Equality is tested first because infinity minus infinity is not a number.
  double d = lower == upper ? 0 : upper - lower;
  // Written as a negation so that a NaN gap, as well as a negative one, becomes 0.
  if(!(d > 0))
    d = 0;
  else if(d > 1)
    d = 1;
  // Red rises with the gap while green falls: gap 0 gives the fractions 0.75, 1, 0.75, gap 1 gives
  // 1, 0.75, 0.75, and gap 0.5 gives 0.875 for both red and green.
  return double_to_hex(0.75 + 0.25 * d) + double_to_hex(0.75 + 0.25 * (1 - d)) +
    double_to_hex(0.75);
}

const char *choice_colour(bool lower, bool upper)
{
  return lower ? (upper ? "magenta" : "blue") : (upper ? "red" : "black");
}

// Whether the strategy has player-1 choice c1 at s, and c2 under it.
bool has_choice(const indexed_gamet &strategy, numbert s, numbert c1)
{
  auto at = strategy.find(s);
  return at != strategy.end() && at->second.count(c1) != 0;
}

bool has_choice(const indexed_gamet &strategy, numbert s, numbert c1, numbert c2)
{
  auto at = strategy.find(s);
  if(at == strategy.end())
    return false;
  auto under = at->second.find(c1);
  return under != at->second.end() && under->second.count(c2) != 0;
}

// Writes the nodes of the states of one location, and the edges to their
// targets into `held`.
class dot_writert
{
public:
  dot_writert(const indexed_gamet &game, const indexed_gamet &lb, const indexed_gamet &ub,
              const explicit_gamet::preds_of_statet &preds,
              const explicit_gamet::bound_of_statet &lb_of_state,
              const explicit_gamet::bound_of_statet &ub_of_state, std::ostream &out):
      game(game),
      lb(lb), ub(ub), preds(preds), lb_of_state(lb_of_state), ub_of_state(ub_of_state), out(out)
  {
  }

  // `location` is the text before the first "|" of the state's label,
  // `tracked` the predicates of its location
  void state(numbert s, const std::string &location, const std::vector<unsigned> &tracked)
  {
    // The held edges spell their targets with the same prefix and number, so both places must
    // change together.
    std::string p1_node = "P1_state_" + stringify(s);
    out << p1_node << " [shape=Mrecord,fontsize=22,label=" << Q << location << "|";
    if(tracked.empty())
      out << "<empty>";
    else
    {
      auto values = preds.find(s);
      for(unsigned pred : tracked)
      {
        // A predicate with no recorded value for this state is shown as 0.
        bool value = false;
        if(values != preds.end())
        {
          auto v = values->second.find(pred);
          value = v != values->second.end() && v->second;
        }
        out << (value ? '1' : '0');
      }
    }
    double lower = bound_of(lb_of_state, s), upper = bound_of(ub_of_state, s);
    out << "| [ " << lower << "," << upper << "]" << Q << ",style=" << Q << "filled,setlinewidth(1)"
        << Q << ",fillcolor=" << Q << "#" << gap_colour(lower, upper) << Q << "];\n";

    auto choices = game.find(s);
    if(choices == game.end())
      return;
    for(const auto &[c1, by_p2] : choices->second)
    {
      const char *colour = choice_colour(has_choice(lb, s, c1), has_choice(ub, s, c1));
      std::string p2_node = "P2_state_" + stringify(s) + "_" + stringify(c1);
      out << p2_node << " [style=" << Q << "filled" << Q << ",color=" << colour
          << ",shape=rectangle,height=0.12,width=0.12,label=" << Q << Q << ",fixedsize=true];\n";
      out << p1_node << " -> " << p2_node << "[taillabel=" << Q << c1 << Q << ",color=" << colour
          << ",arrowhead=none]; \n";
      for(const auto &[c2, distribution] : by_p2)
      {
        const char *colour2 = choice_colour(has_choice(lb, s, c1, c2), has_choice(ub, s, c1, c2));
        // The underscores keep names distinct: choices 1 and 23 give 1_23, choices 12 and 3 give
        // 12_3.
        std::string prob_node =
          "Probstate_" + stringify(s) + "_" + stringify(c1) + "_" + stringify(c2);
        out << prob_node << " [style=" << Q << "filled" << Q << ",color=" << colour2
            << ",shape=circle,height=0.12,width=0.12,label=" << Q << Q << ",fixedsize=true];\n";
        out << p2_node << " -> " << prob_node << "[taillabel=" << Q << c2 << Q
            << ",color=" << colour2 << ",arrowhead=none]; \n";
        for(const auto &[target, probability] : distribution)
          held << prob_node << " -> "
               << "P1_state_" << target << " [taillabel=" << Q << probability << Q
               << ",color=" << colour2 << "]; \n";
      }
    }
  }

  // Edges to target states wait here until the clusters are closed. Graphviz places a node in the
  // subgraph that mentions it, so writing them at once could pull a target into the wrong
  // location's cluster.
  std::ostringstream held;

private:
  // References, not copies: the maps and the stream must outlive the writer.
  const indexed_gamet &game, &lb, &ub;
  const explicit_gamet::preds_of_statet &preds;
  const explicit_gamet::bound_of_statet &lb_of_state, &ub_of_state;
  std::ostream &out;
};
} // namespace

void explicit_gamet::output_dot(const qabstract_modelt &model, const indexed_gamet &game,
                                const indexed_gamet &lb_strategy, const indexed_gamet &ub_strategy,
                                const pc_of_statet &pc_of_state,
                                const preds_of_statet &preds_of_state,
                                const bound_of_statet &lb_of_state,
                                const bound_of_statet &ub_of_state, std::ostream &out,
                                const namespacet &ns)
{
  out << "digraph G {\n"
      << "color=black;\n"
      << "orientation=portrait;\n"
      << "fontsize=20;\n"
      << "dpi=72;\n";

  // the states of each location, in ascending order; those without one
  std::map<unsigned, std::vector<numbert>> states_at;
  std::vector<numbert> without_location;
  for(const auto &entry : game)
  {
    auto pc = pc_of_state.find(entry.first);
    if(pc == pc_of_state.end())
      without_location.push_back(entry.first);
    else
      states_at[pc->second->location_number].push_back(entry.first);
  }

  dot_writert writer(game, lb_strategy, ub_strategy, preds_of_state, lb_of_state, ub_of_state, out);
  for(const auto &instruction : model.goto_program.instructions)
  {
    unsigned L = instruction.location_number;
    out << "subgraph cluster_pc_" << L << " {\n";
    out << "label=" << Q << "pc=" << L << B << pc_string(instruction.code.concrete_pc, ns) << B;
    std::vector<unsigned> tracked;
    for(const auto &[pred, on] : instruction.code.transition_relation.local_predicates)
    {
      // Predicates switched off are left out, and the range test guards the indexing of
      // model.predicates below.
      if(!on || pred >= model.predicates.size())
        continue;
      std::string text = from_expr(ns, "", model.predicates[pred]);
      // The number shown is the position among the tracked predicates, not the predicate's own. If
      // 2 and 5 are tracked, they are listed as 0 and 1, and a state where just 2 holds shows the
      // digits 10. The push must therefore follow the output.
      out << tracked.size() << ":= " << escape(text) << B;
      tracked.push_back(pred);
    }
    out << Q << ";\n";
    auto here = states_at.find(L);
    if(here != states_at.end())
    {
      for(numbert s : here->second)
        writer.state(s, std::to_string(L), tracked);
      // a location number names one instruction
      states_at.erase(here);
    }
    out << "} \n";
  }
  // These states are drawn outside the clusters, and with no tracked predicates their label shows
  // <empty>.
  for(numbert s : without_location)
    writer.state(s, "fail", {});

  out << writer.held.str() << "}\n";
}
