// Abstract counterexamples: the path through the abstract program that a
// model checker reports when it reaches a failing assertion. The model
// checkers' trace readers build them, the simulators replay them on the
// concrete program and the refiners read their abstract states.
#ifndef CEGAR_MODELCHECKER_ABSTRACT_COUNTEREXAMPLE_H
#define CEGAR_MODELCHECKER_ABSTRACT_COUNTEREXAMPLE_H

#include <iosfwd>
#include <list>
#include <vector>

#include <cegar/abstractor/abstract_model.h>

class abstract_stept
{
public:
  // LOOP_BEGIN and LOOP_END only bracket the steps of a loop that the model
  // checker reported; they carry no pc and no predicate values
  typedef enum
  {
    STATE,
    LOOP_BEGIN,
    LOOP_END
  } kindt;

  explicit abstract_stept(kindt _kind):
      kind(_kind), thread_nr(0), pc_nr(0), has_pc(false), guard(false), relevant(true)
  {
  }

  bool is_state() const { return kind == STATE; }
  bool is_loop_begin() const { return kind == LOOP_BEGIN; }
  bool is_loop_end() const { return kind == LOOP_END; }

  // A state as two lines: "// " and its location, then the instruction
  // type padded to 14 characters, "guard=" and 0 or 1 at a GOTO, ASSUME or
  // ASSERT, and " b", i, "=" and 0 or 1 for each predicate i. A state
  // without pc prints "// no PC" in place of the location line and no type
  // or guard; a loop marker prints "===== LOOP [:" or "===== LOOP :]".
  void output(std::ostream &out) const;

  kindt kind;
  // 0 in a single-threaded trace
  unsigned thread_nr;
  // the program counter of the boolean-program checker's trace
  unsigned pc_nr;
  // the abstract instruction at which the state is taken; valid only when
  // has_pc is set
  abstract_programt::targett pc;
  bool has_pc;
  // bit i: the value of predicate i in this state
  std::vector<bool> predicate_values;
  // at a GOTO, whether the jump is taken; at an ASSUME or ASSERT, whether
  // its condition holds
  bool guard;
  // cleared by the path slicer for a step that cannot influence the
  // failing assertion
  bool relevant;
};

class abstract_counterexamplet
{
public:
  typedef std::list<abstract_stept> stepst;
  // in path order, the initial state first; the last step of a
  // counterexample handed to a simulator is a violated assertion
  stepst steps;

  // step n, counting from 0 and loop markers included; n equal to the
  // number of steps gives the end
  stepst::const_iterator get_step_nr(unsigned n) const;

  // some step begins a loop
  bool has_loops() const;
};

std::ostream &operator<<(std::ostream &out, const abstract_stept &step);
// every step, one after the other
std::ostream &operator<<(std::ostream &out, const abstract_counterexamplet &counterexample);

#endif
