// marlcc: the goto binary it writes holds exactly what the compilation
// produced (on the shipped examples and on a file with the C library's
// assertions), its command line, and its errors on stderr with file and
// line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <goto-programs/goto_program_irep.h>
#include <marlcc/marlcc.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/arith_tools.h>
#include <util/irep.h>
#include <util/namespace.h>

#include <testing/limited_run.h>
#include <testing/marlcc_program.h>
#include <testing/option_table.h>
#include <testing/read_file.h>
#include <testing/recording_handler.h>

#ifndef VELMIRA_SOURCE_DIR
#define VELMIRA_SOURCE_DIR "."
#endif

namespace
{

// the symbols and instructions of two compilations, compared in full
// (comments such as locations included); the differences as text
std::string differences(const contextt &context_a, goto_functionst &functions_a,
                        const contextt &context_b, goto_functionst &functions_b)
{
  std::string result;

  for(const auto &s : context_a.symbols)
  {
    auto other = context_b.symbols.find(s.first);
    if(other == context_b.symbols.end())
    {
      result += "symbol missing: " + s.first.as_string() + "\n";
      continue;
    }
    irept a, b;
    s.second.to_irep(a);
    other->second.to_irep(b);
    if(!full_eq(a, b))
      result += "symbol differs: " + s.first.as_string() + "\n";
  }
  if(context_a.symbols.size() != context_b.symbols.size())
    result += "symbol counts differ\n";

  for(auto &f : functions_a.function_map)
  {
    auto other = functions_b.function_map.find(f.first);
    if(other == functions_b.function_map.end())
    {
      result += "function missing: " + f.first.as_string() + "\n";
      continue;
    }
    // targets are written as location numbers within the body; an empty
    // event or function name is not written and reads back as "nil"
    f.second.body.number_locations();
    other->second.body.number_locations();
    for(goto_programt::instructiont &i : other->second.body.instructions)
    {
      if(i.event == "nil")
        i.event.clear();
      if(i.function == "nil")
        i.function.clear();
    }
    irept a, b;
    convert(f.second.body, a);
    convert(other->second.body, b);
    if(!full_eq(a, b) || !full_eq(f.second.type, other->second.type) ||
       f.second.body_available != other->second.body_available)
      result += "function differs: " + f.first.as_string() + "\n";
  }
  if(functions_a.function_map.size() != functions_b.function_map.size())
    result += "function counts differ\n";

  return result;
}

TEST(marlcc, BinaryHoldsTheCompiledProgram)
{
  VELMIRA_REQUIRE_MARLCC();

  std::vector<std::pair<std::string, std::string>> programs;
  for(const auto &entry : std::filesystem::directory_iterator(VELMIRA_SOURCE_DIR "/examples"))
    if(entry.path().extension() == ".c")
      programs.emplace_back(entry.path().filename().string(), read_file(entry.path().string()));
  ASSERT_GE(programs.size(), 4u);

  programs.emplace_back("library_assert.c",
                        "#include <assert.h>\n"
                        "int nondet_int(void);\n"
                        "int main(void) {\n"
                        "  int x = nondet_int();\n"
                        "  assert(x != 3);\n"
                        "  return 0;\n"
                        "}\n");

  for(const auto &program : programs)
  {
    marlcc_programt from_binary;
    ASSERT_TRUE(from_binary.compile({{program.first, program.second}})) << program.first << "\n"
                                                                        << from_binary.errors;
    EXPECT_EQ(from_binary.errors, "") << program.first;

    // the same compilation in this process, of the same file in the same
    // directory, so that locations and module names agree
    cmdlinet cmdline;
    const char *argv[] = {"marlcc"};
    ASSERT_FALSE(cmdline.parse(1, argv, "(16)(32)(64)"));
    marlcc_configure(cmdline);

    recording_handlert handler;
    contextt context;
    goto_functionst functions;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(from_binary.path());
    const bool failed = marlcc_compile({program.first}, context, functions, handler);
    std::filesystem::current_path(cwd);
    ASSERT_FALSE(failed) << program.first;

    EXPECT_EQ(differences(context, functions, from_binary.context, from_binary.functions), "")
      << program.first;
    EXPECT_FALSE(from_binary.body("c::main").instructions.empty());
  }
}

TEST(marlcc, ErrorsOnStandardError)
{
  VELMIRA_REQUIRE_MARLCC();

  marlcc_programt p;
  EXPECT_FALSE(p.compile({{"bad.c", "int main()\n{\n  int x = = 3;\n}\n"}}));
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.errors.rfind("file bad.c line 3: syntax error before `='", 0), 0u) << p.errors;
  // nothing is left behind
  EXPECT_FALSE(std::filesystem::exists(p.path() + "/out.gb"));

