/*******************************************************************\
 A Boolean conversion that records instead of deciding: every
 expression it is asked to convert below the Boolean level gets a
 fresh variable and a conversion record, and every constraint asserted
 through set_to an assertion record. The records can be printed, or
 replayed in order into another conversion. The Boolean structure
 above the recorded leaves goes into the store's own clause list.
\*******************************************************************/
#ifndef ZANDRIC_PROP_PROP_CONV_STORE_H
#define ZANDRIC_PROP_PROP_CONV_STORE_H

#include <cstdint>
#include <iosfwd>
#include <list>

#include "cnf_clause_list.h"
#include "prop_conv.h"

struct prop_conv_store_constraintt
{
  typedef enum: std::uint32_t
  {
    NONE = 0,
    CONVERT = 1,
    SET_TO = 2
  } typet;

  typet type = NONE;
  exprt expr;
  bool value = false; // SET_TO: the asserted value
  literalt literal;   // CONVERT: the variable that stands for expr

  // "CONVERT(<literal>): <expr>" or "SET_TO <value>: <expr>", one line
  void print(std::ostream &out) const;

  // a conversion record converts expr in dest and ties the result to
  // the recorded literal; an assertion record asserts it in dest
  void replay(prop_convt &dest) const;
};

// the store's propositional back end, constructed before the
// conversion that is bound to it
class prop_conv_store_propt
{
protected:
  cnf_clause_list_assignmentt store_prop;
};

class prop_conv_storet: protected prop_conv_store_propt, public prop_convt
{
public:
  prop_conv_storet(): prop_convt(store_prop) { }

  // records the assertion; converts and constrains nothing
  virtual void set_to(const exprt &expr, bool value) override;

  virtual ~prop_conv_storet() { }

  class constraintst: public std::list<prop_conv_store_constraintt>
  {
  public:
    void print(std::ostream &out) const;
    void replay(prop_convt &dest) const;
  };

  constraintst constraints;

  const cnf_clause_list_assignmentt &get_prop() const { return store_prop; }

protected:
  // records the expression with a fresh variable of the store
  virtual literalt convert_rest(const exprt &expr) override;
};

#endif
