/*
 * A small language for the tests, whose input lines say which modules a file provides, what they
 * need and which of them fail. parse must come first: it stores these facts, and dependencies,
 * modules_provided and typecheck answer from them. The passes add a line to the log shared with
 * the other stub, which lets a test check their order.
 */
#include "module_language.h"

#include <istream>

#include <util/str_getline.h>

bool stub_module_languaget::parse(std::istream &in, const std::string &p, message_handlert &)
{
  // Keeps only the part after the last slash, so log entries do not depend on the temporary
  // directory.
  std::size_t slash = p.rfind('/');
  path = slash == std::string::npos ? p : p.substr(slash + 1);
  std::string line;
  while(str_getline(in, line))
  {
    std::size_t blank = line.find(' ');
    if(line == "syntax error")
      return true;
    if(blank == std::string::npos)
      continue;
    std::string first = line.substr(0, blank), rest = line.substr(blank + 1);
    // For "m needs n", first is "m" and rest is "needs n"; the search at position 0 tests the
    // prefix, and dropping its 6 characters leaves "n".
    if(first == "provide")
      provided.insert(rest);
    else if(rest == "fails")
      failing.insert(first);
    else if(rest.rfind("needs ", 0) == 0)
      needs[first].insert(rest.substr(6));
  }
  return false;
}

void stub_module_languaget::dependencies(const std::string &module, std::set<std::string> &modules)
{
  // find does not add an entry for a module without needs, as the index operator would.
  auto it = needs.find(module);
  if(it != needs.end())
    modules.insert(it->second.begin(), it->second.end());
}

void stub_module_languaget::modules_provided(std::set<std::string> &modules)
{
  modules.insert(provided.begin(), provided.end());
}

bool stub_module_languaget::interfaces(contextt &, message_handlert &)
{
  stub_languaget::log().push_back("interfaces " + path);
  return false;
}

bool stub_module_languaget::typecheck(contextt &, const std::string &module, message_handlert &)
{
  stub_languaget::log().push_back("check " + path + ":" + module);
  // True means failure, so a line "a fails" makes the check of a fail.
  return failing.count(module) != 0;
}

bool stub_module_languaget::final(contextt &, message_handlert &)
{
  stub_languaget::log().push_back("final MOD " + path);
  return false;
}

languaget *new_stub_module_language()
{
  return new stub_module_languaget;
}

languaget *new_second_c_language()
{
  return new second_c_languaget;
}
