/*******************************************************************\
 The registry of input languages: factories found by mode (the id
 that symbols record) or by file-name extension. The first language
 registered is the default. Every lookup creates a new object that
 the caller owns.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_MODE_H
#define ZANDRIC_LANGAPI_MODE_H

#include <list>
#include <set>
#include <string>

#include <util/dstring.h>

#include "language.h"

typedef languaget *(*language_factoryt)();

struct language_entryt
{
  language_factoryt factory;
  std::set<std::string> extensions;
  irep_idt mode;
};

typedef std::list<language_entryt> language_entriest;
extern language_entriest languages;

void register_language(language_factoryt factory);

// null when nothing matches
languaget *get_language_from_mode(const irep_idt &mode);
languaget *get_language_from_filename(const std::string &filename);

// precondition: a language is registered
languaget *get_default_language();

#endif
