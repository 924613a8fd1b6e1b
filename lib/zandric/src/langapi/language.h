/*******************************************************************\
 The interface of an input language: parsing, module structure,
 type checking into a symbol table, and printing of expressions and
 types in the language's own syntax. Every bool result is true on
 failure.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_LANGUAGE_H
#define ZANDRIC_LANGAPI_LANGUAGE_H

#include <iosfwd>
#include <set>
#include <string>

#include <util/context.h>
#include <util/expr.h>
#include <util/message.h>
#include <util/namespace.h>

class languaget
{
public:
  // writes the preprocessed text of the file; the base writes nothing
  virtual bool preprocess(std::istream &instream, const std::string &path, std::ostream &outstream,
                          message_handlert &message_handler);

  virtual bool parse(std::istream &instream, const std::string &path,
                     message_handlert &message_handler) = 0;

  // the modules that a module depends on
  virtual void dependencies(const std::string &module, std::set<std::string> &modules);

  // the modules that the parsed file provides
  virtual void modules_provided(std::set<std::string> &modules);

  // once per language, after all modules are type-checked
  virtual bool final(contextt &context, message_handlert &message_handler);

  // before any module is type-checked
  virtual bool interfaces(contextt &context, message_handlert &message_handler);

  virtual bool typecheck(contextt &context, const std::string &module,
                         message_handlert &message_handler) = 0;

  // throws "Language front-end does not support context merging"
  virtual bool merge_context(contextt &dest, contextt &src, message_handlert &message_handler,
                             const std::string &module) const;

  // the mode recorded in the symbols of this language
  virtual std::string id() const { return std::string(); }
  virtual std::string description() const { return std::string(); }
  // file-name extensions without the dot
  virtual std::set<std::string> extensions() const { return std::set<std::string>(); }

  virtual void show_parse(std::ostream &out) = 0;

  // the base writes the tree dump
  virtual bool from_expr(const exprt &expr, std::string &code, const namespacet &ns);
  virtual bool from_type(const typet &type, std::string &code, const namespacet &ns);

  // parses and type-checks one expression
  virtual bool to_expr(const std::string &code, const std::string &module, exprt &expr,
                       message_handlert &message_handler, const namespacet &ns) = 0;

  // a new, empty object of the same language, owned by the caller
  virtual languaget *new_language() = 0;

  virtual ~languaget() { }
};

#endif
