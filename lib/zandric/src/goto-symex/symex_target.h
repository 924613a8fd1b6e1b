/*******************************************************************\
 The receiver of symbolic execution: the executors report every
 assignment, location, output, assumption and assertion of a path
 through this interface, each with the guard under which it happens
 and the instruction it comes from.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_SYMEX_TARGET_H
#define ZANDRIC_GOTO_SYMEX_SYMEX_TARGET_H

#include <list>
#include <string>

#include <goto-programs/goto_program.h>
#include <util/guard.h>

class symex_targett
{
public:
  virtual ~symex_targett() { }

  // the position a step comes from: a thread and an instruction
  struct sourcet
  {
    unsigned thread_nr;
    goto_programt::const_targett pc;
    bool is_set;

    sourcet(): thread_nr(0), is_set(false) { }

    explicit sourcet(goto_programt::const_targett _pc): thread_nr(0), pc(_pc), is_set(true) { }
  };

  typedef enum
  {
    STATE = 0, // an assignment to a program variable
    HIDDEN = 1 // an auxiliary one: a guard variable, a phi function
  } assignment_typet;

  // lhs := rhs under the guard; original_lhs is the lhs as written
  virtual void assignment(const guardt &guard, const exprt &lhs, const exprt &original_lhs,
                          const exprt &rhs, const sourcet &source,
                          assignment_typet assignment_type) = 0;

  // an instruction that produced no other step
  virtual void location(const guardt &guard, const sourcet &source) = 0;

  // a formatted output with its arguments
  virtual void output(const guardt &guard, const sourcet &source, const std::string &fmt,
                      const std::list<exprt> &args) = 0;

  // the path is constrained by the condition (already guarded)
  virtual void assumption(const guardt &guard, const exprt &cond, const sourcet &source) = 0;

  // a property to check (already guarded), with its message
  virtual void assertion(const guardt &guard, const exprt &cond, const std::string &msg,
                         const sourcet &source) = 0;
};

// the kind of a step of a path, shared by the steps of SSA equations and
// of goto traces
class symex_step_kindt
{
public:
  typedef enum
  {
    ASSIGNMENT = 0,
    ASSUME = 1,
    ASSERT = 2,
    LOCATION = 3,
    OUTPUT = 4
  } kindt;
  kindt kind;

  explicit symex_step_kindt(kindt _kind): kind(_kind) { }

  bool is_assignment() const { return kind == ASSIGNMENT; }
  bool is_assume() const { return kind == ASSUME; }
  bool is_assert() const { return kind == ASSERT; }
  bool is_location() const { return kind == LOCATION; }
  bool is_output() const { return kind == OUTPUT; }
};

// smaller thread first, then the order of the instruction positions; a
// source that names no instruction comes before those that do
bool operator<(const symex_targett::sourcet &a, const symex_targett::sourcet &b);

#endif
