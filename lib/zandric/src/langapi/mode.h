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

// A registration of a language for the life of the object: its entry is
// added to the registry, and taken out again when the object ends (an
// earlier entry of the same language keeps serving lookups, as the first
// one found). A run that needs a language holds one, so that the registry
// it leaves is the one it found.
class language_registrationt
{
public:
  explicit language_registrationt(language_factoryt factory);
  ~language_registrationt();

  language_registrationt(const language_registrationt &) = delete;
  language_registrationt &operator=(const language_registrationt &) = delete;

private:
  language_entriest::iterator entry;
};

// null when nothing matches
languaget *get_language_from_mode(const irep_idt &mode);
languaget *get_language_from_filename(const std::string &filename);

// precondition: a language is registered
languaget *get_default_language();

#endif
