/*
 * Strings for file names, colours and graph labels are built here. The name and number helpers
 * stand alone, while pc_string chooses a form by instruction type and sends every printed
 * expression through label_text. That step prints, trims and then escapes, so callers must not
 * escape the result again.
 */
#include "string_helpers.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include <langapi/language_util.h>
#include <util/i2string.h>

std::string &escape(std::string &s)
{
  for(std::string::size_type i = 0; i < s.size(); i++)
  {
    switch(s[i])
    {
    case '\n':
      s.replace(i, 1, "\\n");
      i++;
      break;

    case '"':
    case '|':
    case '\\':
    case '>':
    case '<':
    case '{':
    case '}':
      s.insert(i, 1, '\\');
      // The original character now sits at i+1; without this extra step the loop would meet it
      // again and insert backslashes forever.
      i++;
      break;

    default: break;
    }
  }
  return s;
}

std::string change_extension(const std::string &name, const std::string &extension)
{
  // Without a dot, rfind gives npos and substr keeps the whole name.
  return name.substr(0, name.rfind('.')) + "." + extension;
}

std::string insert_iteration(const std::string &name, unsigned n)
{
  std::string::size_type dot = name.rfind('.');
  if(dot == std::string::npos)
    return name + "." + i2string(n);
  return name.substr(0, dot) + "." + i2string(n) + name.substr(dot);
}

std::string get_hex(unsigned char d)
{
  if(d > 15)
    throw std::runtime_error("unknown color");
  return std::string(1, "0123456789ABCDEF"[d]);
}

std::string double_to_hex(double v)
{
  // The low byte of the truncated product, computed in floating point so
  // that values far out of range (and NaN and the infinities, which give
  // 00) are defined.
  double c = std::trunc(v * 255);
  double low = std::isfinite(c) ? std::fmod(c, 256.0) : 0;
  // fmod keeps the sign of its dividend, so negative results are shifted into 0..255: -1.0 gives
  // -255, then 1, hence 01. Above the range, 2.0 gives 510, then 254, hence FE.
  if(low < 0)
    low += 256;
  unsigned byte = static_cast<unsigned>(low) & 0xFF;
  return get_hex(byte >> 4) + get_hex(byte & 15);
}

std::string concat(std::string s, int n)
{
  return s + i2string(n);
}

std::string concat_dbl(std::string s, double x)
{
  std::ostringstream out;
  out << x;
  return s + out.str();
}

namespace
{

// the C text of an expression or statement, without the line breaks
// at its end, escaped for a record label
std::string label_text(const exprt &expr, const namespacet &ns)
{
  std::string text = from_expr(ns, "", expr);
  // Trimming has to precede escaping, which would turn a final line break into a visible
  // backslash-n.
  while(!text.empty() && text.back() == '\n')
    text.pop_back();
  return escape(text);
}

}

std::string pc_string(const goto_programt::const_targett &it, const namespacet &ns)
{
  const goto_programt::instructiont &i = *it;

  switch(i.type)
  {
  case GOTO:
    if(i.guard.is_true())
      return "GOTO(true)";
    return "GOTO(" + label_text(i.guard, ns) + ")";

  case ASSUME: return "ASSUME(" + label_text(i.guard, ns) + ")";

  case ASSERT:
  {
    // The label shows the condition under which the assertion fails, built as a new expression so
    // the instruction's guard stays unchanged.
    exprt negated("not", typet("bool"));
    negated.copy_to_operands(i.guard);
    return "TARGET(" + label_text(negated, ns) + ")";
  }

  case OTHER:
  case RETURN:
  case ASSIGN:
  case FUNCTION_CALL: return label_text(i.code, ns);

  case SYNC: return "sync";
  case SKIP: return "SKIP";
  case START_THREAD: return "Start of Thread";
  case END_THREAD: return "End of Thread";
  case LOCATION: return "LOCATION";
  case END_FUNCTION: return "END";
  case ATOMIC_BEGIN: return "atomic begin";
  case ATOMIC_END: return "atomic end";

  case NO_INSTRUCTION_TYPE: break;
  }

  return " ";
}
