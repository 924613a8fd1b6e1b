/*******************************************************************\
 The verifier's driver: it owns everything that lives for the whole
 run (the command line and the option values, the symbol table, the
 input program and the concrete model, the message handler, the run
 timers and the decision-diagram manager), checks the options when it
 is built, and runs the pipeline from the input file to the result.

 The class, its constructor and its destructor live in a folder below
 the components of the loop (velmira_base), which keep a reference to
 the driver and read its typed options (velmira_options.h); the
 pipeline itself is in the driver's library (src/velmira).
\*******************************************************************/
#ifndef VELMIRA_BASE_VELMIRA_H
#define VELMIRA_BASE_VELMIRA_H

#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <dd/dd_cudd.h>
#include <goto-programs/goto_functions.h>
#include <langapi/mode.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/context.h>
#include <util/name_order.h>
#include <util/namespace.h>
#include <util/qtimer.h>
#include <util/replace_expr.h>
#include <util/safe_output.h>

#include <cegar/base/concrete_model.h>

#include "loop_component.h"
#include "output_names.h"
#include "qmessage_handler.h"
#include "velmira_options.h"

class predicatest;
class qabstract_modelt;
class abstract_modelt;
class cegar_loopt;

namespace velmira
{

struct graph_annotationst;
class qabstractort;
class gamecheckert;
class qrefinert;
class qsimulatort;

// A bound as the report prints it: six significant digits (the stream's
// default form) rounded outward, so that the text read back as a double is
// at most `value` for a lower bound and at least it for an upper one
// (`upward`). A value that six digits show exactly, and infinity, print as
// they are.
std::string outward_text(double value, bool upward);

class velmirat
{
public:
  velmirat(int argc, const char **argv);
  ~velmirat();

  velmirat(const velmirat &) = delete;
  velmirat &operator=(const velmirat &) = delete;

  // runs the pipeline; the exit status of the process
  int run();

  // Flushes and closes the file of -e (when given) and puts it in place;
  // throws std::runtime_error "failed to write " + its name when anything
  // written to it was lost. Messages go to standard output afterwards.
  void close_experiment_stream();

  // the help text, on standard output
  void usage();

  // Refuses a command line without one input file that can be read
  // (std::runtime_error with the reason).
  void check_input() const;
  // Refuses a predicate file (of --predicates) that cannot be read, is not
  // a regular file, or is larger than the limit predicate_file_bytes
  // ("predicate-file cannot be read" and the reason).
  void check_predicate_file() const;
  // the names of every file the command line asks the run to write
  std::vector<output_namet> output_names() const;

  // An output of the run could not be written (`text` says which): the
  // text goes to standard error behind "error: " (and, at level 2 and
  // enclosed in quotes, to the log of -e); the run goes on and ends with
  // status 1.
  void failed_output(const std::string &text);
  // some output could not be written
  bool outputs_failed = false;

  // replaces the dynamic-memory predicates in every guard and statement
  void replace_dynamic_allocation(goto_programt &goto_program);
  // applies the replacement map to every guard and statement
  void replace(goto_programt &goto_program, const replace_mapt &what);

  // Reads the predicates of a predicate file into the table, each
  // simplified and in canonical form. Throws std::runtime_error at the
  // first line that is not a Boolean C expression over the program.
  void read_predicates(std::istream &in, predicatest &predicates);

  // the control-flow graph of a program in dot form (--full draws every
  // instruction)
  void write_graph(std::ostream &out, goto_programt &program);
  // the same graph annotated with the state of the abstraction (the
  // predicates shown as --cfg-preds to --cfg-preds4 ask)
  void write_full_info_graph(std::ostream &out, goto_programt &program, qabstract_modelt &model,
                             const graph_annotationst &annotations);

  // A developer's check of the MTBDD back end, called from nowhere: x < 5
  // over a 3-bit symbol converted through it, the literals and names of the
  // symbol's bits printed, the diagram over them written to tmp.dot in the
  // working directory and shown with dotty; then a diagram over "b_0" and
  // "b'_0" the same way.
  void mtbdd_test1();

  typedef velmira_optionst::boundt boundt;
  static constexpr boundt MIN = velmira_optionst::MIN;
  static constexpr boundt MAX = velmira_optionst::MAX;

  // Which engines solve the games of the passes: by default the sparse
  // ones for a game small enough (the limit sparse_game_transitions) and the
  // MTBDD ones for a larger game; or one kind for every game (the tests
  // compare the two).  No option sets it.
  enum class game_solvert
  {
    automatic,
    mtbdd,
    sparse
  };
  game_solvert game_solver = game_solvert::automatic;
  // whether the sparse engines narrow their intervals by solving the
  // linear systems of fixed strategies (sparse_exact.h); the tests compare
  // the engines' value iterations without it
  bool sparse_narrowing = true;

