// C's meaning under velmira compared with gcc's, on deterministic programs:
// gcc -m32 -fpack-struct=1 -msse2 -mfpmath=sse (the packed 32-bit layout
// and the IEEE arithmetic that marlcc and velmira model) compiles and runs
// each program when the test runs, and the values it prints become the
// expected values of the same program compiled by marlcc. velmira must
// prove that every value is gcc's (assert(ok) answers [0,0]) and that the
// negation always fails (assert(!ok) answers [1,1]), so a verifier that
// answers [0,0] for everything fails too. Every binary is also read back by
// velmira --show-goto-program.
//
// The hand-written programs are test/differential/*.c: a prelude, then
//   static void run(void)
//   {
//     declarations
//
//     case
//
//     case ...
//   }
// with paragraphs (separated by blank lines) as cases: each case is its own
// program of the prelude, the declarations and that paragraph, so that a
// verification stays short. CHECK(e) records the value of e as an unsigned
// long long (gcc prints it, velmira compares it).
//
// The random programs are csmith's, for a few fixed seeds whose programs
// velmira answers in about a second, through scripts/differential (which
// also runs the long campaign of the same check).
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <functional>
#include <thread>

#include <util/shell_command.h>

#include "run_output.h"

namespace
{

namespace fs = std::filesystem;

const char *const gcc_flags = "gcc -m32 -fpack-struct=1 -msse2 -mfpmath=sse -w";

// runs a shell command; its exit status (-1 when it did not exit)
int shell(const std::string &command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// whether gcc can build and run a 32-bit program here
bool gcc_m32_works()
{
  static const bool works = []
  {
    temp_dirt dir;
    std::ofstream(dir / "probe.c") << "#include <stdio.h>\nint main(void){ return 0; }\n";
    return shell("cd " + shell_quote(dir.path) + " && " + gcc_flags +
                 " probe.c -o probe >/dev/null 2>&1 && ./probe") == 0;
  }();
  return works;
}

// CHECK( numbered in order of the text: CHECK(1, e), CHECK(2, e), ...;
// the number of checks
unsigned number_checks(std::string &text)
{
  unsigned count = 0;
  std::string out;
  std::size_t at = 0;
  for(std::size_t found; (found = text.find("CHECK(", at)) != std::string::npos; at = found + 6)
  {
    out += text.substr(at, found + 6 - at);
    out += std::to_string(++count) + ", ";
  }
  text = out + text.substr(at);
  return count;
}

// What one program means under gcc and under velmira, in its own folder
// (marlcc's preprocessing writes fixed file names into its working folder).
class differentialt
{
public:
  explicit differentialt(const fs::path &folder): folder(folder) { fs::create_directories(folder); }

  // runs `command` in the folder with its output in `name`.out and
  // `name`.err; its status
  int run(const std::string &name, const std::string &command)
  {
    return shell("cd " + shell_quote(folder.string()) + " && " + command + " >" + name + ".out 2>" +
                 name + ".err </dev/null");
  }

  std::string output(const std::string &name)
  {
    return read_file((folder / (name + ".out")).string());
  }
  std::string errors(const std::string &name)
  {
    return read_file((folder / (name + ".err")).string());
  }

  // compiles `source` (written as `name`.c) with marlcc, reads the binary
  // back, verifies it; the bound, or the reason there is none
  std::string bound(const std::string &name, const std::string &source)
  {
    std::ofstream(folder / (name + ".c")) << source;
    if(run(name + "-marlcc", shell_quote(VELMIRA_MARLCC) + " " + name + ".c -o " + name + ".gb") !=
       0)
      return "marlcc refused it: " + errors(name + "-marlcc");
    if(run(name + "-show", shell_quote(VELMIRA_EXE) + " --show-goto-program " + name + ".gb") != 0)
      return "velmira did not read it back: " + errors(name + "-show");
    run(name + "-velmira", shell_quote(VELMIRA_EXE) + " " + name + ".gb");
    std::string out = output(name + "-velmira");
    std::string value = report_value(out, "maximum_bound");
    return value != "<none>" ? value : "no bound: " + errors(name + "-velmira") + out;
  }

  const fs::path folder;
};

// One case of a hand-written program: gcc's values become the expected
// ones, and velmira must prove them and refute their negation; empty when
// both agree, else what differs.
std::string check_case(const fs::path &folder, std::string program)
{
  differentialt d(folder);
  const unsigned count = number_checks(program);

  std::ofstream(d.folder / "gcc.c")
    << "#include <stdio.h>\n"
       "#define CHECK(n, e) printf(\"%d %llu\\n\", n, (unsigned long long)(e))\n"
       "#line 1\n"
    << program << "int main(void){ run(); return 0; }\n";
  if(d.run("gcc", std::string(gcc_flags) + " gcc.c -o gcc && ./gcc") != 0)
    return "gcc failed: " + d.errors("gcc");

  std::map<unsigned, std::string> values;
  std::istringstream printed(d.output("gcc"));
  for(unsigned n; printed >> n;)
    printed >> values[n];
  if(values.size() != count)
    return "not every check ran once under gcc";

  std::string velmira = "void assert(int);\nstatic int ok = 1;\n"
                        "#define CHECK(n, e) (ok &= (unsigned long long)(e) == EXPECTED_##n)\n";
  for(const auto &v : values)
    velmira += "#define EXPECTED_" + std::to_string(v.first) + " " + v.second + "ULL\n";
  velmira += "#line 1\n" + program;

  const std::string holds =
    d.bound("holds", velmira + "int main(void){ run(); assert(ok); return 0; }\n");
  const std::string fails =
    d.bound("fails", velmira + "int main(void){ run(); assert(!ok); return 0; }\n");
  if(holds == "[0,0]" && fails == "[1,1]")
    return "";
  return "assert(ok) gives " + holds + ", assert(!ok) gives " + fails;
}

// the cases of a hand-written program: prelude, declarations and one
// paragraph each, as programs
std::vector<std::string> cases_of(const std::string &text)
{
  const std::string head = "static void run(void)\n{\n";
  const std::size_t body = text.find(head);
  const std::size_t end = text.rfind("}");
  if(body == std::string::npos || end == std::string::npos || end < body)
    return {};
  const std::string prelude = text.substr(0, body + head.size());
  std::vector<std::string> paragraphs;
  std::istringstream in(text.substr(body + head.size(), end - body - head.size()));
  std::string paragraph;
  for(std::string line; std::getline(in, line);)
    if(line.find_first_not_of(" \t") == std::string::npos)
    {
      if(!paragraph.empty())
        paragraphs.push_back(paragraph);
      paragraph.clear();
    }
    else
      paragraph += line + "\n";
  if(!paragraph.empty())
    paragraphs.push_back(paragraph);

  std::vector<std::string> cases;
  for(std::size_t p = 1; p < paragraphs.size(); ++p)
    cases.push_back(prelude + paragraphs[0] + paragraphs[p] + "}\n");
  return cases;
}

// runs `work(i)` for i < count on a few threads; the failures, in order
std::vector<std::string> in_parallel(std::size_t count,
                                     const std::function<std::string(std::size_t)> &work)
{
  std::vector<std::string> failures(count);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for(unsigned t = 0; t < 3; ++t)
    threads.emplace_back(
      [&]
      {
        for(std::size_t i; (i = next++) < count;)
          failures[i] = work(i);
      });
  for(std::thread &t : threads)
    t.join();
  std::vector<std::string> found;
  for(const std::string &f : failures)
    if(!f.empty())
      found.push_back(f);
  return found;
}

// A check that cannot run here skips itself, with what to install; with
// VELMIRA_REQUIRE_GCC_CHECK set (CI sets it) it fails instead, so that a
// machine without the packages does not run the check green without
// running it.
#define VELMIRA_CANNOT_CHECK(why)                                                                  \
  do                                                                                               \
  {                                                                                                \
    if(std::getenv("VELMIRA_REQUIRE_GCC_CHECK") != nullptr)                                        \
      FAIL() << why << " (VELMIRA_REQUIRE_GCC_CHECK is set)";                                      \
    GTEST_SKIP() << why;                                                                           \
  } while(false)

class GccDifferentialTest: public velmira_run_testt
{
protected:
  void SetUp() override
  {
    velmira_run_testt::SetUp();
    if(!gcc_m32_works())
      VELMIRA_CANNOT_CHECK("gcc -m32 cannot build and run a program here: install gcc-multilib");
  }

  // every case of every hand-written program in `names`
  void expect_agreement(const std::vector<std::string> &names)
  {
    std::vector<std::pair<std::string, std::string>> cases;
    for(const std::string &name : names)
    {
      const std::vector<std::string> found =
        cases_of(read_file(std::string(VELMIRA_DIFFERENTIAL) + "/" + name + ".c"));
      ASSERT_FALSE(found.empty()) << name;
      for(std::size_t c = 0; c < found.size(); ++c)
        cases.emplace_back(name + "-" + std::to_string(c + 1), found[c]);
    }
    for(const std::string &failure : in_parallel(
          cases.size(),
          [&](std::size_t i)
          {
            std::string failure = check_case(dir / cases[i].first, cases[i].second);
            return failure.empty() ? "" : cases[i].first + ": " + failure + "\n" + cases[i].second;
          }))
      ADD_FAILURE() << failure;
  }
};

} // namespace

TEST_F(GccDifferentialTest, IntegerOperatorsConstantsAndConversions)
{
  expect_agreement({"integers", "shifts", "conversions", "literals"});
}

TEST_F(GccDifferentialTest, CompoundAssignments)
{
  expect_agreement({"compound", "bitfields"});
}

TEST_F(GccDifferentialTest, ControlFlowCallsAndSideEffects)
{
  expect_agreement({"control", "functions"});
}

TEST_F(GccDifferentialTest, PointersAggregatesAndStrings)
{
  expect_agreement({"memory", "arrays"});
}

TEST_F(GccDifferentialTest, StringAndMemoryFunctionsOfConstantSizes)
{
  expect_agreement({"library"});
}

TEST_F(GccDifferentialTest, PointerCompoundAssignments)
{
  expect_agreement({"pointers"});
}

TEST_F(GccDifferentialTest, VariableArguments)
{
  expect_agreement({"variadic"});
}

TEST_F(GccDifferentialTest, VariableLengthArrays)
{
  expect_agreement({"vla"});
}

TEST_F(GccDifferentialTest, FloatsReadFromBytes)
{
  expect_agreement({"floats"});
}

TEST_F(GccDifferentialTest, DesignatedInitialisersAndCompoundLiterals)
{
  expect_agreement({"initialisers"});
}

TEST_F(GccDifferentialTest, LayoutOfBitFieldsOffsetsAlignmentsAndEnumerations)
{
  expect_agreement({"layout", "enums", "declarators"});
}

// csmith's programs of four seeds (each with pointers and 3 to 5
// statements): gcc's checksum asserted equal and asserted different, both
// binaries read back.
TEST_F(GccDifferentialTest, CsmithPrograms)
{
  for(const char *package : {"csmith", "python3"})
    if(shell(std::string("command -v ") + package + " >/dev/null 2>&1") != 0)
      VELMIRA_CANNOT_CHECK(package + std::string(" is not installed: install ") + package);
  if(!std::filesystem::is_directory("/usr/include/csmith"))
    VELMIRA_CANNOT_CHECK("csmith's headers are not installed: install libcsmith-dev");
  differentialt d(dir.path);
  const int status =
    d.run("campaign",
          std::string("python3 ") + shell_quote(VELMIRA_DIFFERENTIAL_SCRIPT) + " --build " +
            shell_quote(VELMIRA_BUILD_DIR) + " --seeds 30,39,40,42 --timeout 60 -j 2");
  const std::string table = d.output("campaign");
  EXPECT_EQ(status, 0) << table << d.errors("campaign");
  // all four agree; none disagrees, gives no answer, is refused or skipped
  EXPECT_TRUE(has_text(table, "| 30-42 | 4 | 0 | 0 | 0 | 0 | ")) << table;
}
