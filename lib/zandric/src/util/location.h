/*******************************************************************\
 Source locations: file, line, column and function of a construct.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_LOCATION_H
#define ZANDRIC_UTIL_LOCATION_H

#include <iosfwd>
#include <string>

#include "irep.h"

/* The entries live in the underlying irept and the class adds no data of its own, which is what
   lets err_location in message_stream.cpp view a plain tree node as a location. */
class locationt: public irept
{
public:
  locationt() { }

  /* The order is fixed: file, line, column, function. Property and comment are not part of the
     text. */
  std::string as_string() const;

  const irep_idt &get_file() const { return get("file"); }
  const irep_idt &get_line() const { return get("line"); }
  const irep_idt &get_column() const { return get("column"); }
  const irep_idt &get_function() const { return get("function"); }
  const irep_idt &get_property() const { return get("property"); }
  const irep_idt &get_comment() const { return get("comment"); }

  void set_file(const irep_idt &file) { set("file", file); }
  void set_line(const irep_idt &line) { set("line", line); }
  /* Takes a line number directly; get_line still hands it back as an irep_idt, like a line set
     from text. */
  void set_line(unsigned line) { set("line", line); }
  void set_column(const irep_idt &column) { set("column", column); }
  void set_column(unsigned column) { set("column", column); }
  void set_function(const irep_idt &function) { set("function", function); }
  void set_property(const irep_idt &property) { set("property", property); }
  void set_comment(const irep_idt &comment) { set("comment", comment); }
};

std::ostream &operator<<(std::ostream &out, const locationt &location);

#endif
