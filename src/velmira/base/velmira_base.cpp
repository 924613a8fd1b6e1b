// The driver's constructor (the options checked, the experiment file
// opened, the decision-diagram manager started), the closing of the
// experiment file, and the destructor.
#include "velmira.h"

#include <util/safe_output.h>

namespace velmira
{

velmirat::velmirat(int argc, const char **argv):
    dd_manager(nullptr), iteration(0), verbosity(0), bound(MAX), term_iteration(0), term_mode('m'),
    pause_iteration(0), total_time("total_time"), preprocessing_time("preprocessing_time"),
    tembix_time("tembix_time"), velmira_time("velmira_time"),
    velmira_abstraction_time("velmira_abstraction_time"),
    velmira_modelchecking_time("velmira_modelchecking_time"),
    velmira_refining_time("velmira_refining_time"), experiment_start(0), experiment_end(0),
    ns(context), message_handler(std::cout, &iteration), concrete_model(ns)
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
  cmdline.parse(static_cast<int>(arguments.size()) - 1, arguments.data(), velmira_options);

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

  if(cmdline.isset('e'))
  {
    const char *file = cmdline.getval('e');
    experiment_stream = std::make_unique<safe_ofstreamt>(file);
    if(!*experiment_stream)
      throw std::runtime_error(std::string("cannot open experiment file '") + file + "'");
    message_handler.set_stream(experiment_stream.get());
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

  message_handler.set_verbosity(verbosity);

  unsigned memory = 400000;
  if(cmdline.isset("cudd-memory") && convert(cmdline.getval("cudd-memory"), memory))
    throw std::runtime_error("invalid argument for '--cudd-memory'");

  dd_manager = DD_InitialiseCUDD(memory, 1e-15);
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
  // A run that ended by an error keeps its messages as well; whether
  // they could be written is then no longer reported.
  if(experiment_stream)
  {
    message_handler.set_stream(nullptr);
    experiment_stream->commit();
  }
}

}
