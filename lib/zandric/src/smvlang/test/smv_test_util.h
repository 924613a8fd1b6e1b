/*******************************************************************\
 Helpers of the SMV front-end tests: a message handler that keeps
 each message with its location, and runs of the language module.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_TEST_SMV_TEST_UTIL_H
#define ZANDRIC_SMVLANG_TEST_SMV_TEST_UTIL_H

#include <sstream>
#include <string>
#include <vector>

#include <smvlang/smv_language.h>
#include <util/context.h>
#include <util/message.h>

class recording_handlert:public message_handlert
{
public:
  struct entryt
  {
    unsigned level;
    std::string text;
    locationt location;
  };
  std::vector<entryt> messages;

  void print(unsigned level, const std::string &message) override
  {
    messages.push_back({level, message, locationt()});
  }

  void print(unsigned level, const std::string &message, int, const locationt &location) override
  {
    messages.push_back({level, message, location});
  }

  std::string errors() const
  {
    std::string result;
    for(const entryt &e : messages)
      if(e.level==1)
        result+=e.text+"\n";
    return result;
  }
};

// one SMV text through the language module
class smv_runt
{
public:
  smv_languaget language;
  recording_handlert handler;
  contextt context;

  // true when the parse failed
  bool parse(const std::string &text, const std::string &path="t.smv")
  {
    std::istringstream in(text);
    return language.parse(in, path, handler);
  }

  // true when the module failed to type-check
  bool typecheck(const std::string &module="smv::main")
  {
    return language.typecheck(context, module, handler);
  }

  const smv_parse_treet::modulet &module(const std::string &name="smv::main") const
  {
    return language.parse_tree.modules.at(name);
  }

  const symbolt &symbol(const std::string &name) const
  {
    return context.symbols.at(name);
  }

  std::string show_parse()
  {
    std::ostringstream out;
    language.show_parse(out);
    return out.str();
  }
};

#endif
