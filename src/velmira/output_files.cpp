#include "output_files.h"

#include <iostream>
#include <stdexcept>

#include <gamechecker/gamechecker.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <util/safe_output.h>
#include <varex/model2varex.h>

#include "graph_writer.h"

namespace velmira
{

bool write_output_file(qmessage_handlert &handler, const std::string &file_name,
                       const std::string &word, const std::function<bool(std::ostream &)> &content,
                       const velmira_optionst *pictures, velmirat *driver)
{
  safe_ofstreamt out(file_name);
  handler.print(6, "\"writing " + word + " (" + file_name + ")\"");
  // A failure is told on standard error (and in the messages), and the run
  // goes on to fail at its end.
  auto fail = [&handler, driver](const std::string &notice)
  {
    if(driver)
      driver->failed_output(notice);
    else
    {
      handler.print(2, "\"" + notice + "\"");
      std::cerr << "error: " << notice << std::endl;
    }
    return true;
  };
  if(!out)
    return fail("cannot open output file (" + file_name + ")");
  // Content that cannot be made (a game too large to list) leaves the
  // earlier file, and its pictures, as they were.
  if(content(out))
    return fail("output file not written, the earlier one kept (" + file_name + ")");
  // The content replaces the file only when all of it was written; a
  // file half written ends the run, with the earlier file kept.
  if(!out.commit())
    throw std::runtime_error("failed to write " + file_name);

  // a picture that is not made fails the run too, after the others
  bool failed = false;
  typedef std::string (*renderert)(qmessage_handlert &, const std::string &);
  const std::pair<bool, renderert> renderers[] = {{pictures && pictures->png, output_png},
                                                  {pictures && pictures->pdf, output_pdf}};
  for(const auto &[rendered, render] : renderers)
    if(rendered)
    {
      const std::string failure = render(handler, file_name);
      if(!failure.empty())
        failed = fail(failure);
    }
  return failed;
  return false;
}

namespace
{

bool output_strategy_graph(gamecheckert &gamechecker, qmessage_handlert &handler,
                           const std::string &file_name, const std::string &word,
                           bool (gamecheckert::*graph)(std::ostream &))
{
  return write_output_file(
    handler, file_name, word,
    [&gamechecker, graph](std::ostream &out) { return (gamechecker.*graph)(out); },
    &gamechecker.driver.options, &gamechecker.driver);
}

}

bool output_game(gamecheckert &gamechecker, qmessage_handlert &handler,
                 const std::string &file_name)
{
  return output_strategy_graph(gamechecker, handler, file_name, "game", &gamecheckert::output_dot);
}

bool output_lb(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name)
{
  return output_strategy_graph(gamechecker, handler, file_name, "lb", &gamecheckert::output_lb_dot);
}

bool output_ub(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name)
{
  return output_strategy_graph(gamechecker, handler, file_name, "ub", &gamecheckert::output_ub_dot);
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
      return false;
    },
    nullptr, &abstractor.driver);
}

bool output_cfg(qabstractort &abstractor, gamecheckert &, qrefinert &, qmessage_handlert &handler,
                const std::string &file_name)
{
  return output_varex(abstractor, handler, file_name);
}

}
