/*
 * Prints the assertions of a program or of a function table to standard output. The overloads
 * without a counter create one and hand it to the worker, which names each assertion through
 * claim_name. Bodies marked "#inlined" are passed over just as in set_claims, so a name listed for
 * a function table selects the same claim there.
 */
#include "show_claims.h"

#include <cassert>
#include <iostream>

#include <langapi/language_util.h>
#include <util/xml.h>
#include <util/xml_irep.h>

void show_claims(const namespacet &ns, const irep_idt &identifier, ui_message_handlert::uit ui,
                 const goto_programt &goto_program, claim_numberst &claim_numbers)
{
  assert(ui == ui_message_handlert::UI_PLAIN || ui == ui_message_handlert::UI_XML);

  for(const goto_programt::instructiont &i : goto_program.instructions)
  {
    if(!i.is_assert())
      continue;

    // Computing the name advances the counter, so it happens exactly once per assertion and before
    // the choice of output format.
    const std::string name = claim_name(claim_numbers, i.location);

    const irep_idt &comment = i.location.get_comment();
    const irep_idt &property = i.location.get_property();
    const std::string description = comment.empty() ? "assertion" : comment.as_string();
    const std::string condition = from_expr(ns, identifier, i.guard);

    if(ui == ui_message_handlert::UI_XML)
    {
      xmlt xml("claim");
      xml.new_element("number").data = name;
      xml.new_element("name").data = name;

      xmlt &location = xml.new_element("location");
      convert(i.location, location);
      location.name = "location";
      location.new_element("line").data = i.location.get_line().as_string();
      location.new_element("file").data = i.location.get_file().as_string();
      location.new_element("function").data = i.location.get_function().as_string();

      // Description, property and condition may hold characters such as "<" (a condition like x <
      // 3), hence the escaping.
      xml.new_element("description").data = xmlt::escape(description);
      xml.new_element("property").data = xmlt::escape(property.as_string());
      xml.new_element("expression").data = xmlt::escape(condition);

      xml.output(std::cout, 0);
      std::cout << std::endl;
    }
    else
    {
      std::cout << "Claim " << name << ":" << std::endl;
      std::cout << "  " << i.location << std::endl;
      std::cout << "  " << description << std::endl;
      std::cout << "  " << condition << std::endl;
      std::cout << std::endl;
    }
  }
}

void show_claims(const namespacet &ns, ui_message_handlert::uit ui,
                 const goto_functionst &goto_functions)
{
  // Shared by all the bodies: two that contain claims located in the same function continue one
  // numbering instead of repeating a name.
  claim_numberst claim_numbers;

  for(const auto &f : goto_functions.function_map)
    if(!f.second.type.get_bool("#inlined"))
      show_claims(ns, f.first, ui, f.second.body, claim_numbers);
}

void show_claims(const namespacet &ns, ui_message_handlert::uit ui,
                 const goto_programt &goto_program)
{
  claim_numberst claim_numbers;
  // There is no function table to take an identifier from, so expressions are printed with an
  // empty one.
  show_claims(ns, "", ui, goto_program, claim_numbers);
}
