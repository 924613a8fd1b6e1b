// The C language in the registry of a test program, for every fixture
// that prints expressions or reads C: registered on the first call,
// whichever test of the program runs first or alone (a fixture that
// counts on another one having registered it aborts when run alone).
#ifndef VELMIRA_TESTING_C_LANGUAGE_H
#define VELMIRA_TESTING_C_LANGUAGE_H

#include <ansi-c/ansi_c_language.h>
#include <langapi/mode.h>

inline void use_c_language()
{
  for(const language_entryt &entry : languages)
    if(entry.factory == new_ansi_c_language)
      return;
  register_language(new_ansi_c_language);
}

#endif
