/*******************************************************************\
 The driver's run: the input file, the preprocessing pipeline and the
 printouts that end the run early.
\*******************************************************************/
#include <velmira/base/velmira.h>

#include <cctype>
#include <iterator>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/allocation_sites.h>
#include <goto-programs/constant_cells.h>
#include <goto-programs/constrain_choices.h>
#include <goto-programs/dead_values.h>
#include <goto-programs/fresh_allocations.h>
#include <goto-programs/goto_check.h>
#include <goto-programs/goto_inline.h>
#include <goto-programs/program_names.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/read_only_objects.h>
#include <goto-programs/set_claims.h>
#include <goto-programs/unroll_loops.h>
#include <goto-symex/dynamic_allocation.h>
#include <langapi/mode.h>
#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/heap_rounds.h>
#include <pointer-analysis/pointer_walks.h>
#include <pointer-analysis/remove_function_pointers.h>
#include <util/config.h>
#include <util/i2string.h>
#include <util/options.h>
#include <util/safe_output.h>

#include "graph_writer.h"

namespace velmira
{

namespace
{

// A claim is named by its function, ".", and its number within the
// function, or by the number alone when it has no function; a bare
// number is given in its plain decimal form.
bool claim_name_of(const std::string &value, std::string &name)
{
  unsigned number;
  if(!convert(value, number))
  {
    name = i2string(number);
    return false;
  }

  std::string::size_type dot = value.rfind('.');
  if(dot == std::string::npos || dot == 0 || dot + 1 == value.size())
    return true;
  for(std::string::size_type i = dot + 1; i < value.size(); i++)
    if(value[i] < '0' || value[i] > '9')
      return true;
  name = value;
  return false;
}

// In a program of one thread (no thread is started) the end of the thread
// (pthread_exit) is the end of the program: it jumps to the end of main.
void end_program_at_thread_end(goto_programt &body)
{
  if(body.instructions.empty())
    return;
  for(const goto_programt::instructiont &i : body.instructions)
    if(i.type == START_THREAD)
      return;
  const goto_programt::targett end = std::prev(body.instructions.end());
  if(!end->is_end_function())
    return;
  bool changed = false;
  for(goto_programt::instructiont &i : body.instructions)
    if(i.type == END_THREAD)
    {
      i.make_goto(end);
      changed = true;
    }
  if(changed)
    body.update();
}

// The errors of the goto-binary reader (and its warning of a binary of
// another version) are kept, not printed among the progress messages:
// they end the run, as an error on standard error at every verbosity.
class reader_messagest: public message_handlert
{
public:
  explicit reader_messagest(message_handlert &_next): next(_next) { }

