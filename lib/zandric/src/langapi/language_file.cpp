/*******************************************************************\
 A set of input files and the modules they provide.
\*******************************************************************/
#include "language_file.h"

#include <fstream>

// Runs the language passes over a map of input files; a pass that returns true has failed and
// stopped at the first error. Type checking relies on the module names that get_modules stored
// after parsing. It builds the module map from them and walks it depth first: the two
// typecheck_module overloads call each other, so a module's dependencies are checked before the
// module itself. The languages report through handler(), which falls back to one static object so
// that it can return a reference even when no handler is set.
message_handlert &language_filest::handler()
{
  static null_message_handlert null_handler;
  message_handlert *h = get_message_handler();
  return h == nullptr ? null_handler : *h;
}

void language_filet::get_modules()
{
  language->modules_provided(modules);
}

bool language_filest::parse()
{
  for(auto &f : filemap)
  {
    std::ifstream infile(f.first.c_str());

    if(!infile)
    {
      print(1, "Failed to open " + f.first);
      return true;
    }

    languaget &language = *(f.second.language);

    if(language.parse(infile, f.first, handler()))
    {
      print(1, "Parsing of " + f.first + " failed");
      return true;
    }

    f.second.get_modules();
  }

  return false;
}

void language_filest::show_parse(std::ostream &out)
{
  for(auto &f : filemap)
    f.second.language->show_parse(out);
}

bool language_filest::interfaces(contextt &context)
{
  for(auto &f : filemap)
    if(f.second.language->interfaces(context, handler()))
      return true;

  return false;
}

bool language_filest::typecheck(contextt &context)
{
  // the interfaces of all files come first
  if(interfaces(context))
    return true;

  // the first file, in file-name order, that provides a module keeps it
  for(auto &f : filemap)
    for(const std::string &name : f.second.modules)
    {
      language_modulet module;
      module.name = name;
      module.file = &f.second;
      // emplace leaves an existing entry alone, so modules checked by an earlier call also keep
      // their type_checked mark.
      modulemap.emplace(name, module);
    }

  // files without modules are checked as a whole
  for(auto &f : filemap)
    if(f.second.modules.empty())
      if(f.second.language->typecheck(context, "", handler()))
        return true;

  // A module reached earlier as a dependency comes up here again and returns at once through
  // type_checked.
  for(auto &m : modulemap)
    if(typecheck_module(context, m.second))
      return true;

  return false;
}

bool language_filest::final(contextt &context)
{
  // once per language, for its first file
  std::set<std::string> languages_done;

  for(auto &f : filemap)
  {
    // With a.mod and c.mod both of language MOD, the insert fails for c.mod, and only a.mod's
    // object runs the final pass.
    if(!languages_done.insert(f.second.language->id()).second)
      continue;

    if(f.second.language->final(context, handler()))
      return true;
  }

  return false;
}

bool language_filest::typecheck_module(contextt &context, const std::string &module)
{
  modulemapt::iterator it = modulemap.find(module);

  if(it == modulemap.end())
  {
    print(1, "found no file that provides module " + module);
    return true;
  }

  return typecheck_module(context, it->second);
}

bool language_filest::typecheck_module(contextt &context, language_modulet &module)
{
  if(module.type_checked)
    return false;

  // The mark covers the modules on the current recursion path. If a needs b and b needs a,
  // checking a leads to b and back to a, still marked.
  if(module.in_progress)
  {
    print(1, "circular dependency in " + module.name);
    return true;
  }

  module.in_progress = true;

  std::set<std::string> dependency_set;
  module.file->language->dependencies(module.name, dependency_set);

  for(const std::string &dependency : dependency_set)
    if(typecheck_module(context, dependency))
    {
      // Cleared on failure too, or a later call would report this module as circular.
      module.in_progress = false;
      return true;
    }

  print(6, "Type-checking " + module.name);

  if(module.file->language->typecheck(context, module.name, handler()))
  {
    module.in_progress = false;
    return true;
  }

  module.type_checked = true;
  module.in_progress = false;
  return false;
}
