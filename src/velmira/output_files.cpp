#include "output_files.h"

#include <iostream>
#include <stdexcept>

#include <gamechecker/gamechecker.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <util/cmdline.h>
#include <util/safe_output.h>
#include <varex/model2varex.h>

#include "graph_writer.h"

namespace velmira
{

bool write_output_file(qmessage_handlert &handler, const std::string &file_name,
                       const std::string &word, const std::function<void(std::ostream &)> &content,
                       const cmdlinet *pictures)
{
  safe_ofstreamt out(file_name);
  handler.print(6, "\"writing " + word + " (" + file_name + ")\"");
  const bool unopened = !out;
  if(unopened)
  {
    // The run fails for it at its end; where warnings are not shown, the
    // notice goes to standard error, so that the status 1 is explained.
    const std::string notice = "\"cannot open output file (" + file_name + ")\"";
    if(handler.get_verbosity() >= 2)
      handler.print(2, notice);
    else
      std::cerr << notice << std::endl;
  }
  else
  {
    // The content replaces the file only when all of it was written; a
    // file half written ends the run, with the earlier file kept.
    content(out);
    if(!out.commit())
      throw std::runtime_error("failed to write " + file_name);
  }

  if(pictures)
  {
    if(pictures->isset("png"))
      output_png(handler, file_name);
    if(pictures->isset("pdf"))
      output_pdf(handler, file_name);
  }
  return unopened;
}

bool output_game(gamecheckert &gamechecker, qmessage_handlert &handler,
                 const std::string &file_name)
{
  return write_output_file(
    handler, file_name, "game", [&gamechecker](std::ostream &out) { gamechecker.output_dot(out); },
    &gamechecker.driver.cmdline);
}

bool output_lb(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name)
{
  return write_output_file(
    handler, file_name, "lb", [&gamechecker](std::ostream &out) { gamechecker.output_lb_dot(out); },
    &gamechecker.driver.cmdline);
}

bool output_ub(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name)
{
  return write_output_file(
    handler, file_name, "ub", [&gamechecker](std::ostream &out) { gamechecker.output_ub_dot(out); },
    &gamechecker.driver.cmdline);
}

bool output_varex(qabstractort &abstractor, qmessage_handlert &handler,
                  const std::string &file_name)
{
  return write_output_file(
    handler, file_name, "varex output",
    [&abstractor](std::ostream &out)
    {
      model2varex writer(abstractor.args, abstractor.driver);
      writer.build_varex_file(abstractor.abstract_model, out);
    },
    nullptr);
}

bool output_cfg(qabstractort &abstractor, gamecheckert &, qrefinert &, qmessage_handlert &handler,
                const std::string &file_name)
{
  return output_varex(abstractor, handler, file_name);
}

}
