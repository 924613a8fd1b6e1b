/*******************************************************************\
 XML elements: building, writing and escaping.
\*******************************************************************/
#include "xml.h"

#include <cstdlib>
#include <ostream>

#include "i2string.h"

// Looks at direct children only and gives the first of several with the same name, or end() when
// there is none.
xmlt::elementst::const_iterator xmlt::find(const std::string &n) const
{
  for(elementst::const_iterator it = elements.begin(); it != elements.end(); ++it)
    if(it->name == n)
      return it;
  return elements.end();
}

xmlt::elementst::iterator xmlt::find(const std::string &n)
{
  for(elementst::iterator it = elements.begin(); it != elements.end(); ++it)
    if(it->name == n)
      return it;
  return elements.end();
}

xmlt &xmlt::new_element(const std::string &n)
{
  elements.push_back(xmlt(n));
  return elements.back();
}

xmlt &xmlt::new_element()
{
  elements.push_back(xmlt());
  return elements.back();
}

void xmlt::set_attribute(const std::string &attribute, const std::string &value)
{
  // a value given with its quotes is stored without them
  if(!value.empty() &&
     ((value.front() == '"' && value.back() == '"') ||
      (value.front() == '\'' && value.back() == '\'')))
  {
    // A lone quote (size 1) and an empty pair (size 2) both store an empty value; a longer one
    // such as 'q', size 3, keeps the size - 2 = 1 character after the first.
    if(value.size() <= 2)
      attributes[attribute] = "";
    else
      attributes[attribute] = value.substr(1, value.size() - 2);
  }
  else
    attributes[attribute] = value;
}

void xmlt::set_attribute(const std::string &attribute, unsigned value)
{
  // Digits never begin with a quote, so the text form stores them unchanged.
  set_attribute(attribute, i2string(value));
}

void xmlt::clear()
{
  name.clear();
  data.clear();
  attributes.clear();
  elements.clear();
}

void xmlt::swap(xmlt &other)
{
  name.swap(other.name);
  data.swap(other.data);
  attributes.swap(other.attributes);
  elements.swap(other.elements);
}

void xmlt::do_indent(std::ostream &out, unsigned indent)
{
  for(unsigned i = 0; i < indent; i++)
    out << ' ';
}

// Names, attribute values and data are written as they stand; whoever sets them must escape them
// first.
void xmlt::output(std::ostream &out, unsigned indent) const
{
  do_indent(out, indent);
  out << '<' << name;

  for(const auto &a : attributes)
    out << ' ' << a.first << "=\"" << a.second << '"';

  out << '>';

  // Data is written only for an element without children, and on the same line as its tags, since
  // added white space would become part of the text.
  if(elements.empty())
    out << data;
  else
  {
    out << '\n';
    for(const auto &e : elements)
      e.output(out, indent + 2);
    // The closing tag lines up with the opening one, the children being two columns further in.
    do_indent(out, indent);
  }

  out << "</" << name << '>' << '\n';
}

std::ostream &operator<<(std::ostream &out, const xmlt &xml)
{
  xml.output(out, 0);
  return out;
}

static void append_char_ref(std::string &result, unsigned char ch)
{
  result += "&#";
  result += i2string(static_cast<unsigned>(ch));
  result += ';';
}

std::string xmlt::escape(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  for(char c : s)
  {
    // Where char is signed, the byte 0xe9 would be -23; as an unsigned char it is 233, which the
    // range test and the reference need.
    unsigned char ch = static_cast<unsigned char>(c);
    switch(ch)
    {
    case '&': result += "&amp;"; break;
    case '<': result += "&lt;"; break;
    case '>': result += "&gt;"; break;
    default:
      // Control characters and bytes from 128 up become decimal references, one for each byte,
      // which unescape turns back into the same bytes.
      if(ch < 32 || ch >= 128)
        append_char_ref(result, ch);
      else
        result += c;
    }
  }

  return result;
}

std::string xmlt::escape_attribute(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  for(char c : s)
  {
    switch(c)
    {
    case '&': result += "&amp;"; break;
    case '<': result += "&lt;"; break;
    case '>': result += "&gt;"; break;
    // output puts attribute values between double quotes, so a quote inside would end the value
    // early. Control characters and high bytes stay as they are, unlike in escape.
    case '"': result += "&quot;"; break;
    default: result += c;
    }
  }

  return result;
}

std::string xmlt::unescape(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  std::string::size_type i = 0;
  while(i < s.size())
  {
    if(s[i] != '&')
    {
      result += s[i];
      i++;
      continue;
    }

    // the entity's name runs to the next semicolon or the end
    std::string::size_type end = s.find(';', i + 1);
    std::string entity =
      s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    // The position moves past the entity before it is decoded, so the branches below only append.
    // In "a&amp;b", i goes from 1 to 6, the "b".
    i = (end == std::string::npos) ? s.size() : end + 1;

    if(entity == "gt")
      result += '>';
    else if(entity == "lt")
      result += '<';
    else if(entity == "amp")
      result += '&';
    else if(entity.size() >= 1 && entity[0] == '#' && (entity.size() < 2 || entity[1] != 'x'))
    {
      // Skips the '#' and keeps the low eight bits, so one reference gives one byte; without
      // digits strtol yields 0 and a null character is appended.
      long value = std::strtol(entity.c_str() + 1, nullptr, 10);
      result += static_cast<char>(static_cast<unsigned char>(value & 0xff));
    }
    else
      throw "XML escape code not implemented";
  }

  return result;
}
