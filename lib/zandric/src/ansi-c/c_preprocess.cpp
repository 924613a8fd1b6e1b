/*******************************************************************\
 Preprocessing of C files through "gcc -E". The command runs through
 the shell; the preprocessed text is read from its standard output,
 its diagnostics from a file. The temporary files live in a private
 directory of their own, made afresh for every run and removed with
 everything in it on every path, so that neither users' files nor
 parallel runs are touched.
\*******************************************************************/
#include "c_preprocess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <util/config.h>
#include <util/i2string.h>
#include <util/message_stream.h>
#include <util/safe_output.h>
#include <util/shell_command.h>
#include <util/tempfile.h>

namespace
{

// a file name that the preprocessor cannot take for an option
std::string file_argument(const std::string &file_name)
{
  if(!file_name.empty() && file_name[0] == '-')
    return shell_quote("./" + file_name);
  return shell_quote(file_name);
}

// the limits and types of the target, by word size
struct word_size_macrost
{
  unsigned word_size;
  const char *long_long_max;
  const char *long_max;
  const char *size_type;
};

const word_size_macrost word_size_macros[] = {
  {16, "2147483647L", "2147483647", "\"unsigned int\""},
  {32, "9223372036854775807LL", "2147483647L", "\"long unsigned int\""},
  {64, "9223372036854775807LL", "9223372036854775807L", "\"long unsigned int\""},
};

void append_word_size_macros(std::string &command, unsigned word_size)
{
  for(const word_size_macrost &row : word_size_macros)
  {
    if(row.word_size != word_size)
      continue;

    const char *int_max = word_size == 16 ? "32767" : "2147483647";
    command += std::string(" -D__INT_MAX__=") + int_max;
    command += " -D__CHAR_BIT__=8";
    command += std::string(" -D__WCHAR_MAX__=") + int_max;
    command += " -D__SCHAR_MAX__=127";
    command += " -D__SHRT_MAX__=32767";
    command += std::string(" -D__LONG_LONG_MAX__=") + row.long_long_max;
    command += std::string(" -D__LONG_MAX__=") + row.long_max;
    command += " -D__FLT_MIN__=1.17549435e-38F";
    command += " -D__FLT_MAX__=3.40282347e+38F";
    command += " -D__FLT_MANT_DIG__=24";
    command += " -D__LDBL_MIN__=3.36210314311209350626e-4932L";
    command += " -D__LDBL_MAX__=1.18973149535723176502e+4932L";
    command += " -D__LDBL_MANT_DIG__=64";
    command += " -D__DBL_MIN__=2.2250738585072014e-308";
    command += " -D__DBL_MAX__=1.7976931348623157e+308";
    command += " -D__DBL_MANT_DIG__=53";
    if(word_size == 64)
      command += " -D__x86_64=1 -D__LP64__=1 -D__x86_64__=1 -D_LP64=1";
    command += std::string(" -D __SIZE_TYPE__=") + row.size_type;
    command += " -D __PTRDIFF_TYPE__=int";
    command += " -D __WCHAR_TYPE__=int";
    command += " -D __WINT_TYPE__=int";
    command += " -D __INTMAX_TYPE__=\"long long int\"";
    command += " -D __UINTMAX_TYPE__=\"long long unsigned int\"";
  }
}

// A directory for the temporary files of one run, readable by its
// owner only; the files named through it and the directory itself are
// removed when it goes.
class temporary_directoryt
{
public:
  temporary_directoryt(): path(get_temporary_directory(base() + "/zandric_cpp_XXXXXX")) { }

  temporary_directoryt(const temporary_directoryt &) = delete;
  temporary_directoryt &operator=(const temporary_directoryt &) = delete;

  ~temporary_directoryt()
  {
    for(const std::string &file : files)
      std::remove(file.c_str());
    rmdir(path.c_str());
  }

  std::string file(const std::string &name)
  {
    files.push_back(path + "/" + name);
    return files.back();
  }

private:
  std::string path;
  std::vector<std::string> files;

  static std::string base()
  {
    const char *tmpdir = getenv("TMPDIR");
    if(tmpdir != nullptr && tmpdir[0] == '/')
      return tmpdir;
    return "/tmp";
  }
};

// The files that the line markers of the preprocessed text name (a line
// "# 12 \"h.h\" 1"): every file the preprocessor read, the source and
// the files it includes. The text is fed as it comes, in pieces.
class line_marker_filest
{
public:
  void feed(const char *data, std::size_t size)
  {
    for(std::size_t i = 0; i < size; i++)
    {
      const char c = data[i];
      if(c == '\n')
      {
        if(marker)
          take(line);
        line.clear();
        marker = false;
        at_start = true;
        continue;
      }
      if(at_start)
        marker = c == '#';
      at_start = false;
      if(marker)
        line += c;
    }
  }

  std::set<std::string> names;

private:
  bool at_start = true;
  bool marker = false;
  std::string line;

  static bool octal(char c) { return c >= '0' && c <= '7'; }

  // "#", blanks, the line number, blanks and the quoted name, in which the
  // preprocessor wrote a backslash and a double quote behind a backslash
  // (and may write a byte as three octal digits)
  void take(const std::string &text)
  {
    std::size_t i = 1;
    while(i < text.size() && text[i] == ' ')
      i++;
    const std::size_t digits = i;
    while(i < text.size() && text[i] >= '0' && text[i] <= '9')
      i++;
    if(i == digits)
      return;
    while(i < text.size() && text[i] == ' ')
      i++;
    if(i >= text.size() || text[i] != '"')
      return;
    std::string name;
    for(i++; i < text.size() && text[i] != '"'; i++)
    {
      if(text[i] != '\\' || i + 1 == text.size())
        name += text[i];
      else if(i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3]))
      {
        name += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                  (text[i + 3] - '0'));
        i += 3;
      }
      else
        name += text[++i];
    }
    if(i < text.size())
      names.insert(name);
  }
};

