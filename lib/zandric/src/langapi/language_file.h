/*******************************************************************\
 A set of input files, each with its own language object, and the
 modules they provide: parsing, type checking of the modules in
 dependency order, and the languages' final passes.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_LANGUAGE_FILE_H
#define ZANDRIC_LANGAPI_LANGUAGE_FILE_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include <util/context.h>
#include <util/message.h>

#include "language.h"

class language_filet
{
public:
  typedef std::set<std::string> modulest;
  modulest modules;

  languaget *language; // owned
  std::string filename;

  language_filet(): language(nullptr) { }
  language_filet(const language_filet &) = delete;
  language_filet &operator=(const language_filet &) = delete;
  ~language_filet() { delete language; }

  void get_modules();
};

class language_modulet
{
public:
  std::string name;
  bool type_checked, in_progress;
  language_filet *file; // not owned

  language_modulet(): type_checked(false), in_progress(false), file(nullptr) { }
};

class language_filest: public messaget
{
public:
  typedef std::map<std::string, language_filet> filemapt;
  filemapt filemap;

  typedef std::map<std::string, language_modulet> modulemapt;
  modulemapt modulemap;

  bool parse();
  void show_parse(std::ostream &out);
  bool typecheck(contextt &context);
  bool final(contextt &context);
  bool interfaces(contextt &context);

  void clear()
  {
    filemap.clear();
    modulemap.clear();
  }

  ~language_filest() override { }

protected:
  // the handler given to the languages; one that drops everything
  // when none is set
  message_handlert &handler();

  bool typecheck_module(contextt &context, language_modulet &module);
  bool typecheck_module(contextt &context, const std::string &module);
};

#endif
