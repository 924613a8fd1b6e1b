// C source to goto programs in tests, through the project's own marlcc: the
// files are written into a fresh temporary directory, the built marlcc
// compiles them there into a goto binary, and the binary is read back into a
// symbol table and a function table, as the verifier reads its input.
//
// A test folder opts in with velmira_tests(LIBS zandric_goto_programs ...
// MARLCC) in its CMakeLists.txt (cmake/Velmira.cmake); then
//
//   TEST(strings, from_c)
//   {
//     VELMIRA_REQUIRE_MARLCC();
//     marlcc_programt p;
//     ASSERT_TRUE(p.compile("int main() { ... }")) << p.errors;
//     goto_programt &main = p.body("c::main");
//     std::string text = p.text("c::main");
//     ...
//   }
//
// compile() also takes several files ({{"a.c", text}, {"b/x.c", text}}) and
// marlcc's options ({"--64", "-DN=3"}). While the object lives, the target
// configuration is that of the compilation (word size from the options, IEEE
// floating point, Linux); it is restored at the end. In a build without
// src/marlcc (VELMIRA_ONLY), VELMIRA_REQUIRE_MARLCC() skips the test.
#ifndef VELMIRA_TESTING_MARLCC_PROGRAM_H
#define VELMIRA_TESTING_MARLCC_PROGRAM_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/goto_functions.h>
#include <goto-programs/read_goto_binary.h>
#include <langapi/mode.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/tempfile.h>

#include "c_language.h"
#include "saved_config.h"
#include "fresh_directory.h"
#include "recording_handler.h"

#define VELMIRA_REQUIRE_MARLCC()                                                                   \
  do                                                                                               \
  {                                                                                                \
    if(!marlcc_programt::available())                                                              \
      GTEST_SKIP() << "marlcc is not part of this build";                                          \
  } while(0)

class marlcc_programt
{
public:
  typedef std::vector<std::pair<std::string, std::string>> filest;

  contextt context;
  goto_functionst functions;
  int status = -1;            // marlcc's exit status
  std::string errors;         // what marlcc wrote to standard error
  recording_handlert handler; // messages of reading the binary back

  marlcc_programt() = default;
  marlcc_programt(const marlcc_programt &) = delete;
  marlcc_programt &operator=(const marlcc_programt &) = delete;

  static bool available()
  {
#ifdef VELMIRA_MARLCC
    return true;
#else
    return false;
#endif
  }

  // one file, main.c (the file's name goes into the names of its local
  // symbols: compile({{"a.c", text}}) names it otherwise)
  bool compile(const std::string &text, const std::vector<std::string> &options = {})
  {
    return compile(filest{{"main.c", text}}, options);
  }

  // Writes the files, runs marlcc on them in their directory and reads the
  // goto binary back; true when marlcc succeeded and the binary was read.
  bool compile(const filest &files, const std::vector<std::string> &options = {})
  {
    if(!available())
    {
      errors = "marlcc is not part of this build";
      return false;
    }

    if(!owned)
    {
      owned.emplace();
      directory = owned->path;
    }

    std::vector<std::string> arguments{"marlcc"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for(const auto &file : files)
    {
      const std::filesystem::path path = std::filesystem::path(directory) / file.first;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << file.second;
      arguments.push_back(file.first);
    }
    arguments.push_back("-o");
    arguments.push_back("out.gb");

    status = run(arguments);
    errors = read(directory + "/stderr");
    set_configuration(options);

    if(status != 0)
      return false;

    std::ifstream in(directory + "/out.gb", std::ios::binary);
    return !read_goto_binary(in, context, functions, handler);
  }

  // the directory of the files (empty before the first compile)
  const std::string &path() const
  {
    return directory;
  }

  // the body of a function of the table (a test failure when it is missing)
  goto_programt &body(const std::string &function)
  {
    auto f = functions.function_map.find(function);
    if(f == functions.function_map.end())
    {
      ADD_FAILURE() << "no function " << function;
      static goto_programt none;
      return none;
    }
    return f->second.body;
  }

  // the body as the program text of the goto programs
  std::string text(const std::string &function)
  {
    std::ostringstream out;
    const namespacet ns(context);
    body(function).output(ns, function, out);
    return out.str();
  }

private:
  // what marlcc's options set (set_configuration) and the language the
  // binary is read back with last as long as the object
  saved_configt saved_config;
  c_language_registrationt c_language;
  // the directory, made at the first compile
  std::optional<fresh_directoryt> owned;
  std::string directory;

  int run(const std::vector<std::string> &arguments) const
  {
#ifdef VELMIRA_MARLCC
    std::vector<char *> argv;
    for(const std::string &a : arguments)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);

    pid_t pid;
    int result = posix_spawn(&pid, VELMIRA_MARLCC, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if(result != 0)
      return -1;

    int wait_status;
    if(waitpid(pid, &wait_status, 0) != pid || !WIFEXITED(wait_status))
      return -1;
    return WEXITSTATUS(wait_status);
#else
    (void)arguments;
    return -1;
#endif
  }

  static std::string read(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // the configuration marlcc compiled with
  static void set_configuration(const std::vector<std::string> &options)
  {
    config.ansi_c.set_32();
    for(const std::string &o : options)
      if(o == "--16")
        config.ansi_c.set_16();
      else if(o == "--64")
        config.ansi_c.set_64();
    config.ansi_c.use_fixed_for_float = false;
    config.ansi_c.platform = configt::ansi_ct::I386_LINUX;
    config.ansi_c.endianness = configt::ansi_ct::IS_LITTLE_ENDIAN;
  }
};

#endif
