/*******************************************************************\
 The verifier's options: one table of every option the command line
 takes (its spelling, its value, its default, its meaning and its line
 of the help text), the parse of a command line against it, and the
 options read once from the parsed command line into typed members
 with the limits the run applies. The driver holds the result and the
 components read their members; nothing else looks an option up by
 its name.
\*******************************************************************/
#ifndef VELMIRA_BASE_VELMIRA_OPTIONS_H
#define VELMIRA_BASE_VELMIRA_OPTIONS_H

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <goto-programs/unroll_loops.h>
#include <util/cmdline.h>
#include <util/memory_limit.h>

#include <cegar/cegar_options.h>

namespace velmira
{

// The parts of the help text, in its order.
enum class help_sectiont
{
  none,
  property,
  verification,
  optimisations,
  other
};

// One row of the option table: one option or a few that share a meaning.
struct option_rowt
{
  // the options as the parser's string lists them: "(name)" for a long
  // option, a letter alone, ":" after one that takes a value
  const char *spelling;
  // the README's cells: the value, the default and the meaning
  const char *argument;
  const char *default_value;
  const char *meaning;
  // the line of the help text and its part (none for an option the help
  // does not list)
  help_sectiont section;
  const char *help;
  // accepted and read by nothing: a run that is given it says so
  bool no_effect;
};

// every option of the command line, in the README's order
const std::vector<option_rowt> &option_table();

// the options of a row as typed ("--name", "-x"), in its order
std::vector<std::string> typed_names(const option_rowt &row);

// the parser's string of every option of the table
const char *velmira_options();

// The help text: the usage line, and the help lines of the table by part.
std::string help_text();

// Reads a number from the whole of text: digits only (a signed type takes
// a minus sign in front), without white space or a plus sign around them
// (" 3" and "+3" may be typing errors, and are not taken for 3). False on
// success, true when the text holds no such number or one out of range.
template<typename T> bool convert(const std::string &text, T &value)
{
  const std::size_t first = std::is_signed_v<T> && !text.empty() && text[0] == '-' ? 1 : 0;
  if(text.size() <= first || text[first] < '0' || text[first] > '9')
    return true;
  std::istringstream in(text);
  in >> value;
  return in.fail() || in.peek() != std::char_traits<char>::eof();
}

// The limits that the run applies, each with its default. They bound the
// work of the preprocessing passes and of the refiner; no option changes
// them.
struct limitst
{
  // levels recursion is unrolled to at most, and the instructions the
  // unrolled levels may hold (a recursion that calls itself three times
  // needs 121 copies of its body for 5 levels)
  unsigned recursion_depth = 8;
  unsigned recursion_instructions = 4000;
  // counted loops, library loops of constant size, pointer walks over a
  // few nodes
  unroll_limitst unroll;
  // arrays split into one variable per cell: at most this many cells
  unsigned constant_cells = 64;
  // larger arrays of at most large_constant_cells cells are split while
  // the names they add to the lists of variables in scope stay within
  // constant_cell_names (see split_constant_cells)
  unsigned large_constant_cells = 4096;
  unsigned constant_cell_names = 500000;
  // the most cells of a table that the program's start fills cell by
  // cell for it to become a read-only constant
  unsigned read_only_cells = 4096;
  // the cells one allocation gets written as the environment's choices
  unsigned fresh_allocation_cells = 16;
  // the candidates one block of choices gets for a minimising environment
  unsigned choice_candidates = 8;
  // the largest predicate file read
  long predicate_file_bytes = 16L << 20;
  // the most transitions of a game's explicit form that its pass solves
  // with the sparse engines (larger games keep the MTBDD engines)
  double sparse_game_transitions = 1e7;

