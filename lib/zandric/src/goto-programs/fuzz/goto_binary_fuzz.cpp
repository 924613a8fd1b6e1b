// Feeds arbitrary bytes to the goto-binary reader: every input must end in
// success or a reported failure, never in a crash, an abort, a hang or an
// escaping exception. What was read goes on through the consumers that the
// driver puts it through: the C text of every symbol, the program listing,
// the property checks, the removal of skips, inlining into main, and the
// writer, which walks every body once more.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/expr2c.h>
#include <goto-programs/goto_check.h>
#include <goto-programs/goto_inline.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/remove_skip.h>
#include <goto-programs/write_goto_binary.h>
#include <langapi/mode.h>
#include <util/config.h>
#include <util/options.h>

namespace
{

// Runs one consumer and tells whether it finished; a failure that a pass
// reports by throwing (a malformed expression, a call without a body)
// ends the run, as it ends the driver's.
template<typename F> bool run_pass(F pass)
{
  try
  {
    pass();
    return true;
  }
  catch(const char *)
  {
  }
  catch(const std::string &)
  {
  }
  catch(int)
  {
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static const optionst options = []
  {
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
    // the word sizes that marlcc's default gives
    config.ansi_c.set_32();
    register_language(new_ansi_c_language);
    optionst o;
    for(const char *check : {"bounds-check", "div-by-zero-check", "overflow-check", "nan-check",
                             "pointer-check", "simplify"})
      o.set_option(check, true);
    return o;
  }();

  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  contextt context;
  goto_functionst goto_functions;
  null_message_handlert handler;

  if(read_goto_binary(in, context, goto_functions, handler))
    return 0;

  const namespacet ns(context);
  std::ostringstream out;

  const bool finished = run_pass(
                          [&]
                          {
                            for(const auto &entry : context.symbols)
                              out << expr2c(entry.second.value, ns)
                                  << type2c(entry.second.type, ns);
                          }) &&
    run_pass([&] { goto_functions.output(ns, out); }) &&
    run_pass([&] { goto_check(ns, options, goto_functions); }) &&
    run_pass([&] { remove_skip(goto_functions); }) &&
    run_pass([&] { goto_inline(goto_functions, ns, handler); }) &&
    run_pass([&] { goto_functions.output(ns, out); });

  if(finished)
  {
    std::ostringstream written;
    write_goto_binary(written, context, goto_functions);
  }
  return 0;
}