  marlcc_programt q;
  EXPECT_FALSE(q.compile("int main() { return y; }\n"));
  EXPECT_EQ(q.status, 1);
  EXPECT_NE(q.errors.find("file main.c line 1"), std::string::npos) << q.errors;
}

// A program whose C entry function is only declared, or missing, has no
// entry point: nothing would start it.
TEST(marlcc, EntryFunctionWithoutBody)
{
  VELMIRA_REQUIRE_MARLCC();

  const std::pair<const char *, const char *> cases[] = {
    {"int f(void) { return 0; }\nint main(void);\n",
     "file main.c line 2: no body for the entry function `main'\n"},
    {"int f(void) { return 0; }\n", "no body for the entry function `main'\n"},
  };
  for(const auto &[source, error] : cases)
  {
    marlcc_programt p;
    EXPECT_FALSE(p.compile(source)) << source;
    EXPECT_EQ(p.status, 1) << source;
    EXPECT_EQ(p.errors, error) << source;
    EXPECT_FALSE(std::filesystem::exists(p.path() + "/out.gb"));
  }
}

// An array larger than the 32-bit address space is an error at its size
// (it used to be dropped with a warning, or, with a length the type of
// sizes cannot hold, to get no elements); one byte less is an array.
TEST(marlcc, ArrayTooLarge)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const char *declaration :
      {"int a[65536][65536];", "char a[4294967296];", "char a[3000000000];", "int a[1073741824];"})
  {
    marlcc_programt p;
    EXPECT_FALSE(p.compile(std::string(declaration) + "\nint main(void) { return 0; }\n"));
    EXPECT_EQ(p.status, 1) << declaration;
    EXPECT_EQ(p.errors, "file main.c line 1: array too large\n") << declaration;
  }
  marlcc_programt largest;
  EXPECT_TRUE(
    largest.compile("char a[4294967295u], b[2147483647];\nint main(void) { return 0; }\n"))
    << largest.errors;

  // members that fit one by one but not together: the struct's size (and
  // that of an array of it) would wrap
  marlcc_programt members;
  EXPECT_FALSE(members.compile("struct S { char a[3000000000u]; char b[3000000000u]; };\n"
                               "struct S s[2];\nint main(void) { return 0; }\n"));
  EXPECT_EQ(members.status, 1);
  EXPECT_EQ(members.errors, "file main.c line 1: struct too large\n");
  marlcc_programt fitting;
  EXPECT_TRUE(fitting.compile("struct S { char a[2147483648u]; char b[2147483647u]; } s;\n"
                              "int main(void) { return 0; }\n"))
    << fitting.errors;
}

// Sizes are computed at the width of the target's size type: under --64 a
// size above 2^32 is itself (it wrapped to 0 at 32 bits), and only what
// even 64 bits cannot hold is too large.
TEST(marlcc, SizesAtTheTargetWidth)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("char a[1u<<31][4];\n"
                        "struct s { char c[1u<<31][4]; int i; };\n"
                        "unsigned long x = sizeof(a), y = sizeof(long[1u<<30]),\n"
                        "  z = __builtin_offsetof(struct s, i);\n"
                        "int main(void) { return 0; }\n",
                        {"--64"}))
    << p.errors;
  for(const char *name : {"c::x", "c::y", "c::z"})
  {
    const exprt &value = p.context.symbols[name].value;
    mp_integer n;
    ASSERT_FALSE(to_integer(value, n)) << name << value.pretty();
    EXPECT_EQ(n, power(2, 33)) << name;
    EXPECT_EQ(value.type().get("width"), "64") << name;
  }

  for(const char *declaration : {"char a[1u<<31][1u<<31][4];", "long a[1u<<31][1u<<30];"})
  {
    marlcc_programt q;
    EXPECT_FALSE(
      q.compile(std::string(declaration) + "\nint main(void) { return 0; }\n", {"--64"}));
    EXPECT_EQ(q.status, 1) << declaration;
    EXPECT_EQ(q.errors, "file main.c line 1: array too large\n") << declaration;
  }
}

