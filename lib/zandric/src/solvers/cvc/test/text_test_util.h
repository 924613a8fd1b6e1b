// Helpers of the tests of the text-writing decision procedures: types,
// expressions, and the lines a stream received.
#ifndef ZANDRIC_CVC_TEXT_TEST_UTIL_H
#define ZANDRIC_CVC_TEXT_TEST_UTIL_H

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <sys/stat.h>

namespace text_test
{

inline typet ubv(unsigned width)
{
  return unsignedbv_typet(width);
}

inline typet sbv(unsigned width)
{
  return signedbv_typet(width);
}

inline exprt sym(const std::string &name, const typet &type)
{
  return symbol_exprt(name, type);
}

inline exprt num(long value, const typet &type)
{
  return from_integer(value, type);
}

inline exprt op(const char *id, const typet &type, std::initializer_list<exprt> operands)
{
  exprt e(id, type);
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

inline exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return op(id, bool_typet(), {a, b});
}

inline struct_typet make_struct(std::initializer_list<std::pair<const char *, typet>> components,
                                const char *id = "struct")
{
  struct_typet t;
  t.id(id);
  for(const auto &c : components)
    t.components().push_back(struct_typet::componentt(c.first, c.second));
  return t;
}

inline exprt address_of(const exprt &object)
{
  return op("address_of", pointer_typet(object.type()), {object});
}

inline exprt member(const exprt &object, const char *name, const typet &type)
{
  exprt e = op("member", type, {object});
  e.set("component_name", name);
  return e;
}

inline exprt index(const exprt &array, const exprt &i)
{
  return op("index", array.type().subtype(), {array, i});
}

// the lines of text, each without its line feed
inline std::vector<std::string> lines_of(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while(std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// the text a stream has received since the last call, and the stream emptied
inline std::string take(std::ostringstream &out)
{
  std::string s = out.str();
  out.str("");
  return s;
}

inline bool exists(const std::string &name)
{
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

inline std::string contents(const std::string &name)
{
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// puts dir first on the PATH, where the shell finds the outside tools
inline void put_first_on_path(const std::string &dir)
{
  const char *path = std::getenv("PATH");
  setenv("PATH", (dir + ":" + (path ? path : "")).c_str(), 1);
}

}

#endif
