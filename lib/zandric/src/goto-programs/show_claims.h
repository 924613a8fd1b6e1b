/*******************************************************************\
 Claim listing: every claim with its name, location, description and
 condition, as plain text or XML on standard output.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_SHOW_CLAIMS_H
#define ZANDRIC_GOTO_PROGRAMS_SHOW_CLAIMS_H

#include <util/ui_message.h>

#include "set_claims.h"

// ui is plain text or XML
void show_claims(const namespacet &ns, ui_message_handlert::uit ui,
                 const goto_functionst &goto_functions);

void show_claims(const namespacet &ns, ui_message_handlert::uit ui,
                 const goto_programt &goto_program);

void show_claims(const namespacet &ns, const irep_idt &identifier, ui_message_handlert::uit ui,
                 const goto_programt &goto_program, claim_numberst &claim_numbers);

#endif
