// The velmira command as a user runs it: input errors, option checks,
// the help text, the printouts of the preprocessed program and the
// control-flow graph.
#include "program_fixture.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <goto-programs/read_goto_binary.h>
#include <util/cmdline.h>
#include <util/std_types.h>
#include <velmira/base/velmira.h>

namespace
{

// the pointer is read from a table at a position the environment
// chooses, so that the write through it stays a dereference (a choice
// of the address itself would make it a write of a or of b)
const char *const pointer_program = "int nondet_int(void);\n"
                                    "int a, b, *p, *t[2] = {&a, &b};\n"
                                    "int main(void)\n"
                                    "{\n"
                                    "  p = t[nondet_int() & 1];\n"
                                    "  *p = 1;\n"
                                    "  return 0;\n"
                                    "}\n";

const char *const claims_program = "int nondet_int(void);\n"
                                   "int x, y;\n"
                                   "void f(void) { assert(x != 5); }\n"
                                   "int main(void)\n"
                                   "{\n"
                                   "  x = nondet_int();\n"
                                   "  f();\n"
                                   "  y = 10 / x;\n"
                                   "  assert(x > 0);\n"
                                   "  return 0;\n"
                                   "}\n";

const char *const function_pointer_program = "int nondet_int(void);\n"
                                             "int x;\n"
                                             "void inc(void) { x = x + 1; }\n"
                                             "void dec(void) { x = x - 1; }\n"
                                             "int main(void)\n"
                                             "{\n"
                                             "  void (*f)(void) = nondet_int() ? inc : dec;\n"
                                             "  f();\n"
                                             "  assert(x != 0);\n"
                                             "  return 0;\n"
                                             "}\n";

// The same claims in a program built by hand, with one claim at a
// location without function: global int x, y; main: x = nondet; c::f();
// y = 10 / x; assert(x > 0); assert(y < 3); c::f: assert(x != 5)
void write_claims_program(const std::string &path)
{
  test_programt prog;
  exprt x = prog.global("x", int_type());
  exprt y = prog.global("y", int_type());
  goto_programt &f = prog.function("c::f");
  test_programt::assertion(
    f, test_programt::binary("notequal", x, from_integer(5, int_type()), bool_typet()),
    test_programt::at("c::f", 10));
  test_programt::end(f);

  goto_programt &main = prog.function("main");
  test_programt::assign(main, x, test_programt::nondet(int_type()),
                        test_programt::at("c::main", 2));
  test_programt::call(main, "c::f", test_programt::at("c::main", 3));
  test_programt::assign(main, y,
                        test_programt::binary("/", from_integer(10, int_type()), x, int_type()),
                        test_programt::at("c::main", 4));
  test_programt::assertion(main,
                           test_programt::binary(">", x, from_integer(0, int_type()), bool_typet()),
                           test_programt::at("c::main", 5));
  locationt nowhere;
  nowhere.set_file("prog.c");
  nowhere.set_line(6);
  test_programt::assertion(
    main, test_programt::binary("<", y, from_integer(3, int_type()), bool_typet()), nowhere);
  test_programt::end(main);
  prog.write(path);
}

// main holds a call instruction whose statement is no call
void write_malformed_call_program(const std::string &path)
{
  test_programt prog;
  goto_programt &main = prog.function("main");
  goto_programt::targett call = main.add_instruction(FUNCTION_CALL);
  call->code = codet("skip");
  call->location = test_programt::at("c::main", 7);
  test_programt::end(main);
  prog.write(path);
}

const char *const progress = "[0] \"reading input-file 'prog.gb'\"\n"
                             "[0] \"removing function pointers\"\n"
                             "[0] \"inlining function calls\"\n";

const char *const analyses = "[0] \"doing pointer analysis\"\n"
                             "[0] \"removing pointers\"\n"
                             "[0] \"replacing dynamic memory allocations\"\n"
                             "[0] \"updating pointer analysis\"\n"
                             "[0] \"doing invariant analysis\"\n"
                             "[0] \"propagating invariants\"\n";

// the first lines of a run's output: reading, inlining and the count of
// locations, then `after`; "" when they are there, else the output
std::string progress_check(const std::string &out, const std::string &after)
{
  const std::string count = "[0] program_locations: ";
  if(out.compare(0, std::string(progress).size(), progress) != 0)
    return out;
  std::string::size_type line = std::string(progress).size();
  if(out.compare(line, count.size(), count) != 0)
    return out;
  std::string::size_type rest = out.find('\n', line) + 1;
  if(out.compare(rest, after.size(), after) != 0)
    return out;
  return "";
}

// the lines of the listing that show assertions
std::vector<std::string> assertions(const std::string &listing)
{
  std::vector<std::string> found;
  std::istringstream in(listing);
  std::string line;
  while(std::getline(in, line))
    if(line.find("ASSERT") != std::string::npos)
      found.push_back(line.substr(line.find("ASSERT")));
  return found;
}

class CliTest: public ::testing::Test
{
protected:
  temp_dirt dir;
};

}