TEST(marlcc, Options)
{
  VELMIRA_REQUIRE_MARLCC();

  // -I and -D reach the preprocessor; without them the program is wrong
  const marlcc_programt::filest files{
    {"inc/size.h", "#define SIZE N\n"},
    {"main.c", "#include \"size.h\"\nint a[SIZE];\nint main() { return 0; }\n"}};
  marlcc_programt plain;
  EXPECT_FALSE(plain.compile(files));
  marlcc_programt p;
  ASSERT_TRUE(p.compile(files, {"-I", "inc", "-DN=3"})) << p.errors;
  const namespacet ns(p.context);
  const exprt &size =
    static_cast<const exprt &>(ns.follow(p.context.symbols["c::a"].type).find("size"));
  mp_integer n;
  EXPECT_FALSE(to_integer(size, n)) << size.pretty();
  EXPECT_EQ(n, 3);

  // the word size
  marlcc_programt wide;
  ASSERT_TRUE(wide.compile("long l; int main() { return 0; }\n", {"--64"})) << wide.errors;
  EXPECT_EQ(wide.context.symbols["c::l"].type.get("width"), "64");
  marlcc_programt narrow;
  ASSERT_TRUE(narrow.compile("int i; int main() { return 0; }\n", {"--16"})) << narrow.errors;
  EXPECT_EQ(narrow.context.symbols["c::i"].type.get("width"), "16");
}

TEST(marlcc, FilesOfOneNameInTwoFolders)
{
  VELMIRA_REQUIRE_MARLCC();

  // both are checked; their file-local variables stay apart
  marlcc_programt p;
  ASSERT_TRUE(
    p.compile({{"a/x.c", "static int s = 1;\nint fa(void) { return s; }\n"},
               {"b/x.c", "static int s = 2;\nint fb(void) { return s; }\n"},
               {"main.c", "int fa(void); int fb(void);\nint main() { return fa() + fb(); }\n"}}))
    << p.errors;
  EXPECT_TRUE(p.functions.function_map["c::fa"].body_available);
  EXPECT_TRUE(p.functions.function_map["c::fb"].body_available);

  std::set<std::string> statics;
  for(const auto &s : p.context.symbols)
    if(s.second.base_name == "s")
      statics.insert(s.first.as_string());
  EXPECT_EQ(statics.size(), 2u);
}

TEST(marlcc, CommandLine)
{
  struct
  {
    std::vector<const char *> arguments;
    const char *error;
  } cases[] = {
    {{"marlcc", "main.c"}, "exactly one output file must be given with -o"},
    {{"marlcc", "main.c", "-o", "a.gb", "-o", "b.gb"},
     "exactly one output file must be given with -o"},
    {{"marlcc", "-o", "a.gb"}, "no input file"},
    {{"marlcc", "--17", "main.c", "-o", "a.gb"}, "unknown option '--17'"},
    {{"marlcc", "--16", "--64", "main.c", "-o", "a.gb"},
     "only one of --16, --32 and --64 may be given"},
    {{"marlcc", "main.c", "-o"}, "missing value of an option"},
    {{"marlcc", "/nonexistent/main.c", "-o", "a.gb"}, "failed to open /nonexistent/main.c"},
    // a folder opens as a file does; an empty -I or -D value would make the
    // preprocessor take the argument after it for the folder or the macro
    {{"marlcc", "/", "-o", "a.gb"}, "failed to open /: it is a folder"},
    {{"marlcc", "-I", "", "main.c", "-o", "a.gb"}, "-I needs a folder, and '' names none"},
    {{"marlcc", "-D", "", "main.c", "-o", "a.gb"}, "-D needs a macro name, and '' has none"},
    {{"marlcc", "-D", "=1", "main.c", "-o", "a.gb"}, "-D needs a macro name, and '=1' has none"},
  };

  for(const auto &c : cases)
  {
    recording_handlert handler;
    EXPECT_EQ(
      marlcc_main(int(c.arguments.size()), const_cast<const char **>(c.arguments.data()), handler),
      1)
      << c.error;
    ASSERT_FALSE(handler.messages.empty()) << c.error;
    EXPECT_EQ(handler.messages.front().level, 1u);
    EXPECT_EQ(handler.messages.front().text.rfind(c.error, 0), 0u) << handler.messages.front().text;
  }
}

