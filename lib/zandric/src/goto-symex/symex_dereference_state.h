/*******************************************************************\
 What symbolic execution tells the dereferencer: the points-to sets
 of the path and the failed symbols of pointers. Failures that the
 dereferencer finds are not recorded during symbolic execution.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_SYMEX_DEREFERENCE_STATE_H
#define ZANDRIC_GOTO_SYMEX_SYMEX_DEREFERENCE_STATE_H

#include <pointer-analysis/dereference_callback.h>

#include "goto_symex.h"

class symex_dereference_statet: public dereference_callbackt
{
public:
  symex_dereference_statet(goto_symext &_executor, goto_symex_statet &_state):
      executor(_executor), state(_state)
  {
  }

  bool is_valid_object(const irep_idt &identifier) override;
  void dereference_failure(const std::string &property, const std::string &msg,
                           const guardt &guard) override;
  void get_value_set(const exprt &expr, std::list<exprt> &dest) override;
  bool has_failed_symbol(const exprt &expr, const symbolt *&symbol) override;

protected:
  goto_symext &executor;
  goto_symex_statet &state;
};

#endif