  // The refiner: a counter has at most counter_values values, a
  // few-valued cell at most term_values, and an atom is taken apart into
  // the values of at most value_combinations combinations of its cells.
  unsigned counter_values = 16;
  unsigned term_values = 8;
  unsigned value_combinations = 256;
  // The refiner's flow-sensitive analysis of few values: at most
  // few_values values of a variable at an instruction (and of the
  // combinations of an atom's leaves it is instantiated over), few_value
  // states at one instruction, few_value_evaluations combinations an
  // expression is evaluated for.
  unsigned few_values = 64;
  std::size_t few_value_states = 256;
  std::size_t few_value_evaluations = 4096;
  // an atom over the cells of an array of at most split_cells cells read
  // at a variable position is split into at most split_atoms atoms
  unsigned split_cells = 16;
  std::size_t split_atoms = 48;
  // The refiner's stall watcher: arrays of at most stall_cells cells are watched;
  // after stall_rounds refinements without a change of the bounds the
  // refiner refines more states at once, up to stalled_states.
  unsigned stall_cells = 16;
  unsigned stall_rounds = 4;
  unsigned stalled_states = 64;
  // The seed of the program's own finite state (see finite_seed.h): at
  // most seed_states states at one location, the product of the numbers
  // of values of the variables tracked there (2 for a Boolean). The
  // abstraction of an instruction enumerates the transitions over the
  // predicates it reads and writes, far fewer than a location's product
  // where the location holds a whole ring: a Herman ring of 9 Booleans
  // counting its tokens (10240 states where it counts them: its bits,
  // the count and a coin) is abstracted in a tenth of a second and
  // answers in two, where refining it from a budget of 2^12 took ten
  // games and fifty seconds; a Herman ring of 11 is 2^11, a 3x3 grid's
  // walk with its visited cells 9 * 2^8.
  std::size_t seed_states = 16384;
  // Where a variable has few values only together with others, the seed
  // walks the program's states one combination of their values at a
  // time: at most seed_walk_states combinations in all. A dice roller's
  // walk meets some hundreds; each costs a step of the value analysis,
  // up to some tens of microseconds in a program of many places, so that
  // a walk that cannot finish (a string program's, whose counts grow)
  // gives up within about a tenth of a second.
  std::size_t seed_walk_states = 4096;
};

// The options of a run, read once from its command line.
struct velmira_optionst
{
  // Reads the parsed command line; throws std::runtime_error with the
  // message of the first value refused, in the order of the checks.
  explicit velmira_optionst(const cmdlinet &cmdline);
  // the defaults of a command line without options
  velmira_optionst() = default;

  // the plain arguments: the input file
  std::vector<std::string> inputs;

  // -v
  unsigned verbosity = 8;
  // -e: messages and report go to this file
  std::optional<std::string> experiment_file;
  // -t: the loop ends after this iteration, after its abstraction, its
  // game or its refinement
  enum class stop_pointt
  {
    abstraction,
    game,
    refinement
  };
  std::optional<unsigned> stop_iteration;
  stop_pointt stop_point = stop_pointt::game;
  // -i: pause from this iteration on
  std::optional<unsigned> pause_iteration;

  // -b
  enum boundt
  {
    MIN = 0,
    MAX = 1
  };
  boundt bound = MAX;
  bool cost = false;           // --cost
  bool add_end_states = false; // --add-end-states
  std::optional<std::string> claim;
  bool do_checks = false;
  std::optional<std::string> predicates; // the predicate file
  bool guards = false;
  bool tembix = false;

  // -A: the engine that abstracts probabilistic and non-deterministic
  // assignments
  enum class enginet
  {
    sat,
    mtbdd
  };
  enginet engine = enginet::sat;
  // -R: how far new predicates go back
  enum class reacht
  {
    eager,
    normal,
    lazy
  };
  reacht reach = reacht::eager;
  // -C: which refinable state is refined
  enum class refined_statet
  {
    nearest,
    coarsest,
    any
  };
  refined_statet refined_state = refined_statet::nearest;
  // -P: where new predicates are propagated
  enum class propagationt
  {
    predecessors,
    trace,
    global,
    none
  };
  propagationt propagation = propagationt::predecessors;
  // -r: refinements per abstraction
  unsigned refinements = 1;
  bool mix = false;
  bool cube = false;
  bool no_simulation = false;
  bool no_propagate = false;
  bool edge_set_ordering = false;
  bool refine_unreachable = false;

  // --cudd-memory (kilobytes) and --memory-limit (megabytes, 0 for none)
  unsigned cudd_memory = 400000;
  std::uint64_t memory_limit_mb = default_memory_limit_mb;

  // the optimisations, each switched off by its --no-opt-* option
  bool no_opt1 = false; // cached abstractions
  bool no_opt2 = false; // cached MTBDDs of the instructions
  bool no_opt4 = false; // reachable states of earlier abstractions
  bool no_opt5 = false; // compressed player-1 bits
  bool no_opt_mult = false;
  bool no_opt_perm = false;
  bool no_opt_ref = false;
  bool no_opt_decl = false;
  bool no_unroll = false;
  bool no_pre = false;

  // --16, --32, --64
  unsigned word_width = 32;

  // the printouts that end the run
  bool help = false;
  bool show_goto_program = false;
  bool show_value_sets = false;
  std::optional<std::string> cfg;

  // the outputs of the loop
  std::optional<std::string> varex_output;
  bool cfg_output = false;
  std::optional<std::string> cfg_final;
  bool cfg_preds = false, cfg_preds2 = false, cfg_preds3 = false, cfg_preds4 = false;
  bool full = false;
  std::optional<std::string> game_output, lb_output, ub_output;
  bool count_transitions = false;
  bool all = false;
  bool png = false, pdf = false;
  bool debug = false;

  // the components of the CEGAR mode
  cegar_optionst cegar;
  bool show_last_trace = false;

  // the options given that have no effect, as typed
  std::vector<std::string> without_effect;

  limitst limits;
};

}

#endif
