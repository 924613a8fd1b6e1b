// A C program compiled by marlcc (see marlcc_program.h) and inlined into
// one "main" with body, as the driver prepares the concrete model of its
// loops; the functions without body stay beside it, so that symbolic
// execution finds the calls that remain.
//
//   inlined_programt p;
//   ASSERT_TRUE(p.compile("int main() { ... }")) << p.program.errors;
//   goto_programt &main = p.main();
#ifndef VELMIRA_TESTING_INLINED_PROGRAM_H
#define VELMIRA_TESTING_INLINED_PROGRAM_H

#include <string>
#include <vector>

#include <goto-programs/goto_inline.h>
#include <cegar/base/concrete_model.h>

#include "marlcc_program.h"

class inlined_programt
{
public:
  marlcc_programt program;
  const namespacet ns{program.context};
  concrete_modelt model{ns};

  bool compile(const std::string &text, const std::vector<std::string> &options = {})
  {
    return compile(marlcc_programt::filest{{"main.c", text}}, options);
  }

  bool compile(const marlcc_programt::filest &files, const std::vector<std::string> &options = {})
  {
    if(!program.compile(files, options))
      return false;

    goto_functionst::goto_functiont &main = model.goto_functions.function_map["main"];
    null_message_handlert handler;
    goto_inline(program.functions, ns, main.body, handler);
    main.body_available = true;
    main.type = program.functions.function_map["main"].type;
    main.body.update();

    for(const auto &f : program.functions.function_map)
      if(!f.second.body_available)
        model.goto_functions.function_map[f.first].type = f.second.type;
    return true;
  }

  goto_programt &main() { return model.goto_functions.function_map["main"].body; }

  // the first instruction of main for which pred holds
  template<typename predT> goto_programt::targett find(predT pred)
  {
    for(goto_programt::targett it = main().instructions.begin(); it != main().instructions.end();
        it++)
      if(pred(*it))
        return it;
    ADD_FAILURE() << "no such instruction in main";
    return main().instructions.end();
  }
};

#endif
