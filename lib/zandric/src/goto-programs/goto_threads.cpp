/*******************************************************************\
 Thread conversion.
\*******************************************************************/
#include "goto_threads.h"

#include <cassert>
#include <ostream>

#include <util/i2string.h>

#include "goto_convert_functions.h"
#include "remove_skip.h"

// The walk relies on list iterators staying valid while instructions are moved out. A thread start
// hands its body to a recursive call and goes on behind it, so no instruction is walked twice.
void goto_thread_convertt::goto_convert(goto_programt &dest)
{
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end();)
  {
    // When inline_instruction returns true, the iterator is not advanced here, and the loop goes
    // on with whatever instruction the call left in it.
    if(it->is_other())
    {
      // only the constrained calls held in OTHER instructions are
      // expanded; FUNCTION_CALL instructions stay calls
      if(!inline_instruction(dest, true, it))
        it++;
    }
    else if(it->is_start_thread())
    {
      // The number is taken before the new program is appended, so it equals the thread's place in
      // the list. With only the main program present the size is 1, and the event is
      // "start_thread_1".
      const std::string name = "start_thread_" + i2string(unsigned(threads.threads.size()));
      threads.threads.push_back(goto_programt());
      // The recursive call below may append more programs; a std::list does not move its elements,
      // so this reference stays valid.
      goto_programt &thread = threads.threads.back();

      assert(it->targets.size() == 1);
      // The target must be copied before the list is cleared, because it marks where the parent
      // resumes.
      const goto_programt::targett resume = it->targets.front();
      it->targets.clear();
      it->type = SYNC;
      it->event = name;

      goto_programt::targett sync = thread.add_instruction(SYNC);
      sync->event = name;
      sync->location = it->location;
      sync->code = codet();

      goto_programt::targett first = it;
      first++;
      // The range runs from behind the start up to, but not including, resume, which must
      // therefore lie later in dest. Splicing moves the nodes themselves, so iterators to them
      // still hold.
      thread.instructions.splice(thread.instructions.end(), dest.instructions, first, resume);

      goto_convert(thread);
      it = resume;
    }
    else
      it++;
  }

  remove_skip(dest);
  dest.update();
}

void goto_threadst::output(const namespacet &ns, std::ostream &out) const
{
  unsigned nr = 0;
  for(const goto_programt &program : threads)
  {
    out << "******** THREAD: " << nr++ << '\n';
    for(goto_programt::const_targett it = program.instructions.begin();
        it != program.instructions.end(); it++)
      program.output_instruction(ns, irep_idt(), out, it);
    out << '\n';
  }
}

void goto_convert(contextt &context, const optionst &options, goto_threadst &threads,
                  message_handlert &message_handler)
{
  goto_functionst functions;
  goto_convert(context, options, functions, message_handler);

  threads.threads.push_back(goto_programt());
  goto_programt &main_thread = threads.threads.back();

  goto_functionst::function_mapt::iterator main = functions.function_map.find("main");
  if(main == functions.function_map.end())
    return;

  // The body is swapped out rather than copied; the local function table is left with the empty
  // program.
  main_thread.swap(main->second.body);

  const namespacet ns(context);
  goto_thread_convertt converter(functions, ns, message_handler, threads);

  if(report_exceptions(converter, [&]() { converter.goto_convert(main_thread); }))
    throw 0;
}