// An input that cannot be verified ends the run with its reason on
// standard error, behind "error: ", at every verbosity (here -v 0, so
// that nothing else is printed): no file, a folder, a file that is no goto
// binary (text, empty), one that ends early, one whose instruction is not
// of its kind's form, and a whole binary with another one appended (which
// would go unverified).
TEST_F(CliTest, InputErrors)
{
  std::ofstream(dir / "notes.txt") << "not a program\n";
  std::ofstream(dir / "empty.gb").flush();
  std::ofstream(dir / "damaged.gb") << "GBF";
  std::filesystem::create_directory(dir / "folder");
  write_malformed_call_program(dir / "call.gb");
  write_claims_program(dir / "prog.gb");
  const std::string whole = read_file(dir / "prog.gb");
  std::ofstream(dir / "twice.gb", std::ios::binary) << whole << whole;
  std::ofstream(dir / "tail.gb", std::ios::binary) << whole << '\n';

  const std::string malformed = " is a malformed goto-binary: ";
  struct caset
  {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
    {{}, "no marlcc binary input-file specified"},
    {{"a.gb", "b.gb"}, "too many arguments"},
    {{"missing.gb"}, "input-file cannot be read"},
    {{"folder"}, "input-file cannot be read: 'folder' is a folder"},
    {{"notes.txt"}, "`notes.txt' is not a goto-binary."},
    {{"empty.gb"}, "`empty.gb' is not a goto-binary."},
    {{"damaged.gb"}, "`damaged.gb'" + malformed},
    {{"call.gb"},
     "`call.gb'" + malformed + "instruction 0 of `main' is not a well-formed function_call"},
    {{"twice.gb"}, "`twice.gb'" + malformed + "bytes follow the end of the goto binary"},
    {{"tail.gb"}, "`tail.gb'" + malformed + "bytes follow the end of the goto binary"},
  };
  for(const caset &c : cases)
  {
    std::vector<std::string> arguments{"-v", "0"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err.rfind("error: " + c.err, 0), 0u) << r.err;
    // one line, the error's
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }

  // at the default verbosity the reading is in the progress, the reason
  // is not, and the run ends there
  run_resultt call = run_velmira(dir, {"call.gb"});
  EXPECT_EQ(call.status, 1);
  EXPECT_EQ(call.out, "[0] \"reading input-file 'call.gb'\"\n");
  EXPECT_EQ(call.err,
            "error: `call.gb'" + malformed +
              "instruction 0 of `main' is not a well-formed function_call\n");
  // the whole binary alone is read
  EXPECT_EQ(run_velmira(dir, {"-v", "0", "--show-goto-program", "prog.gb"}).status, 0);
}

