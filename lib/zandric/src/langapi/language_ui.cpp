/*******************************************************************\
 The language front end of a command-line tool.
\*******************************************************************/
#include "language_ui.h"

#include <fstream>
#include <iostream>
#include <memory>

#include <util/namespace.h>

#include "mode.h"

// Takes the files of a command line through parsing, type checking and the final pass, and lists
// the resulting symbols. The option "gui" wins over "xml-ui", and the choice made at construction
// decides how messages and listings appear. parse fills the file collection, and typecheck and
// final then work on it through run_pass, with the symbols in the shared context. A true result
// means failure; in plain mode a failed language parse or pass also puts a summary line on the
// error stream.
ui_message_handlert::uit language_uit::ui_mode(const cmdlinet &cmdline)
{
  if(cmdline.isset("gui"))
    return ui_message_handlert::UI_GUI;
  if(cmdline.isset("xml-ui"))
    return ui_message_handlert::UI_XML;
  return ui_message_handlert::UI_PLAIN;
}

// Only a reference to the command line is kept, and parse reads the file names from it later, so
// it must outlive this object.
language_uit::language_uit(const cmdlinet &cmdline):
    ui_message_handler(ui_mode(cmdline)), _cmdline(cmdline)
{
  set_message_handler(&ui_message_handler);
}

bool language_uit::parse()
{
  for(const std::string &filename : _cmdline.arguments)
    if(parse(filename))
      return true;

  return false;
}

bool language_uit::parse(const std::string &filename)
{
  std::ifstream infile(filename.c_str());

  locationt location;
  location.set_file(filename);

  if(!infile)
  {
    print(1, "failed to open input file", -1, location);
    return true;
  }

  // A file named twice on the command line gets the same entry again, which is why the old
  // language is deleted before the new one is stored. For a new entry the pointer is null and the
  // delete does nothing.
  language_filet &lf = language_files.filemap[filename];
  lf.filename = filename;

  delete lf.language;
  lf.language = get_language_from_filename(filename);

  if(lf.language == nullptr)
  {
    print(1, "failed to figure out type of file", -1, location);
    return true;
  }

  print(6, "Parsing", -1, location);

  if(lf.language->parse(infile, filename, *get_message_handler()))
  {
    if(get_ui() == ui_message_handlert::UI_PLAIN)
      std::cerr << "PARSING ERROR" << std::endl;
    return true;
  }

  // The module names exist only after a successful parse, and typecheck needs them to build its
  // module map.
  lf.get_modules();
  return false;
}

bool language_uit::run_pass(bool (language_filest::*pass)(contextt &))
{
  // Set before each pass, so that the collection follows the current handler and verbosity; with
  // no handler set, it would drop what the languages report.
  language_files.set_message_handler(get_message_handler());
  language_files.set_verbosity(get_verbosity());

  if((language_files.*pass)(context))
  {
    if(get_ui() == ui_message_handlert::UI_PLAIN)
      std::cerr << "CONVERSION ERROR" << std::endl;
    return true;
  }

  return false;
}

bool language_uit::typecheck()
{
  print(6, "Converting");
  return run_pass(&language_filest::typecheck);
}

bool language_uit::final()
{
  return run_pass(&language_filest::final);
}

void language_uit::show_symbol_table()
{
  switch(get_ui())
  {
  case ui_message_handlert::UI_PLAIN: show_symbol_table_plain(std::cout); break;

  case ui_message_handlert::UI_XML: show_symbol_table_xml_ui(); break;

  default: print(1, "cannot show symbol table in this format");
  }
}

void language_uit::show_symbol_table_xml_ui()
{
  print(1, "cannot show symbol table in this format");
}

void language_uit::show_symbol_table_plain(std::ostream &out)
{
  out << '\n' << "Symbols:" << '\n' << std::endl;

  const namespacet ns(context);

  for(const auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;

    // The printer is chosen anew for each symbol, as one table can mix languages. The lookup
    // creates an object, and the unique_ptr frees it at the end of the turn or on the throw below.
    std::unique_ptr<languaget> language(symbol.mode.empty() ? get_default_language()
                                                            : get_language_from_mode(symbol.mode));

    if(language == nullptr)
      throw "symbol " + symbol.name.as_string() + " has unknown mode";

    // A nil type or value leaves its string empty, so the row still appears with only its label.
    std::string type_str, value_str;

    if(symbol.type.is_not_nil())
      language->from_type(symbol.type, type_str, ns);

    if(symbol.value.is_not_nil())
      language->from_expr(symbol.value, value_str, ns);

    out << "Symbol......: " << symbol.name << '\n';
    out << "Pretty name.: " << symbol.pretty_name << '\n';
    out << "Module......: " << symbol.module << '\n';
    out << "Base name...: " << symbol.base_name << '\n';
    out << "Mode........: " << symbol.mode << '\n';
    out << "Type........: " << type_str << '\n';
    out << "Value.......: " << value_str << '\n';
    out << "Flags.......:";

    // The blank at the start of each text is the separator: lvalue and is_extern give
    // "Flags.......: lvalue extern", and a symbol without flags leaves the label bare.
    const std::pair<bool, const char *> flags[] = {
      {symbol.lvalue, " lvalue"},
      {symbol.static_lifetime, " static_lifetime"},
      {symbol.is_thread_local, " tread_local"},
      {symbol.file_local, " file_local"},
      {symbol.theorem, " theorem"},
      {symbol.is_type, " type"},
      {symbol.is_extern, " extern"},
      {symbol.is_input, " input"},
      {symbol.is_output, " output"},
      {symbol.is_macro, " macro"},
      {symbol.is_actual, " actual"},
      {symbol.binding, " binding"},
      {symbol.free_var, " free_var"},
      {symbol.is_statevar, " statevar"},
    };

    for(const auto &flag : flags)
      if(flag.first)
        out << flag.second;

    out << '\n';
    out << "Location....: " << symbol.location << '\n';
    out << std::endl;
  }
}