// The README's table of marlcc's options names every option the command
// line takes, and nothing else.
TEST(marlcc, ReadmeListsEveryOption)
{
  const std::string readme = read_file(VELMIRA_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(option_table_differences(readme, "### marlcc options", marlcc_options), "");
}

TEST(marlcc, OutputThatCannotBeWritten)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("int main() { return 0; }\n"));

  const std::string source = p.path() + "/main.c";
  const std::string output = p.path() + "/missing/out.gb";
  const char *argv[] = {"marlcc", source.c_str(), "-o", output.c_str()};
  recording_handlert handler;
  EXPECT_EQ(marlcc_main(4, argv, handler), 1);
  EXPECT_EQ(handler.last(), "failed to write " + output);
}

// the names in a directory, hidden ones included
std::vector<std::string> files_in(const std::string &directory)
{
  std::vector<std::string> names;
  for(const auto &e : std::filesystem::directory_iterator(directory))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(marlcc, OutputThatIsAnInputIsRefused)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("int main() { return 0; }\n"));
  const std::string source = p.path() + "/main.c";
  const std::string text = read_file(source);

  for(const std::string &output : {source, p.path() + "/./main.c"})
  {
    const char *argv[] = {"marlcc", source.c_str(), "-o", output.c_str()};
    recording_handlert handler;
    EXPECT_EQ(marlcc_main(4, argv, handler), 1);
    EXPECT_EQ(handler.last(), "the output file " + output + " is the input file " + source);
    EXPECT_EQ(read_file(source), text);
  }
}

// A file that the source includes, directly, through another header or an
// include path, and by any of its names, is refused as well, before the
// output is written.
TEST(marlcc, OutputThatAnIncludedFileIsRefused)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile({{"main.c", "#include \"h.h\"\n#include <g.h>\nint main() { return N; }\n"},
                         {"h.h", "#include \"n.h\"\n"},
                         {"n.h", "#define N 0\n"},
                         {"inc/g.h", "int g;\n"}},
                        {"-Iinc"}))
    << p.errors;
  const std::string source = p.path() + "/main.c";

  const struct
  {
    std::string output, header;
  } cases[] = {
    {p.path() + "/h.h", p.path() + "/h.h"},
    {p.path() + "/./n.h", p.path() + "/n.h"},
    {p.path() + "/inc/g.h", p.path() + "/inc/g.h"},
  };
  for(const auto &c : cases)
  {
    const std::string text = read_file(c.output);
    const std::string include = "-I" + p.path() + "/inc";
    const char *argv[] = {"marlcc", include.c_str(), source.c_str(), "-o", c.output.c_str()};
    recording_handlert handler;
    EXPECT_EQ(marlcc_main(5, argv, handler), 1) << c.output;
    EXPECT_EQ(handler.last(), "the output file " + c.output + " is the included file " + c.header);
    EXPECT_EQ(read_file(c.output), text) << c.output;
  }
  EXPECT_EQ(files_in(p.path()),
            (std::vector<std::string>{"h.h", "inc", "main.c", "n.h", "out.gb", "stderr"}));
}

