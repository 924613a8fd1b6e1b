/*******************************************************************\
 Runs of the SMV language module in tests.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_TEST_SMV_TEST_UTIL_H
#define ZANDRIC_SMVLANG_TEST_SMV_TEST_UTIL_H

#include <sstream>
#include <string>
#include <vector>

#include <smvlang/smv_language.h>
#include <util/context.h>
#include <testing/recording_handler.h>

// one SMV text through the language module
class smv_runt
{
public:
  smv_languaget language;
  recording_handlert handler;
  contextt context;

  // true when the parse failed
  bool parse(const std::string &text, const std::string &path = "t.smv")
  {
    std::istringstream in(text);
    return language.parse(in, path, handler);
  }

  // true when the module failed to type-check
  bool typecheck(const std::string &module = "smv::main")
  {
    return language.typecheck(context, module, handler);
  }

  const smv_parse_treet::modulet &module(const std::string &name = "smv::main") const
  {
    return language.parse_tree.modules.at(name);
  }

  const symbolt &symbol(const std::string &name) const { return context.symbols.at(name); }

  // the texts of the errors, one a line
  std::string errors() const
  {
    std::string result;
    for(const recorded_messaget &m : handler.messages)
      if(m.level == 1)
        result += m.text + "\n";
    return result;
  }

  std::string show_parse()
  {
    std::ostringstream out;
    language.show_parse(out);
    return out.str();
  }
};

#endif
