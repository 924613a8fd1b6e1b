/*******************************************************************\
 Thread conversion: a converted program with thread starts becomes
 one goto program per thread. The code of a started thread is cut out
 of its parent; the parent keeps a SYNC at the start and the thread
 begins with a SYNC of the same event, "start_thread_" and the
 thread's number.

 The entry reports an error through the message handler and then
 throws the integer 0; the caller has nothing more to print.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_THREADS_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_THREADS_H

#include <iosfwd>
#include <list>

#include <util/context.h>
#include <util/options.h>

#include "goto_inline.h"

// the programs of the threads, the main thread first
class goto_threadst
{
public:
  typedef std::list<goto_programt> thread_listt;
  thread_listt threads;

  // each program under a "******** THREAD: <number>" banner, followed by
  // an empty line
  void output(const namespacet &ns, std::ostream &out) const;
};

class goto_thread_convertt: public goto_inlinet
{
public:
  goto_thread_convertt(goto_functionst &_goto_functions, const namespacet &_ns,
                       message_handlert &_message_handler, goto_threadst &_threads):
      goto_inlinet(_goto_functions, _ns, _message_handler),
      threads(_threads)
  {
  }

  ~goto_thread_convertt() override { }

  // splits the threads started in dest off into programs of their own,
  // threads started in them included, and finishes dest
  void goto_convert(goto_programt &dest);

protected:
  goto_threadst &threads;
};

// converts the whole program and splits it into threads, starting at
// the body of "main"; without "main" the list holds one empty program
void goto_convert(contextt &context, const optionst &options, goto_threadst &threads,
                  message_handlert &message_handler);

#endif
