/*******************************************************************\
 The driver's run after preprocessing: the components of the loop and
 its first predicates, the abstraction-refinement loop until the
 bounds at the initial states meet, the "[end] " report and the final
 output files.
\*******************************************************************/
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <cegar/cegar_loop.h>
#include <cegar/select_abstractor.h>
#include <cegar/select_modelchecker.h>
#include <cegar/select_refiner.h>
#include <cegar/select_simulator.h>
#include <gamechecker/gamechecker.h>
#include <langapi/language_util.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <qcegar/qrefiner/qrefiner.h>
#include <qcegar/qrefiner/strategy_refiner.h>
#include <qcegar/qsimulator/qsimulator_symex.h>
#include <util/i2string.h>
#include <util/line_tracker.h>
#include <util/safe_output.h>
#include <util/string_helpers.h>

#include "graph_writer.h"
#include "output_files.h"
#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

// the bounds of two iterations closer than this have met
const double convergence_bound = 1e-4;

// the average number of predicates tracked per instruction
double average_local_predicates(const qabstract_modelt &model)
{
  const qabstract_programt &program = model.goto_program;
  if(program.instructions.empty())
    return 0;
  unsigned total = 0;
  for(const qabstract_programt::instructiont &i : program.instructions)
    total += count_locals(i.code.transition_relation.local_predicates);
  return double(total) / double(program.instructions.size());
}

std::string double_text(double d)
{
  std::ostringstream s;
  s << d;
  return s.str();
}

}

std::string outward_text(double value, bool upward)
{
  const std::string nearest = double_text(value);
  if(!std::isfinite(value))
    return nearest;
  const double shown = std::strtod(nearest.c_str(), nullptr);
  if(upward ? shown >= value : shown <= value)
    return nearest;
  // One unit of the sixth significant digit further out: the digits of
  // the nearest text as a whole number and the power of ten of its last.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.5e", shown);
  const char *e = std::strchr(digits, 'e');
  long long mantissa = 0;
  for(const char *c = digits; c != e; c++)
    if(*c >= '0' && *c <= '9')
      mantissa = mantissa * 10 + (*c - '0');
  if(digits[0] == '-')
    mantissa = -mantissa;
  int exponent = std::atoi(e + 1) - 5;
  mantissa += upward ? 1 : -1;
  // 100000 - 1 is 99999: one digit more keeps six of them (0.0999999)
  if(mantissa != 0 && std::llabs(mantissa) < 100000)
  {
    mantissa = mantissa * 10 + (mantissa > 0 ? 9 : -9);
    exponent--;
  }
  return double_text(
    std::strtod((std::to_string(mantissa) + "e" + std::to_string(exponent)).c_str(), nullptr));
}

goto_programt &velmirat::concrete_body()
{
  return concrete_model.goto_functions.function_map["main"].body;
}

