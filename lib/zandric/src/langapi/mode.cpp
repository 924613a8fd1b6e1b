/*******************************************************************\
 The registry of input languages.
\*******************************************************************/
#include "mode.h"

#include <cassert>
#include <iterator>
#include <memory>

// Keeps the language factories in order of registration and answers lookups by scanning from the
// front, so the earliest match wins. Registering creates one object just to read its extensions
// and id.
language_entriest languages;

void register_language(language_factoryt factory)
{
  languages.push_back(language_entryt());
  language_entryt &entry = languages.back();
  entry.factory = factory;

  std::unique_ptr<languaget> l(factory());
  entry.extensions = l->extensions();
  entry.mode = l->id();
}

language_registrationt::language_registrationt(language_factoryt factory)
{
  register_language(factory);
  // The new entry is the last one. List iterators stay valid while other entries come and go, so
  // the destructor erases just this one.
  entry = std::prev(languages.end());
}

language_registrationt::~language_registrationt()
{
  languages.erase(entry);
}

languaget *get_language_from_mode(const irep_idt &mode)
{
  for(const language_entryt &entry : languages)
    if(entry.mode == mode)
      return entry.factory();

  return nullptr;
}

languaget *get_language_from_filename(const std::string &filename)
{
  // The last dot counts: "prog.c.bak" gives "bak", and "prog." gives an empty extension, which
  // matches nothing.
  std::size_t ext_pos = filename.rfind('.');
  if(ext_pos == std::string::npos)
    return nullptr;

  std::string extension = filename.substr(ext_pos + 1);
  if(extension.empty())
    return nullptr;

  for(const language_entryt &entry : languages)
    if(entry.extensions.count(extension) != 0)
      return entry.factory();

  return nullptr;
}

languaget *get_default_language()
{
  assert(!languages.empty());
  return languages.front().factory();
}
