/*******************************************************************\
 The language front end of a command-line tool: the input files of
 the command line, each parsed in the language of its extension,
 type-checked into one symbol table, with progress and failures
 reported through a user-interface message handler.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_LANGUAGE_UI_H
#define ZANDRIC_LANGAPI_LANGUAGE_UI_H

#include <iosfwd>
#include <string>

#include <util/cmdline.h>
#include <util/context.h>
#include <util/ui_message.h>

#include "language_file.h"

class language_uit: public messaget
{
public:
  language_filest language_files;
  contextt context;

  // the handler is UI_GUI for "gui", UI_XML for "xml-ui", else UI_PLAIN
  explicit language_uit(const cmdlinet &cmdline);
  ~language_uit() override { }

  virtual bool parse();
  virtual bool parse(const std::string &filename);
  virtual bool typecheck();
  virtual bool final();

  // frees the files and their parse trees; the symbol table stays
  virtual void clear_parse() { language_files.clear(); }

  virtual void show_symbol_table();
  virtual void show_symbol_table_plain(std::ostream &out);
  virtual void show_symbol_table_xml_ui();

  ui_message_handlert::uit get_ui() const { return ui_message_handler.get_ui(); }

protected:
  ui_message_handlert ui_message_handler;
  const cmdlinet &_cmdline;

  static ui_message_handlert::uit ui_mode(const cmdlinet &cmdline);

  // runs a pass of the file collection with this front end's handler
  bool run_pass(bool (language_filest::*pass)(contextt &));
};

#endif
