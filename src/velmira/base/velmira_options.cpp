// The option table, the help text made from it, and the reading of a
// parsed command line into the typed options.
#include "velmira_options.h"

#include <stdexcept>

namespace velmira
{

namespace
{

// A short name for the section type, so that a row of the table can say S::none or S::property.
// help_text uses it too, and the unnamed namespace keeps it out of other source files.
typedef help_sectiont S;

}

// The parser's string, the help text and the list of options without effect are all derived from
// these rows, so an option's spelling is written for them only here. Reading is separate: an
// option that should do something also needs a member and a line in the constructor below, which
// looks it up by its name without dashes.
const std::vector<option_rowt> &option_table()
{
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Each row is filled by position: spelling, argument, default, meaning, section, help,
  // no_effect. Long texts are adjacent literals that the compiler joins, so a stray or lost comma
  // between two pieces would shift the fields after it. A row in S::none leaves its help line
  // empty, as help_text does not print that section.
  static const std::vector<option_rowt> rows = {
    {"b:", "`max` or `min`", "`max`",
     "the bound to compute: the maximum or the minimum over the environment's choices", S::property,
     "  -b [max*,min]                   bound to compute", false},
    {"(cost)", "", "off",
     "the expected cost (`unit_cost()` calls) instead of the probability of a failing assertion",
     S::property, " --cost                           compute expected cost", false},
    {"(add-end-states)", "", "off",
     "the program's termination counts as the target too (with `--cost`: the cost until it ends)",
     S::property,
     " --add-end-states                 add terminating locations to reachability target", false},
    {"(claim):", "claim", "all",
     "check only this claim: `function.n`, or its number where it has no function", S::none, "",
     false},
    {"(do-checks)", "", "off", "add the bounds, division-by-zero and pointer checks as claims",
     S::none, "", false},
    {"(predicates):", "file", "none",
     "seed predicates from a file: one C expression per line, `#` and `//` lines skipped", S::none,
     "", false},
    {"(guards)", "", "off", "seed predicates also from the conditions of branches and assumptions",
     S::none, "", false},
    {"R:", "`eager`, `normal` or `lazy`", "`eager`",
     "how far new predicates go back: past every branch, not past one whose condition bears on "
     "them, nor (`lazy`) past a predicate that does",
     S::verification, "  -R [eager*,normal,lazy]         how to propagate of predicates", false},
    {"C:", "`nearest`, `coarsest` (`coarest`) or `any`", "`nearest`",
     "which refinable state is refined", S::verification,
     "  -C [nearest*,coarest,any]       which state to refine ", false},
    {"P:", "`predecessors`, `trace`, `global` or `none`", "`predecessors`",
     "where new predicates are propagated: to predecessors, along the path, everywhere, nowhere",
     S::verification, "  -P [predecessors*,trace,global] how to propagate of predicates ", false},
    {"A:", "`sat` or `mtbdd`", "`sat`",
     "the engine that abstracts probabilistic and non-deterministic assignments: SAT enumeration "
     "or MTBDDs",
     S::verification, "  -A [sat*,mtbdd]                 which abstraction engine to prefer ",
     false},
    {"r:", "n, at least 1", "1",
     "refinements per abstraction (numbers are digits only: `-r +3` and `-r \" 3\"` are refused)",
     S::verification, "  -r <n>                          refine <n> times per abstraction", false},
    {"(mix)", "", "off",
     "after a spurious path's refinement, refine by the strategies in the same pass as well",
     S::none, "", false},
    {"(cube)", "", "off",
     "refine by the cube of predicates on which the strategies' choices differ, not by one "
     "predicate",
     S::none, "", false},
    {"(no-simulation)", "", "off",
     "do not simulate the path to a refinable state; refine by the strategies alone", S::none, "",
     false},
    {"(no-propagate)", "", "off", "do not propagate new predicates to other locations", S::none, "",
     false},
    {"(edge-set-ordering)", "", "off",
     "propagate to predecessors in the order of the edge set, not of the locations", S::none, "",
     false},
    {"(refine-unreachable)", "", "off",
     "give predicates also to locations the last game found unreachable", S::none, "", false},
    {"(cudd-memory):", "kilobytes", "400000", "memory limit of the decision-diagram package",
     S::none, "", false},
    {"(memory-limit):", "megabytes, 0 for none", "8192",
     "memory limit of the whole run (address space beyond what the process holds at start), at "
     "which it ends in \"error: out of memory\" ([more](docs/limits.md#the-memory-of-a-run))",
     S::none, "", false},
    {"(no-opt1)", "", "off",
     "abstract every instruction in every iteration (no cached abstractions)", S::optimisations,
     " --no-opt1                        don't cache abstractions", false},
    {"(no-opt2)", "", "off", "no cache of the instructions' MTBDDs", S::optimisations,
     " --no-opt2                        don't cache mtbdds", false},
    {"(no-opt3)", "", "off",
     "accepted, with the warning that it has no effect (\"don't cache bounds\" in the help)",
     S::optimisations, " --no-opt3                        don't cache bounds", true},
    {"(no-opt4)", "", "off", "do not use the reachable states of earlier abstractions",
     S::optimisations,
     " --no-opt4                        don't use reachability information of previous "
     "abstractions",
     false},
    {"(no-opt5)", "", "off", "leave player 1's bits of symbolic transitions uncompressed",
     S::optimisations, " --no-opt5                        don't optimise player 1 non-determinism",
     false},
    {"(no-opt-mult)", "", "off", "the MTBDD engines' plain matrix product", S::optimisations,
     " --no-opt-mult                    don't optimise matrix multiplications", false},
    {"(no-opt-perm)", "", "off", "the MTBDD engines' plain variable substitution", S::optimisations,
     " --no-opt-perm                    don't optimise mtbdd variable permutations", false},
    {"(no-opt-ref)", "", "off",
     "pick states to refine from all states, not the relevant regions alone", S::optimisations,
     " --no-opt-ref                     don't just pick states to refine from relevant regions",
     false},
    {"(no-opt-decl)", "", "off",
     "a declaration becomes the assignment of a non-deterministic value", S::none, "", false},
    {"(no-unroll)", "", "off",
     "keep the program's loops and arrays as they are: no unrolling of counted loops, library "
     "loops of constant size and pointer walks over a few nodes, and no arrays split into one "
     "variable per cell",
     S::none, "", false},
    {"(no-pre)", "", "off", "no probability-0/1 precomputation; refused with `--cost`",
     S::optimisations, " --no-pre                         don't perform precomputation", false},
    {"(16)(32)(64)", "", "`--32`",
     "word size of the target: 16, 32 or 64 bits (one of them at most)", S::none, "", false},
    {"v:", "0 to 10", "8", "verbosity: the bound and predicates need 4, the timings 8", S::none, "",
     false},
    {"(show-goto-program)", "", "off", "print the preprocessed program and stop", S::other,
     " --show-goto-program              print the internal representation of the program", false},
    {"(show-value-sets)", "", "off", "print the points-to sets of the inlined program and stop",
     S::none, "", false},
    {"(cfg):", "file", "none",
     "write the program's control-flow graph in dot form and stop (status 1)", S::none, "", false},
    {"(varex-output):", "file", "none", "the abstraction as a varex model", S::other,
     " --varex-output <filename.vx>     print varex-style models for each abstraction", false},
    // --cfg-output takes no value: the files are cfg.N.dot
    {"(cfg-output)", "", "off",
     "with `--all`: the annotated control-flow graph of every iteration, `cfg.N.dot` and "
     "`cfg.N.png`",
     S::other,
     " --cfg-output                     output annotated control-flow graphs for each "
     "abstraction",
     false},
    {"(cfg-final):", "file", "none", "the control-flow graph annotated with the final abstraction",
     S::none, "", false},
    {"(cfg-preds)(cfg-preds2)(cfg-preds3)(cfg-preds4)", "", "off",
     "show the predicates in the control-flow graphs: as boxes, as numbers, in shared boxes, as "
     "predicate boxes",
     S::none, "", false},
    {"(full)", "", "off",
     "full graphs: every instruction in the control-flow graphs, the strategies in the game's "
     "picture",
     S::none, "", false},
    {"(game-output):", "file", "none", "the game as a dot graph", S::other,
     " --game-output <filename.dot>     output each abstraction", false},
    {"(lb-output):(ub-output):", "file", "none", "the lower and the upper strategy as dot graphs",
     S::none, "", false},
    {"(count-transitions)", "", "off",
     "count the game's transitions exactly (through its `.tra` list)", S::other,
     " --count-transitions              compute the exact number of transitions", false},
    {"(all)", "", "off", "write the output files after every iteration too, numbered", S::none, "",
     false},
    {"(png)(pdf)", "", "off",
     "render the files of `--game-output`, `--lb-output`, `--ub-output` with Graphviz; refused "
     "without one of them",
     S::none, "", false},
    {"i:", "n", "none", "from iteration n on, wait for a key after every iteration", S::other,
     "  -i <n>                          pause every abstraction after the <n>-th abstraction",
     false},
    {"t:", "n, `an`, `mn` or `rn`", "none",
     "stop after iteration n: after its abstraction (`a`), game solving (`m`, as n) or refinement "
     "(`r`)",
     S::other, "  -t <n>                          terminate after the <n>-th abstraction", false},
    {"e:", "file", "none",
     "messages and report go to this file, with the command and the wall-clock times", S::other,
     "  -e <file>                       write output to <file>", false},
    {"(debug)", "", "off", "print the local predicates of every location (at verbosity 10)",
     S::none, "", false},
    {"(help)", "", "off", "print the usage text and stop", S::other,
     " --help                           show help", false},
    {"(tembix)", "", "off",
     "run the non-probabilistic CEGAR mode first and start from its predicates", S::none, "",
     false},
    {"(modelchecker):", "name", "`cadence-smv`",
     "CEGAR mode: `cadence-smv`, `cmu-smv`, `nusmv`, `quilp`, `fenzo`, `drel` or `spin`", S::none,
     "", false},
    {"(abstractor):", "`wp` or `satqe`", "`wp`", "CEGAR mode: the abstractor", S::none, "", false},
    {"(refiner):", "`wp` or `lifter`", "`wp`", "CEGAR mode: the refiner", S::none, "", false},
    {"(simulator):", "`sat`", "`sat`", "CEGAR mode: the simulator", S::none, "", false},
    {"(loop-detection)", "", "off",
     "CEGAR mode: simulate with loop detection (a model checker that reports loops)", S::none, "",
     false},
    {"(prefix-first)", "", "off",
     "CEGAR mode: refine by new predicates along the failing prefix before constraining its "
     "transitions",
     S::none, "", false},
    {"(shortest-prefix)", "", "off", "CEGAR mode: search the shortest infeasible prefix of a path",
     S::none, "", false},
    {"(show-last-trace)", "", "off",
     "CEGAR mode: accepted, no effect (the loop keeps the flag and reads it nowhere)", S::none, "",
     false},
    {"(no-path-slicing)", "", "always on",
     "CEGAR mode: no path slicing in the simulator (velmira always sets it)", S::none, "", false},
    {"(v):(module):(iterations):(function):(initial-state):(ipplimit):I:D:(property):(error-label):"
     "(binary):(qa-out):",
     "value", "", "accepted, with the warning that it has no effect", S::none, "", true},
    {"(gui)(xml-ui)(no-library)(no-arch)(little-endian)(big-endian)(version)(show-basic-blocks)("
     "show-dereferenced-program)(show-pointer-goto-program)(show-goto-functions)(show-claims)(show-"
     "equations)(show-invariant-sets)(no-string-abstraction)(no-bounds-check)(no-div-by-zero-"
     "check)(no-pointer-check)(no-assertions)(overflow-check)(no-invariant-sets)(no-value-sets)("
     "no-simplify)(no-slicing)(check-data-races)(tembix-path-slicing)(abstractor-sum)(abstractor-"
     "enum)(abstract)(add-from)(precomputation)",
     "", "", "accepted, with the warning that it has no effect", S::none, "", true},
  };
  return rows;
}

// Walks the spelling once and turns each option into what a user types, dropping the colons that
// mark a value. For example "(ipplimit):I:D:" gives "--ipplimit", "-I" and "-D". A spelling must
// close each parenthesis it opens, since the inner scan looks for the closing one without testing
// for the end of the string.
std::vector<std::string> typed_names(const option_rowt &row)
{
  std::vector<std::string> names;
  // A character is either the start of a long name, a colon to skip, or a short option of its own.
  // Letters inside parentheses do not reach the short-option case, because the long-name branch
  // moves c past them.
  for(const char *c = row.spelling; *c != 0; c++)
    if(*c == '(')
    {
      const char *close = c;
      while(*close != ')')
        close++;
      // The range leaves out both parentheses: for "(cost)" it runs from index 1 up to, but not
      // including, index 5, which gives "--cost".
      names.push_back("--" + std::string(c + 1, close));
      // Leaves c on the closing parenthesis, and the loop's own increment then steps over it.
      // Without this the letters of the name would be read again as short options.
      c = close;
    }
    else if(*c != ':')
      names.push_back(std::string("-") + *c);
  return names;
}

// Joins the spellings of all rows without a separator, which works because each option marks its
// own end: the table starts as "b:(cost)(add-end-states)(claim):". Rows without effect are
// included, so that the parser is told of them as well.
const char *velmira_options()
{
  // The lambda runs once, on the first call, and its result is static because the function hands
  // out a pointer into it. A plain local string would leave the caller with a dangling pointer.
  static const std::string spelling = []
  {
    std::string all;
    for(const option_rowt &row : option_table())
      all += row.spelling;
    return all;
  }();
  return spelling.c_str();
}

// Goes through the whole table once for each section, so rows of one section may lie apart in the
// table and still be printed together. Within a section they keep the table's order.
std::string help_text()
{
  std::string text = "usage: velmira [options] <input-file>\n\n";
  // The order of this list is the order of the printed sections. S::none is absent, which is what
  // keeps its rows out of the help; a new section of the enum has to be added here to be printed.
  const std::pair<help_sectiont, const char *> sections[] = {{S::property, "PROPERTY: "},
                                                             {S::verification, "VERIFICATION: "},
                                                             {S::optimisations, "OPTIMISATIONS: "},
                                                             {S::other, "OTHER: "}};
  for(const auto &[section, title] : sections)
  {
    text += std::string(title) + "\n";
    // The help line is copied as it stands, with the padding that aligns its columns, so the
    // alignment has to be kept by hand in the table.
    for(const option_rowt &row : option_table())
      if(row.section == section)
        text += std::string(row.help) + "\n";
    text += "\n";
  }
  // Together with the blank line that closes the last section, the text ends in three blank lines.
  return text + "\n\n";
}

namespace
{

// Builds the exception and leaves the throw to the caller, so that a reader and the compiler both
// see where control ends. The option is passed with its dashes: invalid("-r") reads "invalid
// argument for '-r'".
std::runtime_error invalid(const std::string &option)
{
  return std::runtime_error("invalid argument for '" + option + "'");
}

// The value of an option among the words it may take, each with its
// meaning; the default when the option is not given.
template<typename T>
T one_of(const cmdlinet &cmdline, char option,
         std::initializer_list<std::pair<const char *, T>> words, T otherwise)
{
  // An absent option takes the default without looking at the words, so the default need not be
  // one of them.
  if(!cmdline.isset(option))
    return otherwise;
  // The copy into a std::string makes the comparison below one of contents, not of pointers.
  const std::string value = cmdline.getval(option);
  // Only the whole word in the same case matches: "max" is found, "MAX" or "ma" is not. An empty
  // value matches none of the words given below and so reaches the throw.
  for(const auto &[word, meaning] : words)
    if(value == word)
      return meaning;
  throw invalid(std::string("-") + option);
}

// Keeps an option that was not given apart from one given with an empty value: the first yields no
// value, the second an empty string.
std::optional<std::string> value_of(const cmdlinet &cmdline, const char *option)
{
  if(!cmdline.isset(option))
    return std::nullopt;
  return std::string(cmdline.getval(option));
}

}

// Each member starts from the default in its declaration, and the body changes it where the option
// is given. The plain arguments are copied and the CEGAR options built before the first check
// below. A refused value leaves by an exception, so no half-read object reaches the caller.
velmira_optionst::velmira_optionst(const cmdlinet &cmdline): inputs(cmdline.args), cegar(cmdline)
{
  // The values are checked in this order: only the first that is wrong is
  // reported.
  if(cmdline.isset('v') && (convert(cmdline.getval('v'), verbosity) || verbosity > 10))
    throw invalid("-v");

  // The value is an optional letter followed by a number. "r3" sets the stop point to refinement
  // and the iteration to 3; "3" and "m3" both mean game solving in iteration 3.
  if(cmdline.isset('t'))
  {
    std::string value = cmdline.getval('t');
    // Any other first character stays in the text, so "x3" is refused by convert.
    if(!value.empty() && (value[0] == 'a' || value[0] == 'm' || value[0] == 'r'))
    {
      // The letter m has no test of its own and falls through to the last case, which is also the
      // member's default.
      stop_point = value[0] == 'a' ? stop_pointt::abstraction
        : value[0] == 'r'          ? stop_pointt::refinement
                                   : stop_pointt::game;
      // convert accepts digits alone for an unsigned number, so the letter has to go first. A
      // letter with nothing behind it leaves an empty text, which convert refuses.
      value.erase(0, 1);
    }
    // convert needs a plain unsigned to write to, while the member is an optional. The member is
    // set only after the conversion has succeeded.
    unsigned iteration;
    // convert returns true on failure, so the condition reads as "could not be converted". A sign,
    // trailing characters or a number too large for unsigned end up here; 0 is accepted.
    if(convert(value, iteration))
      throw invalid("-t");
    stop_iteration = iteration;
  }

  // Takes a number only, with no letter in front. Without the option pause_iteration stays empty,
  // which is different from 0, a value that is accepted.
  if(cmdline.isset('i'))
  {
    unsigned iteration;
    if(convert(cmdline.getval('i'), iteration))
      throw invalid("-i");
    pause_iteration = iteration;
  }

  // The type of the result comes from the last argument alone, as nested braces take no part in
  // template deduction. The default therefore has to be of the enum's type here and in the calls
  // that follow.
  bound = one_of(cmdline, 'b', {{"max", MAX}, {"min", MIN}}, MAX);
  propagation = one_of(cmdline, 'P',
                       {{"none", propagationt::none},
                        {"global", propagationt::global},
                        {"trace", propagationt::trace},
                        {"predecessors", propagationt::predecessors}},
                       propagationt::predecessors);
  engine = one_of(cmdline, 'A', {{"sat", enginet::sat}, {"mtbdd", enginet::mtbdd}}, enginet::sat);
  reach = one_of(cmdline, 'R',
                 {{"lazy", reacht::lazy}, {"normal", reacht::normal}, {"eager", reacht::eager}},
                 reacht::eager);
  // "coarest" is the help text's spelling of coarsest
  refined_state = one_of(cmdline, 'C',
                         {{"nearest", refined_statet::nearest},
                          {"coarsest", refined_statet::coarsest},
                          {"coarest", refined_statet::coarsest},
                          {"any", refined_statet::any}},
                         refined_statet::nearest);

  no_pre = cmdline.isset("no-pre");
  cost = cmdline.isset("cost");
  // Both flags are read before this test, so the order in which they were typed does not matter.
  // They are set here and not in the list of flags at the end because the check needs them.
  if(no_pre && cost)
    throw std::runtime_error("cannot combine \"--no-pre\" with \"--cost\"");

  // convert takes 0 for a valid number, so the lower limit needs its own test. It runs after the
  // conversion has succeeded, when refinements holds the value given and no longer its default of
  // 1.
  if(cmdline.isset('r') && (convert(cmdline.getval('r'), refinements) || refinements == 0))
    throw invalid("-r");

  // one word size for the target (the run would otherwise take one of
  // them silently)
  unsigned widths = 0;
  // The first pair fixes the type of the list and the bare braces after it are converted to that
  // type; this holds for the two lists further down as well. The loop counts different widths, so
  // repeating the same one still counts as one.
  for(const auto &[option, width] : {std::pair{"16", 16u}, {"32", 32u}, {"64", 64u}})
    if(cmdline.isset(option))
    {
      widths++;
      // With several widths given this holds the last of the list for a moment, for example 64
      // after --16 and --64, but the count of 2 then ends in the exception. With none given the
      // default of 32 stays.
      word_width = width;
    }
  if(widths > 1)
    throw std::runtime_error("only one of --16, --32 and --64 may be given");

  // The number is written straight into the member, whose default remains when the option is
  // absent. Here, as for the memory limit below, 0 passes the check.
  if(cmdline.isset("cudd-memory") && convert(cmdline.getval("cudd-memory"), cudd_memory))
    throw invalid("--cudd-memory");
  // The member has 64 bits, so convert accepts larger numbers here than for the options read into
  // an unsigned.
  if(cmdline.isset("memory-limit") && convert(cmdline.getval("memory-limit"), memory_limit_mb))
    throw invalid("--memory-limit");

  // Read apart from the other file options because value_of takes a long name, and this option is
  // a single letter.
  if(cmdline.isset('e'))
    experiment_file = cmdline.getval('e');
  // Each long name is paired with the address of the member it fills, and the loop writes through
  // that pointer. The members must all be optional strings to fit the list. An option that was not
  // given assigns the empty optional. The files are not opened or checked here.
  for(const auto &[option, file] : {std::pair{"claim", &claim},
                                    {"predicates", &predicates},
                                    {"cfg", &cfg},
                                    {"varex-output", &varex_output},
                                    {"cfg-final", &cfg_final},
                                    {"game-output", &game_output},
                                    {"lb-output", &lb_output},
                                    {"ub-output", &ub_output}})
    *file = value_of(cmdline, option);

  // The same scheme for options without a value: each flag is assigned either way, true if given
  // and false if not. A new flag needs its row in the table, its bool member and its pair here.
  // The option --no-opt3 is left out because its row is marked as having no effect, so the loop
  // below picks it up.
  for(const auto &[option, flag] : {std::pair{"add-end-states", &add_end_states},
                                    {"do-checks", &do_checks},
                                    {"guards", &guards},
                                    {"tembix", &tembix},
                                    {"mix", &mix},
                                    {"cube", &cube},
                                    {"no-simulation", &no_simulation},
                                    {"no-propagate", &no_propagate},
                                    {"edge-set-ordering", &edge_set_ordering},
                                    {"refine-unreachable", &refine_unreachable},
                                    {"no-opt1", &no_opt1},
                                    {"no-opt2", &no_opt2},
                                    {"no-opt4", &no_opt4},
                                    {"no-opt5", &no_opt5},
                                    {"no-opt-mult", &no_opt_mult},
                                    {"no-opt-perm", &no_opt_perm},
                                    {"no-opt-ref", &no_opt_ref},
                                    {"no-opt-decl", &no_opt_decl},
                                    {"no-unroll", &no_unroll},
                                    {"help", &help},
                                    {"show-goto-program", &show_goto_program},
                                    {"show-value-sets", &show_value_sets},
                                    {"cfg-output", &cfg_output},
                                    {"cfg-preds", &cfg_preds},
                                    {"cfg-preds2", &cfg_preds2},
                                    {"cfg-preds3", &cfg_preds3},
                                    {"cfg-preds4", &cfg_preds4},
                                    {"full", &full},
                                    {"count-transitions", &count_transitions},
                                    {"all", &all},
                                    {"png", &png},
                                    {"pdf", &pdf},
                                    {"debug", &debug},
                                    {"show-last-trace", &show_last_trace}})
    *flag = cmdline.isset(option);

  // Collects the options given that nothing reads, in the table's order and not in the order
  // typed. The second character tells the two kinds apart: "--gui" is looked up by the string
  // "gui", "-I" by the character I. This also separates "--v", which is listed here, from the
  // verbosity option "-v", which is looked up by its character.
  for(const option_rowt &row : option_table())
    if(row.no_effect)
      for(const std::string &name : typed_names(row))
        if(name[1] == '-' ? cmdline.isset(name.c_str() + 2) : cmdline.isset(name[1]))
          without_effect.push_back(name);
}

}
