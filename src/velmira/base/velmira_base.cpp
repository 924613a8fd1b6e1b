// The driver's constructor (the options checked, the experiment file
// opened, the decision-diagram manager started), the closing of the
// experiment file, and the destructor.
#include "velmira.h"

#include <sys/stat.h>

#include <util/line_tracker.h>
#include <util/memory_limit.h>
#include <util/safe_output.h>
#include <util/string_helpers.h>

namespace velmira
{

namespace
{

// The command line parsed against the option table, with the option
// that switches path slicing of the CEGAR mode's simulator off always
// given, first, as if it had been typed. An option without its value (at
// the end, or before another option) and an option given twice would
// leave the run to guess what was meant.
cmdlinet parsed(int argc, const char **argv)
{
  cmdlinet cmdline;
  cmdline.set_strict(true);
  std::vector<const char *> arguments;
  arguments.push_back(argc > 0 ? argv[0] : "velmira");
  arguments.push_back("--no-path-slicing");
  for(int i = 1; i < argc; i++)
    arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  if(cmdline.parse(static_cast<int>(arguments.size()) - 1, arguments.data(), velmira_options()))
    throw std::runtime_error("option '" + cmdline.missing_value + "' needs a value");
  for(const cmdlinet::optiont &option : cmdline.options)
    if(option.has_value && option.values.size() > 1 && option.letter != 'I' && option.letter != 'D')
      throw std::runtime_error(
        "option '" + (option.is_long ? "--" + option.long_name : std::string("-") + option.letter) +
        "' is given more than once");
  return cmdline;
}

}

velmirat::velmirat(int argc, const char **argv):
    dd_manager(nullptr), iteration(0), cmdline(parsed(argc, argv)), options(cmdline),
    total_time("total_time"), preprocessing_time("preprocessing_time"), tembix_time("tembix_time"),
    velmira_time("velmira_time"), velmira_abstraction_time("velmira_abstraction_time"),
    velmira_modelchecking_time("velmira_modelchecking_time"),
    velmira_refining_time("velmira_refining_time"), experiment_start(0), experiment_end(0),
    recursion_depth(options.limits.recursion_depth), config_before(config.ansi_c), ns(context),
    message_handler(std::cout, &iteration), concrete_model(ns)
{
  // No output file may be the input or the predicate file: the named
  // outputs are refused before any file is opened, the names derived from
  // them (numbered files, pictures, transition lists) when they are
  // written.
  for(const std::string &input : options.inputs)
    add_read_file(input, "input file");
  if(options.predicates)
    add_read_file(*options.predicates, "predicate file");
  for(const std::optional<std::string> *output :
      {&options.experiment_file, &options.game_output, &options.lb_output, &options.ub_output,
       &options.varex_output, &options.cfg_final, &options.cfg})
    if(*output)
      check_output_file(**output);

  message_handler.set_verbosity(options.verbosity);

  // the whole run's memory is bounded, so that a small input whose run
  // grows without end ends in "out of memory" before it takes the
  // machine's memory
  limit_memory(options.memory_limit_mb);

  // the pictures are those of the graph outputs
  for(const auto &[picture, given] : {std::pair{"png", options.png}, {"pdf", options.pdf}})
    if(given && !options.game_output && !options.lb_output && !options.ub_output)
      throw std::runtime_error(std::string("--") + picture +
                               " renders the files of --game-output, --lb-output and "
                               "--ub-output, and none is given");

  check_distinct_outputs(output_names());

  // The file of -e is made only for a run that can start: one input that
  // can be read (a wrong command line, such as -e before the input with
  // the log's name forgotten, writes nothing).
  if(options.experiment_file)
  {
    if(!options.help)
    {
      check_input();
      check_predicate_file();
    }
    const std::string &file = *options.experiment_file;
    experiment_stream = std::make_unique<safe_ofstreamt>(file);
    if(!*experiment_stream)
      throw std::runtime_error("cannot open experiment file '" + file + "'");
    message_handler.set_stream(experiment_stream.get());
  }

  // an option that the command line takes and nothing reads
  for(const std::string &option : options.without_effect)
    message_handler.print(2, "warning: option '" + option + "' has no effect");

  dd_manager = DD_InitialiseCUDD(options.cudd_memory, 1e-15);
}

void velmirat::check_input() const
{
  if(options.inputs.empty())
    throw std::runtime_error("no marlcc binary input-file specified");
  if(options.inputs.size() > 1)
    throw std::runtime_error("too many arguments");
  const std::string &file = options.inputs.front();
  std::ifstream in(file, std::ios::binary);
  if(!in)
    throw std::runtime_error("input-file cannot be read");
  // a folder opens, but holds no bytes to read
  struct stat st;
  if(stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw std::runtime_error("input-file cannot be read: '" + file + "' is a folder");
}

void velmirat::check_predicate_file() const
{
  if(!options.predicates)
    return;
  const std::string &file = *options.predicates;
  struct stat st;
  if(stat(file.c_str(), &st) != 0 || !std::ifstream(file))
    throw std::runtime_error("predicate-file cannot be read");
  // a device or a FIFO may never end, and a folder holds no lines
  if(!S_ISREG(st.st_mode))
    throw std::runtime_error("predicate-file cannot be read: '" + file + "' is not a regular file");
  const long most = options.limits.predicate_file_bytes;
  if(st.st_size > most)
    throw std::runtime_error("predicate-file cannot be read: '" + file + "' is larger than " +
                             std::to_string(most >> 20) + " MB");
}

std::vector<output_namet> velmirat::output_names() const
{
  std::vector<output_namet> names;
  const bool all = options.all;
  auto fixed = [](const std::string &name) { return [name](unsigned) { return name; }; };
  auto numbered = [](const std::string &name)
  { return [name](unsigned n) { return insert_iteration(name, n); }; };
  auto picture = [](const std::function<std::string(unsigned)> &of, const char *kind)
  { return [of, kind](unsigned n) { return change_extension(of(n), kind); }; };

  for(const auto &[option, given] : {std::pair{"game-output", &options.game_output},
                                     {"lb-output", &options.lb_output},
                                     {"ub-output", &options.ub_output},
                                     {"varex-output", &options.varex_output}})
  {
    if(!*given)
      continue;
    const std::string &value = **given;
    const std::string role = std::string("the file of --") + option + " '" + value + "'";
    const bool graph = std::string(option) != "varex-output";
    std::vector<std::pair<std::function<std::string(unsigned)>, std::string>> files{
      {fixed(value), role}};
    if(all)
      files.push_back(
        {numbered(value),
         "the numbered files of --" + std::string(option) + " '" + value + "' (--all)"});
    const std::size_t written = files.size();
    for(const auto &[kind, rendered] : {std::pair{"png", options.png}, {"pdf", options.pdf}})
      if(graph && rendered)
        for(std::size_t k = 0; k < written; k++)
          files.push_back({picture(files[k].first, kind),
                           std::string("the ") + kind + " picture of " + files[k].second});
    // a picture is compared with its own graph too (--lb-output l.png
    // --png would put both in l.png)
    for(const auto &[name_of, file_role] : files)
      names.push_back(output_name(name_of, file_role, file_role));
  }

  for(const auto &[option, given] : {std::pair{"e", &options.experiment_file},
                                     {"cfg-final", &options.cfg_final},
                                     {"cfg", &options.cfg}})
    if(*given)
    {
      const bool letter = option[1] == 0;
      const std::string &value = **given;
      names.push_back(output_name(fixed(value), option,
                                  std::string(letter ? "the file of -" : "the file of --") +
                                    option + " '" + value + "'"));
    }

  if(all && options.cfg_output)
    for(const char *kind : {"dot", "png"})
      names.push_back(
        output_name([kind](unsigned n) { return "cfg." + std::to_string(n) + "." + kind; },
                    "cfg-output", std::string("the ") + kind + " files of --cfg-output (--all)"));

  // the game's transition lists, beside the input
  if(options.inputs.size() == 1 &&
     (options.game_output || options.lb_output || options.ub_output || options.count_transitions))
  {
    const std::string input = options.inputs.front();
    for(const char *suffix : {".tra", ".lb.tra", ".ub.tra"})
      names.push_back(output_name(
        [input, suffix](unsigned n) { return input + "." + std::to_string(n) + suffix; },
        "transition lists", "the transition lists beside the input '" + input + "'"));
  }
  return names;
}

void velmirat::failed_output(const std::string &text)
{
  outputs_failed = true;
  // the log of -e tells it too, at the level of warnings
  if(experiment_stream)
    message_handler.print(2, "\"" + text + "\"");
  begin_line(std::cout);
  std::cout.flush();
  std::cerr << "error: " << text << std::endl;
}

void velmirat::close_experiment_stream()
{
  if(!experiment_stream)
    return;
  message_handler.set_stream(nullptr);
  if(!experiment_stream->commit())
    throw std::runtime_error("failed to write " + experiment_stream->name());
}

velmirat::~velmirat()
{
  DD_CloseDownCUDD(dd_manager);
  config.ansi_c = config_before;
  // A run that ended by an error keeps its messages as well; whether
  // they could be written is then no longer reported.
  if(experiment_stream)
  {
    message_handler.set_stream(nullptr);
    experiment_stream->commit();
  }
}

}
