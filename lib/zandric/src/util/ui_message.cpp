/*******************************************************************\
 The message handler of the user interface.
\*******************************************************************/
#include "ui_message.h"

#include <iostream>

#include "i2string.h"
#include "xml.h"
#include "xml_irep.h"

// In XML mode the constructor writes the opening tag and the destructor the closing one, so every
// record must be printed while the handler lives.
ui_message_handlert::ui_message_handlert(uit _mode): mode(_mode)
{
  if(mode == UI_XML)
    std::cout << "<zandric>" << std::endl << std::endl;
}

ui_message_handlert::~ui_message_handlert()
{
  if(mode == UI_XML)
    std::cout << "</zandric>" << std::endl;
}

const char *ui_message_handlert::level_string(unsigned level)
{
  if(level == 1)
    return "ERROR";
  if(level == 2)
    return "WARNING";
  // Every level other than 1 and 2 ends here, 0 included.
  return "STATUS-MESSAGE";
}

void ui_message_handlert::print(unsigned level, const std::string &message)
{
  // The record formats always have fields for number and location, so the short form passes -1 and
  // a nil location to the long one.
  if(mode == UI_GUI || mode == UI_XML)
  {
    locationt location;
    location.make_nil();
    print(level, message, -1, location);
  }
  else if(level == 1)
    std::cerr << message << std::endl;
  else
    std::cout << message << std::endl;
}

void ui_message_handlert::print(unsigned level, const std::string &message, int number,
                                const locationt &location)
{
  if(mode == UI_PLAIN)
  {
    message_handlert::print(level, message, number, location);
    return;
  }

  std::string text = message;
  // One trailing newline is dropped, because the record writers end the text themselves.
  if(!text.empty() && text.back() == '\n')
    text.pop_back();

  // A negative number means that there is none and becomes empty text.
  std::string number_text = number < 0 ? std::string() : i2string(number);

  ui_msg(level_string(level), text, number_text, location);
}

void ui_message_handlert::ui_msg(const std::string &type, const std::string &msg1,
                                 const std::string &msg2, const locationt &location)
{
  if(mode == UI_GUI)
    old_gui_msg(type, msg1, msg2, location);
  else
    xml_ui_msg(type, msg1, msg2, location);
}

void ui_message_handlert::old_gui_msg(const std::string &type, const std::string &msg1,
                                      const std::string &msg2, const locationt &location)
{
  // The reader tells the six fields apart by their order alone, so an empty one still gets its
  // line.
  std::cout << type << std::endl
            << msg1 << std::endl
            << msg2 << std::endl
            << location.get_file() << std::endl
            << location.get_line() << std::endl
            << location.get_column() << std::endl;
}

void ui_message_handlert::xml_ui_msg(const std::string &type, const std::string &msg1,
                                     const std::string &, const locationt &location)
{
  xmlt xml("message");

  // A location element is written only when the file is known, and it comes before the text.
  if(location.is_not_nil() && !location.get_file().empty())
  {
    xmlt &l = xml.new_element();
    convert(location, l);
    // Set after convert, so that the element has this name whatever convert did to it.
    l.name = "location";
  }

  // xmlt::output writes data and attribute values as stored, so both are escaped here.
  xml.new_element("text").data = xmlt::escape(msg1);
  xml.set_attribute("type", xmlt::escape_attribute(type));

  xml.output(std::cout, 0);
  std::cout << std::endl;
}