int velmirat::run()
{
  std::optional<int> early_end = preprocess();
  if(early_end)
    return *early_end;

  // The components of the loop.
  const loop_componentt::argst args(message_handler, ns, concrete_model);
  qabstractort abstractor(args, *this);
  abstractor.set_verbosity(options.verbosity);
  gamecheckert gamechecker(args, *this);
  gamechecker.set_verbosity(options.verbosity);
  // The game of the last pass is released however the run ends, also by
  // an error (a second clean-up releases nothing).
  struct game_releaset
  {
    gamecheckert &gamechecker;
    ~game_releaset() { gamechecker.clean_up(); }
  } game_release{gamechecker};
  qsimulator_symext simulator(args, *this);
  simulator.path_slicing = false;
  simulator.shortest_prefix = true;
  simulator.set_verbosity(options.verbosity);
  std::unique_ptr<qrefinert> refiner = refiner_factory
    ? refiner_factory(args, simulator)
    : std::make_unique<strategy_refinert>(args, *this, simulator);
  refiner->set_verbosity(options.verbosity);

  preprocessing_time.stop();
  message_handler.print(8, preprocessing_time.output_latest_time());

  // the predicates given in a file are part of the seeding
  tembix_time.start();
  predicatest predicate_table;
  if(options.predicates)
  {
    const std::string &file_name = *options.predicates;
    check_predicate_file();
    std::ifstream in(file_name);
    if(!in)
      throw std::runtime_error("predicate-file cannot be read");
    status(6, "reading '" + file_name + "'");
    read_predicates(in, predicate_table);
  }

  if(options.experiment_file)
    experiment_start = std::time(nullptr);

  // The components of the CEGAR mode and its loop, built on every run.
  std::unique_ptr<::refinert> cegar_refiner(select_refiner(options.cegar, args));
  std::unique_ptr<::abstractort> cegar_abstractor(select_abstractor(options.cegar, args));
  std::unique_ptr<::modelcheckert> cegar_modelchecker(select_modelchecker(options.cegar, args));
  contextt shadow_context;
  std::unique_ptr<::simulatort> cegar_simulator(
    select_simulator(options.cegar, args, shadow_context));
  std::vector<exprt> initial_predicates;
  for(unsigned k = 0; k < predicate_table.size(); k++)
    initial_predicates.push_back(predicate_table[k]);

  cegar_loopt cegar_loop(message_handler, concrete_model, initial_predicates, context,
                         shadow_context);
  cegar_loop.set_verbosity(options.verbosity);
  cegar_loop.refiner = cegar_refiner.get();
  cegar_loop.abstractor = cegar_abstractor.get();
  cegar_loop.modelchecker = cegar_modelchecker.get();
  cegar_loop.simulator = cegar_simulator.get();
  cegar_loop.show_last_trace = options.show_last_trace;
  cegar_loop.max_iterations = 100;
  cegar_refiner->set_verbosity(options.verbosity);
  cegar_abstractor->set_verbosity(options.verbosity);
  cegar_modelchecker->set_verbosity(options.verbosity);
  cegar_simulator->set_verbosity(options.verbosity);

  qabstract_modelt &model = abstractor.abstract_model;

  if(options.tembix)
    cegar_phase(cegar_loop, cegar_abstractor->abstract_model, model, *refiner);
  else if(options.predicates)
    for(unsigned k = 0; k < predicate_table.size(); k++)
      refiner->global_propagation(model, predicate_table[k]);

  seed_predicates(model, *refiner);

  tembix_time.stop();
  message_handler.print(options.tembix ? 4 : 8, tembix_time.output_latest_time());

  velmira_time.start();
  iteration = 1;
  if(options.tembix)
    status(6, "switching to velmira for probabilistic reachability");

  const int status = abstraction_refinement(abstractor, gamechecker, *refiner);
  // an output that could not be written was reported and the run went on;
  // it fails all the same, after its report
  return outputs_failed ? 1 : status;
}

void velmirat::cegar_phase(cegar_loopt &cegar_loop, abstract_modelt &cegar_model,
                           qabstract_modelt &model, qrefinert &refiner)
{
  status(6, "using tembix for non-probabilistic reachability");
  cegar_loop.go();

  // Both abstract programs mirror the concrete body instruction by
  // instruction.
  abstract_programt &cegar_program = cegar_model.goto_functions.function_map["main"].body;
  qabstract_programt &program = model.goto_program;
  std::cout << program.instructions.size() << ", " << cegar_program.instructions.size()
            << std::endl;
  std::cout << cegar_model.goto_functions.function_map.size() << std::endl;

  pause();

  status(6, "analysing abstract model provided by tembix");
  qabstract_programt::targett q = program.instructions.begin();
  abstract_programt::targett c = cegar_program.instructions.begin();
  for(; q != program.instructions.end() && c != cegar_program.instructions.end(); ++q, ++c)
    for(unsigned nr : c->code.transition_relation.from_predicates)
      refiner.custom_propagation(model, q, cegar_loop.predicates[nr]);

  status(6, "post processing predicates");
  refiner.postprocess_model(model);

  // the CEGAR phase's lines of the report
  auto seconds = [](fine_timet milliseconds) { return double_text(double(milliseconds) / 1000.0); };
  tembix_report = {"total_tembix_abstraction_time: " + seconds(cegar_loop.abstractor_time),
                   "total_tembix_modelchecking_time: " + seconds(cegar_loop.modelchecker_time),
                   "total_tembix_simulation_time: " + seconds(cegar_loop.simulator_time),
                   "total_tembix_refining_time: " + seconds(cegar_loop.refiner_time),
                   "tembix_predicates: " + i2string(unsigned(cegar_loop.predicates.size())),
                   "tembix_avg_predicates: " + double_text(average_local_predicates(model)),
                   "tembix_cegar_iterations: " + i2string(cegar_loop.iterations)};
}

