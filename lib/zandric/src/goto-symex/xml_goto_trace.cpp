/*******************************************************************\
 The XML form of a goto trace.
\*******************************************************************/
#include "xml_goto_trace.h"

#include <langapi/language_util.h>
#include <util/i2string.h>
#include <util/xml_irep.h>

// a location counts when it is not nil and names a file
static bool location_present(const locationt &location)
{
  return location.is_not_nil() && !location.get_file().empty();
}

// The data is stored as given; escaping is up to the caller.
static void new_data_element(xmlt &parent, const std::string &name, const std::string &data)
{
  parent.new_element(name).data = data;
}

// Appends one assignment element to xml. The children come in a fixed order: location if
// location_xml is not null, mode if the symbol is known, then the seven fields.
static void convert_assignment(const namespacet &ns, const goto_trace_stept &step,
                               const xmlt *location_xml, xmlt &xml)
{
  const irep_idt &identifier = step.assigned_identifier();

  xmlt &assignment = xml.new_element("assignment");
  if(location_xml != nullptr)
    assignment.elements.push_back(*location_xml);

  std::string value_text, type_text;
  if(step.value.is_not_nil())
    value_text = from_expr(ns, identifier, step.value);
  // A value without a type leaves the text empty, and the symbol's declared type fills it in
  // below.
  if(step.value.type().is_not_nil())
    type_text = from_type(ns, identifier, step.value.type());

  std::string base_name, display_name;
  const symbolt *symbol;
  // lookup() returns true when the name is not found, so the block runs for known symbols only.
  // For others the names stay empty and there is no mode element.
  if(!ns.lookup(identifier, symbol))
  {
    base_name = symbol->base_name.as_string();
    display_name =
      symbol->pretty_name.empty() ? symbol->name.as_string() : symbol->pretty_name.as_string();
    if(type_text.empty())
      type_text = from_type(ns, identifier, symbol->type);
    new_data_element(assignment, "mode", xmlt::escape(symbol->mode.as_string()));
  }

  new_data_element(assignment, "thread", i2string(step.thread_nr));
  new_data_element(assignment, "identifier", xmlt::escape(identifier.as_string()));
  new_data_element(assignment, "base_name", xmlt::escape(base_name));
  new_data_element(assignment, "display_name", xmlt::escape(display_name));
  new_data_element(assignment, "value", xmlt::escape(value_text));
  new_data_element(assignment, "type", xmlt::escape(type_text));
  new_data_element(assignment, "step_nr", i2string(step.step_nr));
}

// Walks the steps once and builds the result in dest. Each step's location is converted up front,
// since every kind of step can carry it, and previous_location remembers the last one that names a
// file.
void convert(const namespacet &ns, const goto_tracet &goto_trace, xmlt &xml)
{
  xmlt dest("goto_trace");
  new_data_element(dest, "mode", goto_trace.mode);

  // It names no file, so the first step with a location always differs from it.
  locationt previous_location;

  for(const goto_trace_stept &step : goto_trace.steps)
  {
    const locationt &location = step.location();
    const bool has_location = location_present(location);

    xmlt location_xml("location");
    if(has_location)
      convert(location, location_xml);
    const xmlt *location_ptr = has_location ? &location_xml : nullptr;

    switch(step.kind)
    {
    case goto_trace_stept::ASSERT:
      if(!step.cond_value)
      {
        xmlt &failure = dest.new_element("failure");
        new_data_element(failure, "reason", xmlt::escape(step.comment));
        new_data_element(failure, "thread", i2string(step.thread_nr));
        if(location_ptr != nullptr)
          failure.elements.push_back(location_xml);
      }
      break;

    case goto_trace_stept::OUTPUT:
    {
      xmlt &output = dest.new_element("output");
      new_data_element(output, "step_nr", i2string(step.step_nr));
      new_data_element(output, "thread", i2string(step.thread_nr));
      new_data_element(output, "text", xmlt::escape(step.output_text()));
      if(location_ptr != nullptr)
        output.elements.push_back(location_xml);
      break;
    }

    case goto_trace_stept::ASSIGNMENT: convert_assignment(ns, step, location_ptr, dest); break;

    default:
      if(has_location && location != previous_location)
      {
        xmlt &location_only = dest.new_element("location-only");
        new_data_element(location_only, "step_nr", i2string(step.step_nr));
        new_data_element(location_only, "thread", i2string(step.thread_nr));
        location_only.elements.push_back(location_xml);
      }
    }

    // Done for every kind of step, even an assertion that held and gave no element. A step without
    // a file leaves the old location standing.
    if(has_location)
      previous_location = location;
  }

  // Swapping at the end discards the old content of xml, and leaves it untouched if a conversion
  // throws before this point.
  xml.swap(dest);
}
