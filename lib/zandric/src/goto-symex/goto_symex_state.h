/*******************************************************************\
 The state of one symbolic execution path: where it stands, its guard,
 the SSA version of every variable, propagated constants, points-to
 sets, and the stack of function frames.

 Renaming: level 0 is the identifier of the symbol table (x); level 1
 appends "@" and the instance number of a call (x@2); level 2 appends
 "#" and the SSA version (x@2#3, or x#3 without instance), where
 version 0 means never assigned on the path.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_GOTO_SYMEX_STATE_H
#define ZANDRIC_GOTO_SYMEX_GOTO_SYMEX_STATE_H

#include <cassert>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <pointer-analysis/value_set.h>
#include <util/guard.h>
#include <util/namespace.h>

#include "symex_target.h"

class goto_symex_statet
{
public:
  goto_symex_statet();

  // the level-2 left-hand sides assigned a "prob_symbol" or a
  // "nondet_symbol"
  std::set<exprt> prob_lhs_set;
  std::set<exprt> nondet_lhs_set;

  // instructions executed on this path
  unsigned depth;

  guardt guard;

  // the instruction to execute next
  symex_targett::sourcet source;

  // level-1 names that a declaration has introduced
  std::set<std::string> declaration_history;

  // the common part of the two renaming levels: which renamed
  // identifier was made from which (one level down)
  class renaming_levelt
  {
  public:
    typedef std::map<irep_idt, irep_idt> original_identifierst;
    original_identifierst original_identifiers;

    // identifier is a name that this level made
    bool is_renamed(const irep_idt &identifier) const
    {
      return original_identifiers.find(identifier) != original_identifiers.end();
    }

    virtual irep_idt get_original_name(const irep_idt &identifier) const;
    virtual void get_original_name(exprt &expr) const;
    virtual void rename(exprt &expr) = 0;
    virtual void rename(typet &type);
    virtual void remove(const irep_idt &identifier) = 0;
    virtual std::string operator()(const irep_idt &identifier) const = 0;

    virtual ~renaming_levelt() { }

    virtual void print(std::ostream &) const { }
  };

  // level 1: the instance of a local variable in the current call
  class level1t: public renaming_levelt
  {
  public:
    typedef std::map<irep_idt, unsigned> current_namest;
    current_namest current_names;

    void rename(exprt &expr) override;
    void rename(typet &type) override { renaming_levelt::rename(type); }
    void remove(const irep_idt &identifier) override { current_names.erase(identifier); }
    std::string operator()(const irep_idt &identifier) const override;
    void print(std::ostream &out) const override;

    std::string name(const irep_idt &identifier, unsigned count) const;
  };

  // level 2: the SSA version, and the constant it is known to have
  class level2t: public renaming_levelt
  {
  public:
    struct valuet
    {
      unsigned count;
      exprt constant;

      valuet(): count(0), constant(static_cast<const exprt &>(get_nil_irep())) { }
    };

    typedef std::map<irep_idt, valuet> current_namest;
    current_namest current_names;

    void rename(exprt &expr) override;
    void rename(typet &type) override { renaming_levelt::rename(type); }
    void remove(const irep_idt &identifier) override { current_names.erase(identifier); }
    std::string operator()(const irep_idt &identifier) const override;
    void print(std::ostream &out) const override;

    std::string name(const irep_idt &identifier, unsigned count) const;
    unsigned current_number(const irep_idt &identifier) const;
  };

  level2t level2;

  // whether assignment updates value_set
  bool use_value_set;

  // points-to sets over level-1 names
  value_sett value_set;

  // a state saved at a goto or a return, waiting to be merged in
  class goto_statet
  {
  public:
    unsigned depth;
    level2t level2;
    value_sett value_set;
    guardt guard;

    explicit goto_statet(const goto_symex_statet &s):
        depth(s.depth), level2(s.level2), value_set(s.value_set), guard(s.guard)
    {
    }
  };

  typedef std::list<goto_statet> goto_state_listt;
  typedef std::map<goto_programt::const_targett, goto_state_listt, goto_programt::target_less>
    goto_state_mapt;

  // one function call
  class framet
  {
  public:
    // "" for the frame that a new state starts with
    irep_idt function_identifier;
    goto_state_mapt goto_state_map;
    level1t level1;
    // the call that opened the frame
    symex_targett::sourcet calling_location;
    // the last instruction of the function body
    goto_programt::const_targett end_of_function;
    // where the return value goes; nil when nothing receives it
    exprt return_lhs;
    // level-1 names of the frame's locals
    std::set<irep_idt> local_variables;

    framet(): return_lhs(static_cast<const exprt &>(get_nil_irep())) { }
  };

  typedef std::vector<framet> call_stackt;
  call_stackt call_stack;

  framet &top()
  {
    assert(!call_stack.empty());
    return call_stack.back();
  }

  const framet &top() const
  {
    assert(!call_stack.empty());
    return call_stack.back();
  }

  // places the state at the start of "main"
  void initialize(const goto_functionst &goto_functions);

  // an expression that the program reads, into SSA form
  void rename(exprt &expr, const namespacet &ns);
  void rename(typet &type, const namespacet &ns);
  // an expression whose address is taken: level 1 only, except indexes
  void rename_address(exprt &expr, const namespacet &ns);
  // the walk of rename and rename_address, from an address or a value
  void rename_parts(exprt &expr, const namespacet &ns, bool address);

  // gives the symbol lhs its next SSA version for the value rhs (in SSA
  // form); record allows remembering rhs as a constant
  void assignment(exprt &lhs, const exprt &rhs, const namespacet &ns, bool record);

  // whether a value may be remembered as a constant; throws on a wrong
  // number of operands
  bool constant_propagation(const exprt &expr) const;
  bool constant_propagation_reference(const exprt &expr) const;
  // the walk of both, from an object whose address is taken or a value
  static bool constant_parts(const exprt &expr, bool reference);

  // SSA names back to program names (through level 2, then the top
  // frame's level 1)
  irep_idt get_original_name(const irep_idt &identifier) const;
  void get_original_name(exprt &expr) const;

  // the current SSA name of identifier under the given level 2
  std::string current_name(const level2t &level2, const irep_idt &identifier) const
  {
    return level2(top().level1(identifier));
  }
};

#endif
