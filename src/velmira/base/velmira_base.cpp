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

velmirat::velmirat(int argc, const char **argv):
    dd_manager(nullptr), iteration(0), verbosity(0), bound(MAX), term_iteration(0), term_mode('m'),
    pause_iteration(0), total_time("total_time"), preprocessing_time("preprocessing_time"),
    tembix_time("tembix_time"), velmira_time("velmira_time"),
    velmira_abstraction_time("velmira_abstraction_time"),
    velmira_modelchecking_time("velmira_modelchecking_time"),
    velmira_refining_time("velmira_refining_time"), experiment_start(0), experiment_end(0),
    config_before(config.ansi_c), ns(context), message_handler(std::cout, &iteration),
    concrete_model(ns)
{
  cmdline.set_strict(true);

  // Path slicing of the simulator of the CEGAR mode is always off: the
  // option goes in first, as if it had been typed.
  std::vector<const char *> arguments;
  arguments.push_back(argc > 0 ? argv[0] : "velmira");
  arguments.push_back("--no-path-slicing");
  for(int i = 1; i < argc; i++)
    arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  // An option without its value (at the end, or before another option)
  // and an option given twice would leave the run to guess what was meant.
  if(cmdline.parse(static_cast<int>(arguments.size()) - 1, arguments.data(), velmira_options))
    throw std::runtime_error("option '" + cmdline.missing_value + "' needs a value");
  for(const cmdlinet::optiont &option : cmdline.options)
    if(option.has_value && option.values.size() > 1 && option.letter != 'I' && option.letter != 'D')
      throw std::runtime_error(
        "option '" + (option.is_long ? "--" + option.long_name : std::string("-") + option.letter) +
        "' is given more than once");

  // No output file may be the input or the predicate file: the named
  // outputs are refused before any file is opened, the names derived from
  // them (numbered files, pictures, transition lists) when they are
  // written.
  for(const std::string &input : cmdline.args)
    add_read_file(input, "input file");
  if(cmdline.isset("predicates"))
    add_read_file(cmdline.getval("predicates"), "predicate file");
  for(const char *output :
      {"e", "game-output", "lb-output", "ub-output", "varex-output", "cfg-final", "cfg"})
  {
    const bool letter = output[1] == 0;
    if(letter ? cmdline.isset(output[0]) : cmdline.isset(output))
      check_output_file(letter ? cmdline.getval(output[0]) : cmdline.getval(output));
  }

  verbosity = 8;
  if(cmdline.isset('v') && (convert(cmdline.getval('v'), verbosity) || verbosity > 10))
    throw std::runtime_error("invalid argument for '-v'");

  opt_mult = !cmdline.isset("no-opt-mult");
  opt_perm = !cmdline.isset("no-opt-perm");

  term_mode = 'm';
  if(cmdline.isset('t'))
  {
    std::string value = cmdline.getval('t');
    if(!value.empty() && (value[0] == 'a' || value[0] == 'm' || value[0] == 'r'))
    {
      term_mode = value[0];
      value.erase(0, 1);
    }
    if(convert(value, term_iteration))
      throw std::runtime_error("invalid argument for '-t'");
  }

  if(cmdline.isset('i') && convert(cmdline.getval('i'), pause_iteration))
    throw std::runtime_error("invalid argument for '-i'");

  auto one_of = [this](char option, std::initializer_list<const char *> values)
  {
    if(!cmdline.isset(option))
      return true;
    const std::string value = cmdline.getval(option);
    for(const char *v : values)
      if(value == v)
        return true;
    return false;
  };
  auto invalid = [](char option)
  { return std::runtime_error(std::string("invalid argument for '-") + option + "'"); };

  if(!one_of('b', {"max", "min"}))
    throw invalid('b');
  bound = cmdline.isset('b') && std::string(cmdline.getval('b')) == "min" ? MIN : MAX;

  if(!one_of('P', {"none", "global", "trace", "predecessors"}))
    throw invalid('P');

  if(!one_of('A', {"sat", "mtbdd"}))
    throw invalid('A');
  engine = cmdline.isset('A') ? cmdline.getval('A') : "sat";

  if(!one_of('R', {"lazy", "normal", "eager"}))
    throw invalid('R');
  // "coarest" is the help text's spelling of coarsest
  if(!one_of('C', {"nearest", "coarsest", "coarest", "any"}))
    throw invalid('C');

  if(cmdline.isset("no-pre") && cmdline.isset("cost"))
    throw std::runtime_error("cannot combine \"--no-pre\" with \"--cost\"");

  if(cmdline.isset('r'))
  {
    unsigned refinements;
    if(convert(cmdline.getval('r'), refinements) || refinements == 0)
      throw invalid('r');
  }

  // one word size for the target (the run would otherwise take one of
  // them silently)
  unsigned widths = 0;
  for(const char *width : {"16", "32", "64"})
    if(cmdline.isset(width))
      widths++;
  if(widths > 1)
    throw std::runtime_error("only one of --16, --32 and --64 may be given");

  message_handler.set_verbosity(verbosity);

  unsigned memory = 400000;
  if(cmdline.isset("cudd-memory") && convert(cmdline.getval("cudd-memory"), memory))
    throw std::runtime_error("invalid argument for '--cudd-memory'");

  // the whole run's memory is bounded, so that a small input whose run
  // grows without end ends in "out of memory" before it takes the
  // machine's memory
  std::uint64_t memory_limit = default_memory_limit_mb;
  if(cmdline.isset("memory-limit") && convert(cmdline.getval("memory-limit"), memory_limit))
    throw std::runtime_error("invalid argument for '--memory-limit'");
  limit_memory(memory_limit);

  // the pictures are those of the graph outputs
  for(const char *picture : {"png", "pdf"})
    if(cmdline.isset(picture) && !cmdline.isset("game-output") && !cmdline.isset("lb-output") &&
       !cmdline.isset("ub-output"))
      throw std::runtime_error(std::string("--") + picture +
                               " renders the files of --game-output, --lb-output and "
                               "--ub-output, and none is given");

  check_distinct_outputs(output_names());

  // The file of -e is made only for a run that can start: one input that
  // can be read (a wrong command line, such as -e before the input with
  // the log's name forgotten, writes nothing).
  if(cmdline.isset('e'))
  {
    if(!cmdline.isset("help"))
    {
      check_input();
      check_predicate_file();
    }
    const char *file = cmdline.getval('e');
    experiment_stream = std::make_unique<safe_ofstreamt>(file);
    if(!*experiment_stream)
      throw std::runtime_error(std::string("cannot open experiment file '") + file + "'");
    message_handler.set_stream(experiment_stream.get());
  }

  dd_manager = DD_InitialiseCUDD(memory, 1e-15);
}

