// Abstract counterexamples: steps by number, loops and the printed form.
#include "abstract_counterexample.h"

#include <cassert>
#include <ostream>

// the type of a step's instruction as it prints
static const char *type_name(goto_program_instruction_typet type)
{
  switch(type)
  {
  case GOTO: return "GOTO";
  case ASSUME: return "ASSUME";
  case ASSERT: return "ASSERT";
  case OTHER: return "OTHER";
  case SYNC: return "SYNC";
  case START_THREAD: return "START_THREAD";
  case END_THREAD: return "END_THREAD";
  case LOCATION: return "LOCATION";
  case END_FUNCTION: return "END_FUNCTION";
  case RETURN: return "RETURN";
  case ASSIGN: return "ASSIGN";
  // The trailing blank makes this name exactly 14 characters, so output adds no padding and the
  // guard column stays aligned.
  case FUNCTION_CALL: return "FUNCTION_CALL ";
  default: return "(?)";
  }
}

void abstract_stept::output(std::ostream &out) const
{
  switch(kind)
  {
  case LOOP_BEGIN: out << "===== LOOP [:\n"; return;
  case LOOP_END: out << "===== LOOP :]\n"; return;
  case STATE: break;
  default: assert(false);
  }

  if(has_pc)
  {
    out << "// " << pc->location << "\n";
    const std::string name = type_name(pc->type);
    out << name;
    // GOTO gets 10 blanks. The test also keeps the unsigned subtraction from wrapping for a longer
    // name.
    if(name.size() < 14)
      out << std::string(14 - name.size(), ' ');
    if(pc->is_goto() || pc->is_assume() || pc->is_assert())
      out << "guard=" << (guard ? "1" : "0");
  }
  else
    out << "// no PC\n";

  // Values follow on the same line, so two predicates print as " b0=1 b1=0"; an empty vector
  // prints nothing.
  for(std::size_t i = 0; i < predicate_values.size(); i++)
    out << " b" << i << "=" << (predicate_values[i] ? "1" : "0");

  out << "\n";
}

std::ostream &operator<<(std::ostream &out, const abstract_stept &step)
{
  step.output(out);
  return out;
}

abstract_counterexamplet::stepst::const_iterator
abstract_counterexamplet::get_step_nr(unsigned n) const
{
  stepst::const_iterator it = steps.begin();
  // The list has no random access, so this walks from the front. The assertion precedes the
  // advance: with 3 steps, n = 3 returns the end and n = 4 trips it.
  for(; n != 0; n--)
  {
    assert(it != steps.end());
    it++;
  }
  return it;
}

bool abstract_counterexamplet::has_loops() const
{
  // Only the begin marker counts, and the search stops at the first one.
  for(const abstract_stept &step : steps)
    if(step.is_loop_begin())
      return true;
  return false;
}

std::ostream &operator<<(std::ostream &out, const abstract_counterexamplet &counterexample)
{
  for(const abstract_stept &step : counterexample.steps)
    step.output(out);
  return out;
}
