#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_preprocess.h>

#include "c_whole_file_test_util.h"

namespace
{

// the preprocessed text of a file, or of a text given as a stream
std::string preprocessed(ansi_c_languaget &language, const std::string &path,
                         recording_handlert &handler, bool &failed, const std::string &text = "")
{
  std::istringstream in(text);
  std::ostringstream out;
  failed = language.preprocess(in, path, out, handler);
  return out.str();
}

} // namespace

// The predefined macros follow the configured target, not this machine.
TEST(c_preprocess, command_follows_the_target)
{
  struct caset
  {
    configt::ansi_ct::ost platform;
    unsigned word_size;
    std::vector<std::string> present, absent;
  };
  const caset cases[] = {
    {configt::ansi_ct::NO_OS,
     32,
     {" -nostdinc", " -D__WORDSIZE=32", " -D__INT_MAX__=2147483647", " -D__LONG_MAX__=2147483647L",
      " -D __SIZE_TYPE__=\"long unsigned int\"", " -D__STDC_VERSION__=199901L",
      " -D_POSIX_C_SOURCE=200112L -D__NO_CTYPE -D__INT_MAX__="},
     {"-Dlinux", "-D__x86_64", "-D _WIN32"}},
    {configt::ansi_ct::I386_WIN32,
     32,
     {" -D _MSC_VER=1400", " -D _WIN32", " -D__STDC_IEC_559__=1", " -D__STDC_ISO_10646__=1"},
     {" -D__null=0", " -D__WORDSIZE=", " -D__GNUC__=4", " -D__INT_MAX__", "__NO_CTYPE"}},
    {configt::ansi_ct::I386_LINUX,
     64,
     {" -Dlinux -D__linux -D__linux__ -D__gnu_linux__", " -D__x86_64=1 -D__LP64__=1",
      " -D__LONG_MAX__=9223372036854775807L", " -D__WORDSIZE=64", " -D__NO_CTYPE"},
     {"-nostdinc", "-D__APPLE__"}},
    {configt::ansi_ct::PPC_MACOS,
     16,
     {" -D__APPLE__ -D__MACH__ -D__BIG_ENDIAN__", " -D__LONG_LONG_MAX__=2147483647L",
      " -D __SIZE_TYPE__=\"unsigned int\"", " -D__INT_MAX__=32767"},
     {"-Di386", "-nostdinc"}},
  };

  for(const caset &c : cases)
  {
    config_guardt guard;
    config.ansi_c.platform = c.platform;
    if(c.word_size == 64)
      config.ansi_c.set_64();
    else if(c.word_size == 16)
      config.ansi_c.set_16();

    const std::string command = c_preprocess_command("prog.c", "err.txt");
    EXPECT_EQ(command.rfind("gcc -E -undef -D__ZANDRIC__", 0), 0u) << command;
    for(const std::string &text : c.present)
      EXPECT_NE(command.find(text), std::string::npos) << text << " in " << command;
    for(const std::string &text : c.absent)
      EXPECT_EQ(command.find(text), std::string::npos) << text << " in " << command;
  }

  // a file name that starts with a dash is not taken for an option
  config_guardt guard;
  EXPECT_NE(c_preprocess_command("-o.c", "err.txt").find(" './-o.c' 2> 'err.txt'"),
            std::string::npos);
}

// Defines, include paths and file names reach the preprocessor as one
// argument each, whatever they hold; nothing in them runs.
TEST(c_preprocess, values_cannot_change_the_command)
{
  config_guardt guard;
  test_directoryt directory;
  config.ansi_c.platform = configt::ansi_ct::NO_OS;
  config.ansi_c.defines = {"GREETING=\"hi there\" 'x'",
                           "EVIL=1; touch " + directory.path + "/pwned"};
  config.ansi_c.include_paths = {directory.path + "/it's here"};
  directory.write("it's here/quoted.h", "int from_header;\n");

  const std::string file =
    directory.write("a file's name $(touch pwned).c", "#include \"quoted.h\"\nGREETING EVIL\n");

  ansi_c_languaget language;
  recording_handlert handler;
  bool failed;
  const std::string text = preprocessed(language, file, handler, failed);

  EXPECT_FALSE(failed) << handler.last();
  EXPECT_NE(text.find("int from_header;"), std::string::npos) << text;
  EXPECT_NE(text.find("\"hi there\" 'x' 1; touch"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(directory.path + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_TRUE(directory.leftovers().empty());
}

// A text without a file name goes through a private file that is gone
// afterwards; every byte of the output arrives.
TEST(c_preprocess, stream_input_and_raw_bytes)
{
  config_guardt guard;
  test_directoryt directory;
  ansi_c_languaget language;
  recording_handlert handler;
  bool failed;

  const std::string text =
    preprocessed(language, "", handler, failed, "#define N 3\nint n = N; char *s = \"\xff\";\n");

  EXPECT_FALSE(failed) << handler.last();
  EXPECT_NE(text.find("int n = 3; char *s = \"\xff\";"), std::string::npos) << text;
  EXPECT_TRUE(directory.leftovers().empty());
}

// A failing preprocessor reports its diagnostics with their locations,
// then the failure; its temporary files are removed.
TEST(c_preprocess, error_directive_fails_with_location)
{
  config_guardt guard;
  test_directoryt directory;
  const std::string file = directory.write("bad.c", "int a;\n#error boom\n");

  ansi_c_languaget language;
  recording_handlert handler;
  bool failed;
  preprocessed(language, file, handler, failed);

  ASSERT_TRUE(failed);
  ASSERT_GE(handler.messages.size(), 2u);
  const auto &first = handler.messages.front();
  EXPECT_EQ(first.level, 1u);
  EXPECT_EQ(first.location.get_file(), file);
  EXPECT_EQ(first.location.get_line(), "2");
  EXPECT_NE(first.text.find("#error boom"), std::string::npos) << first.text;
  EXPECT_EQ(handler.messages.back().level, 1u);
  EXPECT_EQ(handler.messages.back().text, "Preprocessing failed");
  EXPECT_TRUE(directory.leftovers().empty());
}

// Files ending in ".i" are preprocessed already; only the part after
// the last dot counts.
TEST(c_preprocess, preprocessed_files)
{
  config_guardt guard;
  test_directoryt directory;
  ansi_c_languaget language;
  recording_handlert handler;
  bool failed;

  const std::string done = directory.write("prog.i", "#error not run\nint x;\n");
  EXPECT_EQ(preprocessed(language, done, handler, failed), "#error not run\nint x;\n");
  EXPECT_FALSE(failed);

  const std::string missing = directory.path + "/missing.i";
  EXPECT_EQ(preprocessed(language, missing, handler, failed), "");
  EXPECT_TRUE(failed);
  EXPECT_EQ(handler.last(), "failed to open " + missing);

  const std::string plain = directory.write("dir.old/prog", "#define X 1\nint y = X;\n");
  EXPECT_NE(preprocessed(language, plain, handler, failed).find("int y = 1;"), std::string::npos);
  EXPECT_FALSE(failed);
}

// The parsed program sees the macro that marks this front end.
TEST(c_preprocess, front_end_macro)
{
  c_programt program;
  EXPECT_FALSE(program.add("prog.c", "#ifdef __ZANDRIC__\nint ok;\n#endif\n"))
    << program.all_messages();
  EXPECT_TRUE(program.has("c::ok"));
}
