// One step of an abstract path: an abstract state at an instruction of the
// abstract program, or a marker around a loop.
#ifndef VELMIRA_QCEGAR_QMODELCHECKER_QABSTRACT_STATE_H
#define VELMIRA_QCEGAR_QMODELCHECKER_QABSTRACT_STATE_H

#include <qcegar/qabstractor/qabstract_model.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

class qabstract_stept
{
public:
  enum step_typet
  {
    STATE = 1,
    LOOP_BEGIN = 2,
    LOOP_END = 3
  };

  step_typet step_type;
  std::uint32_t thread_nr;
  // the abstract instruction at which the state lies; set when has_pc is
  qabstract_programt::targett pc;
  bool has_pc;
  // the value of every predicate of the model, by predicate number
  std::vector<bool> predicate_values;
  // At a GOTO: whether the path takes the jump; at an ASSUME or ASSERT:
  // whether the path goes on to the next instruction; true elsewhere and at
  // the last step.
  bool guard;
  // whether the step can matter for the property (the path slicer clears
  // it)
  bool relevant;

  qabstract_stept():
      step_type(STATE), thread_nr(0), pc(), has_pc(false), guard(true), relevant(true)
  {
  }

  // The text form: "===== LOOP [:" or "===== LOOP :]" for the markers; for a
  // state the instruction's type as a 13-character label (or the line
  // "// no PC"), "guard=" and its digit, " b<i>=" and each predicate's digit
  // ("_" for one not tracked at the instruction), and " [pc=<location>]";
  // each line flushed.
  void output(std::ostream &out) const;
};

std::ostream &operator<<(std::ostream &out, const qabstract_stept &step);

#endif
