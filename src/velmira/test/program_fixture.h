// Small programs built by hand and written as goto binaries by the
// project's writer, and a runner of the built velmira command (its path
// in VELMIRA_EXE) that keeps its standard output, standard error and exit
// status.
#ifndef VELMIRA_VELMIRA_TEST_PROGRAM_FIXTURE_H
#define VELMIRA_VELMIRA_TEST_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <goto-programs/write_goto_binary.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/shell_command.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <testing/marlcc_program.h>

#include "temp_dir.h"

// A program under construction: C symbols ("c::" and the name) and
// function bodies.
class test_programt
{
public:
  contextt context;
  goto_functionst functions;

  test_programt() { config.ansi_c.set_32(); }

  symbol_exprt global(const std::string &name, const typet &type)
  {
    symbolt s;
    s.name = "c::" + name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = true;
    context.add(s);
    return symbol_exprt(s.name, type);
  }

  // the body of a function without arguments or result, and its symbol
  goto_programt &function(const std::string &name)
  {
    code_typet type;
    type.return_type() = typet("empty");
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    context.add(s);
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.type = type;
    f.body_available = true;
    return f.body;
  }

  static locationt at(const std::string &function, unsigned line)
  {
    locationt l;
    l.set_file("prog.c");
    l.set_line(line);
    l.set_function(function);
    return l;
  }

  static goto_programt::targett assign(goto_programt &p, const exprt &lhs, const exprt &rhs,
                                       const locationt &l)
  {
    goto_programt::targett t = p.add_instruction(ASSIGN);
    t->code = code_assignt(lhs, rhs);
    t->location = l;
    return t;
  }

  static goto_programt::targett call(goto_programt &p, const std::string &function,
                                     const locationt &l)
  {
    code_typet type;
    type.return_type() = typet("empty");
    code_function_callt c;
    c.function() = symbol_exprt(function, type);
    goto_programt::targett t = p.add_instruction(FUNCTION_CALL);
    t->code = c;
    t->location = l;
    return t;
  }

  static goto_programt::targett assertion(goto_programt &p, const exprt &condition,
                                          const locationt &l)
  {
    goto_programt::targett t = p.add_instruction(ASSERT);
    t->guard = condition;
    t->location = l;
    return t;
  }

  static void end(goto_programt &p) { p.add_instruction(END_FUNCTION); }

  static exprt nondet(const typet &type)
  {
    side_effect_exprt e("nondet");
    e.type() = type;
    return e;
  }

  static exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
  {
    exprt e(id, type);
    e.copy_to_operands(a, b);
    return e;
  }

  void write(const std::string &path)
  {
    std::ofstream out(path, std::ios::binary);
    write_goto_binary(out, context, functions);
  }
};

struct run_resultt
{
  int status;
  std::string out, err;
};

// Runs the built velmira in `dir` with the arguments (each quoted for the
// shell) and standard input from /dev/null; with stack_kib, on a stack of
// that many KiB (ulimit -s) instead of the default; with address_kib, in an
// address space of that many KiB (ulimit -v). A signal that ends velmira
// gives the status 128 plus its number, as the shell reports it.
inline run_resultt run_velmira(const temp_dirt &dir, const std::vector<std::string> &arguments,
                               unsigned stack_kib = 0, unsigned long address_kib = 0)
{
  std::string command = "cd " + shell_quote(dir.path) + " && ";
  if(stack_kib != 0)
    command += "ulimit -s " + std::to_string(stack_kib) + " && ";
  if(address_kib != 0)
    command += "ulimit -v " + std::to_string(address_kib) + " && ";
  command += shell_quote(VELMIRA_EXE);
  for(const std::string &a : arguments)
    command += " " + shell_quote(a);
  command += " </dev/null >" + shell_quote(dir / ".out") + " 2>" + shell_quote(dir / ".err");

  int status = std::system(command.c_str());
  run_resultt r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(dir / ".out");
  r.err = read_file(dir / ".err");
  std::filesystem::remove(dir / ".out");
  std::filesystem::remove(dir / ".err");
  return r;
}

// C source compiled by marlcc, as the C file `file`, into the goto binary
// `name` in `dir`; each source text is compiled once per file name for all
// tests (keyed by the text, not by its address, so that a source built at
// run time is never mistaken for an earlier one that lived at the same
// place)
inline void compile(const temp_dirt &dir, const std::string &name, const char *source,
                    const std::string &file = "main.c")
{
  static std::map<std::pair<std::string, std::string>, std::vector<char>> binaries;
  auto b = binaries.find({file, source});
  if(b == binaries.end())
  {
    marlcc_programt program;
    ASSERT_TRUE(program.compile(marlcc_programt::filest{{file, source}})) << program.errors;
    std::string bytes = read_file(program.path() + "/out.gb");
    b = binaries
          .emplace(std::pair{file, std::string(source)},
                   std::vector<char>(bytes.begin(), bytes.end()))
          .first;
  }
  std::ofstream(dir / name, std::ios::binary).write(b->second.data(), b->second.size());
}

#endif
