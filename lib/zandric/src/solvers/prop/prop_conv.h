/*******************************************************************\
 The decision procedure over a propositional back end: the Boolean
 structure of expressions becomes gates of the back end, Boolean symbols
 get one literal each, and converted expressions are cached. Whatever
 is not Boolean structure goes to convert_rest, which the theory layers
 above override.
\*******************************************************************/
#ifndef ZANDRIC_PROP_PROP_CONV_H
#define ZANDRIC_PROP_PROP_CONV_H

#include <map>
#include <string>
#include <unordered_map>

#include <util/irep.h>

#include "decision_procedure.h"
#include "prop.h"

class prop_conv_baset: public decision_proceduret
{
public:
  // the back end is not owned and must outlive the converter
  explicit prop_conv_baset(propt &_prop): prop(_prop) { }

  virtual literalt convert(const exprt &expr) = 0;

  virtual std::string decision_procedure_text() override { return "propositional reduction"; }

  propt &prop;
};

class prop_convt: public prop_conv_baset
{
public:
  explicit prop_convt(propt &_prop):
      prop_conv_baset(_prop), caching(true), bind_symbol_equalities(true)
  {
  }

  virtual ~prop_convt() { }

  virtual exprt get(const exprt &expr) const override;
  virtual void print_assignment(std::ostream &out) const override;
  virtual void set_to(const exprt &expr, bool value) override;
  virtual resultt dec_solve() override;
  virtual literalt convert(const exprt &expr) override;

  // the literal of a Boolean symbol; true when it has none yet
  virtual bool literal(const exprt &expr, literalt &l) const;

  // run by dec_solve before solving: deferred constraints of the layers
  virtual void post_process() { }

  // forgets converted expressions; symbols and constraints stay
  virtual void clear_cache() { conversion_cache.clear(); }

  // the value of a Boolean expression in the model; true when it has none
  virtual bool get_bool(const exprt &expr, tvt &value) const;

  bool caching;
  bool bind_symbol_equalities;

  typedef std::map<irep_idt, literalt> symbol_literalst;
  const symbol_literalst &get_symbol_literals() const { return symbol_literals; }

protected:
  // a recorded conversion replays through the destination's convert_rest
  friend struct prop_conv_store_constraintt;

  virtual literalt convert_rest(const exprt &expr);
  virtual literalt convert_bool(const exprt &expr);
  // binds a Boolean symbol to the literal of the right-hand side of an
  // equality set to true; true when nothing was done
  virtual bool set_equality_to_true(const exprt &expr);
  virtual literalt get_literal(const irep_idt &identifier);
  virtual void ignoring(const exprt &expr);

  // ordered by the interned number of the identifier
  symbol_literalst symbol_literals;

  typedef std::unordered_map<exprt, literalt, irep_hash> cachet;
  cachet conversion_cache;
};

#endif
