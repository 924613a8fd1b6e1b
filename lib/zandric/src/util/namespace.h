/*******************************************************************\
 Namespaces: read-only views of one or two symbol tables.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_NAMESPACE_H
#define ZANDRIC_UTIL_NAMESPACE_H

#include <string>

#include "context.h"

// Gives symbol lookup a read-only front over one or two symbol tables. The object keeps bare
// pointers and copies nothing, so the tables must outlive it. The two lookup overloads differ in
// how they report a missing name: by the return value true, or by throwing.
class namespacet
{
public:
  namespacet(): first_context(nullptr), second_context(nullptr) { }
  explicit namespacet(const contextt &_context): first_context(&_context), second_context(nullptr)
  {
  }
  namespacet(const contextt &_context1, const contextt &_context2):
      first_context(&_context1), second_context(&_context2)
  {
  }
  namespacet(const contextt *_context1, const contextt *_context2):
      first_context(_context1), second_context(_context2)
  {
  }

  virtual ~namespacet() { }

  // false when found
  virtual bool lookup(const irep_idt &name, const symbolt *&symbol) const;

  // throws "identifier <name> not found"
  const symbolt &lookup(const irep_idt &name) const;

  const typet &follow(const typet &src) const;
  void follow_symbol(irept &irep) const;
  void follow_macros(exprt &expr) const;

  unsigned get_max(const std::string &prefix) const;

  // Dereferences the first table without a check, so it must not be called while that pointer is
  // null, as after default construction.
  const contextt &get_context() const { return *first_context; }

protected:
  const contextt *first_context;
  // Null when the namespace covers one table.
  const contextt *second_context;
};

unsigned get_max(const std::string &prefix, const contextt::symbolst &symbols);

#endif