  DdManager *dd_manager;
  // the iteration of the loop, 0 before it starts; messages show it
  unsigned iteration;
  // the file of -e; it takes the place of an earlier file of the name
  // when the run ends (close_experiment_stream)
  std::unique_ptr<safe_ofstreamt> experiment_stream;
  // the command line as parsed, and the options read from it once
  cmdlinet cmdline;
  velmira_optionst options;
  qtimert total_time;
  qtimert preprocessing_time;
  qtimert tembix_time;
  qtimert velmira_time;
  qtimert velmira_abstraction_time;
  qtimert velmira_modelchecking_time;
  qtimert velmira_refining_time;
  time_t experiment_start;
  time_t experiment_end;
  // the command line as typed, recorded by main with -e
  std::string experiment_command;
  // the calls below the unrolled recursion, each an assertion of false
  // that the final game must not reach
  unsigned recursion_cuts = 0;
  // the most levels recursion is unrolled to in this run (at most the
  // limit recursion_depth), and the levels it was unrolled to (fewer where
  // more would outgrow the size of the unrolling)
  unsigned recursion_depth;
  unsigned unrolled_depth = 0;
  // the run ended because its game reached a call below the unrolling,
  // which was as deep as asked: a run with more levels may answer
  bool deeper_recursion = false;
  // the levels below which a run whose calls below its levels the
  // analysis of the program's values reaches ends before its game (0:
  // none), and that it asks the next run to unroll to (0: its game reached
  // a call below them)
  unsigned recursion_probe_depth = 0;
  unsigned next_recursion_depth = 0;
  // the ranks of the program's names for the order of trees, set once the
  // program is inlined and cleared at the end of the run
  std::optional<scoped_name_rankst> name_ranks;
  // the C language in the registry for the run, and the target
  // configuration before the run, which the run sets and puts back at its
  // end: neither outlives the driver
  std::optional<language_registrationt> c_language;
  configt::ansi_ct config_before;
  contextt context;
  namespacet ns;
  qmessage_handlert message_handler;
  // the program as read from the input file
  goto_functionst goto_functions;
  concrete_modelt concrete_model;
  // the files of the run that no output may replace: the input file and
  // the predicate file
  read_files_scopet read_files;

protected:
  // From the start of the run to the concrete model, ready for the loop:
  // the input file, the preprocessing pipeline, and the printouts that end
  // the run early (with the exit status they give).
  std::optional<int> preprocess();

  // the body of the concrete "main"
  goto_programt &concrete_body();

  // Makes the refiner of the loop, over the simulator; the strategy
  // refiner when it is not set (tests set another one).
  std::function<std::unique_ptr<qrefinert>(const loop_componentt::argst &, qsimulatort &)>
    refiner_factory;

  // The CEGAR phase of --tembix: the CEGAR loop runs, and the predicates
  // it found before each instruction are placed at that instruction of
  // the probabilistic abstraction.
  void cegar_phase(cegar_loopt &cegar_loop, abstract_modelt &cegar_model, qabstract_modelt &model,
                   qrefinert &refiner);
  // the lines of its figures for the report
  std::vector<std::string> tembix_report;

  // with -i, from its iteration on: waits for a character of standard input
  void pause();

  // The first predicates: the guards of the assertions (with --guards
  // also of the branches and assumptions), each at its instruction.
  void seed_predicates(qabstract_modelt &model, qrefinert &refiner);

  // The loop from its first iteration: 0 after convergence (with the
  // report) and at the iteration limit of -t, 1 when a refinement added
  // no predicate.
  int abstraction_refinement(qabstractort &abstractor, gamecheckert &gamechecker,
                             qrefinert &refiner);

  // propagates the conditions of the assertions and of the branches and
  // assumptions, as asked, from their instructions
  void propagate_conditions(qabstract_modelt &model, qrefinert &refiner, bool assertions,
                            bool guards);
  // adds the conditions of every branch and assumption where they are
  // not tracked; true when some was added
  bool seed_guards(qabstract_modelt &model, qrefinert &refiner);
  // the call below the unrolled recursion that the final game reaches,
  // described with its location; empty when it reaches none
  std::string reached_recursion_cut(qabstract_modelt &model, gamecheckert &gamechecker);
  // the game and its two strategy graphs as the options ask, with the
  // iteration in the file names when numbered
  void output_games(gamecheckert &gamechecker, bool numbered);

  // The annotated control-flow graph of the abstraction; with a refiner,
  // the location chosen for refinement and the locations it refined are
  // marked. True when the file could not be opened ("Cannot open output
  // file." on standard output, the run failed).
  bool write_diagnostic_graph(const std::string &file_name, qabstract_modelt &model,
                              gamecheckert &gamechecker, qrefinert *refiner);

  // the "[end] " report and the final output files
  void report(qabstractort &abstractor, gamecheckert &gamechecker, qrefinert &refiner);

  // the messages of the pipeline, at their level, enclosed in quotes
  void status(unsigned level, const std::string &text)
  {
    message_handler.print(level, "\"" + text + "\"");
  }
};

}

#endif