// the whole content of a file; an unreadable file reads as empty
std::string read_file(const std::string &name)
{
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::string c_preprocess_command(const std::string &file_name, const std::string &stderr_file)
{
  const configt::ansi_ct &c = config.ansi_c;

  std::string command = "gcc -E -undef -D__ZANDRIC__";

  if(c.platform == configt::ansi_ct::I386_WIN32)
  {
    command += " -D _MSC_VER=1400";
    command += " -D _WIN32";
    command += " -D _M_IX86=Blend";
    if(c.char_is_unsigned)
      command += " -D _CHAR_UNSIGNED";
  }
  else
  {
    command += " -D__null=0";
    command += " -D__WORDSIZE=" + i2string(c.word_size);
    command += " -D__GNUC__=4";
    command += " -D__STRICT_ANSI__=1 -D_POSIX_SOURCE=1 -D_POSIX_C_SOURCE=200112L";
    // glibc's <ctype.h> otherwise expands isdigit and its kin into look-ups
    // in a table the verifier knows nothing of; as calls they reach the
    // library's models
    command += " -D__NO_CTYPE";

    append_word_size_macros(command, c.word_size);

    switch(c.platform)
    {
    case configt::ansi_ct::I386_LINUX:
      command += " -Di386 -D__i386 -D__i386__";
      command += " -Dlinux -D__linux -D__linux__ -D__gnu_linux__";
      command += " -Dunix -D__unix -D__unix__";
      break;
    case configt::ansi_ct::I386_MACOS:
      command += " -Di386 -D__i386 -D__i386__";
      command += " -D__APPLE__ -D__MACH__ -D__LITTLE_ENDIAN__";
      break;
    case configt::ansi_ct::PPC_MACOS: command += " -D__APPLE__ -D__MACH__ -D__BIG_ENDIAN__"; break;
    case configt::ansi_ct::NO_OS: command += " -nostdinc"; break;
    case configt::ansi_ct::I386_WIN32: break;
    }
  }

  command += " -D__STDC_VERSION__=199901L";
  command += " -D__STDC_IEC_559__=1";
  command += " -D__STDC_IEC_559_COMPLEX__=1";
  command += " -D__STDC_ISO_10646__=1";

  for(const std::string &define : c.defines)
    command += " " + shell_quote("-D" + define);

  for(const std::string &include_path : c.include_paths)
    command += " " + shell_quote("-I" + include_path);

  // C90 mode predefines no __STDC_VERSION__, so the definition above
  // raises no warning about a redefined macro; the file is C whatever
  // its name ends in (a name without ".c" would be taken for an object
  // file and give no output)
  command += " -std=gnu89 -x c " + file_argument(file_name);
  command += " 2> " + shell_quote(stderr_file);

  return command;
}

// a text that the shell would cut short at a zero byte
static bool holds_zero_byte(const std::string &text)
{
  return text.find('\0') != std::string::npos;
}

bool c_preprocess(std::istream &in, const std::string &path, std::ostream &out,
                  message_handlert &message_handler)
{
  messaget message(message_handler);
  auto fail = [&message](const std::string &reason)
  {
    message.print(1, "Preprocessing failed (" + reason + ")");
    return true;
  };

  const configt::ansi_ct &c = config.ansi_c;
  if(holds_zero_byte(path) || std::any_of(c.defines.begin(), c.defines.end(), holds_zero_byte) ||
     std::any_of(c.include_paths.begin(), c.include_paths.end(), holds_zero_byte))
    return fail("a file name, define or include path holds a zero byte");

  std::unique_ptr<temporary_directoryt> directory;
  try
  {
    directory = std::make_unique<temporary_directoryt>();
  }
  catch(const char *)
  {
    return fail("cannot create a temporary directory");
  }

  std::string file_name = path;
  if(path.empty())
  {
    // the text of the stream goes through a file of its own
    file_name = directory->file("stdin.c");
    std::ofstream copy(file_name, std::ios::binary);
    std::copy(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
              std::ostreambuf_iterator<char>(copy));
    copy.close();
    if(!copy)
      return fail("cannot write " + file_name);
  }

  const std::string stderr_file = directory->file("stderr.txt");
  const std::string command = c_preprocess_command(file_name, stderr_file);

  FILE *stream = popen(command.c_str(), "r");
  if(stream == nullptr)
    return fail("popen failed");

  char buffer[4096];
  std::size_t count;
  line_marker_filest read_files;
  while((count = fread(buffer, 1, sizeof(buffer), stream)) != 0)
  {
    out.write(buffer, static_cast<std::streamsize>(count));
    read_files.feed(buffer, count);
  }

  const int status = pclose(stream);
  const std::string diagnostics = read_file(stderr_file);
  const bool success = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;

  message_streamt message_stream(message_handler);
  if(!success)
  {
    message_stream.error_parse(1, diagnostics);
    message.print(1, "Preprocessing failed");
    return true;
  }

  message_stream.error_parse(2, diagnostics);

  // no output of the run may take the place of a file read here (the
  // names that are no files, such as "<built-in>", are passed over)
  for(const std::string &name : read_files.names)
    if(name != file_name)
      add_read_file(name, "included file");
  return false;
}
