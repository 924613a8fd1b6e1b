/*******************************************************************\
 Runs of the boolean-program language module in tests.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_TEST_BP_TEST_UTIL_H
#define ZANDRIC_BPLANG_TEST_BP_TEST_UTIL_H

#include <sstream>
#include <string>

#include <bplang/bp_language.h>
#include <util/context.h>
#include <util/std_code.h>
#include <testing/recording_handler.h>

class bp_runt
{
public:
  bp_languaget language;
  recording_handlert handler;
  contextt context;

  // true when the parse failed
  bool parse(const std::string &text, const std::string &path = "t.bp")
  {
    std::istringstream in(text);
    return language.parse(in, path, handler);
  }

  // true when type checking failed
  bool typecheck() { return language.typecheck(context, "", handler); }

  const exprt &declaration(std::size_t i) const
  {
    auto it = language.parse_tree.declarations.begin();
    std::advance(it, i);
    return *it;
  }

  const symbolt &symbol(const std::string &name) const { return context.symbols.at(name); }

  // the checked body of a function
  const codet &body(const std::string &function) const
  {
    return to_code(symbol("bp::fkt::" + function).value);
  }

  // the texts of the errors, one a line
  std::string errors() const
  {
    std::string result;
    for(const recorded_messaget &m : handler.messages)
      if(m.level == 1)
        result += m.text + "\n";
    return result;
  }

  // the text of the last message, without its location
  std::string last() const { return handler.messages.empty() ? "" : handler.messages.back().text; }

  std::string show_parse()
  {
    std::ostringstream out;
    language.show_parse(out);
    return out.str();
  }
};

#endif
