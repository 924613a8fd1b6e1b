#include "read_goto_binary.h"

#include <istream>

#include <util/message_stream.h>
#include <util/symbol_serialization.h>

#include "goto_program_irep.h"
#include "goto_program_serialization.h"

bool read_goto_binary(
  std::istream &in,
  contextt &context,
  goto_functionst &goto_functions,
  message_handlert &message_handler)
{
  return read_bin_goto_object(in, "", context, goto_functions, message_handler);
}

namespace {

// a damaged file: the stream ended early or its content is inconsistent
struct malformedt
{
  std::string reason;
};

unsigned read_count(std::istream &in, const char *what)
{
  unsigned n=irep_serializationt::read_long(in);
  if(!in.good())
    throw malformedt{std::string("truncated ")+what};
  return n;
}

void read_symbols(
  std::istream &in,
  symbol_serializationt &symbol_serializer,
  contextt &context,
  goto_functionst &goto_functions)
{
  // the count is only a bound: the stream is tested for every symbol,
  // and nothing is sized from it
  unsigned count=read_count(in, "symbol count");

  for(unsigned i=0; i<count; i++)
  {
    irept symbol_irep;
    symbol_serializer.convert(in, symbol_irep);

    symbolt symbol;
    symbol.from_irep(symbol_irep);

    if(!symbol.is_type && symbol.type.id()=="code")
      goto_functions.function_map[symbol.name].type=to_code_type(symbol.type);

    context.add(symbol);
  }
}

void read_functions(
  std::istream &in,
  goto_function_serializationt &function_serializer,
  goto_functionst &goto_functions)
{
  unsigned count=read_count(in, "function count");

  for(unsigned i=0; i<count; i++)
  {
    irep_idt name=function_serializer.read_string(in);

    irept body_irep;
    function_serializer.convert(in, body_irep);

    // a body is installed only once it has been read completely
    goto_programt body;
    convert(body_irep, body);

    goto_functionst::goto_functiont &f=goto_functions.function_map[name];
    f.body.swap(body);
    f.body_available=!f.body.instructions.empty();
  }
}

} // namespace

bool read_bin_goto_object(
  std::istream &in,
  const std::string &filename,
  contextt &context,
  goto_functionst &goto_functions,
  message_handlert &message_handler)
{
  message_streamt message_stream(message_handler);

  int hdr[4];
  hdr[0]=in.get();
  hdr[1]=in.get();
  hdr[2]=in.get();

  if(hdr[0]!='G' || hdr[1]!='B' || hdr[2]!='F')
  {
    hdr[3]=in.get();

    if(hdr[0]==0x7f && hdr[1]=='E' && hdr[2]=='L' && hdr[3]=='F')
    {
      if(filename.empty())
        message_stream.error("Sorry, but I can't read ELF binaries");
      else
        message_stream.error("Sorry, but I can't read ELF binary `"+filename+"'");
    }
    else
      message_stream.error("`"+filename+"' is not a goto-binary.\n");

    return true;
  }

  irep_serializationt::ireps_containert ireps_container;
  symbol_serializationt symbol_serializer(ireps_container);
  goto_function_serializationt function_serializer(ireps_container);

  std::string reason;

  try
  {
    unsigned version=read_count(in, "version");
    if(version!=1)
    {
      message_stream.warning(
        "The input was compiled with a different version of marlcc, please recompile");
      return true;
    }

    read_symbols(in, symbol_serializer, context, goto_functions);
    read_functions(in, function_serializer, goto_functions);
    return false;
  }
  catch(const malformedt &e)
  {
    reason=e.reason;
  }
  catch(const char *e)
  {
    reason=e;
  }
  catch(const std::string &e)
  {
    reason=e;
  }
  catch(int)
  {
    // the tree reader and the target resolution have printed the cause
    reason="damaged tree or jump target";
  }

  message_stream.error("`"+filename+"' is a malformed goto-binary: "+reason);
  return true;
}