void velmirat::pause()
{
  if(options.pause_iteration && iteration >= *options.pause_iteration)
  {
    begin_line(std::cout);
    std::cout << "press <enter> to continue... " << std::flush;
    std::cin.get();
  }
}

void velmirat::propagate_conditions(qabstract_modelt &model, qrefinert &refiner, bool assertions,
                                    bool guards)
{
  qabstract_programt &program = model.goto_program;
  for(qabstract_programt::targett it = program.instructions.begin();
      it != program.instructions.end(); ++it)
    if((assertions && it->is_assert()) || (guards && (it->is_goto() || it->is_assume())))
      refiner.custom_propagation(model, it, it->code.concrete_pc->guard);
}

bool velmirat::seed_guards(qabstract_modelt &model, qrefinert &refiner)
{
  propagate_conditions(model, refiner, false, true);
  if(refiner.progress)
    refiner.postprocess_model(model);
  return refiner.progress;
}

void velmirat::seed_predicates(qabstract_modelt &model, qrefinert &refiner)
{
  refiner.seed_finite_state(model, options.limits.seed_states);
  propagate_conditions(model, refiner, true, options.guards);
}

int velmirat::abstraction_refinement(qabstractort &abstractor, gamecheckert &gamechecker,
                                     qrefinert &refiner)
{
  qabstract_modelt &model = abstractor.abstract_model;
  typedef velmira_optionst::stop_pointt stop_pointt;
  // the loop ends after this iteration (-t), at its point
  auto stops_at = [this](stop_pointt point, unsigned after)
  {
    return options.stop_iteration && options.stop_point == point &&
      after >= *options.stop_iteration;
  };
  const bool all = options.all;
  bool no_progress = false;
  // every image was taken again over all states after a refinement that
  // found nothing to add, and none has added a predicate since
  bool reach_dropped = false;
  // the conditions of the branches and assumptions were added once where
  // nothing else was
  bool guards_seeded = false;

  while(true)
  {
    if(stops_at(stop_pointt::refinement, iteration - 1))
      return 0;

    status(6, "computing abstraction");
    model.goto_program.update();

    velmira_abstraction_time.start();
    abstractor.do_abstraction();
    velmira_abstraction_time.stop();

    if(stops_at(stop_pointt::abstraction, iteration))
      return 0;

    message_handler.print(6, velmira_abstraction_time.output_latest_time());
    status(6, "model checking abstraction");

    velmira_modelchecking_time.start();
    gamechecker.do_modelchecking(model);
    velmira_modelchecking_time.stop();
    message_handler.print(8, velmira_modelchecking_time.output_latest_time());

    if(all && options.varex_output)
      output_varex(abstractor, message_handler, insert_iteration(*options.varex_output, iteration));

    // a difference that is not a number has not converged
    if(gamechecker.get_max_init_diff() <= convergence_bound)
    {
      // A game that reaches a call below the unrolled recursion has the
      // bounds of the unrolled program only. The conditions of the
      // branches (the recursion's own test among them) may tell those
      // calls unreachable: they are added once before the run gives up.
      const std::string cut = recursion_cuts == 0 ? "" : reached_recursion_cut(model, gamechecker);
      if(cut.empty())
        break;
      if(guards_seeded || !seed_guards(model, refiner))
      {
        deeper_recursion =
          unrolled_depth >= recursion_depth && recursion_depth < options.limits.recursion_depth;
        if(deeper_recursion)
          status(6, "a call below the unrolled recursion is reached: more levels are unrolled");
        else
          message_handler.print(
            0, "error: the program may recurse deeper than velmira unrolls it (" + cut + ")");
        return 1;
      }
      status(6,
             "a call below the unrolled recursion is reached: the conditions of the "
             "branches are tracked");
      guards_seeded = true;
      gamechecker.clean_up();
      refiner.clean_up();
      iteration++;
      continue;
    }

    if(all)
      output_games(gamechecker, true);

    if(stops_at(stop_pointt::game, iteration))
    {
      gamechecker.clean_up();
      return 0;
    }

    begin_line(std::cout);
    std::cout << "refining abstraction ... " << std::endl;

    velmira_refining_time.start();
    refiner.do_refinement(model, gamechecker);
    refiner.postprocess_model(model);
    velmira_refining_time.stop();

    if(all && options.cfg_output)
    {
      const std::string dot_file = "cfg." + i2string(iteration) + ".dot";
      const std::string png_file = "cfg." + i2string(iteration) + ".png";
      // a graph that could not be written is not rendered: a cfg.N.dot of
      // an earlier run would give a picture of another abstraction
      if(!write_diagnostic_graph(dot_file, model, gamechecker, &refiner))
      {
        const std::string failure = render_picture(dot_file, png_file, "png");
        if(!failure.empty())
          failed_output(failure);
      }
    }

    message_handler.print(7, velmira_refining_time.output_latest_time());
    message_handler.print(8,
                          "number of predicates is " + i2string(unsigned(model.predicates.size())));
    message_handler.print(
      8, "predicates per location is on average " + double_text(average_local_predicates(model)));

    if(refiner.progress)
      reach_dropped = false;
    if(!refiner.progress && refiner.take_atoms_whole())
      status(6, "no predicate from the values of few-valued cells: their atoms are taken whole");
    else if(!refiner.progress && !reach_dropped && !options.no_opt4)
    {
      // An image is taken over the abstract states that the last game
      // reached at its location. A state the game reaches now outside
      // them, where the image of a choice leaves a strategy without a
      // successor under some value, is refinable although no predicate
      // mends it. Every image is then taken again over all states (once
      // until a refinement adds a predicate again).
      status(6, "no predicate to add: every image is taken again over all states");
      for(auto &instruction : model.goto_program.instructions)
      {
        instruction.code.transition_relation.reach = true_exprt();
        instruction.code.reabstract = true;
      }
      reach_dropped = true;
    }
    else if(!refiner.progress && !guards_seeded && seed_guards(model, refiner))
    {
      // A bound that no strategy explains (an infinite expected cost that
      // the environment's loop gives, where the abstraction lets player 1
      // choose the branch) leaves no state to refine; the conditions of the
      // branches and assumptions may still tell the states apart.
      status(6, "no predicate to add: the conditions of the branches are tracked");
      guards_seeded = true;
    }
    else if(!refiner.progress && gamechecker.zero_cost_traps > 0)
    {
      message_handler.print(0,
                            "error: no progress: the program's player can keep a loop that "
                            "costs nothing, whose minimum expected cost is not computed");
      no_progress = true;
    }
    else if(!refiner.progress)
    {
      // the message names what the refiner tried, where it says
      message_handler.print(0,
                            "error: no progress" +
                              (refiner.no_progress_detail.empty()
                                 ? std::string()
                                 : ": no predicate to add for " + refiner.no_progress_detail));
      no_progress = true;
    }

    gamechecker.clean_up();
    refiner.clean_up();

    pause();

    iteration++;
    // The refinement found nothing to add: the bounds can never meet, and
    // the run fails without a report.
    if(no_progress)
      return 1;
  }

  report(abstractor, gamechecker, refiner);
  return 0;
}

