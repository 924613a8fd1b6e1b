/*******************************************************************\
 Aborting errors: the forms in which an error that ends the run
 leaves a component, and the one place that ends the run with it.

 A component that cannot go on throws one of
   - a C string (const char *), a fixed text such as
     "irep id read twice.";
   - a std::string, a text composed at run time such as
     "identifier x not found";
   - a std::runtime_error (or another std::exception), its what();
   - the integer 0, when the text has been reported already, through
     a message handler or on a stream: nothing is added to it.
 The type checkers and converters turn the first two and the integer
 into error messages (report_exceptions in message_stream.h); anything
 else lets them pass. Library code never ends the process itself:
 where ending the run is the documented reaction to an error, it
 reports the error and throws the integer 0.

 run_reporting_errors is the one place that turns an aborting error
 into "error: " and its text on standard error and exit status 1;
 main runs its work inside it.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_ABORTING_ERROR_H
#define ZANDRIC_UTIL_ABORTING_ERROR_H

#include <cstddef>
#include <exception>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// The text of the aborting error `error`; nothing for the integer form,
// whose text has been reported. An exhausted heap (std::bad_alloc) reads
// "out of memory", an exception of another kind "unexpected exception".
std::optional<std::string> aborting_error_text(std::exception_ptr error);

// Runs `body` and gives its exit status. An exception that leaves it ends
// the run: a line left open on standard output is ended (line_tracker.h) and
// standard output flushed, "error: " with the error's text and
// a line end go to `err` (nothing for the integer form), and the status is 1.
// The body runs on a thread of its own with a large stack (1 GiB of address
// space, unless ulimit -s is set below the usual 8 MiB), so that deeply
// nested input does not exhaust the stack of main.
int run_reporting_errors(const std::function<int()> &body);
int run_reporting_errors(const std::function<int()> &body, std::ostream &err);

// Runs `body` on a thread of its own with a stack of `bytes` and waits for
// it. False, and `body` not run, when no such thread could be started. An
// exception must not leave `body`.
bool run_on_thread_with_stack(std::size_t bytes, const std::function<void()> &body);

#endif