// A write that fails half way (a file-size limit, as on a full disk) keeps
// the goto binary of an earlier run byte for byte and leaves no temporary
// file; a write that succeeds replaces a longer earlier file whole.
TEST(marlcc, FailedWriteKeepsTheEarlierBinary)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("int main() { return 0; }\n")) << p.errors;
  const std::string output = p.path() + "/out.gb";
  const std::string binary = read_file(output);
  ASSERT_GT(binary.size(), 8192u);
  const std::vector<std::string> before = files_in(p.path());

  const std::string earlier = "an earlier binary";
  std::ofstream(output, std::ios::binary) << earlier;
  limited_runt r =
    run_with_file_size_limit(p.path(), VELMIRA_MARLCC, {"main.c", "-o", "out.gb"}, 4096);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "failed to write out.gb\n");
  EXPECT_EQ(read_file(output), earlier);
  EXPECT_EQ(files_in(p.path()), before);

  std::ofstream(output, std::ios::binary) << std::string(binary.size() + 5000, 'x');
  ASSERT_TRUE(p.compile("int main() { return 0; }\n")) << p.errors;
  EXPECT_EQ(read_file(output), binary);
  EXPECT_EQ(files_in(p.path()), before);
}

// A device named as output is written and never removed: a character
// device like /dev/full (made in a private directory, so that the
// machine's own is never at stake; mknod needs root).
TEST(marlcc, FailedWriteToADeviceKeepsTheDevice)
{
  VELMIRA_REQUIRE_MARLCC();
  if(geteuid() != 0)
    GTEST_SKIP() << "mknod needs root";
  marlcc_programt p;
  ASSERT_TRUE(p.compile("int main() { return 0; }\n")) << p.errors;
  const std::string device = p.path() + "/full";
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);

  const std::string source = p.path() + "/main.c";
  const char *argv[] = {"marlcc", source.c_str(), "-o", device.c_str()};
  recording_handlert handler;
  EXPECT_EQ(marlcc_main(4, argv, handler), 1);
  EXPECT_EQ(handler.last(), "failed to write " + device);
  EXPECT_TRUE(std::filesystem::is_character_file(device));
}

} // namespace

// 2,000 variables declared in one block, each followed by a statement that
// reads it: every instruction lists `c` and the variables declared up to
// its statement (plus, on a declaration's own instructions, the temporary
// of its call), and nothing declared later.
TEST(marlcc, ManyDeclarationsInOneBlock)
{
  VELMIRA_REQUIRE_MARLCC();

  const unsigned n = 2000;
  std::string source = "_Bool prob_flip(double);\nint main(void)\n{\n  int c = 0;\n";
  for(unsigned i = 0; i < n; i++)
    source += "  _Bool b" + std::to_string(i) + " = prob_flip(0.5);\n  if(b" + std::to_string(i) +
      ") c++;\n";
  source += "  assert(c != 0);\n  return 0;\n}\n";

  marlcc_programt p;
  ASSERT_TRUE(p.compile(source)) << p.errors;

  // the names carry the module's name: take them from the declaration of c
  goto_programt &main = p.body("c::main");
  std::string prefix;
  for(const goto_programt::instructiont &i : main.instructions)
  {
    const std::string name =
      i.code.get_statement() == "decl" ? i.code.op0().get_string("identifier") : "";
    if(name.size() > 3 && name.compare(name.size() - 3, 3, "::c") == 0)
      prefix = name.substr(0, name.size() - 1);
  }
  ASSERT_NE(prefix, "");
  auto local = [&prefix](unsigned i) { return irep_idt(prefix + "b" + std::to_string(i)); };
  const irep_idt c = prefix + "c";

  // c is declared on line 4, b<i> on line 5 + 2 i; an instruction without
  // a line belongs to the statement before it
  unsigned declared = 0, checked = 0;
  const goto_programt::local_variablest *last = nullptr;
  for(const goto_programt::instructiont &i : main.instructions)
  {
    if(i.local_variables.empty())
      continue; // the entry function's own instructions around the body
    const std::string line = i.location.get_line().as_string();
    if(!line.empty())
      declared = std::min(n, std::stoul(line) < 5 ? 0u : (unsigned(std::stoul(line)) - 5) / 2 + 1);
    checked++;
    const std::size_t size = i.local_variables.size();
    ASSERT_TRUE(size == declared + 1 || size == declared + 2) << "instruction " << checked;
    ASSERT_EQ(i.local_variables.count(c), 1u) << "instruction " << checked;
    if(declared > 0)
    {
      ASSERT_EQ(i.local_variables.count(local(declared - 1)), 1u) << "instruction " << checked;
    }
    ASSERT_EQ(i.local_variables.count(local(declared)), 0u) << "instruction " << checked;
    last = &i.local_variables;
  }
  EXPECT_EQ(declared, n);
  // at least a declaration, a call, an assignment and a branch per pair
  EXPECT_GT(checked, 4 * n);

  // the last instruction of the block: all of them, and only them
  ASSERT_NE(last, nullptr);
  goto_programt::local_variablest all{c};
  for(unsigned i = 0; i < n; i++)
    all.insert(local(i));
  EXPECT_EQ(*last, all);
}

