// The text of what a call throws, for tests of error messages: the
// framework throws fixed texts as C strings and texts that name an
// identifier as strings; the tool's errors are standard exceptions.
#ifndef VELMIRA_TESTING_THROWN_H
#define VELMIRA_TESTING_THROWN_H

#include <exception>
#include <string>

template<typename F> std::string thrown(F f)
{
  try
  {
    f();
  }
  catch(const char *e)
  {
    return e;
  }
  catch(const std::string &e)
  {
    return e;
  }
  catch(const std::exception &e)
  {
    return e.what();
  }
  return "<nothing thrown>";
}

#endif
