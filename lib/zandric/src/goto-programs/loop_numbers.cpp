/*
 * Prints an entry for each jump that has a target at or before its own position, under the loop
 * number stored in that jump. The listing for a set of functions hands each body in turn to the
 * listing for one program.
 */
#include "loop_numbers.h"

#include <cassert>
#include <iostream>

#include <util/i2string.h>
#include <util/xml.h>
#include <util/xml_irep.h>

void show_loop_numbers(ui_message_handlert::uit ui, const goto_programt &goto_program)
{
  assert(ui == ui_message_handlert::UI_PLAIN || ui == ui_message_handlert::UI_XML);

  for(const goto_programt::instructiont &i : goto_program.instructions)
  {
    if(!i.is_goto())
      continue;

    bool backward = false;
    // A jump to itself counts as backward, since equal location numbers pass the test, and a jump
    // with several targets is listed once.
    for(const goto_programt::targett &t : i.targets)
      if(t->location_number <= i.location_number)
        backward = true;
    if(!backward)
      continue;

    if(ui == ui_message_handlert::UI_XML)
    {
      xmlt xml("loop");
      xml.new_element("loop-id").data = i2string(i.loop_number);
      convert(i.location, xml.new_element("location"));
      xml.output(std::cout, 0);
      std::cout << "\n";
    }
    else
    {
      std::cout << "Loop " << i.loop_number << ":"
                << "\n";
      std::cout << "  " << i.location << "\n";
      std::cout << "\n";
    }
  }
}

void show_loop_numbers(ui_message_handlert::uit ui, const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    show_loop_numbers(ui, f.second.body);
}
