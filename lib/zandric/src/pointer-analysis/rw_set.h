/*******************************************************************\
 Read/write sets: the shared objects that one assignment reads and
 writes, with the condition of each access, as seen at the
 instruction (pointers are dereferenced through the value sets).
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_RW_SET_H
#define ZANDRIC_POINTER_ANALYSIS_RW_SET_H

#include <string>
#include <unordered_map>

#include <goto-programs/goto_program.h>
#include <util/guard.h>
#include <util/namespace.h>
#include <util/std_expr.h>

#include "value_sets.h"

class rw_sett
{
public:
  struct entryt
  {
    // a symbol followed by member selections and "[]" for any element
    irep_idt object;
    bool r = false;
    bool w = false;
    // when the access happens
    exprt guard = true_exprt();
  };

  typedef std::unordered_map<irep_idt, entryt, dstring_hash> entry_tablet;
  entry_tablet entry_table;

  rw_sett(const namespacet &_ns, value_setst &_value_sets, goto_programt::const_targett _target,
          const codet &code):
      ns(_ns),
      value_sets(_value_sets), target(_target)
  {
    compute(code);
  }

  // assignments only; other statements access nothing here
  void compute(const codet &code);

  void assign(const exprt &lhs, const exprt &rhs);

  void read_write_rec(const exprt &expr, bool r, bool w, const std::string &suffix,
                      const guardt &guard)
  {
    read_write_rec(expr, r, w, suffix, guard, false);
  }

protected:
  const namespacet &ns;
  value_setst &value_sets;
  goto_programt::const_targett target;

  // dereferenced is set inside the result of a dereference
  void read_write_rec(const exprt &expr, bool r, bool w, const std::string &suffix,
                      const guardt &guard, bool dereferenced);

  void read(const exprt &expr, const guardt &guard, bool dereferenced)
  {
    read_write_rec(expr, true, false, "", guard, dereferenced);
  }

  void record(const irep_idt &object, bool r, bool w, const guardt &guard);
};

#endif
