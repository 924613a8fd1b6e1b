/*******************************************************************\
 marlcc: C files to a goto binary.
\*******************************************************************/
#include "marlcc.h"

#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>

#include <sys/stat.h>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/goto_convert_functions.h>
#include <goto-programs/write_goto_binary.h>
#include <langapi/mode.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/options.h>
#include <util/safe_output.h>

namespace
{

const char *const usage =
  "usage: marlcc [-I dir] [-D name[=value]] [--16|--32|--64] file.c ... -o out.gb";

// one translation unit, parsed, checked as its own module and linked;
// true on error
bool add_file(const std::string &file, contextt &context, messaget &message)
{
  std::ifstream in(file);
  if(!in)
  {
    message.print(1, "failed to open " + file);
    return true;
  }
  // a folder opens, but holds no C to read
  struct stat st;
  if(stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
  {
    message.print(1, "failed to open " + file + ": it is a folder");
    return true;
  }

  message_handlert &handler = *message.get_message_handler();

  ansi_c_languaget language;
  if(language.parse(in, file, handler))
    return true;

  // Every file is checked here, not through the set of language files,
  // which would keep only one of two files with the same name in
  // different folders; the linker keeps their file-local symbols apart.
  std::set<std::string> modules;
  language.modules_provided(modules);
  return language.typecheck(context, *modules.begin(), handler);
}

} // namespace

void marlcc_configure(const cmdlinet &cmdline)
{
  config.set(cmdline);
  config.ansi_c.use_fixed_for_float = false;
}

void marlcc_message_handlert::print(unsigned level, const std::string &message)
{
  if(level == 1)
    std::cerr << message << '\n';
  else if(level == 2)
    std::cerr << "warning: " << message << '\n';
}

bool marlcc_compile(const std::vector<std::string> &files, contextt &context,
                    goto_functionst &functions, message_handlert &message_handler)
{
  messaget message(message_handler);

  for(const std::string &file : files)
    if(add_file(file, context, message))
      return true;

  ansi_c_languaget language;
  if(language.final(context, message_handler))
    return true;

  // A binary is a program to verify: one whose C entry function is only
  // declared, or missing, has nothing that starts it (the front end adds
  // the entry point "main" only for a defined one).
  if(context.symbols.count("main") == 0)
  {
    const auto declared = context.symbols.find("c::main");
    message.print(1, "no body for the entry function `main'", -1,
                  declared == context.symbols.end() ? locationt() : declared->second.location);
    return true;
  }

  optionst options;
  options.set_option("assertions", true);

  try
  {
    goto_convert(context, options, functions, message_handler);
  }
  catch(int)
  {
    // reported by the conversion
    return true;
  }

  return false;
}

int marlcc_main(int argc, const char **argv, message_handlert &message_handler)
{
  messaget message(message_handler);

  cmdlinet cmdline;
  try
  {
    if(cmdline.parse(argc, argv, marlcc_options))
    {
      message.print(1, std::string("missing value of an option\n") + usage);
      return 1;
    }
  }
  catch(const std::runtime_error &e)
  {
    message.print(1, std::string(e.what()) + "\n" + usage);
    return 1;
  }

  if(cmdline.isset('h') || cmdline.isset("help"))
  {
    std::cout << usage << '\n';
    return 0;
  }

  unsigned widths = 0;
  for(const char *width : {"16", "32", "64"})
    if(cmdline.isset(width))
      widths++;
  if(widths > 1)
  {
    message.print(1, "only one of --16, --32 and --64 may be given");
    return 1;
  }

  // An empty folder or macro name would reach the preprocessor as a bare
  // -I or -D, which takes the argument after it for its value.
  for(const std::string &folder : cmdline.get_values('I'))
    if(folder.empty())
    {
      message.print(1, "-I needs a folder, and '' names none");
      return 1;
    }
  for(const std::string &define : cmdline.get_values('D'))
    if(define.empty() || define[0] == '=')
    {
      message.print(1, "-D needs a macro name, and '" + define + "' has none");
      return 1;
    }

  if(!cmdline.isset('o') || cmdline.get_values('o').size() != 1)
  {
    message.print(1, std::string("exactly one output file must be given with -o\n") + usage);
    return 1;
  }

  if(cmdline.args.empty())
  {
    message.print(1, std::string("no input file\n") + usage);
    return 1;
  }

  // The output must not replace a source, nor a file that a source
  // includes: the sources are refused before anything is read or written,
  // the included files (known once the preprocessor has read them) before
  // the output is written.
  const std::string output = cmdline.getval('o');
  const read_files_scopet read_files;
  for(const std::string &file : cmdline.args)
    add_read_file(file, "input file");
  auto replaces_read_file = [&message, &output]()
  {
    const read_filet *read = read_file_named(output);
    if(read != nullptr)
      message.print(1, "the output file " + output + " is the " + read->role + " " + read->name);
    return read != nullptr;
  };
  if(replaces_read_file())
    return 1;

  marlcc_configure(cmdline);

  // C in the registry while this compilation runs
  const language_registrationt c_language(new_ansi_c_language);

  contextt context;
  goto_functionst functions;
  const std::vector<std::string> files(cmdline.args.begin(), cmdline.args.end());
  if(marlcc_compile(files, context, functions, message_handler))
    return 1;
  if(replaces_read_file())
    return 1;

  // A failed write leaves what the output file held before.
  safe_ofstreamt out(output, std::ios::binary);
  if(out)
    write_goto_binary(out, context, functions);
  if(!out.commit())
  {
    message.print(1, "failed to write " + output);
    return 1;
  }

  return 0;
}