// Every construct of C that marlcc takes comes out as a binary that reads
// back with the checks velmira applies to its input: each program of the
// table compiles and its binary is read.
TEST(marlcc, EveryConstructReadsBack)
{
  VELMIRA_REQUIRE_MARLCC();
  const char *const programs[] = {
    // every compound assignment, increments, the comma and the conditional
    "int main(void) { int i = 7, *p = &i; unsigned u = 9; double d = 2;\n"
    "  i += 1; i -= 1; i *= 3; i /= 2; i %= 5; i <<= 2; i >>= 1; u >>= 1; i &= 7; i |= 8;\n"
    "  i ^= 1; d /= 3; p += 0; p -= 0; i++; ++i; i--; --i; i = (i, i ? i : 1);\n"
    "  return i ?: 2; }\n",
    // va_start, va_arg of several types, va_copy, va_end, a va_list passed on
    "#include <stdarg.h>\n"
    "struct P { char c; int i; };\n"
    "int next(va_list ap) { return va_arg(ap, int); }\n"
    "double f(int n, ...) { va_list ap, aq; va_start(ap, n); va_copy(aq, ap);\n"
    "  int a = va_arg(ap, int); double d = va_arg(ap, double); char *s = va_arg(ap, char *);\n"
    "  struct P p = va_arg(ap, struct P); int b = next(aq); va_end(aq); va_end(ap);\n"
    "  return a + d + s[0] + p.i + b; }\n"
    "int main(void) { struct P p = {1, 2}; return (int)f(1, 2, 3.0, \"x\", p); }\n",
    // a call of a variadic function through a pointer
    "#include <stdarg.h>\n"
    "int first(int n, ...) { va_list ap; va_start(ap, n); int a = va_arg(ap, int);\n"
    "  va_end(ap); return a; }\n"
    "int main(void) { int (*f)(int, ...) = first; return f(1, 5); }\n",
    // designated elements and compound literals, at file scope and in a function
    "struct S { int x, y[2]; };\n"
    "int a[4] = { [2] = 1, 3 }; struct S s = { .y[1] = 2 }; int *g = (int[]){ 1, 2 };\n"
    "int main(void) { static int *h = (int[]){ 3 }; struct S t = (struct S){ .x = 1 };\n"
    "  struct S *p = &(struct S){ 4, { 5, 6 } }; int m[2][2] = { [1] = { 7 }, [0][1] = 8 };\n"
    "  return a[3] + s.y[1] + g[1] + *h + t.x + p->y[1] + m[1][0] + m[0][1]; }\n",
    // statement expressions, switch, goto, unions, strings, sizeof, casts
    "union U { int i; char c[4]; };\n"
    "int main(void) { union U u = { 1 }; const char *t = \"ab\"; int r = ({ int z = 2; z; });\n"
    "  switch(r) { case 2: r = 3; break; default: goto out; } out:\n"
    "  return u.c[0] + t[1] + (int)sizeof(u) + (char)r; }\n",
  };
  for(const char *program : programs)
  {
    marlcc_programt p;
    EXPECT_TRUE(p.compile(program)) << program << p.errors << p.handler.last();
  }
}