  using message_handlert::print;
  void print(unsigned level, const std::string &message) override
  {
    if(level > 2)
    {
      next.print(level, message);
      return;
    }
    std::string text = message;
    while(!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
      text.pop_back();
    (level == 1 ? errors : warnings).push_back(text);
  }

  // the reason a read failed: its errors, else its warnings
  std::string reason() const
  {
    const std::vector<std::string> &said = errors.empty() ? warnings : errors;
    std::string text;
    for(const std::string &s : said)
      text += (text.empty() ? "" : "; ") + s;
    return text.empty() ? "the input-file is no goto binary that can be read" : text;
  }

  // a read that succeeded prints its warnings as they came
  void pass_warnings()
  {
    for(const std::string &w : warnings)
      next.print(2, w);
  }

private:
  message_handlert &next;
  std::vector<std::string> errors, warnings;
};

}

void velmirat::usage()
{
  // the usage line, then the options of the table by part
  std::cout << help_text() << std::flush;
}

void velmirat::replace_dynamic_allocation(goto_programt &goto_program)
{
  // Assignments, calls and returns carry statements of their own kinds
  // besides OTHER; their statements are rewritten as well.
  for(goto_programt::instructiont &i : goto_program.instructions)
  {
    if(i.is_goto() || i.is_assume() || i.is_assert())
      ::replace_dynamic_allocation(ns, i.guard);
    else if(i.is_other() || i.is_assign() || i.is_function_call() || i.is_return())
      ::replace_dynamic_allocation(ns, i.code);
  }
}

void velmirat::replace(goto_programt &goto_program, const replace_mapt &what)
{
  for(goto_programt::instructiont &i : goto_program.instructions)
  {
    replace_expr(what, i.guard);
    replace_expr(what, i.code);
  }
}

void velmirat::write_graph(std::ostream &out, goto_programt &program)
{
  write_plain_graph(out, program, options.full, ns);
}

void velmirat::write_full_info_graph(std::ostream &out, goto_programt &program,
                                     qabstract_modelt &model, const graph_annotationst &annotations)
{
  const graph_predicate_optionst shown{options.full, options.cfg_preds, options.cfg_preds2,
                                       options.cfg_preds3, options.cfg_preds4};
  write_annotated_graph(out, program, model, annotations, shown, ns);
}

std::optional<int> velmirat::preprocess()
{
  total_time.start();
  preprocessing_time.start();

  if(options.help)
  {
    std::cout << "usage: velmira [options] <input-file>" << std::endl << std::endl;
    usage();
    return 0;
  }

  check_input();
  const std::string &file_name = options.inputs.front();
  std::ifstream in(file_name, std::ios::binary);

  if(options.word_width == 16)
    config.ansi_c.set_16();
  else if(options.word_width == 64)
    config.ansi_c.set_64();
  else
    config.ansi_c.set_32();
  // the presets leave the byte order open; without one, dereferencing
  // cannot read or write part of an object through a narrower or other
  // pointer type, and such a write would be lost
  config.ansi_c.endianness = configt::ansi_ct::IS_LITTLE_ENDIAN;
  if(!c_language)
    c_language.emplace(new_ansi_c_language);

  // The reader has reported what is wrong with a file that it cannot
  // read (naming the file); the run ends there instead of verifying what
  // was left. A file without a body for the entry point "main" holds no
  // program to verify.
  status(6, "reading input-file '" + file_name + "'");
  reader_messagest reader(message_handler);
  if(read_bin_goto_object(in, file_name, context, goto_functions, reader, "main"))
    throw std::runtime_error(reader.reason());
  reader.pass_warnings();

  const bool do_checks = options.do_checks;
  optionst checks;
  checks.set_option("bounds-check", do_checks);
  checks.set_option("div-by-zero-check", do_checks);
  checks.set_option("pointer-check", do_checks);
  checks.set_option("assertions", do_checks);
  checks.set_option("simplify", do_checks);
  checks.set_option("overflow-check", false);

  status(6, "removing function pointers");
  remove_function_pointers(context, checks, goto_functions, message_handler);

  goto_functionst::goto_functiont &main =
    concrete_model.goto_functions.function_map.emplace("main", goto_functionst::goto_functiont())
      .first->second;
  goto_programt &body = main.body;

  status(6, "inlining function calls");
  recursion_cuts = goto_inline_unrolled(goto_functions, ns, context, body, message_handler,
                                        recursion_depth, options.limits.recursion_instructions,
                                        &unrolled_depth, options.limits.recursion_depth);
  end_program_at_thread_end(body);

  add_failed_symbols(context);
  // From here on the order of the program's names is the order in which
  // the program uses them: ties between equally good predicates, cells or
  // locations break alike whatever the file or the variables are called.
  const auto rank_names = [&]()
  {
    name_ranks.reset();
    name_ranks.emplace(names_in_program_order(body));
  };
  rank_names();
  const limitst &limits = options.limits;
  if(!options.no_unroll)
  {
    // loops whose rounds the program fixes become copies of their bodies
    // with the counters as constants, each copy's allocations a site of
    // their own; without bounds checks, which would read them, a read
    // beyond an array is 0 there, as the decision procedure takes it
    unroll_limitst unroll = limits.unroll;
    unroll.beyond_arrays_zero = !do_checks;
    unroll_loops(ns, body, unroll);
    // walks of a pointer along a field over a few nodes: as many copies
    // as the pointer analysis finds steps to null
    unroll_pointer_walks(ns, body, limits.unroll);
    // the copies' allocation sites are names of their own: rank again
    rank_names();
  }
  main.body_available = true;
  main.type = goto_functions.function_map["main"].type;

  goto_check(ns, checks, body);

  // cells that the program reaches only at constant indices are scalars
  // of their own: their predicates and images are those of variables,
  // not of updates and selections of one array value
  if(!options.no_unroll)
    split_constant_cells(body, context, limits.constant_cells, limits.large_constant_cells,
                         limits.constant_cell_names);

  // what a new object holds before the program sets it is the
  // environment's choice, as for a local declared without a value
  write_fresh_allocations(ns, body, limits.fresh_allocation_cells);

  // a minimising environment may choose only what the assumptions after
  // its choice admit (a maximising one never gains by a failing one)
  if(options.bound == MIN)
    constrain_choices(ns, body, limits.choice_candidates);

  // an allocation that runs at most once is an object of its own, which
  // the pointer analysis tells apart from the others as it tells named
  // variables apart; its new names are ranked where the program uses them
  if(!options.no_unroll)
  {
    if(name_allocation_sites(body, context) != 0)
    {
      // the library's fills and copies of such objects (memset, calloc)
      // write whole members, a pointer's among them, and the links they
      // write bound the walks over the objects
      if(merge_byte_writes(ns, body, limits.unroll))
        unroll_pointer_walks(ns, body, limits.unroll);
      rank_names();
    }
    // loops over a few named objects (a list reversed or unlinked in
    // place) become their rounds, and each instruction is copied for the
    // addresses its pointers hold, so that a dereference is the cell it
    // reaches; not where the checks of dynamic memory are asked for,
    // which the dereferences themselves make
    if(!do_checks)
    {
      unroll_heap_rounds(ns, body, limits.unroll);
      rank_names();
    }
  }

  // a value that no run reads again is forgotten where it dies: states
  // that differ only in it behave alike, and predicates over it keep
  // them apart no longer
  forget_dead_values(body);

  body.number_locations();
  message_handler.print(8, "program_locations: " + i2string(unsigned(body.instructions.size())));

  if(options.cfg)
  {
    const std::string &graph_file = *options.cfg;
    safe_ofstreamt out(graph_file);
    status(6, "writing control-flow graph (" + graph_file + ")");
    if(!out)
    {
      std::cout << "Cannot open output file." << std::endl;
      // the status is 1 either way: standard error tells the difference
      failed_output("cannot open output file (" + graph_file + ")");
    }
    else
    {
      write_graph(out, body);
      if(!out.commit())
        throw std::runtime_error("failed to write " + graph_file);
    }
    return 1;
  }

  status(6, "doing pointer analysis");
  concrete_model.value_set_analysis(body);

  if(options.show_value_sets)
  {
    concrete_model.value_set_analysis.output(body, "", std::cout);
    return 0;
  }

  status(6, "removing pointers");
  remove_pointers(body, context, checks, concrete_model.value_set_analysis);

  status(6, "replacing dynamic memory allocations");
  replace_dynamic_allocation(body);
  // with the reads explicit, the fresh contents of an allocated object's
  // cell that the program sets before it reads them are no choice
  drop_overwritten_choices(body);
  // with no memory read through a pointer any more, an address only names
  // its object: the members of nodes and structs are variables of their
  // own, which the seed of the program's own state and the refiner's
  // values follow
  if(!options.no_unroll &&
     split_constant_cells(body, context, limits.constant_cells, limits.large_constant_cells,
                          limits.constant_cell_names, true) != 0)
    rank_names();
  body.number_locations();

  status(6, "updating pointer analysis");
  concrete_model.value_set_analysis.update(body);
  body.number_locations();

  // the reads of objects that nothing changes after their initialisation
  // become their constants, so that each instruction's abstraction knows
  // a table's contents
  fold_read_only_objects(body, ns, limits.read_only_cells);

  status(6, "doing invariant analysis");
  concrete_model.invariant_propagation(body);
  status(6, "propagating invariants");
  concrete_model.invariant_propagation.simplify(body);

  body.update();

  // A call below the unrolled levels that the analysis of the program's
  // values reaches, on the program as the passes leave it (where a walk
  // along the links of nodes reads named cells), asks for one level more
  // while the levels are below the probe's: the next run unrolls it
  // without a game at these levels. A run whose calls below are reached by
  // none goes on; its game asks again.
  if(recursion_cuts != 0 && unrolled_depth >= recursion_depth &&
     recursion_depth < std::min(recursion_probe_depth, options.limits.recursion_depth) &&
     may_reach(ns, body, is_recursion_cut))
  {
    status(6, "a call below the unrolled recursion may be reached: more levels are unrolled");
    deeper_recursion = true;
    next_recursion_depth = recursion_depth + 1;
    return 1;
  }

  if(options.claim)
  {
    std::string claim;
    if(claim_name_of(*options.claim, claim))
      throw std::runtime_error("invalid argument for '--claim'");
    set_claims(body, {claim});
  }

  if(options.show_goto_program)
  {
    for(goto_programt::const_targett it = body.instructions.begin(); it != body.instructions.end();
        ++it)
      body.output_instruction(ns, "", std::cout, it);
    return 0;
  }

  return std::nullopt;
}

}
