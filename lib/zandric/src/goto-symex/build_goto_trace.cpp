/*******************************************************************\
 Reading a goto trace out of a solved SSA equation.
\*******************************************************************/
#include "build_goto_trace.h"

#include <cassert>

// Walks the SSA steps in their recorded order and copies those on the model's path into the trace.
// A step counts as on the path only if its guard literal is definitely true, so an unknown value
// leaves it out. Values are read through prop_conv and truth values through its prop, so the
// equation must have been converted and solved beforehand.
void build_goto_trace(const symex_target_equationt &target, const prop_convt &prop_conv,
                      goto_tracet &goto_trace)
{
  const propt &prop = prop_conv.prop;
  unsigned step_nr = 0;

  for(const symex_target_equationt::SSA_stept &SSA_step : target.SSA_steps)
  {
    if(!prop.l_get(SSA_step.guard_literal).is_true())
      continue;

    if(SSA_step.is_assignment() && SSA_step.assignment_type == symex_targett::HIDDEN)
      continue;

    goto_trace.steps.push_back(goto_trace_stept());
    goto_trace_stept &step = goto_trace.steps.back();

    step.step_nr = ++step_nr;
    step.kind = SSA_step.kind;
    step.pc = SSA_step.source.pc;
    step.pc_is_set = SSA_step.source.is_set;
    step.thread_nr = SSA_step.source.thread_nr;
    step.lhs = SSA_step.lhs;
    step.rhs = SSA_step.rhs;
    step.original_lhs = SSA_step.original_lhs;
    step.comment = SSA_step.comment;
    step.format_string = SSA_step.format;

    if(SSA_step.lhs.is_not_nil())
      step.value = prop_conv.get(SSA_step.lhs);

    for(const exprt &arg : SSA_step.converted_io_args)
    {
      // Constants and string constants are passed on as they are; other arguments are replaced by
      // their value in the model.
      if(arg.is_constant() || arg.id() == "string-constant")
        step.output_args.push_back(arg);
      else
        step.output_args.push_back(prop_conv.get(arg));
    }

    if(SSA_step.is_assume() || SSA_step.is_assert())
    {
      step.cond_expr = SSA_step.cond_expr;
      step.cond_value = prop.l_get(SSA_step.cond_literal).is_true();

      // a model keeps every assumption of its path; the first violated
      // assertion ends the trace
      if(!step.cond_value)
      {
        // An unknown condition also counts as not true, so an assumption without a definite value
        // would stop here.
        assert(SSA_step.is_assert());
        break;
      }
    }
  }
}
