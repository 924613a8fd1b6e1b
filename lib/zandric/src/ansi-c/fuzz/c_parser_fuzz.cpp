// Feeds arbitrary text to the C parser, as a translation unit and as a
// single expression, in GCC and in MSC mode, cleans up the result and
// prints it: the parse tree's listing and the C text of every value and
// type.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/expr2c.h>
#include <util/config.h>
#include <util/message.h>
#include <util/namespace.h>

namespace
{

void parse_once(const std::string &text, int grammar, int mode)
{
  null_message_handlert handler;
  std::istringstream in(text);

  ansi_c_parser.clear();
  ansi_c_parser.in = &in;
  ansi_c_parser.filename = "fuzz.c";
  ansi_c_parser.grammar = grammar;
  ansi_c_parser.mode = mode;
  ansi_c_parser.set_message_handler(&handler);
  ansi_c_scanner_init();

  try
  {
    if(!ansi_c_parser.parse())
    {
      ansi_c_parse_treet tree;
      tree.swap(ansi_c_parser.parse_tree);
      ansi_c_convert(tree, "", handler);

      const contextt context;
      const namespacet ns(context);
      std::ostringstream out;
      tree.output(out);
      for(const ansi_c_declarationt &declaration : tree.items)
        out << expr2c(declaration.value(), ns) << type2c(declaration.type(), ns);
    }
  }
  catch(const char *)
  {
  }
  catch(const std::string &)
  {
  }

  ansi_c_parser.clear();
  ansi_c_parser.set_message_handler(nullptr);
  ansi_c_parser.in = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static bool configured = false;
  if(!configured)
  {
    config.ansi_c.set_32();
    configured = true;
  }

  std::string text(reinterpret_cast<const char *>(data), size);
  parse_once(text, ansi_c_parsert::LANGUAGE, ansi_c_parsert::GCC);
  parse_once(text, ansi_c_parsert::EXPRESSION, ansi_c_parsert::MSC);
  return 0;
}
