// The C language in the registry of a test program while the object lives,
// for every fixture that prints expressions or reads C: a fixture (or a
// test) holds one, and the registry is as it found it when the object
// ends, so that no test prints as C only because another one ran before
// it, nor prints as C where it should not.
#ifndef VELMIRA_TESTING_C_LANGUAGE_H
#define VELMIRA_TESTING_C_LANGUAGE_H

#include <ansi-c/ansi_c_language.h>
#include <langapi/mode.h>

class c_language_registrationt: public language_registrationt
{
public:
  c_language_registrationt(): language_registrationt(new_ansi_c_language) { }
};

#endif
