/*******************************************************************\
 The generic XML form of a tree: the id as "id", the list of
 children as "sub", named children as "named_sub" and comments as
 "comment", the latter two with their name in the attribute "name".
\*******************************************************************/
#include "xml_irep.h"

#include <iostream>

void convert(const irept &irep, xmlt &xml)
{
  if(irep.id() != irept::get_nil_id())
    xml.new_element("id").data = xmlt::escape(irep.id_string());

  for(const auto &sub : irep.get_sub())
    convert(sub, xml.new_element("sub"));

  for(const auto &named : irep.get_named_sub())
  {
    xmlt &x_sub = xml.new_element("named_sub");
    x_sub.set_attribute("name", named.first.as_string());
    convert(named.second, x_sub);
  }

  for(const auto &comment : irep.get_comments())
  {
    xmlt &x_sub = xml.new_element("comment");
    x_sub.set_attribute("name", comment.first.as_string());
    convert(comment.second, x_sub);
  }
}

void convert(const xmlt &xml, irept &irep)
{
  irep.id(irept::get_nil_id());

  for(const auto &e : xml.elements)
  {
    if(e.name == "id")
      irep.id(irep_idt(xmlt::unescape(e.data)));
    else if(e.name == "sub")
    {
      irept sub;
      convert(e, sub);
      irep.move_to_sub(sub);
    }
    else if(e.name == "named_sub" || e.name == "comment")
    {
      irept sub;
      convert(e, sub);
      xmlt::attributest::const_iterator it = e.attributes.find("name");
      std::string name = (it == e.attributes.end()) ? std::string() : it->second;
      irep.move_to_named_sub(irep_namet(name), sub);
    }
    else
      std::cout << "Unknown sub found (" << e.name << "); malformed xml?" << std::endl;
  }
}