std::string velmirat::reached_recursion_cut(qabstract_modelt &model, gamecheckert &gamechecker)
{
  // The game over-approximates the program's runs: where it reaches none
  // of the calls below the unrolled recursion, no run makes them, and the
  // unrolled program's bounds are the program's. Otherwise they are not.
  for(qabstract_programt::targett a = model.goto_program.instructions.begin();
      a != model.goto_program.instructions.end(); ++a)
  {
    const locationt &location = a->code.concrete_pc->location;
    if(a->is_assert() && location.get("property") == "recursion depth" &&
       gamechecker.get_num_pc_states(a) > 0)
      return location.get("comment").as_string() + ", " + location.as_string();
  }
  return "";
}

void velmirat::output_games(gamecheckert &gamechecker, bool numbered)
{
  typedef bool (*outputt)(gamecheckert &, qmessage_handlert &, const std::string &);
  const std::pair<const std::optional<std::string> *, outputt> outputs[] = {
    {&options.game_output, output_game},
    {&options.lb_output, output_lb},
    {&options.ub_output, output_ub}};
  for(const auto &[file, output] : outputs)
    if(*file)
      output(gamechecker, message_handler, numbered ? insert_iteration(**file, iteration) : **file);
}

bool velmirat::write_diagnostic_graph(const std::string &file_name, qabstract_modelt &model,
                                      gamecheckert &gamechecker, qrefinert *refiner)
{
  safe_ofstreamt out(file_name);
  status(6, "writing diagnostic control-flow graph (" + file_name + ")");
  if(!out)
  {
    begin_line(std::cout);
    std::cout << "Cannot open output file." << std::endl;
    failed_output("cannot open output file (" + file_name + ")");
    return true;
  }

  const bool cost = options.cost;
  graph_annotationst annotations;
  const unsigned chosen = refiner ? gamechecker.get_instruction() : 0;
  const qabstract_programt &program = model.goto_program;
  for(qabstract_programt::const_targett a = program.instructions.begin();
      a != program.instructions.end(); ++a)
  {
    const goto_programt::const_targett c = a->code.concrete_pc;
    const double d = gamechecker.get_max_pc_diff(a);
    annotations.difference[c] = cost ? 1 - std::exp(-d) : d;
    annotations.states[c] = unsigned(gamechecker.get_num_pc_states(a));
    annotations.chosen[c] = refiner && a->location_number == chosen;
    annotations.unreachable[c] = a->code.transition_relation.reach.is_false();
  }
  if(refiner)
    for(const qrefinert::locationt &l : refiner->refined_locations)
      annotations.refined.push_back(l->code.concrete_pc);

  write_full_info_graph(out, concrete_body(), model, annotations);
  if(!out.commit())
    throw std::runtime_error("failed to write " + file_name);
  return false;
}

