/*******************************************************************\
 A minimal XML element: a name, text data, attributes and children,
 built in memory and written out with indentation. The writer puts
 data and attribute values out as stored; escape and
 escape_attribute prepare them.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_XML_H
#define ZANDRIC_UTIL_XML_H

#include <iosfwd>
#include <list>
#include <map>
#include <string>

class xmlt
{
public:
  xmlt() { }
  explicit xmlt(const std::string &_name): name(_name) { }

  typedef std::list<xmlt> elementst;
  typedef std::map<std::string, std::string> attributest;

  std::string name, data;
  attributest attributes;
  elementst elements;

  elementst::const_iterator find(const std::string &name) const;
  elementst::iterator find(const std::string &name);

  xmlt &new_element(const std::string &name);
  xmlt &new_element();

  void set_attribute(const std::string &attribute, const std::string &value);
  void set_attribute(const std::string &attribute, unsigned value);

  void clear();
  void swap(xmlt &other);

  void output(std::ostream &out, unsigned indent = 0) const;

  static void do_indent(std::ostream &out, unsigned indent);

  static std::string escape(const std::string &s);
  static std::string escape_attribute(const std::string &s);
  // throws "XML escape code not implemented" for an unknown entity
  static std::string unescape(const std::string &s);
};

std::ostream &operator<<(std::ostream &out, const xmlt &xml);

#endif
