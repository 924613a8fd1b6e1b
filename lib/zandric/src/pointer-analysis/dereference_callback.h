/*******************************************************************\
 What dereferencing asks of its user: value sets, the validity of
 variables, failed symbols, and what to do with a failure condition.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_CALLBACK_H
#define ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_CALLBACK_H

#include <list>
#include <string>

#include <util/expr.h>
#include <util/guard.h>
#include <util/symbol.h>

class dereference_callbackt
{
public:
  virtual ~dereference_callbackt() { }

  // the variable is alive at the current point
  virtual bool is_valid_object(const irep_idt &identifier) = 0;

  // the check named by property fails with the message whenever the
  // guard holds
  virtual void dereference_failure(const std::string &property, const std::string &msg,
                                   const guardt &guard) = 0;

  // appends the objects the pointer may point to: "object_descriptor"
  // expressions and the bare "unknown" and "invalid" objects
  virtual void get_value_set(const exprt &expr, std::list<exprt> &dest) = 0;

  // true, with symbol set, when the pointer has a failed symbol
  virtual bool has_failed_symbol(const exprt &expr, const symbolt *&symbol) = 0;
};

#endif
