/*******************************************************************\
 A control-flow graph over the instructions of one or more goto
 programs, with edges into called bodies and back from their ends,
 and per instruction an entry of the user's type T.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_CFG_H
#define ZANDRIC_GOTO_PROGRAMS_CFG_H

#include <iterator>
#include <list>
#include <map>

#include <util/std_code.h>

#include "goto_functions.h"

template<class T> class cfgt
{
public:
  typedef goto_programt::const_targett locationt;
  typedef std::list<locationt> edgest;

  class entryt: public T
  {
  public:
    // in insertion order; an edge may repeat
    edgest successors;
    edgest predecessors;
  };

  typedef std::map<locationt, entryt, goto_programt::target_less> entry_mapt;
  // an entry is created the first time an instruction is looked up
  entry_mapt entry_map;

  // adds the edges out of PC, an instruction of program, and the
  // matching edges into their targets
  void compute_edges(const goto_functionst &goto_functions, const goto_programt &program,
                     locationt PC);

protected:
  // the call edge into a body and the return edge to next
  void add_call(const goto_programt &body, locationt next, bool has_next, edgest &successors);
};

template<class T>
void cfgt<T>::add_call(const goto_programt &body, locationt next, bool has_next, edgest &successors)
{
  if(body.instructions.empty())
  {
    // an empty body returns at once
    if(has_next)
      successors.push_back(next);
    return;
  }

  successors.push_back(body.instructions.begin());
  if(has_next)
  {
    locationt last = std::prev(body.instructions.end());
    entry_map[last].successors.push_back(next);
    entry_map[next].predecessors.push_back(last);
  }
}

template<class T>
void cfgt<T>::compute_edges(const goto_functionst &goto_functions, const goto_programt &program,
                            locationt PC)
{
  const locationt end = program.instructions.end();
  const locationt next = std::next(PC);
  const bool has_next = next != end;

  edgest &successors = entry_map[PC].successors;
  // return edges into another body may have been added to PC already
  const std::size_t known = successors.size();

  switch(PC->type)
  {
  case GOTO:
    if(has_next && !PC->guard.is_true())
      successors.push_back(next);
    for(const goto_programt::targett &t : PC->targets)
      if(locationt(t) != end)
        successors.push_back(t);
    break;

  case START_THREAD:
    if(has_next)
      successors.push_back(next);
    for(const goto_programt::targett &t : PC->targets)
      if(locationt(t) != end)
        successors.push_back(t);
    break;

  case FUNCTION_CALL:
  {
    const exprt &function = to_code_function_call(to_code(PC->code)).function();
    if(function.id() == "symbol")
    {
      assert(!function.has_operands());
      goto_functionst::function_mapt::const_iterator f =
        goto_functions.function_map.find(function.get("identifier"));
      if(f != goto_functions.function_map.end() && f->second.body_available)
        add_call(f->second.body, next, has_next, successors);
      else if(has_next)
        successors.push_back(next);
    }
    else
    {
      // A call through an expression may reach any body, or a function
      // outside the table, and then goes on behind the call.
      if(has_next)
        successors.push_back(next);
      for(const auto &f : goto_functions.function_map)
        if(f.second.body_available && !f.second.body.instructions.empty())
          add_call(f.second.body, next, has_next, successors);
    }
    break;
  }

  case RETURN:
    // a return leaves for the end of its body
    successors.push_back(std::prev(end));
    break;

  default:
    if(has_next)
      successors.push_back(next);
  }

  for(typename edgest::const_iterator s = std::next(successors.begin(), known);
      s != successors.end(); s++)
    entry_map[*s].predecessors.push_back(PC);
}

#endif