void velmirat::check_input() const
{
  if(cmdline.args.empty())
    throw std::runtime_error("no marlcc binary input-file specified");
  if(cmdline.args.size() > 1)
    throw std::runtime_error("too many arguments");
  const std::string &file = cmdline.args.front();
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
  if(!cmdline.isset("predicates"))
    return;
  const std::string file = cmdline.getval("predicates");
  struct stat st;
  if(stat(file.c_str(), &st) != 0 || !std::ifstream(file))
    throw std::runtime_error("predicate-file cannot be read");
  // a device or a FIFO may never end, and a folder holds no lines
  if(!S_ISREG(st.st_mode))
    throw std::runtime_error("predicate-file cannot be read: '" + file + "' is not a regular file");
  if(st.st_size > max_predicate_file_bytes)
    throw std::runtime_error("predicate-file cannot be read: '" + file + "' is larger than " +
                             std::to_string(max_predicate_file_bytes >> 20) + " MB");
}

std::vector<output_namet> velmirat::output_names() const
{
  std::vector<output_namet> names;
  const bool all = cmdline.isset("all");
  auto fixed = [](const std::string &name) { return [name](unsigned) { return name; }; };
  auto numbered = [](const std::string &name)
  { return [name](unsigned n) { return insert_iteration(name, n); }; };
  auto picture = [](const std::function<std::string(unsigned)> &of, const char *kind)
  { return [of, kind](unsigned n) { return change_extension(of(n), kind); }; };

  for(const char *option : {"game-output", "lb-output", "ub-output", "varex-output"})
  {
    if(!cmdline.isset(option))
      continue;
    const std::string value = cmdline.getval(option);
    const std::string role = std::string("the file of --") + option + " '" + value + "'";
    const bool graph = std::string(option) != "varex-output";
    std::vector<std::pair<std::function<std::string(unsigned)>, std::string>> files{
      {fixed(value), role}};
    if(all)
      files.push_back(
        {numbered(value),
         "the numbered files of --" + std::string(option) + " '" + value + "' (--all)"});
    const std::size_t written = files.size();
    for(const char *kind : {"png", "pdf"})
      if(graph && cmdline.isset(kind))
        for(std::size_t k = 0; k < written; k++)
          files.push_back({picture(files[k].first, kind),
                           std::string("the ") + kind + " picture of " + files[k].second});
    // a picture is compared with its own graph too (--lb-output l.png
    // --png would put both in l.png)
    for(const auto &[name_of, file_role] : files)
      names.push_back(output_name(name_of, file_role, file_role));
  }

  for(const char *option : {"e", "cfg-final", "cfg"})
  {
    const bool letter = option[1] == 0;
    if(letter ? cmdline.isset(option[0]) : cmdline.isset(option))
    {
      const std::string value = letter ? cmdline.getval(option[0]) : cmdline.getval(option);
      names.push_back(output_name(fixed(value), option,
                                  std::string(letter ? "the file of -" : "the file of --") +
                                    option + " '" + value + "'"));
    }
  }

  if(all && cmdline.isset("cfg-output"))
    for(const char *kind : {"dot", "png"})
      names.push_back(
        output_name([kind](unsigned n) { return "cfg." + std::to_string(n) + "." + kind; },
                    "cfg-output", std::string("the ") + kind + " files of --cfg-output (--all)"));

  // the game's transition lists, beside the input
  if(cmdline.args.size() == 1 &&
     (cmdline.isset("game-output") || cmdline.isset("lb-output") || cmdline.isset("ub-output") ||
      cmdline.isset("count-transitions")))
  {
    const std::string input = cmdline.args.front();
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
