/*******************************************************************\
 The base of the type checkers: typecheck_main runs the checker and
 turns the exceptions by which a checker aborts into reported errors.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_TYPECHECK_H
#define ZANDRIC_UTIL_TYPECHECK_H

#include "message_stream.h"

class typecheckt: public message_streamt
{
public:
  explicit typecheckt(message_handlert &_message_handler): message_streamt(_message_handler) { }

  ~typecheckt() override { }

  virtual void typecheck() = 0;

  // true when an error was reported, in this run or earlier
  virtual bool typecheck_main();
};

#endif
