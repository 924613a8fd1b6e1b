/*******************************************************************\
 Claim selection: the named claims stay, every other claim becomes a
 SKIP. A claim is named by the function of its location, ".", and its
 number counted from 1 per function name, or by the number alone when
 the location names no function.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_SET_CLAIMS_H
#define ZANDRIC_GOTO_PROGRAMS_SET_CLAIMS_H

#include <list>
#include <map>
#include <string>
#include <unordered_set>

#include "goto_functions.h"

typedef std::map<irep_idt, unsigned> claim_numberst;

// the name of the next claim of the given function, counting it
std::string claim_name(claim_numberst &claim_numbers, const locationt &location);

// throws "claim <name> not found" for a name that matches no claim,
// after all other claims have been disabled
void set_claims(goto_programt &goto_program, const std::list<std::string> &claims);
void set_claims(goto_functionst &goto_functions, const std::list<std::string> &claims);

// the worker: names found are removed from claim_names
void set_claims(goto_programt &goto_program, claim_numberst &claim_numbers,
                std::unordered_set<std::string> &claim_names);

#endif
