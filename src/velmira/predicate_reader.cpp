/*******************************************************************\
 The predicate file of --predicates: one Boolean C expression over the
 program's variables per line. Empty lines and lines that begin with
 "#" or "//" are skipped; every other line, blanks included, is one
 predicate. The first line that is not a Boolean expression ends the
 run.
\*******************************************************************/
#include <memory>
#include <stdexcept>

#include <ansi-c/ansi_c_language.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <util/simplify_expr.h>
#include <util/str_getline.h>

#include <velmira/base/velmira.h>

namespace velmira
{

void velmirat::read_predicates(std::istream &in, predicatest &predicates)
{
  auto language = std::make_unique<ansi_c_languaget>();

  std::string line;
  while(str_getline(in, line) || !line.empty())
  {
    const bool last = in.fail();
    if(!line.empty() && line[0] != '#' && line.compare(0, 2, "//") != 0)
    {
      exprt predicate;
      if(language->to_expr(line, "", predicate, message_handler, ns))
        throw std::runtime_error("failed to parse predicate '" + line + "'");

      if(predicate.type().id() != "bool")
      {
        std::string type;
        language->from_type(predicate.type(), type, ns);
        throw std::runtime_error("predicate '" + line + "' is not a bool but a " + type +
                                 " rather than bool");
      }

      simplify(predicate);
      canonicalize(predicate, ns);
      predicates.lookup(predicate);
    }
    if(last)
      break;
    line.clear();
  }
}

}
