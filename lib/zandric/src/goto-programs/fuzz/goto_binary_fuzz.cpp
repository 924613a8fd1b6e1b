// Feeds arbitrary bytes to the goto-binary reader: every input must end in
// success or a reported failure, never in a crash, an abort, a hang or an
// escaping exception. What was read is written back out, which walks every
// body the reader built.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static bool quiet=[]
  {
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
    return true;
  }();
  (void)quiet;

  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  contextt context;
  goto_functionst goto_functions;
  null_message_handlert handler;

  read_goto_binary(in, context, goto_functions, handler);

  std::ostringstream out;
  write_goto_binary(out, context, goto_functions);
  return 0;
}
