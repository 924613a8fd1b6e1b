/*******************************************************************\
 Aborting errors and the end of the run they cause.
\*******************************************************************/
#include "aborting_error.h"

#include <iostream>
#include <new>
#include <stdexcept>

#include "line_tracker.h"

std::optional<std::string> aborting_error_text(std::exception_ptr error)
{
  try
  {
    std::rethrow_exception(error);
  }
  catch(int)
  {
    return std::nullopt;
  }
  catch(const char *e)
  {
    return std::string(e == nullptr ? "" : e);
  }
  catch(const std::string &e)
  {
    return e;
  }
  catch(const std::bad_alloc &)
  {
    return std::string("out of memory");
  }
  catch(const std::exception &e)
  {
    return std::string(e.what());
  }
  catch(...)
  {
    return std::string("unexpected exception");
  }
}

int run_reporting_errors(const std::function<int()> &body)
{
  return run_reporting_errors(body, std::cerr);
}

int run_reporting_errors(const std::function<int()> &body, std::ostream &err)
{
  try
  {
    return body();
  }
  catch(const std::bad_alloc &)
  {
    // the heap is exhausted: the text is written without building a string
    begin_line(std::cout);
    std::cout.flush();
    err << "error: out of memory" << std::endl;
    return 1;
  }
  catch(...)
  {
    std::optional<std::string> text = aborting_error_text(std::current_exception());
    // the error begins a line where both streams go to one file
    begin_line(std::cout);
    std::cout.flush();
    if(text)
      err << "error: " << *text << std::endl;
    return 1;
  }
}