// One-byte changes of a compiled binary that its trees still read: each
// is refused by the reader, and the run ends there with status 1 instead
// of an abort or a bound of another program. The changes are made on the
// trees read back, as the byte changed them.
TEST_F(CliTest, DamagedCompiledBinariesAreRefused)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(
    dir, "coin.gb",
    "_Bool prob_flip(double); void assert(int);\n"
    "int main(void) { int n = 1; _Bool h = prob_flip(0.7); assert(!h || n == 0); return 0; }\n");
  const std::string compiled = dir / "coin.gb";

  // every expression node of every instruction
  using changet = std::function<void(exprt &)>;
  auto each_expression = [](goto_functionst &functions, const changet &change)
  {
    for(auto &entry : functions.function_map)
      for(goto_programt::instructiont &i : entry.second.body.instructions)
      {
        std::vector<exprt *> stack{&static_cast<exprt &>(i.code), &i.guard};
        while(!stack.empty())
        {
          exprt &e = *stack.back();
          stack.pop_back();
          change(e);
          for(exprt &op : e.operands())
            stack.push_back(&op);
        }
      }
  };
  auto renamed = [&](const char *from, const char *to)
  {
    return [&each_expression, from, to](goto_functionst &functions)
    {
      each_expression(functions,
                      [&](exprt &e)
                      {
                        if(e.id() == from)
                          e.id(to);
                      });
    };
  };
  // a function's body under another name, the name left without one
  auto moved = [](const char *from, const char *to)
  {
    return [from, to](goto_functionst &functions)
    {
      functions.function_map[to].body.swap(functions.function_map[from].body);
      functions.function_map[to].body_available = true;
      functions.function_map[from].body_available = false;
    };
  };
  // the value of the first constant of the type's kind
  auto revalued = [&](const char *kind, std::function<std::string(const std::string &)> value)
  {
    return [&each_expression, kind, value](goto_functionst &functions)
    {
      bool done = false;
      each_expression(functions,
                      [&](exprt &e)
                      {
                        if(!done && e.is_constant() && e.type().id() == kind)
                        {
                          e.set("value", value(e.get_string("value")));
                          done = true;
                        }
                      });
    };
  };

  const struct
  {
    const char *what;
    std::function<void(goto_functionst &)> change;
    const char *reason;
  } cases[] = {
    {"END_FUNCTION made ASSUME TRUE",
     [](goto_functionst &functions)
     {
       goto_programt::instructiont &end = functions.function_map["main"].body.instructions.back();
       end.type = ASSUME;
       end.guard = true_exprt();
     },
     "the body of `main' does not end with END_FUNCTION"},
    {"constant spelt coVstant", renamed("constant", "coVstant"), "unknown expression `coVstant'"},
    {"sideeffect spelt sideeff4ct", renamed("sideeffect", "sideeff4ct"),
     "unknown expression `sideeff4ct'"},
    {"entry function renamed", moved("main", "maiN"), "no body for the entry function `main'"},
    {"program's entry function renamed", moved("c::main", "c::maiN"),
     "the entry function `main' calls `c::main', which has no body"},
    {"bias of a damaged text",
     revalued("floatbv", [](std::string v) { return v.replace(40, 1, "x"); }),
     "has a bias that is not a numeric constant"},
    {"bias 1.5",
     revalued("floatbv",
              [](const std::string &) { return "0011111111111000" + std::string(48, '0'); }),
     "has a bias 1.5 that is not a probability in [0,1] (file main.c line 2 function main)"},
    {"bit string with another digit",
     revalued("signedbv", [](std::string v) { return v.replace(3, 1, "2"); }),
     "has a constant of type `signedbv' with the value"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    contextt context;
    goto_functionst functions;
    {
      std::ifstream in(compiled, std::ios::binary);
      null_message_handlert quiet;
      ASSERT_FALSE(read_goto_binary(in, context, functions, quiet));
    }
    c.change(functions);
    {
      std::ofstream out(dir / "damaged.gb", std::ios::binary);
      write_goto_binary(out, context, functions);
    }
    run_resultt r = run_velmira(dir, {"damaged.gb"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // the reason is the run's error, on standard error only
    EXPECT_EQ(r.err.rfind("error: `damaged.gb' is a malformed goto-binary: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("malformed"), std::string::npos) << r.out;
  }
}

// One-byte changes of a compiled binary that the tree reader takes but
// that leave types of no form the later stages know: the name of a kind
// misspelt (all types of that kind share it), the name "subtype" of the
// pointer types changed. Before, the first was answered or ended in an
// error of the solver, the second in an internal assertion.
TEST_F(CliTest, DamagedTypesAreRefused)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "point.gb",
          "_Bool prob_flip(double); void assert(int);\n"
          "struct point { int x; int *p; } g;\n"
          "int main(void) { struct point q; q.p = &q.x; q.x = prob_flip(0.25); g = q;\n"
          "  assert(*g.p == 0); return 0; }\n");
  const std::string compiled = read_file(dir / "point.gb");
  const struct
  {
    const char *from, *to, *reason;
  } cases[] = {
    {"signedbv", "signedav", "an unknown type `signedav'"},
    {"subtype", "subtypf", "a type `pointer' without an element type"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.from);
    // the first text of the name itself, not of "unsignedbv" (a text
    // follows its reference number, which may be any byte)
    std::string bytes = compiled;
    std::string::size_type at = 0;
    do
      at = bytes.find(c.from, at + 1);
    while(at != std::string::npos && bytes.compare(at - 2, 2, "un") == 0);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, std::string(c.from).size(), c.to);
    {
      std::ofstream out(dir / "damaged.gb", std::ios::binary);
      out << bytes;
    }
    run_resultt r = run_velmira(dir, {"-b", "min", "damaged.gb"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // the reason is the run's error, on standard error only
    EXPECT_EQ(r.err.rfind("error: `damaged.gb' is a malformed goto-binary: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("malformed"), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, OptionsAreCheckedBeforeTheFile)
{
  // each value check is covered by the driver's own tests; here the way
  // its errors reach the user
  struct caset
  {
    std::vector<std::string> arguments;
    const char *err;
  } cases[] = {
    {{"-v", "11"}, "error: invalid argument for '-v'\n"},
    {{"--no-pre", "--cost"}, "error: cannot combine \"--no-pre\" with \"--cost\"\n"},
    {{"--bogus"}, "error: unknown option '--bogus'\n"},
    // the file of -e is made only once the input can be read
    {{"-e", "no-such-dir/log.txt"}, "error: input-file cannot be read\n"},
  };
  for(const caset &c : cases)
  {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("missing.gb");
    run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(CliTest, Help)
{
  run_resultt r = run_velmira(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string usage = "usage: velmira [options] <input-file>\n";
  ASSERT_EQ(r.out.substr(0, 2 * usage.size() + 1), usage + "\n" + usage);
  EXPECT_NE(r.out.find("\nPROPERTY: \n  -b [max*,min]                   bound to compute\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  -C [nearest*,coarest,any]       which state to refine \n"),
            std::string::npos);
  const std::string end = " --help                           show help\n\n\n\n";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  // 38 lines of usage after the line and the empty line in front
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 40);

  // an option of the list shows a value (<n>, [a,b]) exactly when the
  // command line takes one after it
  cmdlinet parser;
  const char *no_arguments[] = {"velmira", nullptr};
  parser.parse(1, no_arguments, velmira::velmira_options());
  std::map<std::string, bool> takes_value;
  for(const cmdlinet::optiont &option : parser.options)
    takes_value[option.is_long ? "--" + option.long_name : std::string("-") + option.letter] =
      option.has_value;
  std::istringstream lines(r.out);
  unsigned listed = 0;
  for(std::string line; std::getline(lines, line);)
  {
    std::istringstream words(line);
    std::string option, next;
    words >> option >> next;
    if(option.compare(0, 1, "-") != 0)
      continue;
    ++listed;
    ASSERT_EQ(takes_value.count(option), 1u) << line;
    EXPECT_EQ(next[0] == '<' || next[0] == '[', takes_value[option]) << line;
  }
  EXPECT_EQ(listed, 26u);
}

// An option that the command line takes and nothing reads is accepted, and
// the run says that it has no effect.
TEST_F(CliTest, OptionWithoutEffect)
{
  run_resultt r = run_velmira(dir, {"--show-claims", "--iterations", "3", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("[0] warning: option '--iterations' has no effect\n"
                       "[0] warning: option '--show-claims' has no effect\n"
                       "usage: velmira [options] <input-file>\n"),
            std::string::npos)
    << r.out;
}

TEST_F(CliTest, GotoProgram)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "prog.gb", claims_program);

  run_resultt r = run_velmira(dir, {"--show-goto-program", "prog.gb"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(progress_check(r.out, analyses), "");
  const std::string listing = r.out.substr(r.out.find(analyses) + std::string(analyses).size());
  // the body of f is inlined, the claims are those of the program
  EXPECT_EQ(assertions(listing), (std::vector<std::string>{"ASSERT x != 5", "ASSERT x > 0"}));
  EXPECT_EQ(listing.find("[0]"), std::string::npos);
  EXPECT_NE(listing.find("END_FUNCTION"), std::string::npos);

  // the checks add a claim against division by zero
  run_resultt checked = run_velmira(dir, {"--do-checks", "--show-goto-program", "prog.gb"});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(assertions(checked.out),
            (std::vector<std::string>{"ASSERT x != 5", "ASSERT x != 0 // division by zero",
                                      "ASSERT x > 0"}));

  // quiet below the level of the progress messages
  run_resultt quiet = run_velmira(dir, {"-v", "5", "--show-goto-program", "prog.gb"});
  EXPECT_EQ(quiet.out, listing);

  // the messages go to the experiment file, the listing stays
  run_resultt logged = run_velmira(dir, {"-e", "log.txt", "--show-goto-program", "prog.gb"});
  EXPECT_EQ(logged.out, listing);
  EXPECT_EQ(read_file(dir / "log.txt"), r.out.substr(0, r.out.size() - listing.size()));
}

TEST_F(CliTest, FunctionPointers)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "prog.gb", function_pointer_program);

  // the call through f becomes a choice between the bodies of inc and dec,
  // made where the coin sets f: each of its ways calls the body f holds
  run_resultt r = run_velmira(dir, {"-v", "0", "--show-goto-program", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("f = &inc;"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f = &dec;"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x = x + 1;"), std::string::npos);
  EXPECT_NE(r.out.find("x = x - 1;"), std::string::npos);
  EXPECT_EQ(r.out.find("f()"), std::string::npos);
}

TEST_F(CliTest, ClaimSelection)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "from_c.gb", claims_program);
  // the names as the claims of C functions carry them
  for(const auto &[claim, kept] : std::vector<std::pair<const char *, const char *>>{
        {"f.1", "ASSERT x != 5"}, {"main.1", "ASSERT x > 0"}})
  {
    run_resultt r =
      run_velmira(dir, {"-v", "0", "--claim", claim, "--show-goto-program", "from_c.gb"});
    EXPECT_EQ(r.status, 0) << claim << r.err;
    EXPECT_EQ(assertions(r.out), std::vector<std::string>{kept}) << claim;
  }

  write_claims_program(dir / "prog.gb");

  struct caset
  {
    const char *claim;
    std::vector<std::string> kept;
  } cases[] = {
    {"c::f.1", {"ASSERT x != 5"}},
    {"c::main.1", {"ASSERT x > 0"}},
    // a claim without function is named by its number alone
    {"1", {"ASSERT y < 3"}},
    {"01", {"ASSERT y < 3"}},
  };
  for(const caset &c : cases)
  {
    run_resultt r =
      run_velmira(dir, {"-v", "0", "--claim", c.claim, "--show-goto-program", "prog.gb"});
    EXPECT_EQ(r.status, 0) << c.claim << r.err;
    EXPECT_EQ(assertions(r.out), c.kept) << c.claim;
  }

  struct errort
  {
    const char *claim, *err;
  } errors[] = {
    {"c::main.9", "error: claim c::main.9 not found\n"},
    {"2", "error: claim 2 not found\n"},
    {"c::main.1x", "error: invalid argument for '--claim'\n"},
  };
  for(const errort &e : errors)
  {
    run_resultt r =
      run_velmira(dir, {"-v", "0", "--claim", e.claim, "--show-goto-program", "prog.gb"});
    EXPECT_EQ(r.status, 1) << e.claim;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, e.err);
  }
}

TEST_F(CliTest, ValueSets)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "prog.gb", pointer_program);
  run_resultt r = run_velmira(dir, {"--show-value-sets", "prog.gb"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(progress_check(r.out, "[0] \"doing pointer analysis\"\n"), "");

  // the state in front of *p = 1: p points to a or to b, at offset 0
  std::string::size_type assignment = r.out.find("*p = 1;");
  ASSERT_NE(assignment, std::string::npos);
  std::string::size_type state = r.out.rfind("****", assignment);
  EXPECT_NE(r.out.substr(state, assignment - state).find("c::p = { <a, 0, int>, <b, 0, int> }"),
            std::string::npos)
    << r.out;
}

TEST_F(CliTest, ControlFlowGraph)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "prog.gb", pointer_program);

  // --png renders no control-flow graph: asked for without a graph output
  // that it renders, it is refused
  run_resultt r = run_velmira(dir, {"--cfg", "g.dot", "--png", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "error: --png renders the files of --game-output, --lb-output and "
            "--ub-output, and none is given\n");
  EXPECT_EQ(dir.files(), std::vector<std::string>{"prog.gb"});

  r = run_velmira(dir, {"--cfg", "g.dot", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(progress_check(r.out, "[0] \"writing control-flow graph (g.dot)\"\n"), "");
  EXPECT_EQ(r.out.find("pointer analysis"), std::string::npos);
  const std::string header =
    "digraph G {\ncolor=black;\norientation=portrait;\nfontsize=20;\ndpi=32;\n";
  const std::string graph = read_file(dir / "g.dot");
  EXPECT_EQ(graph.substr(0, header.size()), header);
  EXPECT_NE(graph.find("|  *p = 1;\"];\n"), std::string::npos) << graph;
  EXPECT_EQ(graph.substr(graph.size() - 2), "}\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"g.dot", "prog.gb"}));

  // the status is 1 either way: standard error tells a graph not written
  run_resultt missing = run_velmira(dir, {"-v", "0", "--cfg", "missing-dir/g.dot", "prog.gb"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "Cannot open output file.\n");
  EXPECT_EQ(missing.err, "error: cannot open output file (missing-dir/g.dot)\n");
}

TEST_F(CliTest, ProgramWithoutAssertionsHasTheBoundZero)
{
  VELMIRA_REQUIRE_MARLCC();
  compile(dir, "prog.gb", pointer_program);
  run_resultt r = run_velmira(dir, {"-v", "4", "prog.gb"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("[end] maximum_bound: [0,0]\n[end] predicates: \n"), std::string::npos)
    << r.out;
  EXPECT_EQ(r.err, "");
}
