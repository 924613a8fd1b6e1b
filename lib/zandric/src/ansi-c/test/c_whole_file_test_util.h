/*******************************************************************\
 Whole C files through the C language object in tests: a private
 directory for the files (and for the preprocessor's temporary
 files, through TMPDIR), and programs of several files parsed, type
 checked and linked into one table.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_TEST_C_WHOLE_FILE_TEST_UTIL_H
#define ZANDRIC_ANSI_C_TEST_C_WHOLE_FILE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <util/context.h>
#include <util/tempfile.h>

#include <testing/fresh_directory.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_final.h>

#include "c_front_end_test_util.h"

// A fresh directory that is also the temporary directory of the run;
// removed with everything in it at the end.
class test_directoryt: public fresh_directoryt
{
public:
  test_directoryt()
  {
    const char *old = getenv("TMPDIR");
    had_tmpdir = old != nullptr;
    if(had_tmpdir)
      old_tmpdir = old;
    std::filesystem::create_directory(path + "/tmp");
    setenv("TMPDIR", (path + "/tmp").c_str(), 1);
  }

  ~test_directoryt()
  {
    if(had_tmpdir)
      setenv("TMPDIR", old_tmpdir.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // writes a file below the directory and returns its path
  std::string write(const std::string &name, const std::string &text) const
  {
    const std::filesystem::path file = std::filesystem::path(path) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    return file.string();
  }

  // the files that the preprocessor left in the temporary directory
  std::vector<std::string> leftovers() const
  {
    std::vector<std::string> result;
    for(const auto &entry : std::filesystem::directory_iterator(path + "/tmp"))
      result.push_back(entry.path().string());
    return result;
  }

private:
  bool had_tmpdir = false;
  std::string old_tmpdir;
};

// A program of C files linked into one table, the way a compiler
// front end runs them: every file parsed, checked as its module and
// linked, then the library and the entry point.
class c_programt
{
public:
  config_guardt guard;
  test_directoryt directory;
  recording_handlert handler;
  contextt context;

  // parses, checks and links one file; false on success
  bool add(const std::string &name, const std::string &text)
  {
    const std::string file = directory.write(name, text);
    ansi_c_languaget language;
    std::ifstream in(file);
    if(language.parse(in, file, handler))
      return true;
    std::set<std::string> modules;
    language.modules_provided(modules);
    return language.typecheck(context, *modules.begin(), handler);
  }

  bool final()
  {
    ansi_c_languaget language;
    return language.final(context, handler);
  }

  bool has(const std::string &name) const { return context.symbols.count(name) != 0; }

  const symbolt &symbol(const std::string &name) const { return lookup_symbol(context, name); }

  // the texts of the messages of a level
  std::vector<std::string> messages(unsigned level) const
  {
    std::vector<std::string> result;
    for(const auto &m : handler.messages)
      if(m.level == level)
        result.push_back(m.text);
    return result;
  }

  std::string all_messages() const
  {
    std::string result;
    for(const auto &m : handler.messages)
      result += std::to_string(m.level) + ": " + m.text + "\n";
    return result;
  }
};

#endif