void velmirat::report(qabstractort &abstractor, gamecheckert &gamechecker, qrefinert &refiner)
{
  qabstract_modelt &model = abstractor.abstract_model;
  std::ostream &out = experiment_stream ? *experiment_stream : std::cout;

  velmira_time.stop();
  message_handler.print(8, velmira_time.output_latest_time());
  total_time.stop();
  message_handler.print(8, total_time.output_latest_time());
  experiment_end = std::time(nullptr);

  // The report's lines follow one another whole; the first ends what a
  // diagnostic left open on standard output.
  begin_line(out);
  if(options.verbosity >= 4)
  {
    if(options.bound == MAX)
      out << "[end] maximum_bound: [" << outward_text(gamechecker.get_max_init_lb(), false) << ","
          << outward_text(gamechecker.get_max_init_ub(), true) << "]" << std::endl;
    else
      out << "[end] minimum_bound: [" << outward_text(gamechecker.get_min_init_lb(), false) << ","
          << outward_text(gamechecker.get_min_init_ub(), true) << "]" << std::endl;
  }

  if(options.experiment_file)
  {
    out << "[end] experiment_command: " << experiment_command << std::endl;
    out << "[end] experiment_end: " << std::ctime(&experiment_end);
    out << "[end] experiment_start: " << std::ctime(&experiment_start);
    out << "[end] experiment_time: " << total_time << std::endl;
  }

  if(options.verbosity >= 8)
  {
    out << "[end] " << preprocessing_time.output_total_time() << std::endl;
    // the seeding of the predicates takes its time on every run (with
    // deep conditions a good part of it), so its line is always there
    out << "[end] " << tembix_time.output_total_time() << std::endl;
    out << "[end] " << velmira_time.output_total_time() << std::endl;
    for(const std::string &line : tembix_report)
      out << "[end] " << line << std::endl;
    out << "[end] " << velmira_abstraction_time.output_total_time() << std::endl;
    out << "[end] " << velmira_modelchecking_time.output_total_time() << std::endl;
    out << "[end] " << velmira_refining_time.output_total_time() << std::endl;
    out << "[end] velmira_predicates: " << model.predicates.size() << std::endl;
    out << "[end] velmira_avg_predicates: " << average_local_predicates(model) << std::endl;
    out << "[end] velmira_cegar_iterations: " << iteration << std::endl;
    abstractor.print_statistics(out);
    gamechecker.print_statistics(out);
    refiner.print_statistics(out);
  }

  if(options.verbosity >= 4)
  {
    out << "[end] predicates: ";
    for(unsigned k = 0; k < model.predicates.size(); k++)
      out << (k > 0 ? ", " : "") << from_expr(ns, "", model.predicates[k]);
    out << std::endl;
  }

  output_games(gamechecker, false);
  if(options.varex_output)
    output_varex(abstractor, message_handler, *options.varex_output);
  if(options.cfg_final)
    write_diagnostic_graph(*options.cfg_final, model, gamechecker, nullptr);

  gamechecker.clean_up();
}

}
